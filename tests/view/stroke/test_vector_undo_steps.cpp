// Undo steps on both kinds of vector layer (the one the menu makes, whose edits the canvas view
// takes, and the plain one), with the real engine: an eraser drag that changes nothing is no
// step and leaves the redo history, and undo then redo of a Shift+click line gives back exactly
// the pixels and strokes that undo took away.
#include "tests/view/stroke/vector_view_util.h"

#include "foundation/tool_ids.h"

#include <gtest/gtest.h>

using namespace paint;

namespace {

struct layer_kind {
    const char* name;
    bool restricted;
};
const layer_kind k_kinds[] = {{"vector layer of the menu", true}, {"plain vector layer", false}};

// A fresh view over a vector layer of that kind, the normal brush current.
struct vector_layer_view : qvtest::vector_view_fixture {
    explicit vector_layer_view(const layer_kind& kind)
    {
        use_normal_brush(8);
        layer()->vector_restricted = kind.restricted ? 1 : 0;
    }
    // What undo and redo must give back: the layer as shown and its strokes.
    std::pair<qvtest::TileBytes, std::string> shown() { return {qvtest::shown_bytes(doc.pic, layer()), state()}; }
};

TEST(VectorUndoSteps, AnEraserDragThatChangesNothingIsNoStepAndKeepsTheRedo)
{
    struct eraser {
        const char* name;
        bool line_eraser;
    } erasers[] = {{"eraser", false}, {"Shift with the line eraser", true}};
    for (const layer_kind& kind : k_kinds)
        for (const eraser& e : erasers) {
            SCOPED_TRACE(std::string(kind.name) + ", " + e.name);
            vector_layer_view v(kind);
            v.mouse_stroke({{40, 60}, {120, 60}});
            v.mouse_stroke({{40, 140}, {120, 140}});
            ASSERT_EQ(v.stroke_count(), 2);
            ASSERT_NE(v.doc.pic.undo(), 0);
            const std::size_t steps = v.undo_steps();
            const auto before = v.shown();

            // Across the stroke left and over empty canvas: the strokes are the layer's objects,
            // which an eraser does not reach.
            v.tool_data.set_selected_tool(TOOL_ERASER);
            prm::line_eraser = e.line_eraser;
            key_state.shift = e.line_eraser ? 1 : 0;
            v.mouse_stroke({{80, 30}, {80, 100}, {200, 100}});
            key_state = c_key_state();
            EXPECT_EQ(v.undo_steps(), steps) << "an empty step";
            EXPECT_TRUE(v.shown() == before);
            EXPECT_TRUE(v.doc.pic.can_redo()) << "the redo went";
            if (v.doc.pic.can_redo()) {
                EXPECT_NE(v.doc.pic.redo(), 0);
                EXPECT_EQ(v.stroke_count(), 2);
            }
        }
}

// On the menu's vector layer, where Shift+click draws a line from the last stroke (on the plain
// one it moves a stroke).
TEST(VectorUndoSteps, UndoThenRedoOfAShiftClickLineGivesBackItsPixelsAndStroke)
{
    vector_layer_view v(k_kinds[0]);
    v.mouse_stroke({{40, 60}, {120, 60}});
    const auto before_line = v.shown();
    key_state.shift = 1;
    v.view->on_mouse_down(0, 160, 150);
    v.view->on_mouse_up(0, 160, 150);
    key_state = c_key_state();
    ASSERT_EQ(v.stroke_count(), 2);
    const auto with_line = v.shown();
    ASSERT_NE(with_line.first, before_line.first) << "the line painted nothing";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(v.doc.pic.undo(), 0);
        EXPECT_EQ(v.stroke_count(), 1);
        EXPECT_TRUE(v.shown() == before_line);
        ASSERT_NE(v.doc.pic.redo(), 0);
        EXPECT_EQ(v.stroke_count(), 2);
        EXPECT_TRUE(v.shown().first == with_line.first) << "the line's pixels";
        EXPECT_EQ(v.shown().second, with_line.second) << "the strokes";
    }
}

} // namespace
