// The vector freehand mode (vector tool, mode 7) in a canvas view with the real engine: a click
// opens and closes one operation under command 36001 and paints no segment; a mouse drag is
// fitted where the view maps it at any zoom and angle; the press takes the brush's correction
// level into the tables' range; queued pen packets make the chain.
#include "tests/view/stroke/stroke_test_util.h"

#include "document/command_handler.h"
#include "document/picture.h"
#include "geometry/trace_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace paint;

namespace {

// The disc painter that notes the cubics the engine hands it and paints a disc at each end.
class CubicDisc : public qvtest::DiscType {
public:
    static constexpr int TYPE = 79;
    CubicDisc() { type_id = TYPE; }
    void bezier_segment(double x0, double y0, double, double, double, double, double x3, double y3, double p0,
                        double p3, double, double) override
    {
        cubics.push_back({x0, y0, x3, y3, p0, p3});
        dab(x0, y0);
        dab(x3, y3);
    }
    struct cubic {
        double x0, y0, x3, y3, p0, p3;
    };
    std::vector<cubic> cubics;
};

// A pending command that notes the commands that open after it.
struct CommandWatch : c_command_handler {
    void execute(int command, c_command_handler*) override { seen.push_back(command); }
    std::vector<int> seen;
};

struct VecFreehand : ::testing::Test {
    VecFreehand()
    {
        cubic = new CubicDisc;
        f.rig.engine->add_brush_type(cubic);
        f.rig.brush.param_slots[BP_BRUSH_TYPE].i = CubicDisc::TYPE;
        f.rig.brush.set_size(3, false);
        f.tool_data.set_selected_tool(16);
        f.tool_data.set_vector_mode(7);
    }
    qvtest::stroke_fixture f;
    CubicDisc* cubic;
};

TEST_F(VecFreehand, AClickOpensAndClosesOneOperationAndPaintsNoSegment)
{
    CommandWatch watch;
    f.doc.pic.set_command(0, &watch);
    const int ends = cubic->end_hooks;
    f.view->on_mouse_down(0, 120, 80);
    EXPECT_EQ(f.view->stroke_in_progress, 1);
    EXPECT_EQ(cubic->end_hooks, ends);
    f.view->on_mouse_up(0, 120, 80);
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    EXPECT_EQ(watch.seen, std::vector<int>{36001});
    EXPECT_EQ(cubic->end_hooks, ends + 1);
    EXPECT_TRUE(cubic->cubics.empty());
    EXPECT_EQ(f.doc.pic.command_id, 0);
    EXPECT_EQ(f.rig.engine->picture(), nullptr);
    EXPECT_EQ(f.view->tools->conv_vec->points.size(), 0);
}

TEST_F(VecFreehand, AMouseDragIsFittedWhereTheViewMapsItAtAnyZoomAndAngle)
{
    const double pi = 3.14159265358979;
    for (const auto& [zoom, degrees] : {std::pair<double, double>{1, 0}, {2, 30}, {0.5, -75}}) {
        cubic->cubics.clear();
        f.view->set_view(150, 100, zoom, degrees * pi / 180);
        std::vector<POINT> track;
        for (int i = 0; i <= 30; ++i)
            track.push_back(POINT{100 + 6 * i, static_cast<LONG>(150 - 60 * std::sin(pi * i / 30))});
        const std::size_t steps = f.undo_steps();
        f.mouse_stroke(track);
        EXPECT_EQ(f.undo_steps(), steps + 1);
        ASSERT_FALSE(cubic->cubics.empty()) << zoom;
        EXPECT_LT(cubic->cubics.size(), 10u) << zoom;
        // The chain runs from the first drag point to the release, in whole canvas pixels.
        const c_dpoint first = f.view->screen_to_canvas(track[1].x, track[1].y);
        const c_dpoint last = f.view->screen_to_canvas(track.back().x, track.back().y);
        EXPECT_EQ(cubic->cubics.front().x0, std::trunc(first.x)) << zoom;
        EXPECT_EQ(cubic->cubics.front().y0, std::trunc(first.y)) << zoom;
        EXPECT_EQ(cubic->cubics.back().x3, std::trunc(last.x)) << zoom;
        EXPECT_EQ(cubic->cubics.back().y3, std::trunc(last.y)) << zoom;
        // Every joint lies on the mapped track, and every cubic at the constant pressure.
        for (const auto& c : cubic->cubics) {
            double best = 1e9;
            for (const POINT& p : track) {
                const c_dpoint q = f.view->screen_to_canvas(p.x, p.y);
                best = std::min(best, std::hypot(q.x - c.x3, q.y - c.y3));
            }
            EXPECT_LT(best, 1.5) << zoom;
            EXPECT_EQ(c.p0, 512);
            EXPECT_EQ(c.p3, 512);
        }
    }
}

TEST_F(VecFreehand, ThePressBringsTheBrushCorrectionLevelIntoRange)
{
    c_tablet* tablet = f.view->get_tablet();
    const struct {
        int correction, want;
    } rows[] = {{0, 0}, {1, 0}, {5, 4}, {15, 14}, {40, 14}};
    for (const auto& r : rows) {
        f.set_correction(r.correction, 1, 6);
        tablet->level = -7;
        f.view->on_mouse_down(0, 120, 80);
        EXPECT_EQ(tablet->level, r.want) << r.correction;
        EXPECT_EQ(tablet->strength, 6);
        f.view->on_mouse_up(0, 120, 80);
    }
}

TEST_F(VecFreehand, QueuedPenPacketsWithPressureMakeTheChain)
{
    c_tablet* tablet = f.view->get_tablet();
    f.view->pen_in_proximity = true;
    f.set_correction(1, 0);
    f.view->on_mouse_down(0, 50, 100);
    for (int i = 1; i <= 20; ++i) {
        tablet->push_packet(50 + 10 * i, 100, i == 10 ? 0 : 2000);
        // A packet at pressure 0 far off the line is left out.
        if (i == 10)
            tablet->push_packet(150, 190, 0);
        f.view->on_mouse_move(50 + 10 * i, 100);
    }
    f.view->on_mouse_up(0, 250, 100);
    f.view->pen_in_proximity = false;
    ASSERT_FALSE(cubic->cubics.empty());
    for (const auto& c : cubic->cubics) {
        EXPECT_EQ(c.y0, 100);
        EXPECT_EQ(c.y3, 100);
    }
    EXPECT_EQ(cubic->cubics.front().x0, 60);
    EXPECT_EQ(cubic->cubics.back().x3, 250);
    EXPECT_EQ(f.view->tools->last_pressure, 2000);
}

TEST_F(VecFreehand, ACurveLeftPendingEndsBeforeTheStrokeOpens)
{
    // Two clicks of the brush's curve mode leave a curve pending on the picture.
    f.tool_data.set_selected_tool(2);
    f.tool_data.set_brush_mode(4);
    f.mouse_stroke({POINT{40, 40}});
    f.mouse_stroke({POINT{120, 60}});
    ASSERT_NE(f.doc.pic.current_tool_sub_path, nullptr);
    const std::size_t steps = f.undo_steps();

    f.tool_data.set_selected_tool(16);
    f.rig.mgr.set_current_brush(&f.rig.brush, false);
    f.mouse_stroke({POINT{50, 120}, POINT{70, 126}, POINT{90, 130}, POINT{110, 127}, POINT{130, 120}});
    // The stroke's command ended the curve (the vector tool outside its curve mode draws none of
    // it) before the stroke's operation opened: one record, nothing left open.
    EXPECT_EQ(f.doc.pic.current_tool_sub_path, nullptr);
    EXPECT_EQ(f.undo_steps(), steps + 1);
    EXPECT_FALSE(cubic->cubics.empty());
    EXPECT_EQ(f.rig.engine->picture(), nullptr);
    EXPECT_EQ(f.doc.pic.command_id, 0);
}

} // namespace
