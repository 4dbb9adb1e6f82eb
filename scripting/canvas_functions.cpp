#include "scripting/canvas_functions.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/fill_textures.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/strings.h"
#include "scripting/angel_script.h"
#include "scripting/script_host.h"
#include "scripting/script_types.h"
#include "scripting/segment_clip.h"
#include "seams/app/document_host.h"
#include "seams/app/command_ids.h"
#include "tools/ctools.h"
#include "tools/fill_path_data.h"
#include "view/canvas_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace paint {
namespace qas {

namespace {

// A script pressure of 1.0.
constexpr double full_pressure = 4096;
// Paint mode of the brush engine for strokes.
constexpr int stroke_mode = 2;
// Where an ellipse's control points lie from its anchors, as a fraction of its full width
// (height): the quarter-circle handle 4 (sqrt 2 - 1) / 3 of the half axis.
const double ellipse_handle = 2.0 * (std::sqrt(2.0) - 1.0) / 3.0;

bool finite(double v)
{
    return std::isfinite(v);
}

template <class... More>
bool finite(double v, More... more)
{
    return std::isfinite(v) && finite(more...);
}

bool finite_point(const Pos2d& p)
{
    return finite(p.x, p.y);
}

// ---- Resolving a canvas -------------------------------------------------------------------------

CanvasView* view_of(qv_canvas c)
{
    return canvas_from_handle(c.handle);
}

// A live view with a picture, and the brush engine: what every painting call needs.
struct c_paint_target {
    CanvasView* view = nullptr;
    CPicture* picture = nullptr;
    BrushEngine* engine = nullptr;
};

bool paint_target(qv_canvas c, c_paint_target& t)
{
    t.view = view_of(c);
    t.picture = t.view ? t.view->pic : nullptr;
    t.engine = get_brush_engine();
    return t.view && t.picture && t.engine;
}

// The picture widened by the reach of the brush's dabs: the brush's whole size (not its
// radius) on every side, so that brushes that scatter their dabs keep their edges.
c_clip_box clip_box(const c_paint_target& t)
{
    const c_brush* brush = t.engine->operation_brush();
    const double reach = (brush && std::isfinite(brush->size) ? std::max(0.0, brush->size) : 0.0) + 2.0;
    return c_clip_box{-reach, -reach, t.picture->width + reach, t.picture->height + reach};
}

// ---- The drawing bracket ------------------------------------------------------------------------

// The paint operation begin_draw_line_ opened and left open: its canvas, view and picture.
struct c_open_drawing {
    int canvas = -1;
    CanvasView* view = nullptr;
    CPicture* picture = nullptr;
};
c_open_drawing g_open;

// Whether the engine still holds the bracket's operation (a tool or an error may have ended it).
bool drawing_open(const BrushEngine* engine)
{
    return g_open.canvas >= 0 && engine && engine->picture() == g_open.picture;
}

// An open operation of one painting call: ended on every path, aborted (what was painted kept
// as one undo step) when the painting fails.
class c_paint_operation {
public:
    c_paint_operation(BrushEngine* engine, CPicture* picture, CanvasView* view, int mode) : engine_(engine)
    {
        end_script_drawing();
        engine_->begin_paint(picture, view, mode);
    }
    ~c_paint_operation()
    {
        if (engine_)
            engine_->abort_paint();
    }
    c_paint_operation(const c_paint_operation&) = delete;
    c_paint_operation& operator=(const c_paint_operation&) = delete;
    void end()
    {
        BrushEngine* engine = engine_;
        engine_ = nullptr;
        engine->end_paint();
    }

private:
    BrushEngine* engine_;
};

// ---- Painting segments --------------------------------------------------------------------------

// The pressure along draw_line's cubic at parameter t: start to middle on the first half, middle
// to end on the second.
double split_pressure(double t, double p0, double p1, double p2)
{
    return t <= 0.5 ? p0 + (p1 - p0) * (t * 2) : p1 + (p2 - p1) * (t * 2 - 1);
}

// The straight segment a -> b as the cubic a, a, b, b split at its middle, pressures on the
// engine's scale; only its part inside the clip box.
void paint_line(const c_paint_target& t, const Pos2d& a, const Pos2d& b, double p0, double p1, double p2)
{
    double s0, s1;
    if (!clip_segment(a, b, clip_box(t), s0, s1))
        return;
    if (s0 <= 0 && s1 >= 1) {
        t.engine->bezier_segment_split(a.x, a.y, a.x, a.y, b.x, b.y, b.x, b.y, p0, p1, p2);
        return;
    }
    const Pos2d c(a.x + (b.x - a.x) * s0, a.y + (b.y - a.y) * s0);
    const Pos2d d(a.x + (b.x - a.x) * s1, a.y + (b.y - a.y) * s1);
    const double t0 = eased_parameter(s0), t1 = eased_parameter(s1);
    t.engine->bezier_segment_split(c.x, c.y, c.x, c.y, d.x, d.y, d.x, d.y, split_pressure(t0, p0, p1, p2),
                                   split_pressure((t0 + t1) / 2, p0, p1, p2), split_pressure(t1, p0, p1, p2));
}

// An edge of a rectangle: the cubic with its controls on its ends, at one pressure.
void paint_edge(const c_paint_target& t, const Pos2d& a, const Pos2d& b, double pressure)
{
    double s0, s1;
    if (!clip_segment(a, b, clip_box(t), s0, s1))
        return;
    const Pos2d c(a.x + (b.x - a.x) * s0, a.y + (b.y - a.y) * s0);
    const Pos2d d(a.x + (b.x - a.x) * s1, a.y + (b.y - a.y) * s1);
    t.engine->bezier_segment(c, c, d, d, pressure, pressure);
}

// A cubic at one pressure, only its pieces that may touch the clip box.
void paint_cubic(const c_paint_target& t, const Pos2d& a, const Pos2d& b, const Pos2d& c, const Pos2d& d,
                 double pressure)
{
    const Pos2d p[4] = {a, b, c, d};
    clip_cubic(p, clip_box(t), [&](const Pos2d piece[4], double, double) {
        t.engine->bezier_segment(piece[0], piece[1], piece[2], piece[3], pressure, pressure);
    });
}

// One line of draw_line or draw_line_prs: its own command bracket and paint operation.
void draw_line_operation(qv_canvas c, const Pos2d& a, double pa, const Pos2d& b, double pb)
{
    c_paint_target t;
    if (!finite(a.x, a.y, b.x, b.y, pa, pb) || !paint_target(c, t))
        return;
    c_pic_set_cmd command(t.picture, CMD_SCRIPT_DRAW_LINE);
    c_paint_operation operation(t.engine, t.picture, t.view, stroke_mode);
    paint_line(t, a, b, pa * full_pressure, (pa + pb) / 2 * full_pressure, pb * full_pressure);
    operation.end();
}

// ---- Rectangles and ellipses --------------------------------------------------------------------

enum class c_shape_action { draw, fill, select };

// The corners of the rectangle upright in the view, in canvas coordinates: C1 = (sx1, sy1),
// C2 = (sx1, sy0), C3 = (sx0, sy0), C4 = (sx0, sy1).  False for a degenerate rectangle or one
// the view cannot map.
bool rect_corners(CanvasView* view, double x0, double y0, double x1, double y1, Pos2d corner[4])
{
    if (!finite(x0, y0, x1, y1) || x0 == x1 || y0 == y1)
        return false;
    const c_dpoint s0 = view->canvas_to_screen(x0, y0);
    const c_dpoint s1 = view->canvas_to_screen(x1, y1);
    const c_dpoint screen[4] = {{s1.x, s1.y}, {s1.x, s0.y}, {s0.x, s0.y}, {s0.x, s1.y}};
    for (int i = 0; i < 4; ++i) {
        const c_dpoint p = view->screen_to_canvas(screen[i].x, screen[i].y);
        corner[i] = Pos2d(p.x, p.y);
        if (!finite_point(corner[i]))
            return false;
    }
    return true;
}

// The ellipse inscribed in the view-upright rectangle, in canvas coordinates: its anchors
// top, left, bottom, right, and the two controls beside each.
struct c_ellipse_points {
    Pos2d top, left, bottom, right;
    Pos2d top_minus, top_plus, left_minus, left_plus, bottom_minus, bottom_plus, right_plus, right_minus;
};

bool ellipse_points(CanvasView* view, double x0, double y0, double x1, double y1, c_ellipse_points& e)
{
    if (!finite(x0, y0, x1, y1) || x0 == x1 || y0 == y1)
        return false;
    const c_dpoint s0 = view->canvas_to_screen(x0, y0);
    const c_dpoint s1 = view->canvas_to_screen(x1, y1);
    const double left = std::min(s0.x, s1.x), right = std::max(s0.x, s1.x);
    const double top = std::min(s0.y, s1.y), bottom = std::max(s0.y, s1.y);
    const double mx = (left + right) / 2, my = (top + bottom) / 2;
    const double cx = (right - left) * ellipse_handle, cy = (bottom - top) * ellipse_handle;
    bool ok = true;
    auto back = [&](double x, double y) {
        const c_dpoint p = view->screen_to_canvas(x, y);
        ok = ok && finite(p.x, p.y);
        return Pos2d(p.x, p.y);
    };
    e.top = back(mx, top);
    e.left = back(left, my);
    e.bottom = back(mx, bottom);
    e.right = back(right, my);
    e.top_minus = back(mx - cx, top);
    e.top_plus = back(mx + cx, top);
    e.left_minus = back(left, my - cy);
    e.left_plus = back(left, my + cy);
    e.bottom_minus = back(mx - cx, bottom);
    e.bottom_plus = back(mx + cx, bottom);
    e.right_plus = back(right, my + cy);
    e.right_minus = back(right, my - cy);
    return ok;
}

c_dpoint dp(const Pos2d& p)
{
    return c_dpoint(p.x, p.y);
}

// Fills the closed path into the current layer or adds it to the selection, antialiased, at
// the shape opacity with the shape texture: one paint operation.
void fill_or_select(const c_paint_target& t, const SubPath& path, c_shape_action action)
{
    end_script_drawing();
    c_fill_path_data data(t.view, t.picture);
    data.build(&path);
    if (action == c_shape_action::fill)
        data.fill(prm::shape_opacity, true, shape_texture(), current_fill_kernel());
    else
        data.select(prm::shape_opacity, true, shape_texture(), false);
}

void rect_shape(qv_canvas c, double x0, double y0, double x1, double y1, c_shape_action action)
{
    c_paint_target t;
    Pos2d k[4];
    if (!paint_target(c, t) || !rect_corners(t.view, x0, y0, x1, y1, k))
        return;
    if (action == c_shape_action::draw) {
        const double pressure = 4096 * prm::shape_pressure / 100;
        c_paint_operation operation(t.engine, t.picture, t.view, stroke_mode);
        for (int i = 0; i < 4; ++i)
            paint_edge(t, k[i], k[(i + 1) % 4], pressure);
        operation.end();
        t.engine->refresh_view();
        return;
    }
    SubPath path;
    for (int i = 0; i < 5; ++i) {
        const c_dpoint p = dp(k[i % 4]);
        path.add_item(p, p, p, 1.0, 2.0);
    }
    fill_or_select(t, path, action);
}

void ellipse_shape(qv_canvas c, double x0, double y0, double x1, double y1, c_shape_action action)
{
    c_paint_target t;
    c_ellipse_points e;
    if (!paint_target(c, t) || !ellipse_points(t.view, x0, y0, x1, y1, e))
        return;
    if (action == c_shape_action::draw) {
        c_paint_operation operation(t.engine, t.picture, t.view, stroke_mode);
        paint_cubic(t, e.top, e.top_minus, e.left_minus, e.left, full_pressure);
        paint_cubic(t, e.left, e.left_plus, e.bottom_minus, e.bottom, full_pressure);
        paint_cubic(t, e.bottom, e.bottom_plus, e.right_plus, e.right, full_pressure);
        paint_cubic(t, e.right, e.right_minus, e.top_plus, e.top, full_pressure);
        operation.end();
        t.engine->refresh_view();
        return;
    }
    SubPath path;
    path.add_item(dp(e.top_plus), dp(e.top), dp(e.top_minus), 1.0, 2.0);
    path.add_item(dp(e.left_minus), dp(e.left), dp(e.left_plus), 1.0, 2.0);
    path.add_item(dp(e.bottom_minus), dp(e.bottom), dp(e.bottom_plus), 1.0, 2.0);
    path.add_item(dp(e.right_plus), dp(e.right), dp(e.right_minus), 1.0, 2.0);
    path.add_item(dp(e.top_plus), dp(e.top), dp(e.top_minus), 1.0, 2.0);
    fill_or_select(t, path, action);
}

// ---- The functions ------------------------------------------------------------------------------

qv_canvas get_active_canvas()
{
    return qv_canvas{handle_of_canvas(get_active_canvas_view2())};
}

void set_scale(qv_canvas c, double scale)
{
    CanvasView* view = view_of(c);
    if (!view || !finite(scale) || scale <= 0)
        return;
    view->apply_zoom(std::min(max_script_scale, std::max(min_script_scale, scale)));
}

double get_scale(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? view->get_scale() : 1.0;
}

void set_rotate(qv_canvas c, double radians)
{
    CanvasView* view = view_of(c);
    if (view && finite(radians))
        view->set_angle(radians, true);
}

double get_rotate(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? view->get_rotation() : 0.0;
}

// The centre stays on the picture, as the scroll commands keep it: a far-off centre (1e300)
// would be past what the view's transform can draw.
void set_origin(qv_canvas c, qv_point p)
{
    if (CanvasView* view = view_of(c))
        view->set_view_on_picture(p.x, p.y, view->zoom, view->angle);
}

qv_point get_origin(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? qv_point{view->center.x, view->center.y} : qv_point{0, 0};
}

int canvas_width(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? view->width : 0;
}

int canvas_height(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? view->height : 0;
}

void add_koma_guide_line(qv_canvas c, double x0, double y0, double x1, double y1)
{
    CanvasView* view = view_of(c);
    if (view && view->tools && finite(x0, y0, x1, y1))
        view->tools->add_panel_guide(x0, y0, x1, y1);
}

void add_koma_guide_line_points(qv_canvas c, qv_point a, qv_point b)
{
    add_koma_guide_line(c, a.x, a.y, b.x, b.y);
}

void read_mouse_input_prompt(qv_canvas c, const std::string& prompt)
{
    CanvasView* view = view_of(c);
    n_angel_script* host = script_host();
    // Only a function the host runs waits: the global initialisers of a build, or a call from
    // a context of someone else's, go on at once as for a dead canvas.
    if (!view || !host || !host->may_suspend())
        return;
    view->script_point_request = 1;
    view->script_prompt = prompt;
    host->suspend();
}

void read_mouse_input(qv_canvas c)
{
    read_mouse_input_prompt(c, std::string());
}

qv_point get_mouse_point(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? qv_point{view->script_point.x, view->script_point.y} : qv_point{0, 0};
}

int get_mouse_input_status(qv_canvas c)
{
    CanvasView* view = view_of(c);
    return view ? view->script_status : 0;
}

void draw_line(qv_canvas c, double x0, double y0, double x1, double y1)
{
    draw_line_operation(c, Pos2d(x0, y0), 1.0, Pos2d(x1, y1), 1.0);
}

void draw_line_points(qv_canvas c, qv_point a, qv_point b)
{
    draw_line_operation(c, Pos2d(a.x, a.y), 1.0, Pos2d(b.x, b.y), 1.0);
}

void draw_line_prs(qv_canvas c, qv_point a, double pa, qv_point b, double pb)
{
    draw_line_operation(c, Pos2d(a.x, a.y), pa, Pos2d(b.x, b.y), pb);
}

void begin_draw_line_(qv_canvas c)
{
    c_paint_target t;
    if (!paint_target(c, t))
        return;
    end_script_drawing();
    t.engine->begin_paint(t.picture, t.view, stroke_mode);
    g_open = c_open_drawing{c.handle, t.view, t.picture};
}

void draw_line_prs_(qv_canvas c, qv_point a, double pa, qv_point b, double pb)
{
    c_paint_target t;
    if (!finite(a.x, a.y, b.x, b.y, pa, pb) || !paint_target(c, t))
        return;
    if (g_open.canvas != c.handle || !drawing_open(t.engine))
        return;
    c_pic_set_cmd command(t.picture, CMD_SCRIPT_DRAW_LINE);
    try {
        paint_line(t, Pos2d(a.x, a.y), Pos2d(b.x, b.y), pa * full_pressure, (pa + pb) / 2 * full_pressure,
                   pb * full_pressure);
    } catch (...) {
        // The bracket goes with what it painted so far as one undo step.
        g_open = c_open_drawing();
        t.engine->abort_paint();
        throw;
    }
}

void end_draw_line_(qv_canvas c)
{
    if (g_open.canvas >= 0 && g_open.canvas == c.handle)
        end_script_drawing();
}

void fill_ellipse(qv_canvas c, double x0, double y0, double x1, double y1)
{
    ellipse_shape(c, x0, y0, x1, y1, c_shape_action::fill);
}
void draw_ellipse(qv_canvas c, double x0, double y0, double x1, double y1)
{
    ellipse_shape(c, x0, y0, x1, y1, c_shape_action::draw);
}
void select_ellipse(qv_canvas c, double x0, double y0, double x1, double y1)
{
    ellipse_shape(c, x0, y0, x1, y1, c_shape_action::select);
}
void fill_rect(qv_canvas c, double x0, double y0, double x1, double y1)
{
    rect_shape(c, x0, y0, x1, y1, c_shape_action::fill);
}
void draw_rect(qv_canvas c, double x0, double y0, double x1, double y1)
{
    rect_shape(c, x0, y0, x1, y1, c_shape_action::draw);
}
void select_rect(qv_canvas c, double x0, double y0, double x1, double y1)
{
    rect_shape(c, x0, y0, x1, y1, c_shape_action::select);
}

constexpr c_registration cdecl_call = c_registration::cdecl_call;

const c_script_function_row g_canvas_rows[] = {
    {"qv_canvas get_active_canvas()", asFUNCTION(get_active_canvas), cdecl_call},
    {"void add_koma_guide_line(qv_canvas,qv_point,qv_point)", asFUNCTION(add_koma_guide_line_points), cdecl_call},
    {"void add_koma_guide_line(qv_canvas,double,double,double,double)", asFUNCTION(add_koma_guide_line), cdecl_call},
    {"void set_scale(qv_canvas,double)", asFUNCTION(set_scale), cdecl_call},
    {"double get_scale(qv_canvas)", asFUNCTION(get_scale), cdecl_call},
    {"void set_rotate(qv_canvas,double)", asFUNCTION(set_rotate), cdecl_call},
    {"double get_rotate(qv_canvas)", asFUNCTION(get_rotate), cdecl_call},
    {"void set_origin(qv_canvas,qv_point)", asFUNCTION(set_origin), cdecl_call},
    {"qv_point get_origin(qv_canvas)", asFUNCTION(get_origin), cdecl_call},
    {"int get_width(qv_canvas)", asFUNCTION(canvas_width), cdecl_call},
    {"int get_height(qv_canvas)", asFUNCTION(canvas_height), cdecl_call},
    {"void read_mouse_input(qv_canvas)", asFUNCTION(read_mouse_input), cdecl_call},
    {"void read_mouse_input(qv_canvas,string)", asFUNCTION(read_mouse_input_prompt), cdecl_call},
    {"qv_point get_mouse_point(qv_canvas)", asFUNCTION(get_mouse_point), cdecl_call},
    {"int get_mouse_input_status(qv_canvas)", asFUNCTION(get_mouse_input_status), cdecl_call},
    {"void draw_line(qv_canvas,qv_point,qv_point)", asFUNCTION(draw_line_points), cdecl_call},
    {"void draw_line(qv_canvas,double,double,double,double)", asFUNCTION(draw_line), cdecl_call},
    {"void draw_line_prs(qv_canvas,qv_point,double,qv_point,double)", asFUNCTION(draw_line_prs), cdecl_call},
    {"void begin_draw_line_(qv_canvas)", asFUNCTION(begin_draw_line_), cdecl_call},
    {"void draw_line_prs_(qv_canvas,qv_point,double,qv_point,double)", asFUNCTION(draw_line_prs_), cdecl_call},
    {"void end_draw_line_(qv_canvas)", asFUNCTION(end_draw_line_), cdecl_call},
    {"void fill_ellipse(qv_canvas,double,double,double,double)", asFUNCTION(fill_ellipse), cdecl_call},
    {"void draw_ellipse(qv_canvas,double,double,double,double)", asFUNCTION(draw_ellipse), cdecl_call},
    {"void select_ellipse(qv_canvas,double,double,double,double)", asFUNCTION(select_ellipse), cdecl_call},
    {"void fill_rect(qv_canvas,double,double,double,double)", asFUNCTION(fill_rect), cdecl_call},
    {"void draw_rect(qv_canvas,double,double,double,double)", asFUNCTION(draw_rect), cdecl_call},
    {"void select_rect(qv_canvas,double,double,double,double)", asFUNCTION(select_rect), cdecl_call},
};

} // namespace

const c_script_function_row* find_canvas_function(const char* declaration)
{
    for (const c_script_function_row& row : g_canvas_rows)
        if (std::strcmp(row.declaration, declaration) == 0)
            return &row;
    return nullptr;
}

void end_script_drawing()
{
    if (g_open.canvas < 0)
        return;
    const c_open_drawing open = g_open;
    g_open = c_open_drawing();
    BrushEngine* engine = get_brush_engine();
    if (!engine || engine->picture() != open.picture)
        return;
    try {
        engine->end_paint();
    } catch (...) {
        // end_paint closed the edit on its way out; the caller has a script's end to finish.
        debug_print_line("a script's drawing could not be ended cleanly");
    }
}

void canvas_view_closing(CanvasView* view)
{
    if (view && g_open.canvas >= 0 && g_open.view == view)
        end_script_drawing();
}

} // namespace qas
} // namespace paint
