// Painting the line and box tools' cubics with the current brush.
#include "tools/shape_paint.h"

#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "seams/tools/canvas_seam.h"
#include "tools/ctools.h"
#include "tools/rubber_band.h"

namespace paint {

namespace {
// Holds the shared steps of a band drag: the press fixes one end in canvas pixels, each move
// redraws the band to the other end, and the release paints cubics inside one begin/end pair. The
// ants paused at the press stay paused until an end_shape_gesture is destroyed.
constexpr int MAX_PRESSURE = 4096;
}

void start_band_gesture(c_ctools& tools, int x, int y)
{
    canvas_seam().set_ants_paused(tools.view, true);
    tools.press_view_point = c_dpoint(x, y);
    tools.press_canvas_point = tools.to_canvas(x, y);
    tools.current_canvas_point = tools.press_canvas_point;
}

void move_line_band(c_ctools& tools, int x, int y)
{
    // Must precede the point update: erase_line_band draws over the old band again, finding it
    // from current_canvas_point.
    tools.erase_line_band();
    tools.current_canvas_point = tools.to_canvas(x, y);
    const c_dpoint a = tools.to_view(tools.press_canvas_point.x, tools.press_canvas_point.y);
    const c_dpoint b = tools.to_view(tools.current_canvas_point.x, tools.current_canvas_point.y);
    draw_line_band(tools.canvas, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                   static_cast<int>(b.y));
    tools.rubber_band = 1;
}

double shape_pressure()
{
    // Multiplying first keeps the precision in whole units: a setting of 33 gives 135168 / 100 =
    // 1351.
    return MAX_PRESSURE * prm::shape_pressure / 100;
}

void paint_cubics(c_ctools& tools, const c_dpoint (*cubics)[4], int count, double p)
{
    BrushEngine* engine = get_brush_engine();
    if (!tools.pic || !engine)
        return;
    engine->begin_paint(tools.pic, tools.view, canvas_seam().press_tool(tools.view));
    try {
        for (int i = 0; i < count; ++i) {
            const c_dpoint* c = cubics[i];
            engine->bezier_segment(Pos2d(c[0].x, c[0].y), Pos2d(c[1].x, c[1].y), Pos2d(c[2].x, c[2].y),
                                   Pos2d(c[3].x, c[3].y), p, p);
        }
        // Inside the try, so a throw from end_paint also reaches abort_paint.
        engine->end_paint();
    } catch (...) {
        engine->abort_paint();
        throw;
    }
    engine->refresh_view();
}

end_shape_gesture::~end_shape_gesture()
{
    canvas_seam().set_ants_paused(tools_.view, false);
    if (tools_.pic)
        tools_.pic->set_command(0, nullptr);
}

} // namespace paint
