// The tool families: one class per family of the tool controller's handlers (the freehand brush,
// the line, the hand, the lasso ...), found by the family's id in one registry.
//
// A family answers the phases of a gesture that its tools have (press, drag, release, hover,
// keys, finishing a pending action, the right button) for the controller of one view; the
// per-view state it keeps between the phases lives in the controller (tools/ctools.h), so a
// family object is shared by every view.  The controller's named handlers ("line_down",
// "curve_key" ...) forward to the phase of their family (tools/ctools_handlers.cpp), and the
// canvas view sends a left press, drag and release to the family of the press tool
// (view/tool_routes.h).
//
// Every family listed in QV_TOOL_FAMILIES has an id.  A family whose row says BUILT is defined
// in its own file as `c_tool_family& <name>_family()`; every other family is answered by a
// not-built object, which writes one debug line naming the handler that was called (for
// example "c_ctools::line_down") and does nothing else.  Building a family: its own file, and
// its row turned from NOT_BUILT to BUILT.  GUI thread only.
#pragma once

namespace paint {

class c_ctools;

// QV_TOOL_FAMILIES(X) calls X(name, state) for every family, state BUILT or NOT_BUILT.
// clang-format off
#define QV_TOOL_FAMILIES(X)          \
    X(freehand, BUILT)               \
    X(line, BUILT)                   \
    X(move, BUILT)                   \
    X(erase_stroke, BUILT)           \
    X(hand, BUILT)                   \
    X(rotate, BUILT)                 \
    X(rotate2, BUILT)                \
    X(rotate3, BUILT)                \
    X(rotate4, BUILT)                \
    X(rotate_zoom, BUILT)            \
    X(zoom3, BUILT)                  \
    X(center_view, BUILT)            \
    X(zoom, BUILT)                   \
    X(zoom_box, BUILT)               \
    X(zoom_out, BUILT)               \
    X(lasso, BUILT)                  \
    X(gradation, BUILT)              \
    X(vec_freehand, BUILT)           \
    X(stroke_move, BUILT)            \
    X(path, BUILT)                   \
    X(bezier_point, BUILT)           \
    X(polyline, BUILT)               \
    X(quad, BUILT)                   \
    X(snap_polyline, BUILT)          \
    X(curve, BUILT)                  \
    X(polygon, BUILT)                \
    X(ellipse, BUILT)                \
    X(rect, BUILT)                   \
    X(vec_curve, BUILT)              \
    X(vector_fill, BUILT)            \
    X(trace, BUILT)                  \
    X(curve_ruler, BUILT)            \
    X(panel_line, BUILT)
// clang-format on

enum class tool_family_id : int {
#define QV_TOOL_FAMILY_ID(name, state) name,
    QV_TOOL_FAMILIES(QV_TOOL_FAMILY_ID)
#undef QV_TOOL_FAMILY_ID
        count
};

// The phases of a gesture a family can answer.
enum class tool_phase : int { down, drag, up, hover, key, key_up, finish, right_down, count };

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

// Base of the families: every phase does nothing.
class c_tool_family {
public:
    c_tool_family() = default;
    virtual ~c_tool_family() = default;
    c_tool_family(const c_tool_family&) = delete;
    c_tool_family& operator=(const c_tool_family&) = delete;

    virtual void down(c_ctools& tools, const c_tool_event& e) {}
    virtual void drag(c_ctools& tools, const c_tool_event& e) {}
    virtual void up(c_ctools& tools, const c_tool_event& e) {}
    virtual void hover(c_ctools& tools, const c_tool_event& e) {}
    virtual void key(c_ctools& tools, const c_tool_event& e) {}
    virtual void key_up(c_ctools& tools, const c_tool_event& e) {}
    // Completes the family's pending action (a lasso, a curve, a polygon).
    virtual void finish(c_ctools& tools, const c_tool_event& e) {}
    virtual void right_down(c_ctools& tools, const c_tool_event& e) {}
};

// The stand-in of a family not built yet: each phase that names a handler of the controller
// writes that name ("c_ctools::<handler>", with " <mode>" when the event carries one) as one
// debug line; a phase without a handler does nothing.
class c_unbuilt_tool final : public c_tool_family {
public:
    explicit c_unbuilt_tool(tool_family_id id) : id_(id) {}
    tool_family_id id() const { return id_; }

    void down(c_ctools&, const c_tool_event& e) override { report(tool_phase::down, e); }
    void drag(c_ctools&, const c_tool_event& e) override { report(tool_phase::drag, e); }
    void up(c_ctools&, const c_tool_event& e) override { report(tool_phase::up, e); }
    void hover(c_ctools&, const c_tool_event& e) override { report(tool_phase::hover, e); }
    void key(c_ctools&, const c_tool_event& e) override { report(tool_phase::key, e); }
    void key_up(c_ctools&, const c_tool_event& e) override { report(tool_phase::key_up, e); }
    void finish(c_ctools&, const c_tool_event& e) override { report(tool_phase::finish, e); }
    void right_down(c_ctools&, const c_tool_event& e) override { report(tool_phase::right_down, e); }

private:
    void report(tool_phase phase, const c_tool_event& e) const;

    tool_family_id id_;
};

// The family answering the id: the one a test installed, else the built family, else the
// family's not-built object.
c_tool_family& tool_family(tool_family_id id);
// Whether the family's row says BUILT.
bool tool_family_built(tool_family_id id);
// The family's name in QV_TOOL_FAMILIES ("freehand"); "" for an id out of range.
const char* tool_family_name(tool_family_id id);
// Puts the family in place of the id's own one (null: the own one again); returns the family
// installed before (null when it was the own one).  For tests that watch what a family receives.
c_tool_family* install_tool_family(tool_family_id id, c_tool_family* family);

// The controller's handler that is the phase of the family ("line_down"), null when the family
// has none for the phase (tools/ctools_handlers.cpp).
const char* tool_handler_name(tool_family_id id, tool_phase phase);

} // namespace paint
