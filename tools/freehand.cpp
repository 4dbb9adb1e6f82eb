// The freehand brush tool: a press, drags and a release of the brush-like tools in brush
// stroke mode 1 become one stroke of the brush engine, painted as one undoable edit.  Every
// point travels through the view's stroke input (its tablet context): pen packets arrive there
// from the driver, mouse positions are pushed as synthetic packets here, and the view's packet
// pump drains the queue into the engine, through the stroke correction when the brush asks for
// it.  This family only opens and closes the stroke and feeds the queue; its state between the
// phases is the controller's (airbrush ticker, last point, last pressure).
#include "tools/ctools.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params_read.h"
#include "brush/brush_type_ids.h"
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/window.h"
#include "seams/app/command_ids.h"
#include "seams/tools/canvas_seam.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

// Pressure of every mouse point after the press: the top of the packet scale.
constexpr int MOUSE_PRESSURE = 4095;

double brush_size(const c_brush* brush)
{
    return brush ? brush->size : 0.0;
}

double message_time()
{
    return static_cast<double>(static_cast<DWORD>(GetMessageTime()));
}

// The end of the last stroke; a record of its own while there is no tool state.
c_last_stroke& last_stroke()
{
    static c_last_stroke fallback;
    c_last_stroke* r = last_stroke_point();
    return r ? *r : fallback;
}

void set_last_stroke(const c_dpoint& p, double size)
{
    c_last_stroke& r = last_stroke();
    r.x = p.x;
    r.y = p.y;
    r.size = size;
}

// Pushes a synthetic packet at the screen position of the view point.
void push_mouse_packet(c_tablet* tablet, CanvasView* view, int x, int y, int pressure)
{
    const c_dpoint origin = canvas_seam().view_origin(view);
    tablet->push_packet(x + static_cast<int>(origin.x), y + static_cast<int>(origin.y), pressure);
}

class c_freehand_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event& e) override;
};

void c_freehand_family::down(c_ctools& tools, const c_tool_event& e)
{
    const int x = e.x, y = e.y;
    CPicture* const pic = tools.pic;
    CanvasView* const view = tools.view;
    c_canvas_seam& seam = canvas_seam();
    BrushEngine* engine = get_brush_engine();
    c_tablet* tablet = seam.tablet(view);
    if (!pic || !engine || !tablet)
        return;
    const c_dpoint p = tools.to_canvas(x, y);
    c_brush* brush = current_brush();

    // Shift-click: a straight line from the end of the last stroke, outside any stroke.
    if (key_state.shift && !prm::line_eraser) {
        pic->set_command(CMD_BRUSH_FREEHAND, nullptr);
        try {
            engine->begin_paint(pic, view, seam.press_tool(view));
            const c_last_stroke& last = last_stroke();
            engine->line_segment(last.x, last.y, last.size, p.x, p.y, brush_size(brush));
            engine->end_paint();
        } catch (...) {
            engine->abort_paint();
            pic->set_command(0, nullptr);
            throw;
        }
        set_last_stroke(p, brush_size(brush));
        pic->set_command(0, nullptr);
        return;
    }

    pic->set_command(CMD_BRUSH_FREEHAND, nullptr);
    if (brush && bp::i(brush, BP_BRUSH_TYPE) == BRUSH_TYPE_AIRBRUSH && !tools.airbrush)
        tools.airbrush = new c_airbrush_timer(&tools);
    if (brush)
        tablet->set_correction(bp::i(brush, BP_CORRECTION) - 1, bp::i(brush, BP_CORRECTION_STRENGTH),
                               bp::i(brush, BP_CORRECTION_STYLE) != 0);
    tools.last_pressure = 0;
    engine->begin_paint(pic, view, seam.press_tool(view));
    try {
        tablet->read_packets(x, y);
        engine->pen_state[0] = tablet->status;
        tablet->begin_stroke();
        tablet->in_stroke = 1;
        seam.set_stroke_in_progress(view, true);
        tools.last_point = p;
        engine->stroke_begin(p.x, p.y, 0.0, message_time());
        if (!seam.pen_in_proximity(view))
            push_mouse_packet(tablet, view, x, y, 0);
    } catch (...) {
        // The operation is open: the view closes it as an open stroke.
        seam.set_stroke_in_progress(view, true);
        throw;
    }
}

void c_freehand_family::drag(c_ctools& tools, const c_tool_event& e)
{
    const int x = e.x, y = e.y;
    CanvasView* const view = tools.view;
    c_canvas_seam& seam = canvas_seam();
    c_tablet* tablet = seam.tablet(view);
    if (!tablet)
        return;
    tablet->read_packets(x, y);
    if (!seam.pen_in_proximity(view))
        push_mouse_packet(tablet, view, x, y, MOUSE_PRESSURE);
    seam.pump_tablet_packets(view);
}

void c_freehand_family::up(c_ctools& tools, const c_tool_event& e)
{
    const int x = e.x, y = e.y, flags = e.flags;
    CanvasView* const view = tools.view;
    c_canvas_seam& seam = canvas_seam();
    BrushEngine* engine = get_brush_engine();
    c_tablet* tablet = seam.tablet(view);
    if (!tablet || !engine)
        return;
    tablet->in_stroke = 0;
    tablet->read_packets(x, y);
    delete tools.airbrush;
    tools.airbrush = nullptr;
    const c_dpoint p = tools.to_canvas(x, y);
    engine->stroke_finished = 1;
    if (seam.pen_in_proximity(view)) {
        seam.pump_tablet_packets(view);
        engine->stroke_end(p.x, p.y, flags, tablet->time);
    } else {
        push_mouse_packet(tablet, view, x, y, MOUSE_PRESSURE);
        seam.pump_tablet_packets(view);
        engine->stroke_end(p.x, p.y, flags, message_time());
    }
    tablet->end_stroke();
    engine->flush_pending_tiles();
    engine->end_paint();
    seam.set_stroke_in_progress(view, false);
    set_last_stroke(p, brush_size(current_brush()));
    if (tools.pic)
        tools.pic->set_command(0, nullptr);
}

} // namespace

c_tool_family& freehand_family()
{
    static c_freehand_family family;
    return family;
}

} // namespace paint
