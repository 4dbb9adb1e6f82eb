// The sketch and sketch-line brush types: which earlier points a new point is joined to (the
// distance, the 15-bit draw, the painted cell), what they remember across operations, layers
// and pictures, the lines they leave on the layer, and one undo step on one processor and all.
#include "brush/bt_st.h"
#include "brush/rand15.h"
#include "document/paper.h"
#include "document/picture.h"
#include "tests/brush/logged_type_util.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace paint;
using qvtest::alpha_at;
using qvtest::DabRig;

namespace {

constexpr int SKETCH_ID = 9002;

// The type T with the ends of every join it draws (the straight pieces with times 0).
template <class T>
class JoinLog : public T {
public:
    JoinLog() { this->type_id = SKETCH_ID; }
    bool straight_segment(double x0, double y0, double p0, double x1, double y1, double p1, double t0,
                          double t1) override
    {
        if (t0 == 0 && t1 == 0 && (x0 != x1 || y0 != y1))
            joins.push_back({x1, y1});
        return T::straight_segment(x0, y0, p0, x1, y1, p1, t0, t1);
    }
    std::vector<std::pair<double, double>> joins;
};

// The rig with the logged type T current: size 2, spacing one radius, bt1 `reach`, bt2 `chance`.
template <class T>
struct SketchRig : DabRig {
    SketchRig(double reach, double chance) : DabRig(256, 256)
    {
        type = new JoinLog<T>;
        engine->add_brush_type(type);
        brush.param_slots[BP_BRUSH_TYPE].i = SKETCH_ID;
        brush.param_slots[BP_SPACING].d = 128;
        brush.param_slots[BP_TYPE_VALUE_1].d = reach;
        brush.param_slots[BP_TYPE_VALUE_2].d = chance;
        brush.size = 2;
        mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        brush.set_tip_bitmap_by_name("円", "/", false);
    }
    // Marks the working-canvas cell painted (alpha 300, just above the limit) inside the open
    // operation.
    void paint_cell(int x, int y)
    {
        doc.pic.commit_area(x, y, 1, 1);
        doc.pic.get_paper()->bitmap->pixel(x, y)[PAPER_ALPHA] = 300;
    }
    JoinLog<T>* type;
};

using Joins = std::vector<std::pair<double, double>>;

} // namespace

// ---- The joining rule ------------------------------------------------------------------------------

TEST(SketchBrush, JoinsNearPointsOnPaintedCellsOrOutsideThePicture)
{
    // bt2 256: f / 10 = 25.6 is above every draw for up to 25 near points.
    struct Case {
        const char* name;
        bool painted_only;
        Joins joined;
    } cases[] = {
        {"sketch", true, {{10, 80}, {-20, 100}}},
        {"sketch line", false, {{10, 80}, {10, 120}, {-20, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SketchRig<c_bt_ST> rig(50, 256);
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        rig.paint_cell(10, 80);
        // Painted, unpainted inside the picture, outside the picture, painted but too far.
        rig.paint_cell(10, 150);
        rig.type->sketch_points.points = {{10, 80, 4096}, {10, 120, 4096}, {-20, 100, 4096}, {10, 150, 4096}};
        sketch_point(*rig.type, rig.type->sketch_points, 10, 100, 4096, c.painted_only);
        rig.engine->end_paint();
        EXPECT_EQ(rig.type->joins, c.joined);
        EXPECT_EQ(rig.type->sketch_points.points.size(), 5u);
    }
}

TEST(SketchBrush, TheReachIsBt1ScaledByThePressureAndBt2TheChance)
{
    // A painted point d above the new one, bt1 50.
    struct Case {
        double d, pressure, chance;
        bool joined;
    } cases[] = {{24, 2048, 256, true}, {26, 2048, 256, false}, {26, 4096, 256, true},
                 {49, 4096, 256, true},  {50, 4096, 256, false}, {24, 4096, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        SCOPED_TRACE(c.pressure);
        SketchRig<c_bt_ST> rig(50, c.chance);
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        rig.paint_cell(100, static_cast<int>(100 - c.d));
        rig.type->sketch_points.points = {{100, 100 - c.d, 4096}};
        sketch_point(*rig.type, rig.type->sketch_points, 100, 100, c.pressure, true);
        rig.engine->end_paint();
        const Joins want = c.joined ? Joins{{100, 100 - c.d}} : Joins{};
        EXPECT_EQ(rig.type->joins, want);
    }
}

TEST(SketchBrush, EveryStoredPointDrawsOnceFromTheSeededGenerator)
{
    // bt1 50, bt2 10: with two earlier points near, each is joined when 2 x draw / 32767 < 1;
    // the draws go one a stored point, in list order, the new point's last.
    int both = 0, none = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SketchRig<c_bt_ST> rig(50, 10);
        rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
        rig.paint_cell(100, 90);
        rig.paint_cell(100, 110);
        rig.type->sketch_points.points = {{100, 90, 4096}, {100, 110, 4096}};
        std::srand(seed);
        const int d0 = rand15(), d1 = rand15();
        rand15();
        const int next = rand15();
        std::srand(seed);
        sketch_point(*rig.type, rig.type->sketch_points, 100, 100, 4096, true);
        rig.engine->end_paint();
        Joins want;
        if (2.0 * d0 / 32767 < 1)
            want.push_back({100, 90});
        if (2.0 * d1 / 32767 < 1)
            want.push_back({100, 110});
        EXPECT_EQ(rig.type->joins, want) << seed;
        EXPECT_EQ(rand15(), next) << "three draws, the new point's included";
        both += want.size() == 2;
        none += want.empty();
    }
    EXPECT_GT(both, 0);
    EXPECT_GT(none, 0);
}

// ---- Memory ----------------------------------------------------------------------------------------

TEST(SketchBrush, PointsStayAcrossOperationsUntilALayerIsClearedOrAnotherPictureIsPainted)
{
    SketchRig<c_bt_ST> rig(50, 256);
    rig.stroke({{20, 20}, {60, 20}, {100, 20}});
    ASSERT_EQ(rig.type->sketch_points.points.size(), 2u) << "the stroke's points after its first";
    rig.stroke({{20, 60}, {60, 60}});
    EXPECT_EQ(rig.type->sketch_points.points.size(), 3u);
    EXPECT_EQ(rig.type->sketch_points.layer, nullptr);

    // Any layer.
    rig.type->layer_cleared(nullptr);
    EXPECT_TRUE(rig.type->sketch_points.points.empty());

    rig.stroke({{20, 20}, {60, 20}});
    Pic other(&rig.doc.pools.tiles, 256, 256);
    other.set_current_layer(other.new_layer(0));
    other.rebuild_layer_tree();
    other.clear_undo();
    rig.engine->begin_paint(&other, nullptr, 2);
    EXPECT_TRUE(rig.type->sketch_points.points.empty()) << "points of another picture";
    rig.engine->end_paint();
}

TEST(SketchLineBrush, JoinsWithinOneOperationOnly)
{
    SketchRig<c_bt_ST_line> rig(200, 256);
    rig.stroke({{20, 20}, {120, 20}, {120, 120}});
    EXPECT_EQ(rig.type->line_points.points.size(), 2u);
    // (120, 120) is joined to (120, 20), its own piece's start.
    EXPECT_EQ(rig.type->joins, (Joins{{120, 20}}));
    rig.type->joins.clear();
    rig.stroke({{20, 200}, {30, 200}});
    EXPECT_EQ(rig.type->line_points.points.size(), 1u) << "forgotten at the operation's begin";
    EXPECT_TRUE(rig.type->joins.empty());
}

// ---- On the layer ----------------------------------------------------------------------------------

TEST(SketchLineBrush, AJoinIsALineOnTheLayer)
{
    // The pieces run along the top and down the right side; the join of (60, 140) to
    // (150, 50) is the diagonal between them.
    SketchRig<c_bt_ST_line> rig(200, 256);
    rig.stroke({{50, 50}, {150, 50}, {150, 150}, {60, 140}});
    EXPECT_EQ(rig.type->joins, (Joins{{150, 50}, {150, 50}, {150, 150}}));
    for (int t : {20, 45, 70})
        EXPECT_GT(alpha_at(rig.doc.layer, 60 + t, 140 - t), 0) << t;
    EXPECT_EQ(alpha_at(rig.doc.layer, 100, 80), 0);
}

TEST(SketchBrushes, AStrokeIsOneUndoStepWithTheSameBytesOnOneProcessorAndAll)
{
    qvtest::Processors processors;
    for (int id : {BRUSH_TYPE_ST, BRUSH_TYPE_ST_LINE}) {
        SCOPED_TRACE(id);
        auto setup = [](c_brush& brush) {
            brush.param_slots[BP_TYPE_VALUE_1].d = 80;
            brush.param_slots[BP_TYPE_VALUE_2].d = 10;
            brush.size = 4;
        };
        processors.use(1);
        const auto one = qvtest::stroke_bytes(id, setup);
        processors.use(0);
        EXPECT_TRUE(qvtest::stroke_bytes(id, setup) == one);
    }
}
