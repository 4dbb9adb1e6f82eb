// The line-following polyline (brush mode 8): clicks add vertices (landing on an earlier vertex
// within 5 view pixels), drags pull the last vertex's handles, and every change refits the
// handles to the dark lines of the picture and shows the fit as the pending curve.  Enter or a
// ctrl press strokes the fit with a pressure that follows the darkness under it.
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/geometry.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "tools/ctools.h"
#include "tools/curve_edit.h"
#include "tools/line_fit.h"
#include "tools/tool_family.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace paint {

namespace {

constexpr int KEY_ENTER = 13;
// A press this near an earlier vertex, in view pixels, lands on it.
constexpr double VERTEX_SNAP = 5;
// The handle fit: candidate handle lengths k / 40 of the chord for k = 1 .. 39, turned up to
// 2 degrees either way on the first segment, scored to depth 5.
constexpr int LENGTH_STEPS = 40;
constexpr int FIRST_SEGMENT_SPREAD = 2;
constexpr int FIT_DEPTH = 5;
constexpr int NO_SCORE = -16777216 - 1;
// The finished stroke: segments cut into 16 pieces, pressures smoothed 100 times.
constexpr int FINISH_DEPTH = 4;
constexpr int SMOOTHING_PASSES = 100;
// Darkness 63 and above gives the full pressure, white paper 0.4 of it.
constexpr double FULL_DARKNESS = 63;
constexpr double PAPER_PRESSURE = 0.4;
constexpr double PI = 3.14159265358979323846;

// Item i's out-control fitted to the lines for segment i of v (items i, i + 1), written into
// the copy when the best candidate scores above 0.  A handle of length 0 leaves it straight.
void fit_segment(CPicture* picture, const SubPath* v, SubPath* copy, int i)
{
    const c_path_item* a = v->items.at(i);
    const c_path_item* b = v->items.at(i + 1);
    const double chord = point_distance(a->anchor.x, a->anchor.y, b->anchor.x, b->anchor.y);
    const double out_length = point_distance(a->anchor.x, a->anchor.y, a->out.x, a->out.y);
    const double in_length = point_distance(b->anchor.x, b->anchor.y, b->in.x, b->in.y);
    if (chord == 0 || out_length == 0 || in_length == 0)
        return;
    const double theta = std::atan2(a->out.y - a->anchor.y, a->out.x - a->anchor.x) * 180 / PI;
    const int spread = i == 0 ? FIRST_SEGMENT_SPREAD : 0;
    m_bezier best(a->anchor, a->out, b->in, b->anchor);
    int best_score = NO_SCORE;
    auto consider = [&](const m_bezier& candidate) {
        m_bezier scored = candidate;
        if (scored.score(picture, FIT_DEPTH) > best_score) {
            best_score = scored.value;
            best = scored;
        }
    };
    consider(m_bezier(a->anchor, a->out, b->in, b->anchor));
    for (int offset = -spread; offset <= spread; ++offset) {
        const double angle = (theta + offset) * PI / 180;
        for (int k = 1; k < LENGTH_STEPS; ++k) {
            const double length = chord * k / LENGTH_STEPS;
            const c_dpoint p1(a->anchor.x + std::cos(angle) * length, a->anchor.y + std::sin(angle) * length);
            consider(m_bezier(a->anchor, p1, b->in, b->anchor));
        }
    }
    if (best_score > 0) {
        copy->items.at(i)->out = best.points[1];
        copy->items.at(i + 1)->in = best.points[2];
    }
}

bool exactly_ctrl()
{
    return key_state.ctrl && !key_state.shift && !key_state.alt && !key_state.space;
}

// Strokes the fitted vertex polyline: cut into pieces whose pressures follow the darkness
// (half at both ends, smoothed), drawn through the curve command; the vertices go.
void finish_polyline(c_ctools& tools)
{
    if (!tools.follow_sub_path)
        return;
    std::unique_ptr<SubPath> vertices(tools.follow_sub_path);
    tools.follow_sub_path = nullptr;
    std::unique_ptr<SubPath> fit(tools.fit_polyline(vertices.get()));
    std::unique_ptr<SubPath> s(fit->clone_subdivided(FINISH_DEPTH));
    const int n = s->items.size();
    for (int k = 0; k < n; ++k)
        s->items.at(k)->pressure = tools.pressure_at(s->items.at(k)->anchor);
    if (n > 0) {
        s->items.at(0)->pressure /= 2;
        s->items.at(n - 1)->pressure /= 2;
    }
    for (int pass = 0; pass < SMOOTHING_PASSES; ++pass)
        for (int k = 1; k + 1 < n; ++k) {
            double& p = s->items.at(k)->pressure;
            p = 0.98 * p + 0.01 * s->items.at(k - 1)->pressure + 0.01 * s->items.at(k + 1)->pressure;
        }
    tools.set_pending_curve(s.release());
    tools.curve_command.render();
}

class c_snap_polyline_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void key(c_ctools& tools, const c_tool_event& e) override
    {
        if (e.key == KEY_ENTER)
            finish_polyline(tools);
    }
};

void c_snap_polyline_family::down(c_ctools& tools, const c_tool_event& e)
{
    if (!tools.pic)
        return;
    if (exactly_ctrl()) {
        finish_polyline(tools);
        return;
    }
    // Recorded under the Bezier points' command.
    open_curve_command(tools, CMD_BRUSH_BEZIER);
    if (!tools.follow_sub_path)
        tools.follow_sub_path = new SubPath;
    c_dpoint p = tools.to_canvas(e.x, e.y);
    const Pos2d* nearest = nullptr;
    double nearest_distance = 0;
    for (int i = 0; i < tools.points.size(); ++i) {
        const Pos2d* q = tools.points.at(i);
        const double d = point_distance(q->x, q->y, p.x, p.y);
        if (!nearest || d < nearest_distance) {
            nearest = q;
            nearest_distance = d;
        }
    }
    if (nearest && nearest_distance < tools.view_length_to_canvas(VERTEX_SNAP))
        p = c_dpoint(nearest->x, nearest->y);
    else
        tools.points.push_back(new Pos2d(p.x, p.y));
    tools.follow_sub_path->add_item(p, p, p, 1.0, 2.0);
    tools.set_pending_curve(tools.fit_polyline(tools.follow_sub_path));
}

void c_snap_polyline_family::drag(c_ctools& tools, const c_tool_event& e)
{
    SubPath* v = tools.follow_sub_path;
    if (!v || v->items.size() == 0)
        return;
    const c_dpoint p = tools.to_canvas(e.x, e.y);
    c_path_item* last = v->items.back();
    last->out = p;
    last->in = c_dpoint(2 * last->anchor.x - p.x, 2 * last->anchor.y - p.y);
    tools.set_pending_curve(tools.fit_polyline(v));
    show_curve(tools, current_curve(tools), curve_overlay::ui);
}

} // namespace

SubPath* c_ctools::fit_polyline(const SubPath* vertices)
{
    if (!vertices)
        return new SubPath;
    std::unique_ptr<SubPath> copy(vertices->clone());
    if (pic)
        for (int i = 0; i + 1 < vertices->items.size(); ++i)
            fit_segment(pic, vertices, copy.get(), i);
    return copy.release();
}

void c_ctools::set_pending_curve(SubPath* sub_path)
{
    if (!pic) {
        delete_sub_path(sub_path);
        return;
    }
    if (SubPath* old = pic->current_tool_sub_path) {
        pic->notify_sub_path_shown(old, SUB_PATH_ERASE, true);
        pic->new_tool_path();
    }
    if (!sub_path)
        return;
    pic->tool_path->sub_paths.push_back(sub_path);
    pic->current_tool_sub_path = sub_path;
    pic->notify_sub_path_shown(sub_path, SUB_PATH_DRAW, true);
}

double c_ctools::pressure_at(const c_dpoint& point)
{
    const double setting = prm::shape_pressure / 100.0;
    if (!pic)
        return setting;
    const c_brush* brush = current_brush();
    const double r = brush ? brush->size / 2 : 0;
    const int x0 = std::max(0, static_cast<int>(point.x - r)), y0 = std::max(0, static_cast<int>(point.y - r));
    const int x1 = std::min(static_cast<int>(point.x + r), pic->width - 1);
    const int y1 = std::min(static_cast<int>(point.y + r), pic->height - 1);
    long long sum = 0, count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            sum += line_darkness(pic, x, y);
            ++count;
        }
    if (count == 0)
        return 1.0;
    const double m = std::clamp(static_cast<double>(sum) / count / FULL_DARKNESS, PAPER_PRESSURE, 1.0);
    return m * setting;
}

c_tool_family& snap_polyline_family()
{
    static c_snap_polyline_family family;
    return family;
}

} // namespace paint
