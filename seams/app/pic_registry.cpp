/*
 * Registers pictures in a vector and mirrors the unremoved ones in a set of addresses, so a
 * liveness query never dereferences the pointer it is given.
 */
#include "seams/app/pic_registry.h"

#include "seams/app/registries.h"

int app_register_pic(paint::CPicture* picture)
{
    paint::c_pic_registry* registry = paint::registries().pic_registry();
    if (!registry)
        return -1;
    int index = static_cast<int>(registry->entries.size());
    registry->entries.push_back({picture, false});
    registry->live.insert(picture);
    return index;
}

void app_unregister_pic(int registry_index)
{
    paint::c_pic_registry* registry = paint::registries().pic_registry();
    if (!registry || registry_index < 0 || registry_index >= static_cast<int>(registry->entries.size()))
        return;
    paint::a_picture& entry = registry->entries[static_cast<std::size_t>(registry_index)];
    // If entry 0 is removed and entry 3 reuses its address, a second call for 0 must leave picture
    // 3 live.
    if (!entry.removed)
        registry->live.erase(entry.picture);
    entry.removed = true;
}

bool app_is_live_pic(const paint::CPicture* picture)
{
    paint::c_pic_registry* registry = paint::registries().pic_registry();
    return picture && registry && registry->live.count(picture) != 0;
}
