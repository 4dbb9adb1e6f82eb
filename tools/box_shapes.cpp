// The rectangle and the ellipse: dragged out as a box that is axis-aligned on the screen (so a
// rotated view gives a rotated shape on the picture), previewed by a rubber band, then drawn
// by the tool effective at the press: a brush-like tool strokes the outline with the current
// brush, the shape tool fills, erases, selects or deselects the inside, the vector tool makes
// it a new vector object of the current layer.
#include "tools/ctools.h"

#include "brush/brush_engine.h"
#include "brush/fill_textures.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "seams/app/command_ids.h"
#include "seams/tools/canvas_seam.h"
#include "tools/fill_path_data.h"
#include "tools/rubber_band.h"
#include "tools/shape_paint.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace paint {

namespace {

constexpr int VECTOR_SHAPE_OPACITY = 128;
// The circle constant 4 (sqrt 2 - 1) / 3 applied to the half size.
const double ELLIPSE_HANDLE = (std::sqrt(2.0) - 1.0) * 2.0 / 3.0;

// The four cubic segments of a closed shape, in picture coordinates: segment i runs from
// [i][0] along [i][1] and [i][2] to [i][3], which is where segment i + 1 starts.
struct c_box_outline {
    c_dpoint seg[4][4];
};

// Which shape modes of the shape tool fill and select, and the vector mode that makes an
// object, for one of the two shapes.
struct c_box_kind {
    int command;
    int fill_mode;
    int select_mode;
    int vector_mode;
    bool ellipse;
};

const c_box_kind RECT_KIND = {CMD_BRUSH_RECTANGLE, SHAPE_RECT_FILL, SHAPE_RECT_SELECT, VECTOR_RECT, false};
const c_box_kind ELLIPSE_KIND = {CMD_BRUSH_ELLIPSE, SHAPE_ELLIPSE_FILL, SHAPE_ELLIPSE_SELECT, VECTOR_ELLIPSE, true};

RECT screen_box(const c_dpoint& a, const c_dpoint& b)
{
    RECT r;
    r.left = static_cast<LONG>(a.x);
    r.top = static_cast<LONG>(a.y);
    r.right = static_cast<LONG>(b.x);
    r.bottom = static_cast<LONG>(b.y);
    return r;
}

void draw_band(TCanvas* canvas, const c_box_kind& kind, const RECT& r)
{
    if (kind.ellipse)
        draw_ellipse_band(canvas, r);
    else
        draw_rect_band(canvas, r);
}

// Removes the band of the box, when one is drawn.
void erase_box_band(c_ctools& tools, const c_box_kind& kind)
{
    if (!tools.rubber_band)
        return;
    const c_dpoint a = tools.to_view(tools.press_canvas_point.x, tools.press_canvas_point.y);
    const c_dpoint b = tools.to_view(tools.current_canvas_point.x, tools.current_canvas_point.y);
    draw_band(tools.canvas, kind, screen_box(a, b));
    tools.rubber_band = 0;
}

// The outline of the box from the screen point s to the screen point (x, y).
c_box_outline box_outline(const c_ctools& tools, const c_box_kind& kind, const c_dpoint& s, int x, int y)
{
    c_box_outline o;
    auto map = [&](double px, double py) { return tools.to_canvas(px, py); };
    if (!kind.ellipse) {
        const c_dpoint corners[4] = {map(x, y), map(x, s.y), map(s.x, s.y), map(s.x, y)};
        for (int i = 0; i < 4; ++i) {
            const c_dpoint& p = corners[i];
            const c_dpoint& q = corners[(i + 1) % 4];
            o.seg[i][0] = o.seg[i][1] = p;
            o.seg[i][2] = o.seg[i][3] = q;
        }
        return o;
    }
    const double left = std::min<double>(s.x, x), right = std::max<double>(s.x, x);
    const double top = std::min<double>(s.y, y), bottom = std::max<double>(s.y, y);
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double hx = (right - left) * ELLIPSE_HANDLE, hy = (bottom - top) * ELLIPSE_HANDLE;
    const double screen[4][4][2] = {
        {{cx, top}, {cx - hx, top}, {left, cy - hy}, {left, cy}},
        {{left, cy}, {left, cy + hy}, {cx - hx, bottom}, {cx, bottom}},
        {{cx, bottom}, {cx + hx, bottom}, {right, cy + hy}, {right, cy}},
        {{right, cy}, {right, cy - hy}, {cx + hx, top}, {cx, top}},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            o.seg[i][j] = map(screen[i][j][0], screen[i][j][1]);
    return o;
}

// The closed sub-path of five items: the four anchors and the first again, each with the
// controls of the segments that meet there.
std::unique_ptr<SubPath> outline_sub_path(const c_box_outline& o)
{
    auto sub = std::make_unique<SubPath>();
    for (int i = 0; i <= 4; ++i) {
        const int k = i % 4;
        sub->add_item(o.seg[(k + 3) % 4][2], o.seg[k][0], o.seg[k][1], 1.0, 2.0);
    }
    return sub;
}

void fill_outline(c_ctools& tools, const c_box_kind& kind, const c_box_outline& o)
{
    const c_tool_data* state = get_tool_data();
    const int mode = state ? state->shape_mode() : 0;
    if (mode != kind.fill_mode && mode != kind.select_mode)
        return;
    const bool alternate = state && state->alternate_action();
    auto sub = outline_sub_path(o);
    c_fill_path_data data(tools.view);
    data.build(sub.get());
    const bool aa = prm::shape_antialias;
    if (mode == kind.fill_mode) {
        if (alternate)
            data.erase(prm::shape_erase_opacity, aa, shape_texture());
        else
            data.fill(prm::shape_opacity, aa, shape_texture(), current_fill_kernel());
    } else if (alternate) {
        data.deselect(prm::shape_erase_opacity, aa, shape_texture());
    } else {
        data.select(prm::shape_opacity, aa, shape_texture(), false);
    }
}

void make_vector_object(c_ctools& tools, const c_box_kind& kind, const c_box_outline& o)
{
    const c_tool_data* state = get_tool_data();
    if (!state || state->vector_mode() != kind.vector_mode || !tools.pic)
        return;
    Layer* layer = tools.pic->get_current_layer();
    if (!layer)
        return;
    auto sub = outline_sub_path(o);
    std::unique_ptr<c_vec_object> object(new c_vec_object(tools.pic));
    c_fill_path_data data(tools.view);
    data.build(sub.get());
    data.render_to_tiles(object->tiles, get_select_color(), VECTOR_SHAPE_OPACITY, true);
    layer->add_vec_object(object.get());
    object.release();
}

class c_box_family final : public c_tool_family {
public:
    explicit c_box_family(const c_box_kind& kind) : kind_(kind) {}

    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event& e) override;

private:
    const c_box_kind& kind_;
};

void c_box_family::down(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    if (tools.pic)
        tools.pic->set_command(kind_.command, nullptr);
    tools.snap_to_koma(x, y);
    start_band_gesture(tools, x, y);
}

void c_box_family::drag(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    tools.constrain_square(static_cast<int>(tools.press_view_point.x), static_cast<int>(tools.press_view_point.y),
                           x, y);
    tools.snap_to_koma(x, y);
    const c_dpoint q = tools.to_canvas(x, y);
    erase_box_band(tools, kind_);
    tools.current_canvas_point = q;
    const c_dpoint a = tools.to_view(tools.press_canvas_point.x, tools.press_canvas_point.y);
    const c_dpoint b = tools.to_view(q.x, q.y);
    draw_band(tools.canvas, kind_, screen_box(a, b));
    tools.rubber_band = 1;
}

void c_box_family::up(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    tools.constrain_square(static_cast<int>(tools.press_view_point.x), static_cast<int>(tools.press_view_point.y),
                           x, y);
    tools.snap_to_koma(x, y);
    erase_box_band(tools, kind_);
    end_shape_gesture end(tools);
    const c_dpoint& s = tools.press_canvas_point;
    const c_dpoint& t = tools.current_canvas_point;
    if (!tools.pic || s.x == t.x || s.y == t.y)
        return;
    const c_box_outline outline =
        box_outline(tools, kind_, tools.to_view(tools.press_canvas_point.x, tools.press_canvas_point.y), x, y);
    const int tool = canvas_seam().press_tool(tools.view);
    if (is_brush_tool(tool))
        paint_cubics(tools, outline.seg, 4, shape_pressure());
    else if (tool == TOOL_SHAPE)
        fill_outline(tools, kind_, outline);
    else if (tool == TOOL_VECTOR)
        make_vector_object(tools, kind_, outline);
}

} // namespace

void c_ctools::erase_rect_band()
{
    erase_box_band(*this, RECT_KIND);
}

void c_ctools::erase_ellipse_band()
{
    erase_box_band(*this, ELLIPSE_KIND);
}

c_tool_family& rect_family()
{
    static c_box_family family(RECT_KIND);
    return family;
}

c_tool_family& ellipse_family()
{
    static c_box_family family(ELLIPSE_KIND);
    return family;
}

} // namespace paint
