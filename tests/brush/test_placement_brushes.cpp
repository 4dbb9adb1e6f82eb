// The plain, hatching, flat, ring and seek brush types: where their dabs go, what carries over
// between paint operations and pictures, the layer pixels they leave, and that a stroke of each
// is one undo step with the same bytes on one processor and on all.
#include "brush/brush_params_read.h"
#include "brush/bt_t.h"
#include "document/paper.h"
#include "document/picture.h"
#include "tests/brush/logged_type_util.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace paint;
using qvtest::alpha_at;
using qvtest::Dab;
using qvtest::DabRig;
using qvtest::LoggedRig;
using qvtest::Pen;

namespace {

// A second picture over the rig's pools, with one current layer.
struct OtherPicture {
    explicit OtherPicture(DabRig& rig) : pic(&rig.doc.pools.tiles, 256, 256)
    {
        layer = pic.new_layer(0);
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.clear_undo();
    }
    Pic pic;
    Layer* layer;
};

// One operation on the picture placing dabs at the points through the type's placement step
// (as the walkers would), radius r.
template <class T>
void place_dabs(LoggedRig<T>& rig, Pic& pic, std::initializer_list<std::pair<double, double>> points, double r)
{
    rig.engine->begin_paint(&pic, nullptr, 2);
    for (const auto& p : points)
        rig.type->place_dab(pic.get_paper(), p.first, p.second, r, color16(Rgb(200, 100, 50)));
    rig.engine->end_paint();
}

// Opens an operation on the rig's picture whose working-canvas cells (u, v) of the top left
// 128 x 128 pixels hold the alpha alpha(u, v).
template <class T>
void begin_with_canvas_alpha(LoggedRig<T>& rig, int (*alpha)(int u, int v))
{
    Pic& pic = rig.doc.pic;
    rig.engine->begin_paint(&pic, nullptr, 2);
    pic.commit_area(0, 0, 128, 128);
    be_bitmap* canvas = pic.get_paper()->bitmap;
    for (int v = 0; v < 128; ++v)
        for (int u = 0; u < 128; ++u)
            canvas->pixel(u, v)[PAPER_ALPHA] = static_cast<std::uint16_t>(alpha(u, v));
}

} // namespace

// ---- t2: plain dabs -------------------------------------------------------------------------------

TEST(PlainDabs, NotRegisteredAndPlacedWithoutLatticeOrSinglePixelRule)
{
    DabRig rig;
    EXPECT_EQ(rig.engine->find_brush_type(BRUSH_TYPE_T2), nullptr);
    // A brush naming 202 paints nothing.
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_T2;
    const auto before = qvtest::layer_bytes(rig.doc.pic, rig.doc.layer);
    rig.stroke({{20, 20}, {200, 20}});
    EXPECT_TRUE(qvtest::layer_bytes(rig.doc.pic, rig.doc.layer) == before);

    // Built directly: a lattice of pitch 10 and dabs below half a pixel without antialiasing
    // leave every dab where it was placed.
    LoggedRig<c_bt_t2> t2;
    t2.brush.param_slots[BP_LATTICE].d = 20;
    t2.brush.param_slots[BP_LATTICE_SNAP].d = 1;
    t2.brush.antialias = 0;
    t2.type->paint = false;
    place_dabs(t2, t2.doc.pic, {{13.3, 17.6}, {14.1, 17.6}, {15.2, 18.4}}, 0.4);
    ASSERT_EQ(t2.type->dabs.size(), 3u);
    EXPECT_DOUBLE_EQ(t2.type->dabs[0].x, 13.3);
    EXPECT_DOUBLE_EQ(t2.type->dabs[1].x, 14.1);
    EXPECT_DOUBLE_EQ(t2.type->dabs[2].y, 18.4);
}

// ---- t3: hatching ----------------------------------------------------------------------------------

TEST(HatchingBrush, RepeatsEveryDabSixTimesBesideTheStrokeAtTheRelease)
{
    LoggedRig<c_bt_t3> rig;
    rig.brush.size = 10;
    rig.brush.pressure_flags = PRESSURE_OPACITY_BIT;
    BrushEngine& e = *rig.engine;
    e.begin_paint(&rig.doc.pic, nullptr, 2);
    e.stroke_begin(0, 0, 1000, 1);
    e.stroke_point(50, 0, 3000, 2);
    e.stroke_point(100, 0, 4096, 3);
    e.stroke_end(100, 0, 4096, 4);
    const std::vector<Dab> drawn = rig.type->dabs;
    const std::size_t n = drawn.size();
    ASSERT_GT(n, 10u);
    EXPECT_NE(drawn.front().opacity, drawn.back().opacity) << "the pressure drives the opacity";
    EXPECT_EQ(rig.type->points.size(), n) << "nothing is repeated before the release";
    e.end_paint();

    const std::vector<Dab>& all = rig.type->dabs;
    ASSERT_EQ(all.size(), 7 * n);
    const int order[6] = {-3, -2, -1, 1, 2, 3};
    for (int j = 0; j < 6; ++j)
        for (std::size_t k = 0; k < n; ++k) {
            const Dab& d = all[n * (1 + j) + k];
            EXPECT_NEAR(d.x, drawn[k].x, 1e-9) << j << " " << k;
            EXPECT_NEAR(d.y, drawn[k].y + 7 * order[j], 1e-9) << j << " " << k;
            EXPECT_EQ(d.r, drawn[k].r);
            EXPECT_EQ(d.opacity, drawn[k].opacity) << j << " " << k;
        }
    EXPECT_TRUE(rig.type->points.empty());
}

TEST(HatchingBrush, TheBandOnTheLayerReachesThreeRepeatsOnEachSide)
{
    LoggedRig<c_bt_t3> rig;
    rig.brush.size = 10;
    rig.stroke({{40, 100}, {200, 100}});
    for (int dy : {-24, -21, -14, -7, 0, 7, 14, 21, 24})
        EXPECT_GT(alpha_at(rig.doc.layer, 120, 100 + dy), 0) << dy;
    for (int dy : {-30, 30})
        EXPECT_EQ(alpha_at(rig.doc.layer, 120, 100 + dy), 0) << dy;
}

TEST(HatchingBrush, AClickDrawsOnlyItsDabAndIsRepeatedAfterTheNextOperation)
{
    LoggedRig<c_bt_t3> rig;
    rig.brush.size = 10;
    place_dabs(rig, rig.doc.pic, {{60, 40}}, 5);
    ASSERT_EQ(rig.type->dabs.size(), 1u);
    ASSERT_EQ(rig.type->points.size(), 1u) << "the click's point stays";

    // The next operation: its dabs and the click's are repeated across the line from the
    // click to the operation's last dab.
    rig.type->clear();
    rig.stroke({{150, 40}, {150, 200}});
    const std::size_t n = rig.type->pens.size();
    ASSERT_GT(n, 10u);
    ASSERT_EQ(rig.type->dabs.size(), 7 * n + 6);
    const Dab& last = rig.type->dabs[n - 1];
    const double a = std::atan2(last.y - 40, last.x - 60) + M_PI / 2;
    const Dab& first_repeat = rig.type->dabs[n];
    EXPECT_NEAR(first_repeat.x, 60 - 21 * std::cos(a), 1e-9) << "i = -3 of the click's point comes first";
    EXPECT_NEAR(first_repeat.y, 40 - 21 * std::sin(a), 1e-9);
    EXPECT_TRUE(rig.type->points.empty());
}

TEST(HatchingBrush, AClickLeftOnOnePictureIsNotDrawnOnAnother)
{
    LoggedRig<c_bt_t3> rig;
    rig.brush.size = 10;
    OtherPicture other(rig);
    place_dabs(rig, rig.doc.pic, {{60, 40}}, 5);
    rig.type->clear();
    rig.engine->begin_paint(&other.pic, nullptr, 2);
    rig.engine->end_paint();
    EXPECT_TRUE(rig.type->points.empty()) << "the other picture's operation dropped the point";
    EXPECT_TRUE(rig.type->dabs.empty());
    rig.engine->begin_paint(&other.pic, nullptr, 2);
    rig.engine->stroke_begin(150, 40, 4096, 1);
    rig.engine->stroke_point(150, 200, 4096, 2);
    rig.engine->end_paint();
    EXPECT_EQ(rig.type->dabs.size(), 7 * rig.type->pens.size()) << "no point of the first picture";

    // On the same picture the click's point stays for the next operation.
    place_dabs(rig, rig.doc.pic, {{60, 40}}, 5);
    rig.type->clear();
    rig.engine->begin_paint(&rig.doc.pic, nullptr, 2);
    rig.engine->end_paint();
    EXPECT_EQ(rig.type->points.size(), 1u);
}

TEST(HatchingBrush, AClicksRepeatsGoOnTheNewCanvasAfterACanvasSizeChange)
{
    // The canvas size change replaces the working canvas the click was drawn on.
    LoggedRig<c_bt_t3> rig;
    rig.brush.size = 10;
    place_dabs(rig, rig.doc.pic, {{60, 40}}, 5);
    ASSERT_TRUE(rig.doc.pic.resize_canvas(0, 0, 64, 64));
    rig.type->clear();
    rig.stroke({{150, 100}, {150, 250}});
    const std::size_t n = rig.type->pens.size();
    ASSERT_EQ(rig.type->dabs.size(), 7 * n + 6);
    const Dab& last = rig.type->dabs[n - 1];
    const double a = std::atan2(last.y - 40, last.x - 60) + M_PI / 2;
    for (int i : {-3, 3}) {
        const int x = static_cast<int>(std::lround(60 + 7 * i * std::cos(a)));
        const int y = static_cast<int>(std::lround(40 + 7 * i * std::sin(a)));
        EXPECT_GT(alpha_at(rig.doc.layer, x, y), 0) << i;
    }
}

TEST(PaintedPicture, ATakenPictureIsToldByItsObjectAndItsRegistryIndex)
{
    DabRig rig;
    OtherPicture other(rig);
    c_painted_picture painted;
    EXPECT_TRUE(painted.is(nullptr));
    painted.take(&rig.doc.pic);
    EXPECT_TRUE(painted.is(&rig.doc.pic));
    EXPECT_FALSE(painted.is(&other.pic));
    // A picture made where a closed one stood has another registry index.
    rig.doc.pic.registry_index += 5;
    EXPECT_FALSE(painted.is(&rig.doc.pic));
    rig.doc.pic.registry_index -= 5;
}

// ---- t4: the flat brush -----------------------------------------------------------------------------

TEST(FlatBrush, ARowOfThirteenDabsAcrossTheTravelOutAndBack)
{
    LoggedRig<c_bt_t4> rig;
    rig.stroke({{40, 100}, {200, 100}});
    const auto& pens = rig.type->pens;
    ASSERT_GT(pens.size(), 10u);
    EXPECT_TRUE(rig.type->of(0).empty()) << "the operation's first dab draws nothing";
    for (std::size_t i = 1; i < pens.size(); ++i) {
        const std::vector<Dab> dabs = rig.type->of(i);
        ASSERT_EQ(dabs.size(), 26u) << i;
        const double r = pens[i].r;
        for (int j = 0; j < 26; ++j) {
            const int k = j < 13 ? j - 6 : 19 - j;
            EXPECT_NEAR(dabs[static_cast<std::size_t>(j)].x, pens[i].x, 1e-9);
            // Moving along +x the row runs down the y axis: 0.4 r k toward -y.
            EXPECT_NEAR(dabs[static_cast<std::size_t>(j)].y, pens[i].y - 0.4 * r * k, 1e-9) << i << " " << j;
            EXPECT_EQ(dabs[static_cast<std::size_t>(j)].r, r);
        }
    }
    // The band spans 2.4 r plus the dab's radius on each side.
    for (int dy : {-12, 0, 12})
        EXPECT_GT(alpha_at(rig.doc.layer, 120, 100 + dy), 0) << dy;
    for (int dy : {-16, 16})
        EXPECT_EQ(alpha_at(rig.doc.layer, 120, 100 + dy), 0) << dy;

    // The next operation skips its first dab again; a dab where the pen has not moved draws
    // nothing.
    rig.type->clear();
    place_dabs(rig, rig.doc.pic, {{30, 30}, {30, 30}, {30, 40}}, 4);
    EXPECT_TRUE(rig.type->of(0).empty());
    EXPECT_TRUE(rig.type->of(1).empty());
    EXPECT_EQ(rig.type->of(2).size(), 26u);
}

// ---- t5: the ring -----------------------------------------------------------------------------------

TEST(RingBrush, ThirteenDabsOfTheSizeOnACircleOfTheSize)
{
    LoggedRig<c_bt_t5> rig;
    rig.type->paint = false;
    rig.stroke({{40, 100}, {200, 100}});
    const auto& pens = rig.type->pens;
    ASSERT_GT(pens.size(), 10u);
    EXPECT_TRUE(rig.type->of(0).empty());
    for (std::size_t i = 1; i < pens.size(); ++i) {
        const std::vector<Dab> dabs = rig.type->of(i);
        ASSERT_EQ(dabs.size(), 13u) << i;
        for (int k = 0; k < 13; ++k) {
            const Dab& d = dabs[static_cast<std::size_t>(k)];
            EXPECT_EQ(d.r, 8);
            EXPECT_NEAR(std::hypot(d.x - pens[i].x, d.y - pens[i].y), 8, 1e-9);
            // From the second drawn ring on: starting toward the last dab (-x), a twelfth of a
            // turn a dab. (The skipped first dab does not mark the pen for the ring.)
            if (i < 2)
                continue;
            const double t = M_PI + k * M_PI / 6;
            EXPECT_NEAR(d.x, pens[i].x + 8 * std::cos(t), 1e-9) << i << " " << k;
            EXPECT_NEAR(d.y, pens[i].y + 8 * std::sin(t), 1e-9) << i << " " << k;
        }
        EXPECT_NEAR(dabs.front().x, dabs.back().x, 1e-9);
        EXPECT_NEAR(dabs.front().y, dabs.back().y, 1e-9);
    }
}

TEST(RingBrush, OneRingOnTheLayer)
{
    LoggedRig<c_bt_t5> rig;
    place_dabs(rig, rig.doc.pic, {{100, 100}, {130, 100}}, 4);
    EXPECT_EQ(rig.type->dabs.size(), 13u);
    for (const auto& p : std::vector<std::pair<int, int>>{{138, 100}, {122, 100}, {130, 108}, {130, 92}})
        EXPECT_GT(alpha_at(rig.doc.layer, p.first, p.second), 0) << p.first << " " << p.second;
    for (const auto& p : std::vector<std::pair<int, int>>{{148, 100}, {112, 100}, {130, 118}, {100, 100}})
        EXPECT_EQ(alpha_at(rig.doc.layer, p.first, p.second), 0) << p.first << " " << p.second;
}

// ---- t6: seek ----------------------------------------------------------------------------------------

TEST(SeekBrush, OnAnEmptyLayerEveryDabLandsOnItsPointsCell)
{
    LoggedRig<c_bt_t6> rig;
    rig.stroke({{40.5, 100.25}, {200.5, 140.75}});
    const auto& pens = rig.type->pens;
    ASSERT_GT(pens.size(), 10u);
    ASSERT_EQ(rig.type->dabs.size(), pens.size());
    for (std::size_t i = 0; i < pens.size(); ++i) {
        const Dab& d = rig.type->dabs[i];
        EXPECT_EQ(d.x, std::trunc(pens[i].x)) << i;
        EXPECT_EQ(d.y, std::trunc(pens[i].y)) << i;
        EXPECT_EQ(d.r, 0) << "(2 x 4) / 10";
    }
    // A radius of 0 paints one pixel's dab.
    EXPECT_GT(alpha_at(rig.doc.layer, static_cast<int>(pens[3].x), static_cast<int>(pens[3].y)), 0);
}

TEST(SeekBrush, BesideAPaintedAreaTheDabMovesToTheEmptiestNearCell)
{
    constexpr int FULL = 65280;
    struct Case {
        const char* name;
        double r;
        // Alpha of the cell (u, v) around the point (50, 50).
        int (*alpha)(int u, int v);
        int x, y;
    } cases[] = {
        {"painted under the point", 4, [](int u, int v) { return u == 50 && v == 50 ? FULL : 0; }, 50, 49},
        {"painted right half", 4, [](int u, int) { return u >= 50 ? FULL : 0; }, 49, 50},
        {"a hole within the radius", 4, [](int u, int v) { return u == 47 && v == 52 ? 0 : FULL; }, 47, 52},
        {"a hole beyond the radius", 4, [](int u, int v) { return u == 53 && v == 53 ? 0 : FULL; }, 50, 50},
        {"grid of step 2 misses the point", 25, [](int, int) { return 0; }, 49, 49},
        {"a lighter cell farther off", 12, [](int u, int v) { return u == 58 && v == 50 ? 10 : 100; }, 58, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedRig<c_bt_t6> rig;
        rig.brush.size = 2 * c.r;
        Pic& pic = rig.doc.pic;
        begin_with_canvas_alpha(rig, c.alpha);
        const c_dpoint at = rig.type->nearest_emptiest(pic.get_paper(), 50, 50, c.r);
        rig.type->place_dab(pic.get_paper(), 50, 50, c.r, color16(Rgb(0, 0, 0)));
        rig.engine->end_paint();
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
        ASSERT_EQ(rig.type->dabs.size(), 1u);
        EXPECT_EQ(rig.type->dabs[0].x, c.x);
        EXPECT_EQ(rig.type->dabs[0].r, (static_cast<int>(c.r) * 2) / 10);
    }
}

TEST(SeekBrush, CellsOutsideThePictureAreNotScored)
{
    LoggedRig<c_bt_t6> rig;
    Pic& pic = rig.doc.pic;
    begin_with_canvas_alpha(rig, [](int, int) { return 65280; });
    const long long before = rig.type->cells_scored;
    const c_dpoint at = rig.type->nearest_emptiest(pic.get_paper(), 1, 1, 4);
    rig.engine->end_paint();
    EXPECT_EQ(rig.type->cells_scored - before, 5 * 5) << "u and v from 0 to 4";
    EXPECT_EQ(at.x, 1);
    EXPECT_EQ(at.y, 1);
}

// ---- Every type ---------------------------------------------------------------------------------------

TEST(PlacementBrushes, AStrokeIsOneUndoStepWithTheSameBytesOnOneProcessorAndAll)
{
    qvtest::Processors processors;
    for (int id : {BRUSH_TYPE_T3, BRUSH_TYPE_T4, BRUSH_TYPE_T5, BRUSH_TYPE_T6}) {
        SCOPED_TRACE(id);
        processors.use(1);
        const auto one = qvtest::stroke_bytes(id);
        processors.use(0);
        EXPECT_TRUE(qvtest::stroke_bytes(id) == one);
    }
}
