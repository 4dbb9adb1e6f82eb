// The canvas view of the active document view: the object that the picture's own edits name
// as their owner.
//
// The application object installs the function that finds it; without one (tests that build
// no application object, or before start-up) there is no active canvas view.
#pragma once

namespace paint {
class CanvasView;

using active_canvas_view_source = CanvasView* (*)();
// Installs (or, with null, removes) the function that gives the active canvas view.
void set_active_canvas_view_source(active_canvas_view_source source);
} // namespace paint

// The canvas view of the active document view, or null when no document view is active.
paint::CanvasView* get_active_canvas_view2();
