// The canvas view's stroke input and second half of its input routing: the stroke input
// (tablet context) and its packet pump, the closing of a stroke that cannot finish, the brush
// outline, pointer moves without a button, keys, the right button and the wheel.
#include "view/canvas_view.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params_read.h"
#include "brush/brush_type_ids.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"
#include "raster/layer.h"
#include "seams/scripting/script_seam.h"
#include "tools/ctools.h"
#include "seams/tools/canvas_seam.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"
#include "toolkit/sgui/control.h"
#include "view/tool_routes.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// Status bit that pen_hover tests in the last packet read to decide whether the pen is inverted.
constexpr int ERASER_END = 0x10;

bool exactly_held(const char* words)
{
    return modifier_words_match(key_state, words);
}

// A closed circle of four cubic quarters about (cx, cy).
SubPath* circle_sub_path(double cx, double cy, double r)
{
    // Equals 4/3 * (sqrt(2) - 1), the length at which the cubic meets the true arc at the middle
    // of each quarter.
    constexpr double k = 0.5522847498307936; // handle length of a quarter circle, per radius
    // The first direction is repeated at the end, so five anchors give four quarters and the path
    // closes on its start. With centre (10, 10) and r = 4 the first anchor is (14, 10), its
    // handles at about (14, 7.79) and (14, 12.21).
    const double dirs[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    SubPath* s = new SubPath;
    for (const auto& d : dirs) {
        c_path_item* item = new c_path_item;
        item->anchor = c_dpoint(cx + r * d[0], cy + r * d[1]);
        // The tangent at the anchor, in the direction of travel (y downwards, clockwise).
        const double tx = -d[1], ty = d[0];
        item->in = c_dpoint(item->anchor.x - k * r * tx, item->anchor.y - k * r * ty);
        item->out = c_dpoint(item->anchor.x + k * r * tx, item->anchor.y + k * r * ty);
        s->items.push_back(item);
    }
    // The caller owns the result; update_brush_outline hands it to the picture and frees it on the
    // next call.
    return s;
}

} // namespace

// ---- Stroke input and packet pump ------------------------------------------------------------

c_tablet* CanvasView::get_tablet()
{
    // Created on first use, so the window handle is the one the host has at that moment, or null
    // without a host window.
    if (!tablet)
        tablet = new c_tablet(host && host->has_window() ? host->handle() : nullptr);
    return tablet;
}

void CanvasView::send_packet_point(double sx, double sy, double pressure, double time, int status, int azimuth,
                                   int altitude, bool raw)
{
    BrushEngine* engine = get_brush_engine();
    // Packet positions are not relative to the view, so the view's origin comes off first: x =
    // 300.5 with an origin of 100 becomes 200.5 before the change to canvas coordinates.
    const c_dpoint origin = canvas_view_services().view_origin(this);
    const c_dpoint p = screen_to_canvas(sx - origin.x, sy - origin.y);
    // Set before stroke_point, so the engine already holds this packet's status and angles when
    // the point arrives.
    engine->pen_state[0] = status;
    engine->pen_state[1] = azimuth;
    engine->pen_state[2] = altitude;
    engine->stroke_point(p.x, p.y, pressure, time);
    // Only uncorrected packets are remembered as the last point; corrected ones may be sent again
    // by a later replay.
    if (raw) {
        last_stroke_point = p;
        last_stroke_pressure = static_cast<int>(pressure);
    }
}

// Feeds waiting packets to the engine and returns true if at least one point got through the
// pressure test. Without stroke correction the packets go straight on; with it, most pumps take
// the light branch, and a full replay comes at intervals.
bool CanvasView::pump_tablet_packets()
{
    if (!stroke_in_progress)
        return false;
    BrushEngine* engine = get_brush_engine();
    if (!engine)
        return false;
    c_tablet* t = get_tablet();
    const c_brush* brush = engine->operation_brush();

    // How many pumps pass between two full corrected replays.
    const double z = std::min(zoom, 1.0);
    // Zooming out lengthens the interval, while zooming in past 1 leaves it alone. Level 20 gives
    // 10 at zoom 1 or above and 20 at zoom 0.5; quality 5 halves that.
    int n = static_cast<int>(t->level / (2 * z));
    const int quality = brush ? bp::i(brush, BP_CORRECTION_QUALITY) : 0;
    if (quality == 10)
        n = 0;
    else if (quality == 5)
        n /= 2;
    // Zero means a full replay on every pump, because pump_calls is raised to 1 before it is
    // compared.
    if (!prm::stroke_correction_on)
        n = 0;
    t->replay_interval = n;

    bool sent = false;
    if (!brush || bp::i(brush, BP_CORRECTION_STYLE) == 0) {
        while (t->next_packet()) {
            // Pressure is cut to a whole number here: 0.9 is dropped and 1.7 is sent as 1. The
            // corrected branch below keeps fractions and drops only what is not above zero.
            if (static_cast<int>(t->pressure) < 1)
                continue;
            send_packet_point(t->x, t->y, std::trunc(t->pressure), t->time, t->status, t->azimuth, t->altitude,
                              true);
            sent = true;
        }
    } else {
        auto send = [&](const c_packet* k) {
            if (!(k->pressure > 0.0))
                return;
            send_packet_point(k->x, k->y, k->pressure, k->time, k->status, k->azimuth, k->altitude, false);
            sent = true;
        };
        ++t->pump_calls;
        // An interval of 10 gives ten light pumps and a full replay on the eleventh. A finished
        // stroke forces the full replay, so its end does not wait for the count.
        if (t->pump_calls > t->replay_interval || engine->stroke_finished) {
            t->pump_calls = 0;
            engine->restore_stroke_state();
            engine->flush_pending_tiles();
            t->build_corrected_points();
            for (const c_packet* k : t->stable_points)
                send(k);
            // The order matters: stable points go in before the save and tail points after it, so
            // the tail stays provisional and the restore below can take it back.
            engine->save_stroke_state();
            for (const c_packet* k : t->tail_points)
                send(k);
            engine->restore_stroke_state();
            // The next light pump starts where the stable part ended, so the packets of the tail
            // are sent again.
            t->replay_start = t->stable_position();
        } else {
            t->advance_corrected_points();
            engine->save_stroke_state();
            // Sends only packets not yet covered: with replay_start 12 and 15 packets, numbers 12
            // to 14 go out and replay_start becomes 15.
            for (int i = t->replay_start; i < t->packets.count(); ++i)
                send(t->packets.at(i));
            t->replay_start = t->packets.count();
        }
    }
    // One refresh serves the whole batch, and none is made if no point was sent.
    if (sent)
        engine->refresh_view();
    return sent;
}

void CanvasView::close_open_stroke()
{
    // The flag is cleared further down, so a second call does nothing.
    if (!stroke_in_progress)
        return;
    // Uses the member rather than get_tablet(), which would create a context just to end a stroke.
    if (tablet) {
        tablet->in_stroke = 0;
        tablet->end_stroke();
    }
    delete tools->airbrush;
    tools->airbrush = nullptr;
    BrushEngine* engine = get_brush_engine();
    // The engine may be painting another picture by now; its work is then left alone, but this
    // view's press state is still reset.
    if (engine && pic && engine->picture() == pic) {
        try {
            engine->flush_pending_tiles();
            engine->end_paint();
        } catch (...) {
            // A failure while finishing turns into an abort, so the exception stops here and the
            // flags below are still cleared.
            engine->abort_paint();
        }
    }
    stroke_in_progress = 0;
    left_is_down = 0;
    right_is_down = 0;
    press_tool = 0;
    if (pic)
        pic->set_command(0, nullptr);
}

// ---- Brush outline ---------------------------------------------------------------------------------

void CanvasView::update_brush_outline(int x, int y)
{
    if (!pic || panning || cursor_outline_hidden)
        return;
    // The old outline is announced while it still exists and deleted afterwards, since the
    // notification is given its pointer.
    if (pic->brush_outline) {
        pic->notify_sub_path_shown(pic->brush_outline, -2, true);
        delete_sub_path(pic->brush_outline);
        pic->brush_outline = nullptr;
    }
    const c_brush* brush = current_brush();
    const double radius = (brush ? brush->size : 0.0) / 2;
    // Half a pixel is added to aim at the middle of the pixel under the cursor.
    const c_dpoint c = screen_to_canvas(x + 0.5, y + 0.5);
    pic->brush_outline = circle_sub_path(c.x, c.y, radius);
    if (cursor_paths && cursor_paths->sub_paths.size() > 0) {
        delete_all(cursor_paths->sub_paths);
        // Marks the area of the previous outline, so it must run before outline_rect is
        // overwritten below.
        mark_rect_recompose(outline_rect.left, outline_rect.top, outline_rect.right, outline_rect.bottom);
    }
    if (brush && bp::i(brush, BP_BRUSH_CIRCLE) != 0) {
        if (!cursor_paths)
            cursor_paths = new_path();
        // A clone is needed because the picture's outline and the cursor path are freed
        // separately.
        cursor_paths->sub_paths.push_back(pic->brush_outline->clone());
        // The radius is in canvas units, so it is scaled to view pixels, with 3 more as a margin.
        // Size 20 at zoom 2 gives m = 23: at x = 100 the square starts at 77 and is 46 wide.
        const int m = static_cast<int>(radius * zoom + 3);
        outline_rect = RECT{x - m, y - m, 2 * m, 2 * m};
        mark_rect_recompose(outline_rect.left, outline_rect.top, outline_rect.right, outline_rect.bottom);
    }
}

// ---- Hover -----------------------------------------------------------------------------------------

void CanvasView::hover(int x, int y, int flags)
{
    if (pic && pic->rulers_shown)
        ruler_hover(x, y, flags);
    pen_hover(x, y, flags);
}

void CanvasView::pen_hover(int x, int y, int flags)
{
    if (!pic)
        return;
    c_tablet* t = get_tablet();
    // Begin and end bracket a single read made only for hovering; packet_count and status are used
    // after end_stroke. If no packet came, inverted keeps its earlier value.
    t->begin_stroke();
    t->read_packets(x, y);
    t->end_stroke();
    const bool read = t->packet_count() > 0;
    if (read)
        t->inverted = (t->status & ERASER_END) != 0;

    Layer* layer = pic->get_current_layer();
    if (layer && layer->vector_restricted)
        vector_hover(x, y, flags);

    const c_tool_route* route = effective_route();
    const c_tool_event e{x, y, flags};
    c_pen_points* traced = route ? route->family().hover_stroke(*tools, e, hovered_trace_stroke) : nullptr;
    // Redrawing all tiles is costly, so it happens only when the hovered stroke changes, including
    // to none.
    if (traced != hovered_trace_stroke) {
        hovered_trace_stroke = traced;
        mark_all_tiles_dirty();
    }

    if (c_ctool* shape = tools->active())
        shape->hover(x, y, flags);
    if (route)
        route->family().hover(*tools, e);

    // The pen: its tilt switches brush and eraser for the tilt-switching brush type, and its
    // eraser end makes the eraser the temporary tool.
    c_tool_data* tool_data = get_tool_data();
    if (!tool_data)
        return;
    const c_brush* brush = current_brush();
    const int selected = tool_data->selected_tool();
    // Needs a fresh packet, and leaves tools other than brush and eraser alone. An altitude of 651
    // selects the eraser, 650 the brush.
    if (read && brush && bp::i(brush, BP_BRUSH_TYPE) == BRUSH_TYPE_TILT_SWITCH && (selected == TOOL_BRUSH || selected == TOOL_ERASER))
        tool_data->set_selected_tool(t->altitude > 650 ? TOOL_ERASER : TOOL_BRUSH);
    const int before = tool_data->effective_tool();
    // Reads the selected tool again, as the tilt switch above may have changed it.
    const int pen_end = tool_data->selected_tool() == TOOL_SELECT_BRUSH ? (t->inverted ? TOOL_SELECT_ERASER : 0)
                                                                  : (t->inverted ? TOOL_ERASER : 0);
    tool_data->update_temporary_tool(pen_end);
    if (tool_data->effective_tool() != before)
        app_refresh_cursor();
}

// ---- Keys ------------------------------------------------------------------------------------------

void CanvasView::on_key_down(int key)
{
    if (script_point_request && key == VK_ESCAPE) {
        // The request is cleared before the script resumes, so it does not find the old one still
        // pending. The key then goes on to the tools as well.
        script_point_request = 0;
        script_prompt.clear();
        script_status = 0;
        qas::resume_script(this);
    }
    tool_key_down(key);
}

void CanvasView::on_key_up(int key)
{
    if (pic && pic->rulers_shown && tools->curve_ruler_editing && key == VK_SHIFT) {
        tools->curve_ruler_key_up(key);
        return;
    }
    tool_key_up(key);
}

void CanvasView::tool_key_down(int key)
{
    if (!pic)
        return;
    Layer* layer = pic->get_current_layer();
    if (layer && layer->vector_restricted) {
        // A vector-restricted layer takes the key alone; neither the tool route nor the key
        // controls see it.
        vector_key_down(key);
        return;
    }
    if (const c_tool_route* route = effective_route()) {
        c_tool_event e;
        e.key = key;
        route->family().key(*tools, e);
    }
    if (g_config && g_config->command_for_key(key, key_state.ctrl, key_state.shift, key_state.alt) == CMD_BRUSH_TOOL) {
        key_ctrls.show();
        pending_key_ctrls = &key_ctrls;
    }
}

void CanvasView::tool_key_up(int key)
{
    if (!pic)
        return;
    Layer* layer = pic->get_current_layer();
    if (layer && layer->vector_restricted) {
        vector_key_up(key);
        return;
    }
    const c_tool_route* route = effective_route();
    if (c_ctool* active = tools->active())
        active->key_up(key);
    if (route) {
        c_tool_event e;
        e.key = key;
        route->family().key_up(*tools, e);
    }
    // The release of whichever key gets this far hides the controls, not just the one that showed
    // them.
    if (pending_key_ctrls) {
        pending_key_ctrls->hide();
        pending_key_ctrls = nullptr;
    }
}

// ---- Right button ----------------------------------------------------------------------------------

void CanvasView::right_down(int x, int y, int flags)
{
    if (active_mode) {
        active_mode->right_down(x, y, flags);
        return;
    }
    right_operation = 0;
    if (const c_tool_route* route = effective_route())
        route->family().right_down(*tools, c_tool_event{x, y, flags});
    // Order decides: alt or space act on the ruler only while rulers are shown, otherwise the
    // press falls through to colour picking. Ctrl rules out picking, and scales the ruler if it is
    // shown.
    if (exactly_held("alt") && pic->rulers_shown) {
        ruler_right_down(RULER_OP_ROTATE, x, y);
    } else if (exactly_held("space") && pic->rulers_shown) {
        ruler_right_down(RULER_OP_MOVE, x, y);
    } else if (!key_state.ctrl) {
        pick_color(x, y);
    } else if (pic->rulers_shown) {
        ruler_right_down(RULER_OP_SCALE, x, y);
    } else {
        right_is_down = 0;
    }
}

void CanvasView::right_drag(int x, int y, int flags)
{
    if (active_mode) {
        active_mode->right_drag(x, y, flags);
        return;
    }
    // A ruler operation keeps the drag whatever the modifiers do later; without one, ctrl is
    // checked on every move.
    if (right_operation) {
        ruler_right_drag(x, y);
        return;
    }
    if (!key_state.ctrl)
        pick_color(x, y);
}

void CanvasView::right_up(int x, int y, int flags)
{
    right_operation = 0;
    if (active_mode)
        active_mode->right_up(x, y, flags);
}

// ---- Wheel -----------------------------------------------------------------------------------------

void CanvasView::wheel(int, int, int delta)
{
    // Only the sign counts: 120 and 240 both give one step in, while zero and negative values give
    // one step out. The pointer position is ignored.
    if (delta < 1)
        zoom_step_out();
    else
        zoom_step_in();
}

} // namespace paint
