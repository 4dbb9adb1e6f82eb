// Vector stroke joining in the canvas view, with the real brush engine: the continuation test
// and its diagnostic lines, the candidate's grown box and the press and hover rules, the join
// of the chosen stroke and of a continuing stroke as three undo steps, the candidate marks,
// and candidates that are no longer on the layer.
#include "tests/view/stroke/vector_view_util.h"

#include "foundation/dib.h"
#include "raster/image_object.h"
#include "view/vector_edit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace paint;
using lines = std::vector<std::string>;

namespace {

struct StrokeJoining : ::testing::Test {
    StrokeJoining() { f.use_normal_brush(8); }
    qvtest::vector_view_fixture f;

    // A of ten key points from (10, 20) down to the right to (100, 65).
    c_pen_points* stroke_a()
    {
        std::vector<c_dpoint> points;
        for (int i = 0; i < 10; ++i)
            points.push_back(c_dpoint(10 + 10 * i, 20 + 5 * i));
        return f.point_stroke(points);
    }
    // n key points from the start by the step.
    c_pen_points* stroke_from(c_dpoint start, c_dpoint step, int n = 12)
    {
        std::vector<c_dpoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back(c_dpoint(start.x + step.x * i, start.y + step.y * i));
        return f.point_stroke(points);
    }
};

TEST_F(StrokeJoining, TheContinuationTestLooksAtEndsAndDirections)
{
    struct row {
        const char* what;
        c_dpoint start, step;
        int n;
        bool joins;
        lines debug;
    };
    const row rows[] = {
        // Its third key point lies nearest A's last one.
        {"continues from the end", {85, 58}, {8, 4}, 12, true, {}},
        // Drawn over A again: both ends within 16 pixels of A's.
        {"retraced", {13, 24}, {10, 5}, 10, false, {"@1"}},
        // A horizontal direction never joins.
        {"horizontal", {85, 62}, {10, 0}, 12, false, {}},
        // Starting far from A's end in another direction.
        {"far and turned", {30, 60}, {3, 10}, 12, false, {"@2"}},
    };
    for (const row& r : rows) {
        delete_all(f.layer()->strokes);
        stroke_a();
        stroke_from(r.start, r.step, r.n);
        qvtest::debug_lines out;
        EXPECT_EQ(f.view->is_stroke_continuation(), r.joins) << r.what;
        EXPECT_EQ(out.take(), r.debug) << r.what;
    }
}

TEST_F(StrokeJoining, TheCandidateBoxGrowsByItsOwnSizeToAtLeastTwentyPixels)
{
    c_view_box b = grow_candidate_box(c_view_box{100, 104, 50, 50});
    EXPECT_EQ((std::vector<int>{b.left, b.right, b.top, b.bottom}), (std::vector<int>{92, 112, 40, 60}));
    b = grow_candidate_box(c_view_box{100, 150, 50, 60});
    EXPECT_EQ((std::vector<int>{b.left, b.right, b.top, b.bottom}), (std::vector<int>{50, 200, 40, 70}));

    // The hover keeps the candidate inside the box (bounds included) and drops it outside.
    c_pen_points* c = f.point_stroke({{100, 50}, {102, 50}, {104, 50}});
    for (const auto& [y, keeps] : {std::pair<int, bool>{60, true}, {61, false}}) {
        f.view->join_state = 3;
        f.view->join_candidate = c;
        f.view->on_mouse_move(100, y);
        EXPECT_EQ(f.view->join_candidate, keeps ? c : nullptr) << y;
        EXPECT_EQ(f.view->join_state, keeps ? 3 : 1) << y;
    }
}

TEST_F(StrokeJoining, APressFarFromTheCandidateDropsIt)
{
    c_pen_points* a = stroke_a();
    struct row {
        POINT press;
        bool keeps;
    };
    // 99 from the last key point; 12 from the first; 100 from the last and 13 from the first.
    for (const row r : {row{{100, 164}, true}, row{{-2, 20}, true}, row{{100, 165}, false}, row{{-3, 20}, false}}) {
        f.view->join_state = 2;
        f.view->join_candidate = a;
        f.view->join_press_rule(r.press.x, r.press.y);
        EXPECT_EQ(f.view->join_candidate, r.keeps ? a : nullptr) << r.press.x << "," << r.press.y;
        EXPECT_EQ(f.view->join_state, r.keeps ? 2 : 1);
    }
}

TEST_F(StrokeJoining, AStrokeDrawnFromTheChosenStrokeJoinsItWithoutTestsAndUndoesInThreeSteps)
{
    f.mouse_stroke({{40, 100}, {60, 110}, {80, 100}, {100, 90}, {120, 100}});
    ASSERT_EQ(f.stroke_count(), 1);
    c_pen_points* a = f.layer()->strokes.at(0);
    const std::string before_b = f.state();
    f.key_at('G', 80, 100);
    EXPECT_EQ(f.view->join_state, 2);
    EXPECT_EQ(f.view->chosen_stroke, a);
    const std::size_t steps = f.undo_steps();
    // A horizontal stroke on from A's end: no test would join it.
    f.mouse_stroke({{125, 100}, {150, 100}, {175, 100}, {200, 100}});
    ASSERT_EQ(f.stroke_count(), 1);
    c_pen_points* n = f.layer()->strokes.at(0);
    EXPECT_NE(n, a);
    EXPECT_EQ(f.view->join_candidate, n);
    EXPECT_EQ(f.view->chosen_stroke, n);
    EXPECT_EQ(f.view->join_state, 3);
    ASSERT_NE(n->path, nullptr);
    EXPECT_EQ(f.layer()->image->objects.size(), 1);
    // From A's start to B's end.
    EXPECT_LT(std::hypot(n->key_points.at(0)->x - 40, n->key_points.at(0)->y - 100), 3);
    const c_pen_point* end = n->key_points.at(n->key_points.size() - 1);
    EXPECT_LT(std::hypot(end->x - 200, end->y - 100), 3);
    // B, the new stroke, the removal of A, the removal of B.
    EXPECT_EQ(f.undo_steps(), steps + 4);
    for (int i = 0; i < 3; ++i)
        f.doc.pic.undo();
    ASSERT_EQ(f.stroke_count(), 2);
    EXPECT_EQ(f.layer()->strokes.at(0), a);
    f.doc.pic.undo();
    EXPECT_EQ(f.state(), before_b);
    // The candidate went with the undo: the overlay has nothing to mark.
    EXPECT_FALSE(f.view->has_overlay());
}

TEST_F(StrokeJoining, WithJoiningOnAContinuingStrokeJoinsAndATurnedOneDoesNot)
{
    // G away from any stroke switches the joining on without a candidate.
    f.key_at('G', 10, 10);
    EXPECT_EQ(f.view->join_state, 1);
    f.mouse_stroke({{20, 20}, {40, 32}, {60, 44}, {80, 56}, {100, 68}});
    ASSERT_EQ(f.stroke_count(), 1);
    EXPECT_EQ(f.view->join_candidate, f.layer()->strokes.at(0));
    EXPECT_EQ(f.view->join_state, 2);
    // Continues down to the right from the end.
    f.mouse_stroke({{98, 67}, {118, 79}, {138, 91}, {158, 103}, {178, 115}});
    EXPECT_EQ(f.stroke_count(), 1);
    EXPECT_EQ(f.view->join_candidate, f.layer()->strokes.at(0));
    // A stroke across the middle of it, far from its ends, stays a stroke of its own.
    f.mouse_stroke({{90, 30}, {95, 60}, {100, 90}, {105, 120}});
    EXPECT_EQ(f.stroke_count(), 2);
    EXPECT_EQ(f.view->join_candidate, f.layer()->strokes.at(1));
    // Esc switches the joining off: the next stroke is only a stroke.
    f.view->key_down(27);
    EXPECT_EQ(f.view->join_state, 0);
    f.mouse_stroke({{106, 121}, {110, 150}, {114, 180}});
    EXPECT_EQ(f.stroke_count(), 3);
}

TEST_F(StrokeJoining, TheCandidateIsMarkedEveryFewKeyPoints)
{
    std::vector<c_dpoint> points;
    for (int i = 0; i < 40; ++i)
        points.push_back(c_dpoint(20 + 8 * i, 100));
    c_pen_points* c = f.point_stroke(points);
    f.view->join_state = 2;
    f.view->join_candidate = c;
    EXPECT_TRUE(f.view->has_overlay());
    c_dib24 dib;
    dib.create(400, 300);
    dib.fill(255, 255, 255);
    f.view->draw_overlay(&dib);
    // Marks at key points 8, 16, 24 (below 40 - 8), each two squares.
    auto grey = [&dib](int x, int y) {
        const unsigned char* p = dib.pixel(x, y);
        return p[0] == 200 && p[1] == 200 && p[2] == 200;
    };
    for (int k : {8, 16, 24}) {
        EXPECT_TRUE(grey(20 + 8 * k - 2, 100)) << k;
        EXPECT_TRUE(grey(20 + 8 * k - 1, 99)) << k;
    }
    EXPECT_FALSE(grey(20 + 8 * 32 - 2, 100));
    EXPECT_FALSE(grey(20 - 2, 100));
}

// A candidate that is the newest stroke itself (no new stroke was recorded) is never joined
// to itself: that would take the same stroke off the layer twice.
TEST_F(StrokeJoining, TheNewestStrokeIsNeverJoinedToItself)
{
    stroke_a();
    c_pen_points* last = stroke_from({110, 70}, {8, 4});
    f.view->join_state = 2;
    f.view->join_candidate = f.view->chosen_stroke = last;
    const std::string before = f.state();
    const std::size_t steps = f.undo_steps();
    f.view->join_release_rule();
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(f.undo_steps(), steps);
    EXPECT_EQ(f.view->join_candidate, last);
}

} // namespace
