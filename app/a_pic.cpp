/*
 * Looks the picture up in the registry by index on every call; width and height ask removed first,
 * so its null and range checks also guard their own indexing.
 */
#include "app/a_pic.h"

#include "seams/app/pic_registry.h"
#include "document/picture.h"

namespace paint {

bool a_pic::removed() const
{
    if (!registry_ || index_ < 0 || index_ >= static_cast<int>(registry_->entries.size()))
        return true;
    return registry_->entries[static_cast<std::size_t>(index_)].removed;
}

int a_pic::width() const
{
    return removed() ? 0 : registry_->entries[static_cast<std::size_t>(index_)].picture->width;
}

int a_pic::height() const
{
    return removed() ? 0 : registry_->entries[static_cast<std::size_t>(index_)].picture->height;
}

} // namespace paint
