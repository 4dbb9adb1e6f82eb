// The move tool (4): the press lifts the selection into a floating object (or takes the one
// there is), each drag puts the object at its press position plus the pointer's way on the
// canvas.  The object stays floating after the release, until a tool change or a command
// commits it.
#include "tools/ctools.h"

#include "document/picture.h"
#include "foundation/tool_ids.h"
#include "seams/app/command_ids.h"
#include "raster/image_object.h"
#include "seams/tools/canvas_seam.h"
#include "tools/tool_family.h"

namespace paint {

namespace {

class c_move_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
};

void c_move_family::down(c_ctools& tools, const c_tool_event& e)
{
    CPicture* const pic = tools.pic;
    c_canvas_seam& seam = canvas_seam();
    if (!pic)
        return;
    if (is_layer_edit_tool(seam.press_tool(tools.view)) && !is_current_layer_visible(pic)) {
        // Nothing to move on a hidden layer: the rest of the gesture is ignored too.
        seam.set_press_tool(tools.view, 0);
        return;
    }
    pic->set_command(CMD_MOVE_TOOL, nullptr);
    if (!pic->floating)
        pic->float_selection();
    if (pic->floating) {
        tools.float_start_x = pic->floating->x;
        tools.float_start_y = pic->floating->y;
        tools.press_canvas_point = tools.to_canvas(e.x, e.y);
    }
    seam.set_ants_paused(tools.view, true);
}

void c_move_family::drag(c_ctools& tools, const c_tool_event& e)
{
    CPicture* const pic = tools.pic;
    if (!pic)
        return;
    if (pic->floating) {
        const c_dpoint q = tools.to_canvas(e.x, e.y);
        pic->move_floating(static_cast<int>(tools.float_start_x + q.x - tools.press_canvas_point.x),
                           static_cast<int>(tools.float_start_y + q.y - tools.press_canvas_point.y));
    }
    // Closes the bracket the press opened.
    pic->set_command(0, nullptr);
}

} // namespace

c_tool_family& move_family()
{
    static c_move_family family;
    return family;
}

} // namespace paint
