// The rectangle and ellipse tools: a box dragged on the view, drawn by the tool effective at
// the press (the brush strokes the outline at the shape pressure, the shape tool fills, erases,
// selects or deselects, the vector tool makes a half-transparent object), clicks and one-axis
// drags drawing nothing, the square constraint, and the gesture's command and outline pause.
#include "tools/ctools.h"

#include "document/undo.h"
#include "foundation/path_records.h"
#include "raster/layer_storage.h"
#include "raster/pen_points.h"
#include "raster/tiles.h"
#include "tests/tools/shape_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace paint;

namespace {

using qvtest::BRUSH_TOOL;
using qvtest::SegmentRecorder;
using qvtest::segment_record;
using BoxRig = qvtest::ShapeRig;
constexpr int SHAPE_TOOL = 15;
constexpr int VECTOR_TOOL = 16;

TEST(BoxShapes, AClickOrADragAlongOneAxisDrawsNothing)
{
    struct row {
        bool ellipse;
        int x1, y1;
    } rows[] = {{false, 10, 10}, {false, 40, 10}, {false, 10, 40}, {true, 10, 10}, {true, 40, 10}, {true, 10, 40}};
    for (const row& r : rows) {
        BoxRig rig(SHAPE_TOOL);
        rig.state.set_shape_mode(r.ellipse ? 2 : 4);
        const auto before = rig.f.layer_bytes();
        const size_t steps = rig.undo_steps();
        rig.down(r.ellipse, 10, 10);
        EXPECT_TRUE(rig.f.doc.pools.canvas_ants_paused);
        EXPECT_EQ(rig.f.pic().command_id, r.ellipse ? 36005 : 36006);
        rig.drag(r.ellipse, r.x1, r.y1);
        rig.up(r.ellipse, r.x1, r.y1);
        EXPECT_EQ(rig.f.layer_bytes(), before) << r.x1 << "," << r.y1;
        EXPECT_EQ(rig.undo_steps(), steps);
        EXPECT_FALSE(rig.f.doc.pools.canvas_ants_paused);
        EXPECT_EQ(rig.f.pic().command_id, 0);
    }
}

// Each shape mode of the shape tool, with and without the alternate action: the picture's
// layer alpha or selection at the box's centre and at a corner outside the ellipse.
TEST(BoxShapes, ShapeModesFillEraseSelectAndDeselectEachAsOneUndoStep)
{
    enum target { LAYER, SELECTION };
    struct row {
        bool ellipse;
        int mode;
        bool alternate;
        target where;
        int centre; // after the gesture, on a layer or selection first filled with 255 when
                    // the action removes
    } rows[] = {
        {false, 4, false, LAYER, 255},    {false, 4, true, LAYER, 0},     {false, 3, false, SELECTION, 255},
        {false, 3, true, SELECTION, 0},   {true, 2, false, LAYER, 255},   {true, 2, true, LAYER, 0},
        {true, 1, false, SELECTION, 255}, {true, 1, true, SELECTION, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << (r.ellipse ? "ellipse" : "rectangle") << " mode " << r.mode
                                          << (r.alternate ? " alternate" : ""));
        BoxRig rig(SHAPE_TOOL);
        rig.state.set_shape_mode(r.mode);
        if (r.alternate) {
            c_key_data* binding = rig.state.add_key_binding("alt", 0, 0);
            binding->alternate = 1;
            key_state.alt = 1;
            rig.state.update_temporary_tool(0);
            ASSERT_TRUE(rig.state.alternate_action());
            // Something to take away.
            if (r.where == SELECTION)
                rig.f.select(0, 0, 64, 64, 255);
        }
        if (r.alternate && r.where == LAYER) {
            // Fill the layer first, without the alternate action.
            key_state.alt = 0;
            rig.state.update_temporary_tool(0);
            rig.state.set_shape_mode(4);
            rig.gesture(false, 0, 0, 64, 64);
            rig.state.set_shape_mode(r.mode);
            key_state.alt = 1;
            rig.state.update_temporary_tool(0);
            ASSERT_EQ(rig.f.alpha(32, 32), 255);
        }
        const size_t steps = rig.undo_steps();
        rig.gesture(r.ellipse, 12, 12, 52, 52);
        EXPECT_EQ(rig.undo_steps(), steps + 1);
        auto value = [&](int x, int y) {
            return r.where == LAYER ? rig.f.alpha(x, y) : rig.f.selection_bytes()[y * 64 + x];
        };
        EXPECT_EQ(value(32, 32), r.centre);
        const int untouched = r.alternate ? 255 : 0;
        EXPECT_EQ(value(5, 5), untouched) << "outside the box";
        if (r.ellipse)
            EXPECT_EQ(value(13, 13), untouched) << "the box's corner lies outside the ellipse";
        else
            EXPECT_EQ(value(13, 13), r.centre) << "the rectangle's corner";
    }
}

TEST(BoxShapes, ShiftMakesTheBoxSquareOnTheSideOfTheDrag)
{
    BoxRig rig(SHAPE_TOOL);
    rig.state.set_shape_mode(3);
    key_state.shift = 1;
    rig.gesture(false, 20, 40, 50, 30); // (+30, -10) becomes (+10, -10)
    const auto s = rig.f.selection_bytes();
    EXPECT_EQ(s[35 * 64 + 25], 255);
    EXPECT_EQ(s[35 * 64 + 35], 0) << "cut to the shorter side";
    EXPECT_EQ(s[45 * 64 + 25], 0);
}

// The box is square on the screen; in a view turned by 30 degrees it is a square turned on the
// picture: just inside each of its four turned corners is selected, just beyond is not.
TEST(BoxShapes, InARotatedViewTheShiftBoxIsASquareTurnedOnThePicture)
{
    constexpr int N = 100;
    BoxRig rig(SHAPE_TOOL, N, N);
    rig.state.set_shape_mode(3);
    rig.f.doc.pools.canvas_angle = 3.14159265358979323846 / 6;
    key_state.shift = 1;
    rig.gesture(false, 20, 40, 60, 90); // (+40, +50) becomes (+40, +40)
    const auto s = rig.f.selection_bytes();
    const c_dpoint screen[4] = {{20, 40}, {60, 40}, {60, 80}, {20, 80}};
    c_dpoint corner[4];
    for (int i = 0; i < 4; ++i)
        corner[i] = rig.tools->to_canvas(screen[i].x, screen[i].y);
    const double cx = (corner[0].x + corner[2].x) / 2, cy = (corner[0].y + corner[2].y) / 2;
    for (int i = 0; i < 4; ++i) {
        // Three pixels toward the centre and three beyond the corner, along the diagonal.
        const double dx = cx - corner[i].x, dy = cy - corner[i].y, d = std::hypot(dx, dy);
        const int ix = static_cast<int>(corner[i].x + 3 * dx / d), iy = static_cast<int>(corner[i].y + 3 * dy / d);
        const int ox = static_cast<int>(corner[i].x - 3 * dx / d), oy = static_cast<int>(corner[i].y - 3 * dy / d);
        ASSERT_TRUE(ox >= 0 && oy >= 0 && ox < N && oy < N) << i;
        EXPECT_EQ(s[iy * N + ix], 255) << "inside corner " << i;
        EXPECT_EQ(s[oy * N + ox], 0) << "beyond corner " << i;
    }
    EXPECT_EQ(s[static_cast<int>(cy) * N + static_cast<int>(cx)], 255) << "the centre";
}

TEST(BoxShapes, WithGuidesBothCornersLandOnTheNearestCrossings)
{
    BoxRig rig(SHAPE_TOOL);
    rig.state.set_shape_mode(3);
    rig.tools->add_panel_guide(10, 0, 10, 1);
    rig.tools->add_panel_guide(40, 0, 40, 1);
    rig.tools->add_panel_guide(0, 10, 1, 10);
    rig.tools->add_panel_guide(0, 40, 1, 40);
    rig.gesture(false, 2, 3, 63, 58);
    const auto s = rig.f.selection_bytes();
    EXPECT_EQ(s[20 * 64 + 20], 255);
    EXPECT_EQ(s[39 * 64 + 39], 255);
    EXPECT_EQ(s[45 * 64 + 45], 0);
    EXPECT_EQ(s[5 * 64 + 5], 0);
}

TEST(BoxShapes, TheBrushStrokesFourSegmentsAtTheShapePressure)
{
    struct row {
        int setting;
        double pressure;
    } rows[] = {{50, 2048}, {100, 4096}, {1, 40}};
    for (const row& r : rows) {
        for (bool ellipse : {false, true}) {
            BoxRig rig(BRUSH_TOOL);
            SegmentRecorder* recorder = rig.record_segments();
            prm::shape_pressure = r.setting;
            const size_t steps = rig.undo_steps();
            rig.gesture(ellipse, 10, 12, 40, 50);
            EXPECT_EQ(rig.undo_steps(), steps + 1);
            ASSERT_EQ(recorder->segments.size(), 4u) << r.setting;
            for (const segment_record& s : recorder->segments) {
                EXPECT_EQ(s.p0, r.pressure);
                EXPECT_EQ(s.p3, r.pressure);
            }
            if (!ellipse) {
                // From the release corner round by the start corner.
                const double corners[5][2] = {{40, 50}, {40, 12}, {10, 12}, {10, 50}, {40, 50}};
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(recorder->segments[i].x0, corners[i][0]) << i;
                    EXPECT_EQ(recorder->segments[i].y0, corners[i][1]) << i;
                    EXPECT_EQ(recorder->segments[i].x3, corners[i + 1][0]) << i;
                    EXPECT_EQ(recorder->segments[i].y3, corners[i + 1][1]) << i;
                }
            } else {
                EXPECT_EQ(recorder->segments[0].x0, 25);
                EXPECT_EQ(recorder->segments[0].y0, 12) << "from the top centre";
                EXPECT_EQ(recorder->segments[0].x3, 10);
                EXPECT_EQ(recorder->segments[0].y3, 31) << "to the left";
            }
        }
    }
}

TEST(BoxShapes, TheVectorToolMakesAHalfTransparentObjectWithoutOutline)
{
    for (bool ellipse : {false, true}) {
        BoxRig rig(VECTOR_TOOL);
        rig.state.set_vector_mode(ellipse ? 2 : 4);
        rig.gesture(ellipse, 8, 8, 56, 56);
        ptrvector<ImageObject>& objects = rig.f.doc.layer->image->objects;
        ASSERT_EQ(objects.size(), 1) << ellipse;
        auto* object = dynamic_cast<c_vec_object*>(objects.at(0));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->path, nullptr);
        c_tile_reader r(object->tile_at(0, 0));
        ASSERT_NE(r.pixels, nullptr);
        EXPECT_EQ(r.pixel(32, 32)[PIXEL_BYTES - 1], 127);
        EXPECT_EQ(r.pixel(2, 2)[PIXEL_BYTES - 1], 0);
    }
    // Another vector mode makes nothing.
    BoxRig rig(VECTOR_TOOL);
    rig.state.set_vector_mode(2);
    rig.gesture(false, 8, 8, 56, 56);
    EXPECT_EQ(rig.f.doc.layer->image->objects.size(), 0);
}

} // namespace
