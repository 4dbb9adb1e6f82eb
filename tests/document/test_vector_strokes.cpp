// Vector stroke edits: a painted stroke undone and redone, a stroke removed, reshaped or given
// another path and brush as one undoable step, each byte for byte in both directions; the
// replay flag that keeps the redo history; nearest-stroke picking over the layers; and every
// stroke freed exactly once whatever the order of undo, redo and clearing.
#include "vector_test_util.h"

#include "document/undo_vector.h"

#include <gtest/gtest.h>

#include <functional>

using namespace paint;
using namespace qvtest;

namespace {

struct VecDoc {
    explicit VecDoc(StrokeCounts* external = nullptr) : d(192, 128), engine(d.pools, external ? external : &own)
    {
        d.base->vector = 1;
    }
    // Undo and redo `steps` steps twice, comparing the vector state and the picture.
    void expect_exact(const std::function<void()>& step, int steps = 1)
    {
        const std::string before_vec = vector_state(d.pic);
        const PicState before = snapshot(d.pic);
        step();
        const std::string after_vec = vector_state(d.pic);
        const PicState after = snapshot(d.pic);
        ASSERT_NE(before_vec, after_vec);
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < steps; ++k)
                ASSERT_NE(d.pic.undo(), 0);
            EXPECT_EQ(vector_state(d.pic), before_vec) << "undo, round " << round;
            EXPECT_EQ(snapshot(d.pic).diff(before), "") << "undo, round " << round;
            for (int k = 0; k < steps; ++k)
                ASSERT_NE(d.pic.redo(), 0);
            EXPECT_EQ(vector_state(d.pic), after_vec) << "redo, round " << round;
            EXPECT_EQ(snapshot(d.pic).diff(after), "") << "redo, round " << round;
        }
    }
    StrokeCounts own;
    LayerDoc d;
    FakeEngine engine;
};

TEST(VectorStrokes, PaintedStrokeUndoesAndRedoesExactly)
{
    VecDoc v;
    Pic& pic = v.d.pic;
    c_pen_points* first = v.engine.paint_stroke(pic, {{5, 5}, {70, 9}}, 0x1100);
    v.expect_exact([&] { v.engine.paint_stroke(pic, {{10, 100}, {150, 30}, {180, 120}}, 0x2200); });

    // Undo of the painted stroke takes its object and entry; the record holds it for redo.
    ASSERT_EQ(pic.undo(), UNDO_VEC_BRUSH);
    ASSERT_EQ(pic.undo(), UNDO_PAINT);
    EXPECT_EQ(pic.history.redo_stack.back()->type, REDO_VEC_BRUSH);
    EXPECT_FALSE(Layer::contains_stroke(v.d.base, first));
    EXPECT_EQ(v.d.base->image->objects.size(), 0);
    // Redo puts it back with its object: the stroke object is the same, last in the list, and
    // the second stroke's record is still there.
    ASSERT_EQ(pic.redo(), REDO_VEC_BRUSH);
    EXPECT_EQ(v.d.base->strokes.back(), first);
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_VEC_BRUSH);
    EXPECT_EQ(pic.history.redo_stack.size(), 1);
    EXPECT_FALSE(pic.history.vector_replay);
    ASSERT_EQ(pic.redo(), REDO_VEC_BRUSH);
    EXPECT_EQ(v.d.base->strokes.size(), 2);
}

TEST(VectorStrokes, RemoveAndReshapeAreOneStepEach)
{
    VecDoc v;
    Pic& pic = v.d.pic;
    c_pen_points* a = v.engine.paint_stroke(pic, {{5, 5}, {70, 9}}, 0x1100);
    c_pen_points* b = v.engine.paint_stroke(pic, {{20, 60}, {90, 100}}, 0x3300);
    v.d.pic.clear_undo();

    v.expect_exact([&] { pic.redo_vector_stroke(v.d.base, a); });
    EXPECT_EQ(pic.history.undo_stack.back()->type, REDO_VEC_BRUSH);
    EXPECT_EQ(pic.command_id, 0);

    // A reshape: the holder's points replace the stroke's and the list keeps its length.
    auto* holder = new CountedStroke(&v.engine.counts);
    holder->add_key_point(100, 10, 1, 0);
    holder->add_key_point(120, 70, 1, 0);
    const int strokes = v.d.base->strokes.size();
    v.expect_exact([&] { pic.transform_vector_stroke(nullptr, v.d.base, nullptr, b, holder); });
    EXPECT_EQ(pic.history.undo_stack.back()->type, UNDO_VEC_BRUSH_TRANSFORM);
    EXPECT_EQ(v.d.base->strokes.size(), strokes);
    EXPECT_EQ(b->key_points.at(0)->x, 100);
    ASSERT_EQ(pic.undo(), UNDO_VEC_BRUSH_TRANSFORM);
    EXPECT_EQ(b->key_points.at(0)->x, 20);
    EXPECT_EQ(holder->key_points.at(0)->x, 100);
    EXPECT_EQ(v.d.base->strokes.size(), strokes);
}

TEST(VectorStrokes, NewPathBrushAndColourSwapBackAndForth)
{
    VecDoc v;
    Pic& pic = v.d.pic;
    c_pen_points* s = v.engine.paint_stroke(pic, {{5, 5}, {70, 9}}, 0x1100);
    auto* old_brush = reinterpret_cast<c_brush*>(&v);
    auto* new_brush = reinterpret_cast<c_brush*>(&pic);
    // The stroke follows a path from the start, so that both states render through one.
    auto* first_path = new vec::Path;
    first_path->items.push_back(new c_path_item);
    first_path->items.back()->anchor = c_dpoint(20, 20);
    pic.push_undo(record_vec_transform_undo(pic, v.d.base, s, first_path, old_brush, s->color), 0);
    pic.clear_undo();
    ASSERT_EQ(v.d.pools.deleted_brushes.size(), 0u);
    auto* path = new vec::Path;
    path->items.push_back(new c_path_item);
    path->items.back()->anchor = c_dpoint(40, 40);
    const std::uint16_t red[3] = {0x9900, 0, 0};
    v.expect_exact([&] { pic.push_undo(record_vec_transform_undo(pic, v.d.base, s, path, new_brush, red), 0); });
    EXPECT_EQ(s->brush, new_brush);
    EXPECT_EQ(s->path, path);
    ASSERT_EQ(pic.undo(), UNDO_VEC_TRANSFORM3);
    EXPECT_EQ(s->brush, old_brush);
    EXPECT_EQ(s->path, first_path);
    EXPECT_EQ(s->color[0], 0x1100);
    EXPECT_TRUE(v.d.pools.deleted_brushes.empty());
    // The redo record holds the new path and brush; clearing frees them once.
    pic.clear_undo();
    ASSERT_EQ(v.d.pools.deleted_brushes.size(), 1u);
    EXPECT_EQ(v.d.pools.deleted_brushes[0], new_brush);
}

TEST(VectorStrokes, ReplayWithoutAPixelRecordIsAnError)
{
    VecDoc v;
    Pic& pic = v.d.pic;
    c_pen_points* s = v.engine.paint_stroke(pic, {{5, 5}, {70, 9}}, 0x1100);
    ASSERT_EQ(pic.undo(), UNDO_PAINT);
    // A stroke held without the object that showed it is painted again by a replay.
    auto* held = dynamic_cast<c_redo_vec_brush*>(pic.history.redo_stack.back());
    ASSERT_NE(held, nullptr);
    delete held->object;
    held->object = nullptr;
    v.engine.push_nothing = true;
    const int undo = pic.history.undo_stack.size();
    try {
        pic.redo();
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "error");
    }
    EXPECT_FALSE(pic.history.vector_replay);
    EXPECT_EQ(pic.history.undo_stack.size(), undo);
    ASSERT_EQ(pic.history.redo_stack.size(), 1);
    v.engine.push_nothing = false;
    ASSERT_EQ(pic.redo(), REDO_VEC_BRUSH);
    EXPECT_EQ(v.d.base->strokes.back(), s);
}

TEST(VectorStrokes, NearestStrokeAcrossVisibleLayers)
{
    VecDoc v;
    Pic& pic = v.d.pic;
    EXPECT_EQ(pic.nearest_vector_stroke(c_dpoint(0, 0)), nullptr);
    c_pen_points* low = v.engine.paint_stroke(pic, {{10, 0}}, 1);
    Layer* upper = v.d.add("upper");
    pic.set_current_layer(upper);
    c_pen_points* tie = v.engine.paint_stroke(pic, {{0, 10}}, 2);
    c_pen_points* near = v.engine.paint_stroke(pic, {{50, 50}}, 3);
    EXPECT_EQ(pic.nearest_vector_stroke(c_dpoint(0, 0)), low);
    EXPECT_EQ(pic.nearest_vector_stroke(c_dpoint(49, 50)), near);
    v.d.base->visible = 0;
    EXPECT_EQ(pic.nearest_vector_stroke(c_dpoint(0, 0)), tie);
}

// Every order of undo, redo and clearing frees each stroke once and only once.
TEST(VectorStrokes, EveryStrokeHasOneOwner)
{
    using Script = std::function<void(VecDoc&, c_pen_points*)>;
    const std::vector<std::pair<const char*, Script>> scripts = {
        {"paint, clear", [](VecDoc& v, c_pen_points*) { v.d.pic.clear_undo(); }},
        {"paint, undo, clear", [](VecDoc& v, c_pen_points*) { v.d.pic.undo(); v.d.pic.clear_undo(); }},
        {"undo, redo, undo, clear",
         [](VecDoc& v, c_pen_points*) {
             v.d.pic.undo();
             v.d.pic.redo();
             v.d.pic.undo();
             v.d.pic.clear_undo();
         }},
        {"remove, undo, redo", [](VecDoc& v, c_pen_points* s) {
             v.d.pic.redo_vector_stroke(v.d.base, s);
             v.d.pic.undo();
             v.d.pic.redo();
         }},
        {"reshape, undo, paint over redo", [](VecDoc& v, c_pen_points* s) {
             auto* holder = new CountedStroke(&v.engine.counts);
             holder->add_key_point(1, 1, 1, 0);
             v.d.pic.transform_vector_stroke(nullptr, v.d.base, nullptr, s, holder);
             v.d.pic.undo();
             v.engine.paint_stroke(v.d.pic, {{3, 3}}, 9); // clears the redo stack
         }},
        {"remove, picture goes", [](VecDoc& v, c_pen_points* s) { v.d.pic.redo_vector_stroke(v.d.base, s); }},
    };
    for (const auto& script : scripts) {
        StrokeCounts counts;
        {
            VecDoc v(&counts);
            c_pen_points* s = v.engine.paint_stroke(v.d.pic, {{5, 5}, {30, 40}}, 7);
            script.second(v, s);
            const int live = counts.made - counts.freed;
            int held = 0;
            for (int i = 0; i < v.d.pic.layer_count(); ++i)
                held += v.d.pic.layer_at(i)->strokes.size();
            for (auto* stack : {&v.d.pic.history.undo_stack, &v.d.pic.history.redo_stack})
                for (int i = 0; i < stack->size(); ++i) {
                    if (auto* r = dynamic_cast<c_redo_vec_brush*>(stack->at(i)))
                        held += r->stroke != nullptr;
                    if (auto* r = dynamic_cast<c_undo_vec_brush_transform*>(stack->at(i)))
                        held += r->holder != nullptr;
                }
            EXPECT_EQ(live, held) << script.first;
        }
        EXPECT_EQ(counts.made, counts.freed) << script.first;
    }
}

} // namespace
