#include "seams/app/pic_registry.h"

#include "seams/app/registries.h"

int app_register_pic(paint::CPicture* picture)
{
    paint::c_pic_registry* registry = paint::registries().pic_registry();
    if (!registry)
        return -1;
    int index = static_cast<int>(registry->entries.size());
    registry->entries.push_back({picture, false});
    return index;
}

void app_unregister_pic(int registry_index)
{
    paint::c_pic_registry* registry = paint::registries().pic_registry();
    if (!registry || registry_index < 0 || registry_index >= static_cast<int>(registry->entries.size()))
        return;
    registry->entries[static_cast<std::size_t>(registry_index)].removed = true;
}
