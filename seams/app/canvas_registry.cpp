/*
 * Hands out lasting indices for canvas views and tracks which views still exist. Registering
 * appends an entry and puts the view into the live set; unregistering flags the entry and takes
 * the view out of the set. The two containers must change together, since index users read the
 * entries while pointer checks use the set.
 */
#include "seams/app/canvas_registry.h"

#include "seams/app/registries.h"

int app_register_canvas(paint::CanvasView* view)
{
    paint::c_canvas_registry* registry = paint::registries().canvas_registry();
    if (!registry)
        return -1;
    // Taken before the append, so it is the position the new entry will have: the first view gets
    // 0.
    int index = static_cast<int>(registry->entries.size());
    registry->entries.push_back({view, false});
    registry->live.insert(view);
    return index;
}

void app_unregister_canvas(int registry_index)
{
    paint::c_canvas_registry* registry = paint::registries().canvas_registry();
    if (!registry || registry_index < 0 || registry_index >= static_cast<int>(registry->entries.size()))
        return;
    paint::a_canvas& entry = registry->entries[static_cast<std::size_t>(registry_index)];
    // A repeated call for one index must not touch the set again: a newer view may have been
    // allocated at the same address and be live under another index.
    if (!entry.removed)
        registry->live.erase(entry.canvas);
    entry.removed = true;
}

// The pointer is compared and not followed, so a handle to a destroyed view may be passed. A new
// view at the same address would count as live.
bool app_is_live_canvas(const paint::CanvasView* view)
{
    paint::c_canvas_registry* registry = paint::registries().canvas_registry();
    return view && registry && registry->live.count(view) != 0;
}
