// The application's registry of canvas views.  Like the picture registry, entries are never
// erased: a canvas view that is destroyed leaves its entry flagged as removed, so a registry
// index names one view for the whole run (scripts name canvas views by it).
//
// The application object gives its registry through its seam (seams/app/registries.h);
// without one registering does nothing and views keep the index -1.
#pragma once

#include <unordered_set>
#include <vector>

namespace paint {
class CanvasView;

struct a_canvas {
    CanvasView* canvas;
    bool removed;
};

class c_canvas_registry {
public:
    std::vector<a_canvas> entries;
    // The views of the entries not removed: what a handle may still reach.
    std::unordered_set<const CanvasView*> live;
};
} // namespace paint

// Appends an entry for the view and returns its index; -1 without a registry.
int app_register_canvas(paint::CanvasView* view);
// Flags the entry at the index as removed; nothing without a registry or for an index it does
// not hold.
void app_unregister_canvas(int registry_index);
// Whether the view is registered and not yet removed (false without a registry).
bool app_is_live_canvas(const paint::CanvasView* view);
