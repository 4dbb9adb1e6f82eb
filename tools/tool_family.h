// The tool families: one class per family of the tool controller's handlers (the freehand brush,
// the line, the hand, the lasso ...), found by the family's id in one registry.
//
// A family answers the phases of a gesture that its tools have (press, drag, release, pointer
// moves, hover, keys, finishing a pending action, the right button) for the controller of one
// view; the per-view state it keeps between the phases lives in the controller (tools/ctools.h),
// so a family object is shared by every view.  The controller's named handlers ("line_down",
// "curve_key" ...) and its tool objects forward to the phase of their family
// (tools/ctools_handlers.cpp, tools/ctools.cpp).  The canvas view finds a family through the
// route of a tool and its mode (view/tool_routes.h): it sends the left press, drag and release
// to the family of the press tool's route, and every other phase to the family of the route of
// the tool in effect, so what a tool does with the pointer and the keys is its family's code.
//
// Every family listed in QV_TOOL_FAMILIES has an id, and its accessor
// `c_tool_family& <name>_family()` is defined beside the family's class in tools/.  GUI thread
// only.
#pragma once

namespace paint {

class c_ctools;
class c_pen_points;

// QV_TOOL_FAMILIES(X) calls X(name) for every family.
// clang-format off
#define QV_TOOL_FAMILIES(X)          \
    X(freehand)                      \
    X(line)                          \
    X(move)                          \
    X(erase_stroke)                  \
    X(hand)                          \
    X(rotate)                        \
    X(rotate2)                       \
    X(rotate3)                       \
    X(rotate4)                       \
    X(rotate_zoom)                   \
    X(zoom3)                         \
    X(center_view)                   \
    X(zoom)                          \
    X(zoom_box)                      \
    X(zoom_out)                      \
    X(lasso)                         \
    X(gradation)                     \
    X(vec_freehand)                  \
    X(stroke_move)                   \
    X(path)                          \
    X(bezier_point)                  \
    X(polyline)                      \
    X(quad)                          \
    X(snap_polyline)                 \
    X(curve)                         \
    X(polygon)                       \
    X(ellipse)                       \
    X(rect)                          \
    X(vec_curve)                     \
    X(vector_fill)                   \
    X(trace)                         \
    X(curve_ruler)                   \
    X(panel_line)
// clang-format on

enum class tool_family_id : int {
#define QV_TOOL_FAMILY_ID(name) name,
    QV_TOOL_FAMILIES(QV_TOOL_FAMILY_ID)
#undef QV_TOOL_FAMILY_ID
        count
};

// One event for a family: the view point (client pixels) and the flags the view passes (0) of a
// pointer phase, the virtual key of a key phase, and the mode the stroke move's press carries
// (-1 for every other event).
struct c_tool_event {
    int x = 0;
    int y = 0;
    int flags = 0;
    int key = 0;
    int mode = -1;
};

// Base of the families: every phase does nothing, so a family overrides only what it answers.
class c_tool_family {
public:
    c_tool_family() = default;
    virtual ~c_tool_family() = default;
    c_tool_family(const c_tool_family&) = delete;
    c_tool_family& operator=(const c_tool_family&) = delete;

    // The left press, drag and release.
    virtual void down(c_ctools& tools, const c_tool_event& e) {}
    virtual void drag(c_ctools& tools, const c_tool_event& e) {}
    virtual void up(c_ctools& tools, const c_tool_event& e) {}
    // Every move of the pointer over the view, with a button held or not, before its drag or
    // hover.
    virtual void move(c_ctools& tools, const c_tool_event& e) {}
    // A move without a button.
    virtual void hover(c_ctools& tools, const c_tool_event& e) {}
    // The vector stroke the view highlights while the pointer hovers at the event's point
    // (`shown`: the one highlighted now); none by default.
    virtual c_pen_points* hover_stroke(c_ctools& tools, const c_tool_event& e, c_pen_points* shown)
    {
        return nullptr;
    }
    virtual void key(c_ctools& tools, const c_tool_event& e) {}
    virtual void key_up(c_ctools& tools, const c_tool_event& e) {}
    // Completes the family's pending action (a lasso, a curve, a polygon).  The view finishes the
    // family of a route without a tool object; a tool object finishes its own.
    virtual void finish(c_ctools& tools, const c_tool_event& e) {}
    virtual void right_down(c_ctools& tools, const c_tool_event& e) {}
};

// The family answering the id: the one a test installed, else the family's own.
c_tool_family& tool_family(tool_family_id id);
// The family's name in QV_TOOL_FAMILIES ("freehand"); "" for an id out of range.
const char* tool_family_name(tool_family_id id);
// Puts the family in place of the id's own one (null: the own one again); returns the family
// installed before (null when it was the own one).  For tests that watch what a family receives.
c_tool_family* install_tool_family(tool_family_id id, c_tool_family* family);

} // namespace paint
