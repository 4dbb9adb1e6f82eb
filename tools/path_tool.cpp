// The path tool (tool 12): presses add anchors to the picture's current named sub-path, drags
// pull the last anchor's handles equal and opposite, and ctrl ends the sub-path so that the next
// press begins another in the same named path.
#include "document/picture.h"
#include "foundation/path_records.h"
#include "tools/ctools.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

constexpr int KEY_CTRL = 17;
constexpr int SEGMENT_DRAW = 2;
constexpr int SEGMENT_ERASE = -2;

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
    SubPath* sub = pic->current_named_sub_path;
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    sub->add_item(p, p, p, 1.0, 2.0);
    tools.draw_last_segment(sub, SEGMENT_DRAW, 1);
}

void c_path_family::drag(c_ctools& tools, const c_tool_event& e)
{
    SubPath* sub = tools.pic ? tools.pic->current_named_sub_path : nullptr;
    if (!sub || sub->items.size() == 0)
        return;
    tools.draw_last_segment(sub, SEGMENT_ERASE, 1);
    c_path_item* last = sub->items.back();
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    last->out = p;
    last->in = c_dpoint(2 * last->anchor.x - p.x, 2 * last->anchor.y - p.y);
    tools.draw_last_segment(sub, SEGMENT_DRAW, 1);
}

void c_path_family::key(c_ctools& tools, const c_tool_event& e)
{
    if (e.key == KEY_CTRL && tools.pic)
        tools.pic->current_named_sub_path = nullptr;
}

} // namespace

c_tool_family& path_family()
{
    static c_path_family family;
    return family;
}

} // namespace paint
