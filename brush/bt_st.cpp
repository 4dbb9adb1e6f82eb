// The sketch and sketch-line types: the joins of a new point to the stored ones.
#include "brush/bt_st.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_params_read.h"
#include "brush/rand15.h"
#include "document/paper.h"
#include "document/picture.h"
#include "raster/tile.h"

#include <cmath>

namespace paint {

namespace {

// Whether the point counts as painted for the sketch: outside the picture always; inside, the
// working-canvas cell under it (the tile brought in from the layer first when the operation
// has not touched it) has an alpha above SKETCH_PAINTED_ALPHA.
bool on_painted_cell(CPicture* pic, const STPoint& s)
{
    if (!(s.x > -1e9 && s.x < 1e9 && s.y > -1e9 && s.y < 1e9))
        return true;
    const int u = static_cast<int>(s.x), v = static_cast<int>(s.y);
    if (!pic->contains(u, v))
        return true;
    c_paper* paper = pic->get_paper();
    if (!paper || !paper->bitmap)
        return false;
    if (paper->tile_state(u / TILE_SIZE, v / TILE_SIZE) == PAPER_NOT_LOADED)
        pic->load_paper_tile(u / TILE_SIZE, v / TILE_SIZE);
    return paper->bitmap->pixel(u, v)[PAPER_ALPHA] > SKETCH_PAINTED_ALPHA;
}

} // namespace

void sketch_point(c_brush_type& type, STLayerData& data, double x, double y, double p, bool painted_only)
{
    const c_brush* b = type.brush;
    CPicture* pic = type.engine->picture();
    if (!b || !pic)
        return;
    const double e = bp::d(b, BP_TYPE_VALUE_1);
    const double f = bp::d(b, BP_TYPE_VALUE_2);
    // "Nearer than d" as squares: no point is nearer than a d of 0 or below.
    auto nearer = [x, y](const STPoint& s, double d) {
        const double dx = s.x - x, dy = s.y - y;
        return d > 0 && dx * dx + dy * dy < d * d;
    };
    int n = 0;
    for (const STPoint& s : data.points)
        if (nearer(s, e))
            ++n;
    data.points.push_back({x, y, p});
    const double reach = p * e / 4096;
    // The list does not change below: a join draws through the walker only.
    const std::size_t count = data.points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const STPoint s = data.points[i];
        const double q = static_cast<double>(n) * rand15() / 32767;
        if (nearer(s, reach) && f / 10 > q && (!painted_only || on_painted_cell(pic, s)))
            type.straight_segment(x, y, p, s.x, s.y, s.pressure, 0, 0);
    }
}

// ---- The sketch ---------------------------------------------------------------------------------

void c_bt_ST::begin_paint_hook()
{
    c_brush_type::begin_paint_hook();
    if (!painted.is(engine->picture()))
        sketch_points.points.clear();
}

void c_bt_ST::stroke_point(double x, double y, double pressure, double time)
{
    c_brush_type::stroke_point(x, y, pressure, time);
    painted.take(engine->picture());
    sketch_point(*this, sketch_points, x, y, pressure, true);
}

void c_bt_ST::layer_cleared(Layer* layer)
{
    sketch_points.points.clear();
}

// ---- The sketch line ----------------------------------------------------------------------------

void c_bt_ST_line::begin_paint_hook()
{
    line_points.points.clear();
    c_brush_type::begin_paint_hook();
}

void c_bt_ST_line::stroke_point(double x, double y, double pressure, double time)
{
    c_brush_type::stroke_point(x, y, pressure, time);
    sketch_point(*this, line_points, x, y, pressure, false);
}

} // namespace paint
