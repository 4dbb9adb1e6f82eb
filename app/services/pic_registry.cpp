/*
 * Hands out a picture's position in the registry's entry list as its index, or -1 while no
 * registry is set.
 */
#include "app/services/pic_registry.h"

namespace {
paint::c_pic_registry* g_pic_registry = nullptr;
}

namespace paint {
void set_app_pic_registry(c_pic_registry* registry)
{
    g_pic_registry = registry;
}

c_pic_registry* app_pic_registry()
{
    return g_pic_registry;
}
} // namespace paint

int app_register_pic(paint::CPicture* picture)
{
    if (!g_pic_registry)
        return -1;
    int index = static_cast<int>(g_pic_registry->entries.size());
    g_pic_registry->entries.push_back({picture, false});
    return index;
}

void app_unregister_pic(int registry_index)
{
    if (!g_pic_registry || registry_index < 0
        || registry_index >= static_cast<int>(g_pic_registry->entries.size()))
        return;
    // The entry is marked, not erased: erasing entry 1 of 3 would shift the picture holding index
    // 2.
    g_pic_registry->entries[static_cast<std::size_t>(registry_index)].removed = true;
}
