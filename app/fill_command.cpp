/*
 * Fills through the brush engine and registers that as a command object without state, which asks
 * for the active picture at each call. An operation opened by begin_paint is closed by end_paint,
 * or by abort_paint when something throws.
 */
#include "app/fill_command.h"

#include "app/layer_commands.h"
#include "seams/app/app_seam.h"
#include "seams/app/tool_table.h"
#include "brush/brush_engine.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "view/canvas_view.h"

namespace paint {

namespace {

// False also for no picture or no current layer.
bool current_layer_visible(Pic* picture)
{
    Layer* layer = picture ? picture->get_current_layer() : nullptr;
    return layer && layer->visible;
}

class FillCmd : public Command {
public:
    std::string name() override { return command_object_name(CMD_FILL); }
    void execute() override { fill_selection_command(get_active_pic()); }
    bool is_enabled() override { return canvas_idle() && current_layer_visible(get_active_pic()); }
};

} // namespace

void fill_selection_command(Pic* picture)
{
    CanvasView* view = get_active_canvas_view2();
    BrushEngine* engine = get_app_brush_engine();
    // The engine gets both picture and view, so they must belong together.
    if (!picture || !view || !engine || view->pic != picture || !current_layer_visible(picture))
        return;
    engine->begin_paint(picture, view, TOOL_PIXEL_OPERATION);
    try {
        engine->fill_selection();
        engine->end_paint();
    } catch (...) {
        // Also reached when end_paint throws; the rethrow leaves reporting to the caller.
        engine->abort_paint();
        throw;
    }
}

void register_fill_commands(std::map<int, Command*>& registry)
{
    registry[CMD_FILL] = new FillCmd;
}

} // namespace paint
