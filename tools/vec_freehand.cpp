// The vector freehand tool (vector tool, mode 7): the pointer's track from the press to the
// release collects as a chain of whole-pixel points in the controller's converter, and the
// release fits it with a few cubics and paints them with the brush at a constant pressure, as
// one paint operation (one undo step).  Pen packets come through the view's stroke input with
// the brush's correction level and strength; the mouse adds its position at every drag.
#include "tools/ctools.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params_read.h"
#include "document/picture.h"
#include "geometry/trace_fit.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"
#include "seams/tools/canvas_seam.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_family.h"

#include <cmath>

namespace paint {

namespace {

// Every fitted cubic is painted at this pressure at both ends (of 4096).
constexpr double SEGMENT_PRESSURE = 512.0;
// A mouse point's pressure, and the release point's.
constexpr double MOUSE_PRESSURE = 4096.0;
constexpr double RELEASE_PRESSURE = 0.0;
// The control points of a fitted cubic are 1/256 pixel.
constexpr double FIXED_POINT = 256.0;

// The chain holds whole pixels: the point truncated toward zero.
void add_chain_point(c_ctools& tools, const c_dpoint& p, double pressure)
{
    tools.conv_vec->add_point(std::trunc(p.x), std::trunc(p.y), pressure);
}

// Every queued pen packet with pressure, in order, into the chain.
void drain_pen_packets(c_ctools& tools, c_tablet* tablet)
{
    const c_dpoint origin = canvas_seam().view_origin(tools.view);
    while (tablet->next_packet()) {
        if (tablet->pressure < 1)
            continue;
        const c_dpoint q = tools.to_canvas(tablet->x - origin.x, tablet->y - origin.y);
        add_chain_point(tools, q, tablet->pressure);
        tools.last_point = q;
        tools.last_pressure = tablet->pressure;
    }
}

Pos2d fixed_point(std::int32_t x, std::int32_t y)
{
    return Pos2d(x / FIXED_POINT, y / FIXED_POINT);
}

// The chain fitted and painted as one operation under the freehand command.
void paint_chain(c_ctools& tools)
{
    BrushEngine* engine = get_brush_engine();
    c_conv_vec& chain = *tools.conv_vec;
    if (!engine || !tools.pic) {
        chain.clear();
        return;
    }
    // The command opens first, so that a pending curve it draws is painted before this
    // operation opens.
    tools.pic->set_command(CMD_BRUSH_FREEHAND, nullptr);
    try {
        engine->begin_paint(tools.pic, tools.view, TOOL_BRUSH);
        try {
            chain.compute_tangents();
            for (int i = 0; i < chain.cubics.size(); ++i) {
                const c_cv_bezier* c = chain.cubics.at(i);
                engine->bezier_segment(fixed_point(c->x0, c->y0), fixed_point(c->x1, c->y1),
                                       fixed_point(c->x2, c->y2), fixed_point(c->x3, c->y3), SEGMENT_PRESSURE,
                                       SEGMENT_PRESSURE);
            }
            engine->end_paint();
        } catch (...) {
            engine->abort_paint();
            throw;
        }
    } catch (...) {
        chain.clear();
        tools.pic->set_command(0, nullptr);
        throw;
    }
    chain.clear();
    tools.pic->set_command(0, nullptr);
}

class c_vec_freehand_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event& e) override;
};

void c_vec_freehand_family::down(c_ctools& tools, const c_tool_event& e)
{
    c_canvas_seam& seam = canvas_seam();
    c_tablet* tablet = seam.tablet(tools.view);
    if (!tablet)
        return;
    // The brush's correction level and strength; the table in use stays.  Brush files may
    // carry any level: it is brought into the tables' range.
    if (const c_brush* brush = current_brush()) {
        tablet->level = clamp_hosei_level(bp::i(brush, BP_CORRECTION) - 1);
        tablet->strength = bp::i(brush, BP_CORRECTION_STRENGTH);
    }
    tools.last_pressure = 0;
    // The chain starts empty, even after a gesture whose release never came.
    tools.conv_vec->clear();
    tablet->read_packets(e.x, e.y);
    tablet->begin_stroke();
    tablet->in_stroke = 1;
    seam.set_stroke_in_progress(tools.view, true);
    tools.last_point = tools.to_canvas(e.x, e.y);
}

void c_vec_freehand_family::drag(c_ctools& tools, const c_tool_event& e)
{
    c_canvas_seam& seam = canvas_seam();
    c_tablet* tablet = seam.tablet(tools.view);
    if (!tablet)
        return;
    tablet->read_packets(e.x, e.y);
    if (seam.pen_in_proximity(tools.view))
        drain_pen_packets(tools, tablet);
    else
        add_chain_point(tools, tools.to_canvas(e.x, e.y), MOUSE_PRESSURE);
}

void c_vec_freehand_family::up(c_ctools& tools, const c_tool_event& e)
{
    c_canvas_seam& seam = canvas_seam();
    c_tablet* tablet = seam.tablet(tools.view);
    if (!tablet)
        return;
    tablet->in_stroke = 0;
    tablet->read_packets(e.x, e.y);
    if (seam.pen_in_proximity(tools.view))
        drain_pen_packets(tools, tablet);
    add_chain_point(tools, tools.to_canvas(e.x, e.y), RELEASE_PRESSURE);
    tablet->end_stroke();
    seam.set_stroke_in_progress(tools.view, false);
    paint_chain(tools);
}

} // namespace

c_tool_family& vec_freehand_family()
{
    static c_vec_freehand_family family;
    return family;
}

} // namespace paint
