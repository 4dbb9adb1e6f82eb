// The tool controller's named handlers: each one is a phase of one tool family and forwards to
// the family the registry gives for it (tools/tool_family.h).  The table lists every handler
// once.
#include "tools/ctools.h"
#include "tools/tool_family.h"

namespace paint {

// QV_CTOOLS_HANDLERS(X) calls X(kind, handler, family, phase): c_ctools::<handler> is the phase
// of the family.  The kind gives the handler's arguments: POINTER (x, y, flags), MODED (mode, x,
// y, flags), KEY (key), PLAIN ().
// clang-format off
#define QV_CTOOLS_HANDLERS(X)                                          \
    X(POINTER, freehand_down, freehand, down)                          \
    X(POINTER, freehand_drag, freehand, drag)                          \
    X(POINTER, freehand_up, freehand, up)                              \
    X(POINTER, line_down, line, down)                                  \
    X(POINTER, line_drag, line, drag)                                  \
    X(POINTER, line_up, line, up)                                      \
    X(POINTER, move_down, move, down)                                  \
    X(POINTER, move_drag, move, drag)                                  \
    X(POINTER, erase_stroke_click, erase_stroke, down)                 \
    X(POINTER, hand_down, hand, down)                                  \
    X(POINTER, hand_drag, hand, drag)                                  \
    X(POINTER, hand_up, hand, up)                                      \
    X(POINTER, rotate_down, rotate, down)                              \
    X(POINTER, rotate_drag, rotate, drag)                              \
    X(POINTER, rotate_up, rotate, up)                                  \
    X(POINTER, rotate2_down, rotate2, down)                            \
    X(POINTER, rotate2_drag, rotate2, drag)                            \
    X(POINTER, rotate2_up, rotate2, up)                                \
    X(POINTER, rotate3_down, rotate3, down)                            \
    X(POINTER, rotate3_drag, rotate3, drag)                            \
    X(POINTER, rotate3_up, rotate3, up)                                \
    X(POINTER, rotate4_down, rotate4, down)                            \
    X(POINTER, rotate4_drag, rotate4, drag)                            \
    X(POINTER, rotate4_up, rotate4, up)                                \
    X(POINTER, rotate4_hover, rotate4, hover)                          \
    X(POINTER, rotate_zoom_down, rotate_zoom, down)                    \
    X(POINTER, rotate_zoom_drag, rotate_zoom, drag)                    \
    X(POINTER, rotate_zoom_up, rotate_zoom, up)                        \
    X(POINTER, zoom3_down, zoom3, down)                                \
    X(POINTER, zoom3_drag, zoom3, drag)                                \
    X(POINTER, zoom3_up, zoom3, up)                                    \
    X(POINTER, center_view_click, center_view, down)                   \
    X(POINTER, zoom_down, zoom, down)                                  \
    X(POINTER, zoom_drag, zoom, drag)                                  \
    X(POINTER, zoom_box_down, zoom_box, down)                          \
    X(POINTER, zoom_box_drag, zoom_box, drag)                          \
    X(POINTER, zoom_box_up, zoom_box, up)                              \
    X(POINTER, zoom_out_click, zoom_out, down)                         \
    X(POINTER, lasso_down, lasso, down)                                \
    X(POINTER, lasso_drag, lasso, drag)                                \
    X(POINTER, lasso_up, lasso, up)                                    \
    X(POINTER, lasso_hover, lasso, move)                               \
    X(PLAIN, lasso_finish, lasso, finish)                              \
    X(KEY, lasso_key_up, lasso, key_up)                                \
    X(POINTER, gradation_down, gradation, down)                        \
    X(POINTER, gradation_up, gradation, up)                            \
    X(POINTER, vec_freehand_down, vec_freehand, down)                  \
    X(POINTER, vec_freehand_drag, vec_freehand, drag)                  \
    X(POINTER, vec_freehand_up, vec_freehand, up)                      \
    X(MODED, stroke_move_down, stroke_move, down)                       \
    X(POINTER, stroke_move_drag, stroke_move, drag)                    \
    X(POINTER, stroke_move_up, stroke_move, up)                        \
    X(KEY, stroke_move_key_up, stroke_move, key_up)                    \
    X(POINTER, path_down, path, down)                                  \
    X(POINTER, path_drag, path, drag)                                  \
    X(POINTER, path_up, path, up)                                      \
    X(KEY, path_key, path, key)                                        \
    X(POINTER, bezier_point_down, bezier_point, down)                  \
    X(POINTER, bezier_point_drag, bezier_point, drag)                  \
    X(POINTER, bezier_point_up, bezier_point, up)                      \
    X(POINTER, polyline_down, polyline, down)                          \
    X(POINTER, polyline_drag, polyline, drag)                          \
    X(POINTER, polyline_up, polyline, up)                              \
    X(POINTER, polyline_hover, polyline, hover)                        \
    X(KEY, polyline_key, polyline, key)                                \
    X(POINTER, quad_down, quad, down)                                  \
    X(POINTER, snap_polyline_down, snap_polyline, down)                \
    X(POINTER, snap_polyline_drag, snap_polyline, drag)                \
    X(KEY, snap_polyline_key, snap_polyline, key)                      \
    X(POINTER, curve_down, curve, down)                                \
    X(POINTER, curve_drag, curve, drag)                                \
    X(POINTER, curve_up, curve, up)                                    \
    X(POINTER, curve_hover, curve, hover)                              \
    X(KEY, curve_key, curve, key)                                      \
    X(PLAIN, render_pending_curve, curve, finish)                      \
    X(POINTER, polygon_down, polygon, down)                            \
    X(POINTER, polygon_drag, polygon, drag)                            \
    X(POINTER, polygon_up, polygon, up)                                \
    X(KEY, polygon_key, polygon, key)                                  \
    X(PLAIN, render_pending_polygon, polygon, finish)                  \
    X(POINTER, polygon_right_down, polygon, right_down)                \
    X(POINTER, ellipse_down, ellipse, down)                            \
    X(POINTER, ellipse_drag, ellipse, drag)                            \
    X(POINTER, ellipse_up, ellipse, up)                                \
    X(POINTER, rect_down, rect, down)                                  \
    X(POINTER, rect_drag, rect, drag)                                  \
    X(POINTER, rect_up, rect, up)                                      \
    X(POINTER, vec_curve_down, vec_curve, down)                        \
    X(POINTER, vector_fill_down, vector_fill, down)                    \
    X(POINTER, trace_down, trace, down)                                \
    X(POINTER, trace_drag, trace, drag)                                \
    X(POINTER, trace_up, trace, up)                                    \
    X(KEY, trace_key, trace, key)                                      \
    X(POINTER, curve_ruler_down, curve_ruler, down)                    \
    X(POINTER, curve_ruler_drag, curve_ruler, drag)                    \
    X(POINTER, curve_ruler_up, curve_ruler, up)                        \
    X(POINTER, curve_ruler_hover, curve_ruler, hover)                  \
    X(KEY, curve_ruler_enter_key, curve_ruler, key)                    \
    X(KEY, curve_ruler_key_up, curve_ruler, key_up)                    \
    X(POINTER, panel_line_down, panel_line, down)                      \
    X(POINTER, panel_line_drag, panel_line, drag)                      \
    X(POINTER, panel_line_up, panel_line, up)
// clang-format on

#define QV_FORWARD_POINTER(handler, family, phase)                                                 \
    void c_ctools::handler(int x, int y, int flags)                                                \
    {                                                                                              \
        tool_family(tool_family_id::family).phase(*this, c_tool_event{x, y, flags});               \
    }
// Serves the one MODED row, stroke_move_down. The handler takes the mode first, but the event
// takes it fifth, after x, y, flags and a fourth value passed as 0. For example,
// stroke_move_down(1, 40, 25, 0) builds c_tool_event{40, 25, 0, 0, 1} and hands it to the down
// phase of stroke_move. The values are matched by position and the handler's own arguments are all
// int, so swapping two of them would still compile and send the press to the wrong place or mode.
// Keep the 0: without it the mode would land in the fourth position.
#define QV_FORWARD_MODED(handler, family, phase)                                                   \
    void c_ctools::handler(int mode, int x, int y, int flags)                                      \
    {                                                                                              \
        tool_family(tool_family_id::family).phase(*this, c_tool_event{x, y, flags, 0, mode});      \
    }
// Sets the key by member name instead of by position, so this body does not depend on where key
// stands in the event. The same body serves the key and key_up phases, and the event carries no
// mark set here to tell them apart: only the phase called does. So curve_ruler_enter_key reaches
// key and curve_ruler_key_up reaches key_up, each with just the key code filled in. Code can call
// these handlers directly too: c_curve_command::take_back calls trace_key(VK_ESCAPE) to step back
// through the trace, which arrives here as the trace family's key phase with e.key equal to
// VK_ESCAPE.
#define QV_FORWARD_KEY(handler, family, phase)                                                     \
    void c_ctools::handler(int key)                                                                \
    {                                                                                              \
        c_tool_event e;                                                                            \
        e.key = key;                                                                               \
        tool_family(tool_family_id::family).phase(*this, e);                                       \
    }
// Serves the rows with nothing to pass on: lasso_finish, render_pending_curve and
// render_pending_polygon, which all go to the finish phase of their family. The braces build an
// event without any value from the caller, so a finish phase reached this way cannot learn a
// pointer position or a key from its event and has to work from what the controller, passed as
// *this, or the picture already holds. As in the other forwarding macros, each body line but the
// last ends in a backslash; a line comment put inside would swallow the rest of the body, because
// lines are joined before comments are removed.
#define QV_FORWARD_PLAIN(handler, family, phase)                                                   \
    void c_ctools::handler()                                                                       \
    {                                                                                              \
        tool_family(tool_family_id::family).phase(*this, c_tool_event{});                          \
    }
// Picks the forwarding macro by pasting the row's kind onto QV_FORWARD_, so the kind is a piece of
// a macro name and not a value. The row X(KEY, path_key, path, key) becomes
// QV_FORWARD_KEY(path_key, path, key), which defines c_ctools::path_key(int key) and calls
// tool_family(tool_family_id::path).key(*this, e). A new kind therefore needs a macro of that
// exact name taking handler, family and phase, and a misspelt kind fails to compile because no
// such macro exists. The family must be an enumerator of tool_family_id, and the phase must be
// callable on what tool_family returns.
#define QV_FORWARD(kind, handler, family, phase) QV_FORWARD_##kind(handler, family, phase)
// Expands the table into one member function definition per row; there is no semicolon because
// each expansion ends with a function body. The forwarding macros are expanded at this point, so
// they must stay defined until here and can be dropped right after. Each row needs a declaration
// in c_ctools with the arguments of its kind, and listing a handler twice with the same kind is a
// redefinition error. The handler's name does not decide the phase: lasso_hover goes to move while
// polyline_hover goes to hover, and erase_stroke_click goes to down, so read the last column when
// tracing a call.
QV_CTOOLS_HANDLERS(QV_FORWARD)
#undef QV_FORWARD
#undef QV_FORWARD_PLAIN
#undef QV_FORWARD_KEY
#undef QV_FORWARD_MODED
#undef QV_FORWARD_POINTER

} // namespace paint
