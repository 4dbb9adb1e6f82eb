// The path tool (tool 12): presses add anchors to the picture's current named sub-path, drags
// pull the last anchor's handles equal and opposite, and ctrl ends the sub-path so that the next
// press begins another in the same named path.  The Bezier point mode (brush mode 7) builds the
// picture's pending curve the same way; a ctrl-click draws it through the curve command.
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/path_records.h"
#include "tools/ctools.h"
#include "tools/curve_edit.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

constexpr int KEY_CTRL = 17;

// Appends an anchor at the view point (x, y) and announces the segment to it.
void add_anchor(c_ctools& tools, SubPath* sub, int x, int y)
{
    const c_dpoint p = tools.to_canvas(x, y);
    sub->add_item(p, p, p, 1.0, 2.0);
    tools.draw_last_segment(sub, SEGMENT_DRAW, 1);
}

// The last anchor's out-control moves to the view point (x, y), its in-control opposite.
void pull_handles(c_ctools& tools, SubPath* sub, int x, int y)
{
    if (!sub || sub->items.size() == 0)
        return;
    tools.draw_last_segment(sub, SEGMENT_ERASE, 1);
    c_path_item* last = sub->items.back();
    const c_dpoint p = tools.to_canvas(x, y);
    last->out = p;
    last->in = c_dpoint(2 * last->anchor.x - p.x, 2 * last->anchor.y - p.y);
    tools.draw_last_segment(sub, SEGMENT_DRAW, 1);
}

class c_path_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void key(c_ctools& tools, const c_tool_event& e) override;
};

void c_path_family::down(c_ctools& tools, const c_tool_event& e)
{
    CPicture* pic = tools.pic;
    if (!pic)
        return;
    if (!pic->current_named_sub_path)
        pic->begin_named_sub_path();
    add_anchor(tools, pic->current_named_sub_path, e.x, e.y);
}

void c_path_family::drag(c_ctools& tools, const c_tool_event& e)
{
    pull_handles(tools, tools.pic ? tools.pic->current_named_sub_path : nullptr, e.x, e.y);
}

void c_path_family::key(c_ctools& tools, const c_tool_event& e)
{
    if (e.key == KEY_CTRL && tools.pic)
        tools.pic->current_named_sub_path = nullptr;
}

class c_bezier_point_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        if (!tools.pic)
            return;
        if (key_state.ctrl) {
            tools.curve_command.render();
            return;
        }
        open_curve_command(tools, CMD_BRUSH_BEZIER);
        add_anchor(tools, pending_curve(tools), e.x, e.y);
    }
    void drag(c_ctools& tools, const c_tool_event& e) override { pull_handles(tools, current_curve(tools), e.x, e.y); }
};

} // namespace

c_tool_family& path_family()
{
    static c_path_family family;
    return family;
}

} // namespace paint

namespace paint {

c_tool_family& bezier_point_family()
{
    static c_bezier_point_family family;
    return family;
}

} // namespace paint
