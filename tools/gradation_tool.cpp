// The gradation tool: a press and a release on the view, the ramp painted from the press point
// to the release point (shift keeps the release on a multiple of 45 degrees from the press),
// linear or radial as the tool's mode says, as one undo step. The drag draws nothing.
#include "tools/ctools.h"

#include "brush/brush_engine.h"
#include "document/picture.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"
#include "seams/tools/canvas_seam.h"
#include "tools/shape_paint.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"

namespace paint {

namespace {


class c_gradation_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override
    {
        canvas_seam().set_ants_paused(tools.view, true);
        tools.press_view_point = c_dpoint(e.x, e.y);
        tools.press_canvas_point = tools.to_canvas(e.x, e.y);
    }
    void up(c_ctools& tools, const c_tool_event& e) override;
};

void c_gradation_family::up(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    const int px = static_cast<int>(tools.press_view_point.x), py = static_cast<int>(tools.press_view_point.y);
    snap_to_45_degrees(px, py, x, y);
    // A gradation is recorded under the straight line's command.
    if (tools.pic)
        tools.pic->set_command(CMD_BRUSH_LINE, nullptr);
    end_shape_gesture end(tools);
    BrushEngine* engine = get_brush_engine();
    if (!tools.pic || !engine)
        return;
    const c_dpoint s = tools.to_canvas(px, py);
    const c_dpoint t = tools.to_canvas(x, y);
    if (static_cast<int>(s.x) == static_cast<int>(t.x) && static_cast<int>(s.y) == static_cast<int>(t.y))
        return;
    const c_tool_data* state = get_tool_data();
    engine->begin_paint(tools.pic, tools.view, TOOL_PIXEL_OPERATION);
    try {
        if (state && state->gradation_mode() == GRADATION_RADIAL)
            engine->gradation_radial(s, t);
        else
            engine->gradation_linear(s, t);
        engine->end_paint();
    } catch (...) {
        engine->abort_paint();
        throw;
    }
    engine->refresh_view();
}

} // namespace

c_tool_family& gradation_family()
{
    static c_gradation_family family;
    return family;
}

} // namespace paint
