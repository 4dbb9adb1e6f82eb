// The line-following polyline (brush mode 8) over a picture holding a dark pencil-like arc: the
// line scores and the pressure read the darkness (the display's, or the reference layer's), a
// candidate over paper scores heavily negative, clicks without drags stay straight and land on
// earlier vertices, and a polyline with dragged handles near the arc is fitted nearer to it and
// stroked harder over it than over the paper.
#include "tools/ctools.h"

#include "tests/tools/curve_test_util.h"
#include "tools/fill_path_data.h"
#include "tools/line_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace paint;

namespace {

using qvtest::BRUSH_TOOL;
using qvtest::CurveRig;
using qvtest::SegmentRecorder;

constexpr double PI = 3.14159265358979323846;
constexpr int W = 200, H = 160;
// The arc: centre, radius, from 200 to 340 degrees (above the centre on the screen).
const c_dpoint k_centre(100, 130);
constexpr double R = 80;

c_dpoint on_arc(double degrees, double radius = R)
{
    const double a = degrees * PI / 180;
    return c_dpoint(k_centre.x + radius * std::cos(a), k_centre.y + radius * std::sin(a));
}

// A 200 x 160 picture with a band 4 pixels wide along the arc in grey 90 (darkness 165), shown
// on the display.
struct ArcRig : CurveRig {
    ArcRig() : CurveRig(BRUSH_TOOL, W, H)
    {
        SubPath band;
        for (int d = 195; d <= 345; d += 3)
            band.add_item(on_arc(d, R + 2), on_arc(d, R + 2), on_arc(d, R + 2), 1, 2);
        for (int d = 345; d >= 195; d -= 3)
            band.add_item(on_arc(d, R - 2), on_arc(d, R - 2), on_arc(d, R - 2), 1, 2);
        c_fill_path_data data(qvtest::view());
        data.build(&band);
        data.fill(256, true, nullptr, current_fill_kernel());
        pic().update();
    }
};

c_dpoint cubic_at(const c_dpoint* p, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return c_dpoint(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
}

// The average distance to the arc of points along segment i of the sub-path.
double distance_to_arc(const SubPath* s, int i)
{
    const c_path_item* a = s->items.at(i);
    const c_path_item* b = s->items.at(i + 1);
    const c_dpoint p[4] = {a->anchor, a->out, b->in, b->anchor};
    double sum = 0;
    for (int k = 0; k <= 20; ++k) {
        const c_dpoint q = cubic_at(p, k / 20.0);
        sum += std::fabs(std::hypot(q.x - k_centre.x, q.y - k_centre.y) - R);
    }
    return sum / 21;
}

int segment_score(CPicture* pic, const SubPath* s, int i)
{
    const c_path_item* a = s->items.at(i);
    const c_path_item* b = s->items.at(i + 1);
    return m_bezier(a->anchor, a->out, b->in, b->anchor).score(pic, 5);
}

TEST(LineFit, ScoresAndPressureReadTheDarknessOfTheDisplayOrTheReferenceLayer)
{
    ArcRig rig;
    rig.f.rig.brush.size = 2;
    EXPECT_DOUBLE_EQ(rig.tools->pressure_at(c_dpoint(100, 140)), 0.2) << "white paper";
    EXPECT_DOUBLE_EQ(rig.tools->pressure_at(on_arc(270)), 0.5) << "on the line";
    prm::shape_pressure = 80;
    EXPECT_DOUBLE_EQ(rig.tools->pressure_at(c_dpoint(100, 140)), 0.4 * 0.8);
    prm::shape_pressure = 50;

    // Samples (depth 0): the darkness up to 100 on the line, -51 on paper, 0 outside.
    auto sample = [&](double x, double y) {
        const m_bezier point(c_dpoint(x, y), c_dpoint(x, y), c_dpoint(x, y), c_dpoint(x, y));
        return bezier_line_score(point.fixed, &rig.pic(), 0);
    };
    const c_dpoint line = on_arc(270);
    EXPECT_EQ(sample(line.x, line.y), 100);
    EXPECT_EQ(sample(100, 140), -51);
    EXPECT_EQ(sample(-3, 10), 0);
    EXPECT_EQ(line_darkness(&rig.pic(), static_cast<int>(line.x), static_cast<int>(line.y)), 165);

    // Along the line a candidate scores high; over paper every sample is -51 and the halves
    // lose more: far below 32 x -51.
    m_bezier along(on_arc(255), on_arc(260), on_arc(265), on_arc(270));
    EXPECT_GT(along.score(&rig.pic(), 5), 32 * 90);
    m_bezier paper(c_dpoint(20, 150), c_dpoint(40, 150), c_dpoint(60, 150), c_dpoint(80, 150));
    EXPECT_LT(paper.score(&rig.pic(), 5), 32 * -51 - 1000);
    EXPECT_EQ(paper.value, paper.score(&rig.pic(), 5));

    // With a reference layer its alpha counts instead: up to 50, -1 where empty.
    rig.pic().set_reference_layer(rig.f.doc.layer);
    EXPECT_EQ(sample(line.x, line.y), 50);
    EXPECT_EQ(sample(100, 140), -1);
    EXPECT_EQ(line_darkness(&rig.pic(), static_cast<int>(line.x), static_cast<int>(line.y)), 255);
    rig.pic().set_reference_layer(nullptr);
}

TEST(SnapPolyline, ClicksWithoutDragsStayStraightAndLandOnEarlierVertices)
{
    ArcRig rig;
    rig.f.doc.pools.canvas_zoom = 2; // 5 view pixels are 2.5 picture pixels
    rig.tools->snap_polyline_down(40, 40, 0);
    rig.tools->snap_polyline_down(120, 40, 0);
    rig.tools->snap_polyline_down(123, 42, 0); // 1.8 picture pixels from (60, 20)
    rig.tools->snap_polyline_down(44, 44, 0);  // 2.8 from (20, 20): a new vertex
    EXPECT_EQ(rig.pic().command_id, 36007);
    ASSERT_EQ(rig.items(), 4) << "the pending curve mirrors the vertices";
    EXPECT_EQ(rig.item(2)->anchor.x, 60);
    EXPECT_EQ(rig.item(2)->anchor.y, 20);
    EXPECT_EQ(rig.item(3)->anchor.x, 22);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.item(i)->out.x, rig.item(i)->anchor.x) << i;
        EXPECT_EQ(rig.item(i)->in.y, rig.item(i)->anchor.y) << i;
    }
    EXPECT_EQ(rig.tools->points.size(), 3);
    // A later polyline lands on a vertex of the earlier one.
    rig.tools->snap_polyline_key(13);
    EXPECT_EQ(rig.tools->follow_sub_path, nullptr);
    EXPECT_EQ(rig.curve(), nullptr);
    rig.tools->snap_polyline_down(121, 41, 0);
    EXPECT_EQ(rig.item(0)->anchor.x, 60);
    EXPECT_EQ(rig.item(0)->anchor.y, 20);
}

// Three clicks on the arc with short dragged handles, then a fourth on the paper: the fit
// lengthens the handles toward the arc, and the stroke presses harder along the arc.
TEST(SnapPolyline, AFitFollowsADarkArcAndTheStrokePressesHarderOverIt)
{
    ArcRig rig;
    SegmentRecorder* recorder = rig.record_segments();
    rig.f.rig.brush.size = 2;
    for (double d : {200.0, 270.0, 340.0}) {
        const c_dpoint p = on_arc(d);
        const double t = (d + 90) * PI / 180; // the arc's direction there
        rig.tools->snap_polyline_down(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), 0);
        const c_dpoint anchor = rig.tools->follow_sub_path->items.back()->anchor;
        rig.tools->snap_polyline_drag(static_cast<int>(std::lround(anchor.x + 6 * std::cos(t))),
                                      static_cast<int>(std::lround(anchor.y + 6 * std::sin(t))), 0);
    }
    rig.tools->snap_polyline_down(190, 150, 0);
    const SubPath* clicked = rig.tools->follow_sub_path;
    std::unique_ptr<SubPath> fit(rig.tools->fit_polyline(clicked));
    for (int i = 0; i < 2; ++i) {
        const int before = segment_score(&rig.pic(), clicked, i), after = segment_score(&rig.pic(), fit.get(), i);
        EXPECT_GE(after, before) << i;
        const double d_clicked = distance_to_arc(clicked, i), d_fit = distance_to_arc(fit.get(), i);
        std::printf("segment %d: mean distance to the arc %.2f px clicked, %.2f px fitted; score %d -> %d\n", i,
                    d_clicked, d_fit, before, after);
        EXPECT_LT(d_fit, d_clicked) << i;
    }
    EXPECT_EQ(rig.f.doc.pools.canvas_ui_path_items, 3) << "the drag shows the fit";

    rig.tools->snap_polyline_key(13);
    ASSERT_EQ(recorder->segments.size(), 3u * 16u);
    auto mean_pressure = [&](int from, int to) {
        double sum = 0;
        for (int k = from; k < to; ++k)
            sum += recorder->segments[k].p0;
        return sum / (to - from);
    };
    const double arc = mean_pressure(8, 24), paper = mean_pressure(38, 46);
    std::printf("stroke pressure: %.0f over the arc, %.0f over the paper\n", arc, paper);
    EXPECT_GT(arc, paper * 1.5);
    EXPECT_EQ(rig.curve(), nullptr);
    EXPECT_EQ(rig.tools->follow_sub_path, nullptr);
}

} // namespace
