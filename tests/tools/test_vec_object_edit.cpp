// Editing vector objects: the vector tool's fill mode picks the object under its first click and
// then adds an anchor at every click, filling the object again half transparent; the vector
// curve tool does the same at full opacity with shift and no pending curve, does nothing with
// ctrl, and is the curve tool otherwise; objects without an outline stay as they are.
#include "tests/tools/curve_test_util.h"

#include "tests/document/vector_test_util.h"

#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/pen_points.h"
#include "tools/fill_path_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace paint;
using namespace qvtest;

namespace {

constexpr int CURVE_MODE = 6;
constexpr int FILL_MODE = 20;

struct ObjectRig : CurveRig {
    ObjectRig() : CurveRig(VECTOR_TOOL, 96, 96)
    {
        f.doc.layer->vector = 1;
        f.doc.pools.fore = Rgb(200, 40, 10);
    }
    Layer* layer() { return f.doc.layer; }
    // A square object from (20, 20) to (70, 70) with the square as its outline (or none), not
    // current.
    c_vec_object* add_square(bool outline)
    {
        auto square = std::make_unique<SubPath>();
        for (c_dpoint p : {c_dpoint(20, 20), c_dpoint(70, 20), c_dpoint(70, 70), c_dpoint(20, 70)})
            square->add_item(p, p, p, 1.0, 2.0);
        auto object = std::make_unique<c_vec_object>(&pic());
        c_fill_path_data data(view(), &pic());
        data.build(square.get());
        data.render_to_tiles(object->tiles, Rgb(0, 0, 255), 256, true);
        if (outline)
            object->path = square.release();
        c_vec_object* o = object.release();
        layer()->add_vec_object(o);
        layer()->image->set_current_object(nullptr);
        return o;
    }
    int alpha(const c_vec_object* o, int x, int y)
    {
        unsigned char p[4] = {};
        image_object_pixel(o, p, x, y);
        return p[3];
    }
    int outline_items(const c_vec_object* o) { return o->path ? o->path->items.size() : -1; }
    ImageObject* current() { return layer()->image->current_object; }
};

TEST(VectorObjects, TheFillModePicksFirstThenAddsAnAnchorAndFillsHalfTransparent)
{
    ObjectRig r;
    r.state.set_vector_mode(FILL_MODE);
    c_vec_object* o = r.add_square(true);
    const size_t steps = r.undo_steps();
    // A click beside every object picks nothing.
    r.tools->vector_fill_down(90, 90, 0);
    EXPECT_EQ(r.current(), nullptr);

    r.tools->vector_fill_down(45, 45, 0);
    EXPECT_EQ(r.current(), o);
    EXPECT_EQ(r.alpha(o, 45, 45), 255);
    EXPECT_EQ(r.outline_items(o), 4);

    // Near the top edge, outside the square: the outline bulges out through the click.
    r.tools->vector_fill_down(45, 10, 0);
    EXPECT_EQ(r.current(), o);
    ASSERT_EQ(r.outline_items(o), 5);
    const c_path_item* added = o->path->items.at(1);
    EXPECT_EQ(added->anchor.x, 45);
    EXPECT_EQ(added->anchor.y, 10);
    EXPECT_EQ(added->smooth, 1);
    EXPECT_EQ(r.alpha(o, 45, 45), 127);
    EXPECT_EQ(r.alpha(o, 45, 16), 127);
    EXPECT_EQ(r.alpha(o, 90, 90), 0);
    // The pick made no undo step, the anchor one.
    EXPECT_EQ(r.undo_steps(), steps + 1);
}

// What the vector tool does to objects is undone and redone a step at a time: the object the
// curve mode makes (four clicks and Enter), an anchor shift-clicked into it, an anchor the fill
// mode adds.  Each time the layer list and every layer's objects (their pixels) come back
// exactly, twice over.
TEST(VectorObjects, EveryObjectEditIsOneUndoStepThatUndoAndRedoTakeBackExactly)
{
    ObjectRig r;
    r.state.set_vector_mode(CURVE_MODE);
    r.tools->activate_tool(r.tools->vec_curve_tool);
    Layer* above = r.pic().new_layer(1);
    r.pic().set_current_layer(above);
    const size_t with_layer = r.undo_steps();
    auto picture = [&] {
        std::string layers;
        for (int i = 0; i < r.pic().layer_count(); ++i)
            layers += r.pic().layer_at(i)->name + "|";
        return layers + "\n" + vector_state(r.pic());
    };
    auto one_step = [&](const char* what, const std::function<void()>& edit) {
        const std::string before = picture();
        const size_t steps = r.undo_steps();
        edit();
        const std::string after = picture();
        ASSERT_NE(after, before) << what;
        ASSERT_EQ(r.undo_steps(), steps + 1) << what;
        for (int round = 0; round < 2; ++round) {
            ASSERT_NE(r.pic().undo(), 0) << what;
            EXPECT_EQ(picture(), before) << what << ", undo " << round;
            ASSERT_NE(r.pic().redo(), 0) << what;
            EXPECT_EQ(picture(), after) << what << ", redo " << round;
        }
    };
    one_step("made", [&] {
        r.keys(false, false, false);
        for (c_dpoint p : {c_dpoint(20, 20), c_dpoint(70, 22), c_dpoint(72, 70), c_dpoint(22, 68)}) {
            r.tools->vec_curve_tool->press(static_cast<int>(p.x), static_cast<int>(p.y), 0);
            r.tools->vec_curve_tool->release(static_cast<int>(p.x), static_cast<int>(p.y), 0);
        }
        r.tools->curve_key(13);
    });
    ASSERT_EQ(above->image->objects.size(), 1);
    auto* made = dynamic_cast<c_vec_object*>(above->image->objects.at(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(r.current(), nullptr) << "the base layer's";
    EXPECT_EQ(above->image->current_object, made);
    one_step("shift-click", [&] {
        r.keys(false, true, false);
        r.tools->vec_curve_tool->press(45, 8, 0);
        r.tools->vec_curve_tool->release(45, 8, 0);
        r.keys(false, false, false);
    });
    EXPECT_EQ(r.outline_items(made), 5);
    r.state.set_vector_mode(FILL_MODE);
    one_step("fill mode", [&] { r.tools->vector_fill_down(90, 45, 0); });
    EXPECT_EQ(r.outline_items(made), 6);

    // Undone past the making: the object is off the layer and no longer its current object.
    for (int k = 0; k < 3; ++k)
        ASSERT_NE(r.pic().undo(), 0);
    EXPECT_EQ(above->image->objects.size(), 0);
    EXPECT_EQ(above->image->current_object, nullptr);
    r.tools->vector_fill_down(45, 45, 0);
    EXPECT_EQ(r.undo_steps(), with_layer) << "nothing to pick, nothing recorded";
    const int layers = r.pic().layer_count();
    ASSERT_NE(r.pic().undo(), 0);
    EXPECT_EQ(r.pic().layer_count(), layers - 1) << "the next undo takes the added layer";
}

TEST(VectorObjects, AnObjectWithoutOutlineIsOnlyPicked)
{
    ObjectRig r;
    c_vec_object* o = r.add_square(false);
    r.tools->vector_fill_down(45, 45, 0);
    EXPECT_EQ(r.current(), o);
    for (c_dpoint p : {c_dpoint(45, 10), c_dpoint(45, 45)}) {
        r.tools->vector_fill_down(static_cast<int>(p.x), static_cast<int>(p.y), 0);
        r.tools->vec_object_insert_point(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    EXPECT_EQ(r.alpha(o, 45, 45), 255);
    EXPECT_EQ(r.alpha(o, 45, 15), 0);
    EXPECT_EQ(o->path, nullptr);
}

TEST(VectorObjects, TheVectorCurveToolEditsWithShiftAndIsTheCurveToolOtherwise)
{
    ObjectRig r;
    r.state.set_vector_mode(CURVE_MODE);
    c_vec_object* o = r.add_square(true);
    r.tools->activate_tool(r.tools->vec_curve_tool);

    // Without a current object shift changes nothing; ctrl does nothing at all.
    r.keys(false, true, false);
    r.tools->vec_curve_tool->press(45, 10, 0);
    EXPECT_EQ(r.outline_items(o), 4);
    r.keys(true, false, false);
    r.tools->vec_curve_tool->press(45, 10, 0);
    EXPECT_EQ(r.curve(), nullptr);

    r.layer()->image->set_current_object(o);
    r.keys(false, true, false);
    r.tools->vec_curve_tool->press(45, 10, 0);
    ASSERT_EQ(r.outline_items(o), 5);
    EXPECT_EQ(r.alpha(o, 45, 45), 255);
    EXPECT_EQ(r.alpha(o, 45, 16), 255);
    EXPECT_EQ(r.curve(), nullptr);

    // Unmodified, it is the curve tool: the press starts a pending curve.
    r.keys(false, false, false);
    r.tools->vec_curve_tool->press(30, 30, 0);
    ASSERT_EQ(r.items(), 1);
    // With a curve pending, shift is the curve tool's insert and the object stays.
    r.tools->vec_curve_tool->press(60, 60, 0);
    r.keys(false, true, false);
    r.tools->vec_curve_tool->press(45, 46, 0);
    EXPECT_EQ(r.items(), 3);
    EXPECT_EQ(r.outline_items(o), 5);
}

} // namespace
