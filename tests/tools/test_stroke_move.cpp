// Stroke move: the pull against values worked out by hand, and the tool on a vector layer with
// the real engine and pen packets queued in the view's stroke input: one undoable transform
// that undo takes back point for point, nothing without strokes or without a pen, the stroke
// kept while shift is held and chosen again once it left the layer.
#include "brush/brush_mgr.h"
#include "raster/pen_points.h"
#include "tests/brush/engine_test_util.h"
#include "tests/document/vector_test_util.h"
#include "tests/tools/shape_test_util.h"
#include "platform/wintab.h"
#include "tablet/wintab_binding.h"
#include "tools/ctools.h"
#include "tools/stroke_pull.h"
#include "tools/stroke_tablet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace paint;
using namespace qvtest;

namespace {

std::unique_ptr<c_pen_points> line_stroke(int n)
{
    auto s = std::make_unique<c_pen_points>();
    for (int i = 0; i < n; ++i)
        s->add_key_point(10.0 * i, 0, 1000, i);
    return s;
}

std::unique_ptr<c_pen_points> copy_of(const c_pen_points& s)
{
    auto c = std::make_unique<c_pen_points>();
    for (int i = 0; i < s.points.size(); ++i)
        c->add_key_point(s.points.at(i)->x, s.points.at(i)->y, s.points.at(i)->pressure, s.points.at(i)->time);
    return c;
}

TEST(StrokePull, DivisorsFollowThePressure)
{
    const struct {
        double w, d, r;
    } rows[] = {
        {4096, 500.0 / 4097 + 1.5, 100.0 / 4096 + 1},
        {10, 4.0, 6.0},
        {0, 4.0, 6.0},
        {300, 500.0 / 301 + 1.5, 100.0 / 300 + 1},
    };
    for (const auto& row : rows) {
        const c_pull_divisors k = pull_divisors(row.w);
        EXPECT_DOUBLE_EQ(k.d, row.d) << row.w;
        EXPECT_DOUBLE_EQ(k.r, row.r) << row.w;
    }
    EXPECT_NEAR(pull_divisors(4096).d, 1.622, 0.001);
    EXPECT_NEAR(pull_divisors(4096).r, 1.0244, 0.0001);
}

TEST(StrokePull, FivePointsMoveAsWorkedOutByHand)
{
    // The stroke (0,0) .. (40,0) pulled toward (20,10): the middle point is grabbed; the values
    // after the pull and the 50 smoothing passes were worked out by hand, outside the program.
    const struct {
        double w;
        double want[5][2];
    } rows[] = {
        {10,
         {{0.138888889, 0.069444444},
          {10.280276796, 0.34772155},
          {19.998652137, 0.345082493},
          {29.719134944, 0.34110502},
          {39.861111111, 0.069444444}}},
        {4096,
         {{11.749441795, 5.874720897},
          {15.96180864, 5.987197917},
          {19.999443243, 5.987192594},
          {24.03794837, 5.986630533},
          {28.250558205, 5.874720897}}},
    };
    for (const auto& row : rows) {
        auto stroke = line_stroke(5);
        auto copy = copy_of(*stroke);
        pull_stroke_points(*copy, *stroke, c_dpoint(20, 10), row.w, 0, 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(copy->points.at(i)->x, row.want[i][0], 1e-8) << row.w << " point " << i;
            EXPECT_NEAR(copy->points.at(i)->y, row.want[i][1], 1e-8) << row.w << " point " << i;
        }
        // The stroke itself stays.
        EXPECT_EQ(stroke->points.at(2)->y, 0);
    }
}

TEST(StrokePull, TwoPointsArePulledButNotSmoothedAndCtrlKeepsTheGrab)
{
    auto stroke = line_stroke(2);
    auto copy = copy_of(*stroke);
    pull_stroke_points(*copy, *stroke, c_dpoint(0, 10), 10, 0, 0);
    EXPECT_DOUBLE_EQ(copy->points.at(0)->x, 0);
    EXPECT_DOUBLE_EQ(copy->points.at(0)->y, 2.5);
    EXPECT_DOUBLE_EQ(copy->points.at(1)->x, 10 - 10.0 / 24);
    EXPECT_DOUBLE_EQ(copy->points.at(1)->y, 10.0 / 24);

    // Mode 1 pulls from the grab of the press, wherever the pen is now.
    copy = copy_of(*stroke);
    pull_stroke_points(*copy, *stroke, c_dpoint(0, 10), 10, 1, 1);
    EXPECT_DOUBLE_EQ(copy->points.at(1)->x, 10 - 10.0 / 4);
    EXPECT_DOUBLE_EQ(copy->points.at(1)->y, 2.5);
    EXPECT_DOUBLE_EQ(copy->points.at(0)->y, 10.0 / 24);
}

// No tablet driver while it lives: the stroke input takes only queued packets.
struct NoTabletDriver {
    NoTabletDriver()
    {
        platform::set_wintab_driver_present(false);
        wintab_unload();
    }
    ~NoTabletDriver()
    {
        platform::set_wintab_driver_present(true);
        wintab_unload();
    }
};

// A vector layer under the real engine, a controller whose view has a stroke input, and the
// stroke move tool active in shift mode.  View points are canvas points.
struct StrokeMove : ::testing::Test {
    StrokeMove() : d(192, 128, 0), tablet(nullptr)
    {
        d.base->vector = 1;
        d.pools.engine = rig.engine.get();
        d.pools.free_brush = [](c_brush* b) { c_brush_mgr::delete_object(b); };
        d.pools.on_replay_stroke = [this](Pic* pic, CanvasView* v, c_pen_points* s) {
            rig.engine->replay_stroke(pic, v, s);
        };
        d.pools.on_replay_stroke_record = [this](Pic* pic, CanvasView* v, c_pen_points* s) {
            return rig.engine->replay_stroke_record(pic, v, s);
        };
        d.pools.canvas_picture = &d.pic;
        d.pools.canvas_tablet = &tablet;
        d.pools.canvas_pen = true;
        tools = std::make_unique<c_ctools>(view());
        tools->stroke_move_tool->mode = 0;
        tools->activate_tool(tools->stroke_move_tool);
    }

    // A stroke of the layer through the points, as one paint operation.
    c_pen_points* paint(const std::vector<c_dpoint>& points)
    {
        std::vector<c_pen_point> stroke;
        for (const c_dpoint& p : points)
            stroke.emplace_back(p.x, p.y, 2000, static_cast<double>(stroke.size()));
        paint_stroke(*rig.engine, &d.pic, 2, stroke);
        return d.base->strokes.back();
    }
    // Press at a, a drag to each point (with the pen, a packet there at the pressure), release at
    // the last.
    void pull(c_dpoint a, const std::vector<c_dpoint>& pen, int pressure)
    {
        tools->stroke_move_tool->press(static_cast<int>(a.x), static_cast<int>(a.y), 0);
        for (const c_dpoint& p : pen) {
            if (d.pools.canvas_pen)
                tablet.push_packet(static_cast<int>(p.x), static_cast<int>(p.y), pressure);
            tools->stroke_move_tool->drag(static_cast<int>(p.x), static_cast<int>(p.y), 0);
        }
        const c_dpoint last = pen.empty() ? a : pen.back();
        tools->stroke_move_tool->release(static_cast<int>(last.x), static_cast<int>(last.y), 0);
    }
    static std::vector<double> points_of(const c_pen_points* s)
    {
        std::vector<double> out;
        for (int i = 0; i < s->points.size(); ++i) {
            const c_pen_point* p = s->points.at(i);
            out.insert(out.end(), {p->x, p->y, p->pressure, p->time});
        }
        return out;
    }
    // Records above the bottom of the history.
    size_t undo_steps() const { return d.pic.history.undo_stack.size() - 1; }

    NoTabletDriver no_driver;
    EngineRig rig;
    LayerDoc d;
    c_tablet tablet;
    std::unique_ptr<c_ctools> tools;
};

TEST_F(StrokeMove, APenPullIsOneUndoStepThatUndoTakesBackExactly)
{
    c_pen_points* stroke = paint({{20, 60}, {60, 60}, {100, 60}, {140, 60}, {170, 60}});
    d.pic.clear_undo();
    const std::vector<double> before = points_of(stroke);
    const int n = stroke->points.size();
    ASSERT_GE(n, 5);

    pull(c_dpoint(100, 62), {{100, 80}, {100, 90}}, 4000);
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_TRUE(Layer::contains_stroke(d.base, stroke));
    ASSERT_EQ(stroke->points.size(), n);
    // The point under the press went most of the way to the pen; the ends moved least.
    const c_pen_point* grabbed = c_ctools::nearest_trace_point(stroke, c_dpoint(100, 90));
    EXPECT_GT(grabbed->y, 75);
    EXPECT_LT(stroke->points.at(0)->y, grabbed->y);
    const std::vector<double> after = points_of(stroke);

    ASSERT_NE(d.pic.undo(), 0);
    const std::vector<double> undone = points_of(stroke);
    ASSERT_EQ(undone.size(), before.size());
    EXPECT_EQ(std::memcmp(undone.data(), before.data(), before.size() * sizeof(double)), 0);
    ASSERT_NE(d.pic.redo(), 0);
    EXPECT_EQ(points_of(stroke), after);
}

TEST_F(StrokeMove, NothingWithoutStrokesAndNothingMovesWithoutAPen)
{
    pull(c_dpoint(50, 50), {{50, 70}}, 4000);
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_EQ(tools->moved_stroke, nullptr);

    // The mouse pulls nothing: the stroke stays as it was and no undo step is left.
    c_pen_points* stroke = paint({{20, 60}, {100, 60}, {170, 60}});
    d.pic.clear_undo();
    const std::vector<double> before = points_of(stroke);
    const std::string state = vector_state(d.pic);
    d.pools.canvas_pen = false;
    pull(c_dpoint(100, 62), {{100, 90}}, 4000);
    EXPECT_EQ(points_of(stroke), before);
    EXPECT_EQ(undo_steps(), 0u);
    // Pen packets without pressure pull nothing either.
    d.pools.canvas_pen = true;
    pull(c_dpoint(100, 62), {{100, 90}}, 0);
    EXPECT_EQ(points_of(stroke), before);
    EXPECT_EQ(undo_steps(), 0u);
    EXPECT_EQ(vector_state(d.pic), state);
    EXPECT_EQ(tools->moved_copy, nullptr);
}

TEST_F(StrokeMove, ShiftKeepsTheStrokeUntilReleasedOrUntilItLeavesTheLayer)
{
    c_pen_points* a = paint({{20, 30}, {100, 30}, {170, 30}});
    c_pen_points* b = paint({{20, 100}, {100, 100}, {170, 100}});
    d.pic.clear_undo();

    pull(c_dpoint(100, 32), {{100, 40}}, 2000);
    EXPECT_EQ(tools->moved_stroke, a);
    // Pressed next to b, shift still held: a is still the one pulled.
    pull(c_dpoint(100, 98), {{100, 90}}, 2000);
    EXPECT_EQ(tools->moved_stroke, a);
    EXPECT_EQ(undo_steps(), 2u);

    // Releasing shift forgets it; the next press takes the stroke nearest to it.
    tools->stroke_move_key_up(17);
    EXPECT_EQ(tools->moved_stroke, a);
    tools->stroke_move_key_up(16);
    EXPECT_EQ(tools->moved_stroke, nullptr);
    EXPECT_EQ(tools->moved_copy, nullptr);
    pull(c_dpoint(100, 98), {{100, 95}}, 2000);
    EXPECT_EQ(tools->moved_stroke, b);

    // Shift still held, b leaves the layer (as an undo or a redo that removes it takes it): the
    // next press must not pull it but the stroke nearest to the press.
    d.pic.redo_vector_stroke(d.base, b);
    ASSERT_FALSE(Layer::contains_stroke(d.base, b));
    const size_t steps = undo_steps();
    pull(c_dpoint(100, 33), {{100, 50}}, 2000);
    EXPECT_EQ(tools->moved_stroke, a);
    EXPECT_EQ(undo_steps(), steps + 1);
}

} // namespace
