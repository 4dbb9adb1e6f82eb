// The lasso (tool 13) and the lasso fill (tool 33): a free outline drawn with the mouse or the
// pen becomes the selection (replaced, added to, or with the alternate action subtracted from)
// or is filled or erased; the lasso fill always fills or erases.  The outline is the picture's
// current tool sub-path; the view's overlay shows a copy of it while it grows.
//
// Polygon mode: a release while the polygon key is held (the key bound to the lasso tool
// command), or shift while setting 10306 is 1, keeps the outline open; the hover then moves a
// temporary last point after the pointer, and the next press continues from it.  A release
// without the key, or letting the key go while no button is down, finishes the outline.  A
// click that never leaves 5 pixels around the start drops the outline and deselects.
#include "tools/ctools.h"

#include "brush/brush_engine.h"
#include "brush/fill_textures.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "platform/keyboard.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "seams/tools/canvas_seam.h"
#include "tools/fill_path_data.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"

#include <algorithm>
#include <initializer_list>

namespace paint {

namespace {

// How far (view pixels) the pointer must go from the start before the outline counts as drawn.
constexpr int MOVE_LIMIT = 5;
constexpr int SHIFT_KEY = 16;
constexpr int SELECTION_OPACITY = 256;

SubPath* outline(const c_ctools& tools)
{
    return tools.pic ? tools.pic->current_tool_sub_path : nullptr;
}

// The key state's shift stands for the polygon key while setting 10306 is 1.
bool shift_is_polygon_key()
{
    return prm::lasso_shift_key == 1;
}

// Whether a release keeps the outline open: the polygon key held.
bool polygon_key_held()
{
    const c_tool_data* state = get_tool_data();
    const int key = state ? state->lasso_hold_key : 0;
    return (shift_is_polygon_key() && key_state.shift) || (key != 0 && (GetKeyState(key) & 0x8000) != 0);
}

// The overlay shows the outline again, and the view rectangle around the view points is
// composed again.
void show_outline(c_ctools& tools, std::initializer_list<c_dpoint> view_points)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const c_dpoint& p : view_points) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        x0 = first ? x : std::min(x0, x);
        y0 = first ? y : std::min(y0, y);
        x1 = first ? x : std::max(x1, x);
        y1 = first ? y : std::max(y1, y);
        first = false;
    }
    canvas_seam().show_overlay_path(tools.view, outline(tools), x0, y0, x1, y1);
}

void append_point(SubPath* sub, const c_dpoint& c)
{
    c_path_item* item = sub->add_item(c, c, c, 1.0, 2.0);
    item->smooth = 0;
}

// Adds the view point q to the open outline.
void add_outline_point(c_ctools& tools, double qx, double qy)
{
    const double dx = qx - tools.lasso_start_x, dy = qy - tools.lasso_start_y;
    if (dx * dx + dy * dy > MOVE_LIMIT * MOVE_LIMIT)
        tools.lasso_moved = 1;
    SubPath* sub = outline(tools);
    if (!sub || sub->items.size() < 1)
        return;
    const c_path_item* last = sub->items.at(sub->items.size() - 1);
    const c_dpoint previous = tools.to_view(last->anchor.x, last->anchor.y);
    append_point(sub, tools.to_canvas(qx, qy));
    tools.draw_last_segment(sub, SUB_PATH_DRAW, 1);
    show_outline(tools, {previous, c_dpoint(qx, qy)});
}

// The view point of the input: the pointer's with the mouse; with the pen every queued packet
// of pressure above 0, as given (the stroke correction is the brush's and stays out of this).
void add_input_points(c_ctools& tools, int x, int y)
{
    c_canvas_seam& seam = canvas_seam();
    c_tablet* tablet = seam.tablet(tools.view);
    if (tablet)
        tablet->read_packets(x, y);
    if (!tablet || !seam.pen_in_proximity(tools.view)) {
        add_outline_point(tools, x, y);
        return;
    }
    const c_dpoint origin = seam.view_origin(tools.view);
    while (tablet->c_tablet_base::next_packet())
        if (tablet->pressure > 0)
            add_outline_point(tools, tablet->x - origin.x, tablet->y - origin.y);
}

// The outline leaves the picture and the overlay.
void drop_outline(c_ctools& tools)
{
    if (tools.pic)
        tools.pic->new_tool_path();
    canvas_seam().clear_guide_line(tools.view);
    if (tools.pic)
        tools.pic->set_command(0, nullptr);
}

// Fills, erases, selects or deselects the inside of the outline.
void apply_outline(c_ctools& tools, SubPath* sub)
{
    const c_tool_data* state = get_tool_data();
    const bool alternate = state && state->alternate_action();
    const bool fill_tool = tools.lasso_tool == TOOL_LASSO_FILL;
    c_fill_path_data data(tools.view);
    data.build(sub);
    c_bitmap<unsigned char>* texture = fill_tool ? lasso_fill_texture2() : lasso_fill_texture();
    if (fill_tool || (state && state->lasso_mode() == LASSO_FILL)) {
        const bool aa = fill_tool ? prm::lasso_tools_antialias : prm::lasso_antialias;
        if (alternate)
            data.erase(fill_tool ? prm::lasso_tools_erase_opacity : prm::lasso_erase_opacity, aa, texture);
        else
            data.fill(fill_tool ? prm::lasso_tools_fill_opacity : prm::lasso_fill_opacity, aa, texture,
                      current_fill_kernel2());
    } else if (alternate) {
        data.deselect(SELECTION_OPACITY, prm::lasso_antialias, texture);
    } else {
        const bool add = prm::lasso_shift_key != 0 ? prm::lasso_add : (prm::lasso_add || key_state.shift);
        data.select(SELECTION_OPACITY, prm::lasso_antialias, texture, !add);
    }
}

// Closes the outline: its inside filled, erased, selected or deselected, then the outline
// dropped.  One too short to enclose anything is only dropped, so no stray point starts the
// next outline.
void finish_outline(c_ctools& tools)
{
    tools.lasso_active = 0;
    tools.lasso_hover_shown = 0;
    SubPath* sub = outline(tools);
    if (!sub || sub->items.size() < 2) {
        drop_outline(tools);
        return;
    }
    try {
        apply_outline(tools, sub);
    } catch (...) {
        tools.pic->notify_sub_path_shown(sub, SUB_PATH_ERASE, true);
        drop_outline(tools);
        throw;
    }
    tools.pic->notify_sub_path_shown(sub, SUB_PATH_ERASE, true);
    drop_outline(tools);
}

class c_lasso_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override { add_input_points(tools, e.x, e.y); }
    void up(c_ctools& tools, const c_tool_event& e) override;
    void move(c_ctools& tools, const c_tool_event& e) override;
    void key_up(c_ctools& tools, const c_tool_event& e) override;
    void finish(c_ctools& tools, const c_tool_event&) override;
};

void c_lasso_family::down(c_ctools& tools, const c_tool_event& e)
{
    c_canvas_seam& seam = canvas_seam();
    tools.lasso_button_down = 1;
    tools.lasso_tool = seam.press_tool(tools.view);
    // A temporary point the hover placed stays as an ordinary one.
    tools.lasso_hover_shown = 0;
    if (!tools.lasso_active && tools.pic) {
        tools.lasso_active = 1;
        tools.pic->set_command(CMD_LASSO_TOOL, nullptr);
        if (!tools.pic->current_tool_sub_path)
            tools.pic->begin_tool_sub_path();
        tools.lasso_start_x = e.x;
        tools.lasso_start_y = e.y;
        tools.lasso_moved = 0;
        SubPath* sub = outline(tools);
        append_point(sub, tools.to_canvas(e.x, e.y));
        tools.pic->notify_sub_path_shown(sub, SUB_PATH_DRAW, true);
        show_outline(tools, {c_dpoint(e.x, e.y)});
    }
    if (c_tablet* tablet = seam.tablet(tools.view)) {
        tablet->read_packets(e.x, e.y);
        tablet->begin_stroke();
        tablet->in_stroke = 1;
    }
}

void c_lasso_family::up(c_ctools& tools, const c_tool_event& e)
{
    add_input_points(tools, e.x, e.y);
    if (c_tablet* tablet = canvas_seam().tablet(tools.view)) {
        tablet->in_stroke = 0;
        tablet->end_stroke();
    }
    tools.lasso_hover_shown = 0;
    if (polygon_key_held()) {
        tools.lasso_button_down = 0;
        return;
    }
    if (!tools.lasso_moved) {
        tools.lasso_active = 0;
        tools.lasso_button_down = 0;
        drop_outline(tools);
        exec_command(CMD_DESELECT);
        return;
    }
    try {
        finish_outline(tools);
    } catch (...) {
        tools.lasso_button_down = 0;
        throw;
    }
    tools.lasso_button_down = 0;
}

void c_lasso_family::move(c_ctools& tools, const c_tool_event& e)
{
    SubPath* sub = outline(tools);
    if (!tools.lasso_active || tools.lasso_button_down || !sub || sub->items.size() < 2)
        return;
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    const int n = sub->items.size();
    const int fixed = tools.lasso_hover_shown ? n - 2 : n - 1;
    const c_path_item* last_fixed = sub->items.at(fixed);
    const c_dpoint fixed_view = tools.to_view(last_fixed->anchor.x, last_fixed->anchor.y);
    if (!tools.lasso_hover_shown) {
        append_point(sub, p);
        tools.lasso_hover_shown = 1;
        show_outline(tools, {fixed_view, c_dpoint(e.x, e.y)});
        return;
    }
    c_path_item* temporary = sub->items.at(n - 1);
    const c_dpoint before = tools.to_view(temporary->anchor.x, temporary->anchor.y);
    temporary->in = temporary->anchor = temporary->out = p;
    show_outline(tools, {fixed_view, before, c_dpoint(e.x, e.y)});
}

void c_lasso_family::key_up(c_ctools& tools, const c_tool_event& e)
{
    if (!tools.lasso_active || tools.lasso_button_down)
        return;
    const c_tool_data* state = get_tool_data();
    const int key = state ? state->lasso_hold_key : 0;
    if ((key != 0 && e.key == key) || (shift_is_polygon_key() && e.key == SHIFT_KEY))
        finish_outline(tools);
}

// Only an open outline is finished: the tool path may hold another tool's pending curve.
void c_lasso_family::finish(c_ctools& tools, const c_tool_event&)
{
    if (tools.lasso_active)
        finish_outline(tools);
}

} // namespace

c_tool_family& lasso_family()
{
    static c_lasso_family family;
    return family;
}

} // namespace paint
