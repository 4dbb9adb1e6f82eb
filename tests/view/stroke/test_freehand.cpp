// The freehand brush tool with the real brush engine: a mouse click and a drag as strokes of
// synthetic packets, one undo step each, shift-click lines from the last stroke, the airbrush
// ticker, the correction inputs taken from the brush, and strokes that cannot finish normally.
#include "tests/view/stroke/stroke_test_util.h"

#include "tests/view/canvas/canvas_test_util.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::stroke_fixture;

namespace {

using lines = std::vector<std::string>;

struct Freehand : ::testing::Test {
    stroke_fixture f;
};

TEST_F(Freehand, AClickWithoutMovementIsOneStrokeOfTwoPackets)
{
    const std::size_t steps = f.undo_steps();
    f.view->on_mouse_down(0, 50, 40);
    EXPECT_EQ(f.view->stroke_in_progress, 1);
    f.view->on_mouse_up(0, 50, 40);
    // 0 at the press (it only positions the stroke), 4095 at the release.
    c_tablet* t = f.view->get_tablet();
    ASSERT_EQ(t->packet_count(), 2);
    EXPECT_EQ(t->packets.at(0)->pressure, 0);
    EXPECT_EQ(t->packets.at(1)->pressure, 4095);
    EXPECT_EQ(f.disc->calls, (lines{"begin 50 40 0", "point 50 40 4095", "end 50 40 0"}));
    EXPECT_EQ(f.undo_steps(), steps + 1);
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    EXPECT_EQ(t->in_stroke, 0);
    EXPECT_EQ(f.doc.pic.command_id, 0);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 50, 40), 0);
}

TEST_F(Freehand, ADragPaintsAlongThePathAsOneUndoStep)
{
    const qvtest::TileBytes before = qvtest::layer_bytes(f.doc.pic, f.layer());
    const std::size_t steps = f.undo_steps();
    f.mouse_stroke({{20, 100}, {60, 100}, {100, 100}, {140, 100}});
    EXPECT_EQ(f.disc->calls.front(), "begin 20 100 0");
    EXPECT_EQ(f.disc->calls.back(), "end 140 100 0");
    EXPECT_EQ(f.disc->calls.size(), 2u + 4u);
    EXPECT_EQ(f.undo_steps(), steps + 1);
    for (int x : {20, 60, 100, 140})
        EXPECT_GT(qvtest::alpha_at(f.layer(), x, 100), 0) << x;
    EXPECT_EQ(qvtest::alpha_at(f.layer(), 100, 150), 0);
    EXPECT_EQ(f.tool_data.last_stroke().x, 140);
    EXPECT_EQ(f.tool_data.last_stroke().size, 9);
    ASSERT_EQ(f.doc.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(qvtest::layer_bytes(f.doc.pic, f.layer()), before);
}

TEST_F(Freehand, ShiftClicksDrawConnectedLinesFromTheLastStroke)
{
    f.use_normal_brush(8);
    key_state.shift = 1;
    // The very first runs from canvas (0, 0) with size 0 there: one operation, no stroke.
    const std::size_t steps = f.undo_steps();
    f.view->on_mouse_down(0, 100, 100);
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    f.view->on_mouse_up(0, 100, 100);
    EXPECT_EQ(f.undo_steps(), steps + 1);
    EXPECT_EQ(f.tool_data.last_stroke().x, 100);
    EXPECT_EQ(f.tool_data.last_stroke().y, 100);
    EXPECT_EQ(f.tool_data.last_stroke().size, 8);
    // The second goes on from the first's end, 8 wide there and 12 at its own end.
    f.rig.brush.set_size(12, false);
    f.view->on_mouse_down(0, 200, 100);
    f.view->on_mouse_up(0, 200, 100);
    EXPECT_EQ(f.undo_steps(), steps + 2);
    for (int x : {102, 150, 198})
        EXPECT_GT(qvtest::alpha_at(f.layer(), x, 100), 0) << x;
    EXPECT_EQ(qvtest::alpha_at(f.layer(), 103, 106), 0);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 197, 104), 0);
    EXPECT_EQ(qvtest::alpha_at(f.layer(), 150, 120), 0);
    EXPECT_EQ(f.tool_data.last_stroke().x, 200);
    EXPECT_EQ(f.tool_data.last_stroke().size, 12);
    // A third from there.
    f.view->on_mouse_down(0, 200, 180);
    f.view->on_mouse_up(0, 200, 180);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 200, 140), 0);
}

TEST_F(Freehand, ShiftWithTheLineEraserOptionStartsANormalStroke)
{
    prm::line_eraser = true;
    key_state.shift = 1;
    f.view->on_mouse_down(0, 100, 100);
    EXPECT_EQ(f.view->stroke_in_progress, 1);
    f.view->on_mouse_up(0, 100, 100);
    EXPECT_EQ(f.disc->calls.front(), "begin 100 100 0");
}

TEST_F(Freehand, TheCorrectionInputsComeFromTheBrushAndTheAirbrushTickerLivesForTheStroke)
{
    struct row {
        int correct, style, strength;
        int level;
        bool second_table;
    };
    const row rows[] = {{1, 0, 3, 0, false}, {5, 1, 7, 4, true}, {15, 2, 0, 14, true}, {40, 0, 3, 14, false},
                        {-3, 1, 3, 0, true}};
    for (const row& r : rows) {
        f.set_correction(r.correct, r.style, r.strength);
        f.view->on_mouse_down(0, 50, 40);
        c_tablet* t = f.view->get_tablet();
        EXPECT_EQ(t->level, r.level) << r.correct;
        EXPECT_EQ(t->strength, r.strength) << r.correct;
        EXPECT_EQ(t->uses_second_table(), r.second_table) << r.correct;
        EXPECT_EQ(t->in_stroke, 1);
        f.view->on_mouse_up(0, 50, 40);
    }
    f.rig.brush.param_slots[BP_BRUSH_TYPE].i = 2;
    f.view->on_mouse_down(0, 50, 40);
    EXPECT_NE(f.view->tools->airbrush, nullptr);
    f.view->on_mouse_move(70, 40);
    f.view->on_mouse_up(0, 70, 40);
    EXPECT_EQ(f.view->tools->airbrush, nullptr);
}

TEST_F(Freehand, AnExceptionInTheStrokeClosesItAndTheNextPressPaints)
{
    const std::size_t steps = f.undo_steps();
    f.view->on_mouse_down(0, 20, 50);
    f.view->on_mouse_move(40, 50);
    f.disc->throw_once = true;
    EXPECT_NO_THROW(f.view->on_mouse_move(60, 50));
    // The operation is closed: its edit and record are there, the flags are clear.
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    EXPECT_EQ(f.view->left_is_down, 0);
    EXPECT_EQ(f.view->press_tool, 0);
    EXPECT_EQ(f.rig.engine->picture(), nullptr);
    EXPECT_EQ(f.undo_steps(), steps + 1);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 40, 50), 0);
    // The release that follows does nothing; the next stroke paints normally.
    f.view->on_mouse_up(0, 60, 50);
    f.disc->calls.clear();
    f.mouse_stroke({{20, 150}, {80, 150}});
    EXPECT_EQ(f.disc->calls.front(), "begin 20 150 0");
    EXPECT_EQ(f.undo_steps(), steps + 2);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 80, 150), 0);
}

TEST_F(Freehand, APressWithoutTheReleaseOfTheOpenStrokeClosesItFirst)
{
    qvtest::debug_lines out;
    const std::size_t steps = f.undo_steps();
    f.view->on_mouse_down(0, 20, 50);
    f.view->on_mouse_move(60, 50);
    // The release is lost; the next press closes the stroke and starts its own.
    f.view->on_mouse_down(0, 20, 150);
    EXPECT_EQ(out.take(), lines{"error mousedown drawing"});
    EXPECT_EQ(f.undo_steps(), steps + 1);
    EXPECT_EQ(f.view->stroke_in_progress, 1);
    f.view->on_mouse_move(80, 150);
    f.view->on_mouse_up(0, 80, 150);
    EXPECT_EQ(f.undo_steps(), steps + 2);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 60, 50), 0);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 80, 150), 0);
    // Both strokes undo separately.
    ASSERT_EQ(f.doc.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(qvtest::alpha_at(f.layer(), 80, 150), 0);
    EXPECT_GT(qvtest::alpha_at(f.layer(), 60, 50), 0);
}

} // namespace
