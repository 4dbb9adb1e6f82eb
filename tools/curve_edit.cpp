// The pending curve's shared editing steps: automatic handles of a segment and of the segment
// toward the cursor, announcing segments, and showing a copy of the curve over the view.
#include "tools/curve_edit.h"

#include "document/picture.h"
#include "foundation/geometry.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "seams/tools/canvas_seam.h"
#include "tools/ctools.h"

#include <memory>

namespace paint {

SubPath* current_curve(const c_ctools& tools)
{
    return tools.pic ? tools.pic->current_tool_sub_path : nullptr;
}

SubPath* pending_curve(c_ctools& tools)
{
    if (!tools.pic)
        return nullptr;
    if (!tools.pic->current_tool_sub_path)
        tools.pic->begin_tool_sub_path();
    return tools.pic->current_tool_sub_path;
}

void open_curve_command(c_ctools& tools, int command)
{
    if (!tools.pic)
        return;
    tools.pic->set_command(command, &tools.curve_command);
    // A flag left set would send c_curve_command::render down its guide branch, which keeps the
    // curve and paints nothing.
    tools.curve_command.keep_as_guide = 0;
}

void announce_segment(c_ctools& tools, SubPath* sub_path, int i, int mode)
{
    if (tools.pic)
        tools.pic->notify_segment_changed(sub_path, i, mode, 1);
}

void announce_segments(c_ctools& tools, SubPath* sub_path, int first, int last, int mode)
{
    // The last index is included: 2 to 4 announces three segments, and a first above last
    // announces none.
    for (int i = first; i <= last; ++i)
        announce_segment(tools, sub_path, i, mode);
}

double curve_point_pressure()
{
    return prm::shape_pressure / 100.0;
}

void show_curve(c_ctools& tools, const SubPath* sub_path, curve_overlay overlay)
{
    c_canvas_seam& seam = canvas_seam();
    const bool ruler = overlay == curve_overlay::ruler;
    if (ruler)
        seam.clear_ruler_paths(tools.view);
    else
        seam.clear_ui_paths(tools.view);
    // With null the overlay just stays cleared, and the view is still told of the change below.
    if (sub_path) {
        std::unique_ptr<SubPath> copy(sub_path->clone());
        const bool taken =
            ruler ? seam.add_ruler_path(tools.view, copy.get()) : seam.add_ui_path(tools.view, copy.get());
        // The overlay owns the copy only when it accepts it; otherwise the unique_ptr deletes it
        // here.
        if (taken)
            copy.release();
    }
    seam.ui_paths_changed(tools.view);
}

void move_curve_item(SubPath* sub_path, int i, double x, double y)
{
    c_path_item* item = sub_path->items.at(i);
    // Both handles collapse onto the anchor, dropping any earlier bend until the handles are
    // fitted again.
    item->in = item->out = item->anchor = c_dpoint(x, y);
    item->smooth = 1;
}

bool fit_segment_handles(SubPath* sub_path, int i, const c_dpoint& past_end)
{
    // The smooth flag tested is that of the segment's end item; the start item's flag plays no
    // part.
    if (!sub_path || i < 0 || i + 1 >= sub_path->items.size() || !sub_path->items.at(i + 1)->smooth)
        return false;
    const int n = sub_path->items.size();
    c_path_item* a = sub_path->items.at(i);
    c_path_item* b = sub_path->items.at(i + 1);
    const c_dpoint p1 = a->anchor, p2 = b->anchor;
    // With four items, segment 1 uses anchors 0 to 3, while segment 2 has no anchor after it and
    // takes past_end.
    const c_dpoint p3 = i + 2 < n ? sub_path->items.at(i + 2)->anchor : past_end;
    const c_dpoint p0 = i > 0 ? sub_path->items.at(i - 1)->anchor : reflect_point(p1, p2, p3);
    // Only the two handles inside this segment are written, so the neighbouring segments keep
    // their shape.
    curve_handles(p0, p1, p2, p3, a->out, b->in);
    return true;
}

void c_ctools::update_segment_handles(SubPath* sub_path, int i, int x, int y, bool erase_first)
{
    if (!sub_path || i < 0 || i + 1 >= sub_path->items.size() || !sub_path->items.at(i + 1)->smooth)
        return;
    // The erase has to be announced while the items still hold the old handles, since fitting
    // overwrites them.
    if (erase_first)
        announce_segment(*this, sub_path, i, SEGMENT_ERASE);
    // The view point is converted to canvas coordinates and affects the result only when segment i
    // is the last one.
    fit_segment_handles(sub_path, i, to_canvas(x, y));
    announce_segment(*this, sub_path, i, SEGMENT_DRAW);
}

namespace {

// The last segment bent toward the view point, announced and shown on the overlay.
void bend_last_segment(c_ctools& tools, SubPath* sub_path, int x, int y, bool erase_first, curve_overlay overlay)
{
    if (!sub_path || sub_path->items.size() < 2 || !sub_path->items.back()->smooth)
        return;
    c_canvas_seam& seam = canvas_seam();
    if (overlay == curve_overlay::ruler)
        seam.clear_ruler_paths(tools.view);
    else
        seam.clear_ui_paths(tools.view);
    if (erase_first)
        tools.draw_last_segment(sub_path, SEGMENT_ERASE, 1);
    const int n = sub_path->items.size();
    const c_dpoint cursor = tools.to_canvas(x, y);
    c_path_item* a = sub_path->items.at(n - 2);
    c_path_item* b = sub_path->items.at(n - 1);
    // With five items the bend comes from anchors 2, 3 and 4 and the cursor; with two, nothing
    // precedes the segment, so the missing point is made by reflection.
    const c_dpoint p0 = n == 2 ? reflect_point(a->anchor, b->anchor, cursor) : sub_path->items.at(n - 3)->anchor;
    curve_handles(p0, a->anchor, b->anchor, cursor, a->out, b->in);
    tools.draw_last_segment(sub_path, SEGMENT_DRAW, 1);
    // Called after the handles are written, because the overlay gets a copy that later edits do
    // not reach.
    show_curve(tools, sub_path, overlay);
}

} // namespace

void c_ctools::update_last_segment(SubPath* sub_path, int x, int y, bool erase_first)
{
    bend_last_segment(*this, sub_path, x, y, erase_first, curve_overlay::ui);
}

void update_last_ruler_segment(c_ctools& tools, SubPath* sub_path, int x, int y, bool erase_first)
{
    bend_last_segment(tools, sub_path, x, y, erase_first, curve_overlay::ruler);
}

// Leaves both coordinates as the caller passed them.
void c_ctools::snap_point_hook(int&, int&) {}

} // namespace paint
