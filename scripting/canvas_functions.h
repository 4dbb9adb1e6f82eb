// The script functions on canvases: moving, zooming and turning a canvas view, panel guide
// lines, lines, rectangles and ellipses painted with the current brush into the view's picture,
// rectangles and ellipses filled into the current layer or added to the selection, and the wait
// for a click on the view (read_mouse_input).
//
// Every painting call is one paint operation of the brush engine, so one undo step; a script
// brackets several segments into one with begin_draw_line_ and end_draw_line_.  The bracket
// belongs to its canvas: draw_line_prs_ and end_draw_line_ do nothing on any other, a second
// begin_draw_line_ (or any other painting call) ends the open one first, and the host ends one
// that is still open when the run ends, when the host goes and when its view closes.
//
// Scripts hand any numbers: a call with a coordinate, size or pressure that is not finite does
// nothing, and segments are clipped to the picture widened by the brush's reach before they are
// painted (scripting/segment_clip.h), so a far-off segment costs nothing.
#pragma once

#include "scripting/script_functions.h"

namespace paint {

class CanvasView;

namespace qas {

// The row of the canvas block for a declaration of the interface; null when the block has none.
const c_script_function_row* find_canvas_function(const char* declaration);

// Ends the drawing bracket a script left open (end_paint: the picture's edit closes and its
// record is pushed); nothing when none is open.  Never throws.
void end_script_drawing();

// The view is being destroyed: its open drawing bracket, if any, ends now.
void canvas_view_closing(CanvasView* view);

// Zoom limits of set_scale: the range the view renders correctly.
constexpr double min_script_scale = 0.001;
constexpr double max_script_scale = 32.0;

} // namespace qas
} // namespace paint
