// Pen strokes and vector objects on layers: the curve subdivision that rebuilds a stroke from
// its path, bounds, the distance queries and nearest-stroke picking, and the layer operations
// that add, remove, swap and pick vector objects.
#include "foundation/path_records.h"
#include "raster/layer_storage.h"
#include "raster/pen_points.h"
#include "tests/raster/layer_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace paint;

namespace {

struct Pt {
    double x, y, p;
};

std::vector<Pt> points_of(const ptrvector<c_pen_point>& list)
{
    std::vector<Pt> out;
    for (int i = 0; i < list.size(); ++i)
        out.push_back({list.at(i)->x, list.at(i)->y, list.at(i)->pressure});
    return out;
}

c_path_item* item(double x, double y, double pressure, double in_dx = 0, double in_dy = 0, double out_dx = 0,
                  double out_dy = 0)
{
    auto* it = new c_path_item;
    it->anchor = c_dpoint(x, y);
    it->in = c_dpoint(x + in_dx, y + in_dy);
    it->out = c_dpoint(x + out_dx, y + out_dy);
    it->pressure = pressure;
    return it;
}

// The subdivision written out by hand: the start of every piece shorter than 3 pixels on
// both axes, halving by midpoints otherwise.
void reference(std::vector<Pt>& out, c_dpoint a, c_dpoint b, c_dpoint c, c_dpoint d, double p0, double p3)
{
    if (std::fabs(d.y - a.y) < 3 && std::fabs(d.x - a.x) < 3) {
        out.push_back({a.x, a.y, p0});
        return;
    }
    auto mid = [](c_dpoint u, c_dpoint v) { return c_dpoint((u.x + v.x) / 2.0, (u.y + v.y) / 2.0); };
    c_dpoint ab = mid(a, b), bc = mid(b, c), cd = mid(c, d), abc = mid(ab, bc), bcd = mid(bc, cd),
             m = mid(abc, bcd);
    reference(out, a, ab, abc, m, p0, (p0 + p3) / 2);
    reference(out, m, bcd, cd, d, (p0 + p3) / 2, p3);
}

// A raster picture that records the tiles it is asked to invalidate.
class RecordingPic : public PicBase {
public:
    using PicBase::PicBase;
    void invalidate_tile(Layer* layer, int tx, int ty) override { marks.insert({tx, ty}); (void)layer; }
    std::set<std::pair<int, int>> marks;
};

class PenPoints : public ::testing::Test {
protected:
    PenPoints() : pic(&pool, 4 * 64, 2 * 64), list(&pic)
    {
        app.tile_pool = &pool;
        app.sc_tile_pool = &sc_pool;
        layer = list.insert_new_layer(0);
    }

    qvtest::AppSeams app;
    TileMgr pool;
    ScTileMgr sc_pool;
    RecordingPic pic;
    c_layer_list list;
    Layer* layer;
};

TEST(PenPointsStroke, RebuildFollowsTheStoppingRuleInPathOrder)
{
    // A short straight segment: its start and the final anchor, nothing in between.
    {
        c_pen_points s;
        s.path = new vec::Path;
        s.path->items.push_back(item(10, 10, 0.25));
        s.path->items.push_back(item(12.9, 7.1, 0.75));
        s.rebuild();
        const std::vector<Pt> k = points_of(s.key_points);
        ASSERT_EQ(k.size(), 2u);
        EXPECT_EQ(k[0].x, 10);
        EXPECT_EQ(k[0].p, 0.25);
        EXPECT_EQ(k[1].x, 12.9);
        EXPECT_EQ(k[1].p, 0.75);
        EXPECT_EQ(s.points.size(), 2);
    }
    // One item only, and a path that is gone: no points (old points go with a rebuild).
    {
        c_pen_points s;
        s.add_key_point(1, 1, 1, 5);
        s.path = new vec::Path;
        s.path->items.push_back(item(0, 0, 1));
        s.rebuild();
        EXPECT_EQ(s.key_points.size(), 0);
        EXPECT_EQ(s.points.size(), 0);
        c_pen_points bare;
        bare.add_key_point(1, 1, 1, 5);
        bare.rebuild();
        EXPECT_EQ(bare.key_points.size(), 1);
    }
    // Two curved segments against the rule written out: every piece start once, in order,
    // then the final anchor once; time 0 throughout.
    c_pen_points s;
    s.path = new vec::Path;
    s.path->items.push_back(item(0, 0, 0.0, 0, 0, 40, -30));
    s.path->items.push_back(item(100, 20, 1.0, -20, 40, 20, -40));
    s.path->items.push_back(item(130, 90, 0.5, -10, -30));
    s.rebuild();
    std::vector<Pt> want;
    const auto& it = s.path->items;
    for (int i = 0; i + 1 < it.size(); ++i)
        reference(want, it.at(i)->anchor, it.at(i)->out, it.at(i + 1)->in, it.at(i + 1)->anchor, it.at(i)->pressure,
                  it.at(i + 1)->pressure);
    want.push_back({130, 90, 0.5});
    const std::vector<Pt> got = points_of(s.key_points);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
        EXPECT_EQ(got[i].p, want[i].p) << i;
        EXPECT_EQ(s.key_points.at(static_cast<int>(i))->time, 0);
    }
    EXPECT_EQ(points_of(s.points).size(), got.size());
    for (size_t i = 1; i < got.size(); ++i) {
        EXPECT_LT(std::fabs(got[i].x - got[i - 1].x), 3);
        EXPECT_LT(std::fabs(got[i].y - got[i - 1].y), 3);
    }
}

TEST(PenPointsStroke, BoundsWidenWithoutReset)
{
    c_pen_points s;
    s.update_bounds();
    EXPECT_EQ(s.min_x, 1e12);
    EXPECT_EQ(s.min_y, 1e10);
    EXPECT_EQ(s.max_x, -1e7);
    s.add_key_point(5, -2, 1, 0);
    s.add_point(-3, 8, 1, 0);
    s.update_bounds();
    EXPECT_EQ(s.min_x, -3);
    EXPECT_EQ(s.min_y, -2);
    EXPECT_EQ(s.max_x, 5);
    EXPECT_EQ(s.max_y, 8);
    // Bounds stay when the points shrink: they are only widened.
    delete_all(s.points);
    s.add_point(0, 0, 1, 0);
    s.update_bounds();
    EXPECT_EQ(s.min_x, -3);
    EXPECT_EQ(s.max_y, 8);
}

TEST(PenPointsStroke, DistancesAndTheirSentinels)
{
    c_pen_points empty, a, b;
    EXPECT_EQ(c_pen_points::distance_to(&empty, c_dpoint(0, 0)), 10000000.0);
    a.add_key_point(0, 0, 1, 0);
    a.add_point(10, 0, 1, 0); // dense only
    EXPECT_EQ(c_pen_points::distance_to(&a, c_dpoint(10, 4)), 4.0);
    EXPECT_EQ(c_pen_points::distance_between(nullptr, &a), -1);
    EXPECT_EQ(c_pen_points::distance_between(&a, nullptr), -1);
    EXPECT_EQ(c_pen_points::distance_between(&a, &empty), 1e11);
    b.add_key_point(13, 4, 1, 0);
    b.add_key_point(0, 5, 1, 0);
    EXPECT_EQ(c_pen_points::distance_between(&a, &b), 5.0);
}

TEST(PenPointsStroke, OwnedBrushGoesBackThroughTheLibraryOnce)
{
    qvtest::AppSeams app;
    auto* brush = reinterpret_cast<c_brush*>(&app); // a token: nothing is freed
    {
        c_pen_points s;
        s.brush = brush;
        s.path = new vec::Path;
    }
    ASSERT_EQ(app.deleted_brushes.size(), 1u);
    EXPECT_EQ(app.deleted_brushes[0], brush);
}

TEST_F(PenPoints, NearestStrokeSkipsNullsAndPrefersTheEarlier)
{
    EXPECT_EQ(Layer::nearest_stroke(layer, c_dpoint(0, 0)), nullptr);
    EXPECT_EQ(Layer::nearest_stroke(nullptr, c_dpoint(0, 0)), nullptr);
    auto* far = new c_pen_points;
    far->add_key_point(100, 0, 1, 0);
    auto* tie1 = new c_pen_points;
    tie1->add_key_point(0, 10, 1, 0);
    auto* tie2 = new c_pen_points;
    tie2->add_key_point(10, 0, 1, 0);
    Layer::add_vector_stroke(layer, far);
    layer->strokes.push_back(nullptr);
    Layer::add_vector_stroke(layer, tie1);
    Layer::add_vector_stroke(layer, tie2);
    EXPECT_EQ(Layer::nearest_stroke(layer, c_dpoint(0, 0)), tie1);
    EXPECT_TRUE(Layer::contains_stroke(layer, tie2));
    EXPECT_FALSE(Layer::contains_stroke(nullptr, tie2));
    Layer::remove_vector_stroke(layer, tie1);
    EXPECT_FALSE(Layer::contains_stroke(layer, tie1));
    EXPECT_EQ(Layer::nearest_stroke(layer, c_dpoint(0, 0)), tie2);
    delete tie1;
}

TEST_F(PenPoints, NewVecObjectTakesThePaintedPixels)
{
    qvtest::put_grid_pixel(layer->image->raster, 70, 5, 1, 2, 3, 200);
    Tiles* painted = layer->image->raster;
    c_vec_object* object = layer->new_vec_object();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->tiles, painted);
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->y, 0);
    EXPECT_NE(layer->image->raster, painted);
    EXPECT_EQ(layer->image->raster->tile_array(), nullptr);
    EXPECT_EQ(layer->image->current_object, object);
    EXPECT_TRUE(layer->has_objects());
    EXPECT_EQ(pic.marks, (std::set<std::pair<int, int>>{{1, 0}}));
    unsigned char px[4];
    image_object_pixel(object, px, 70, 5);
    EXPECT_EQ(px[3], 200);
}

TEST_F(PenPoints, RemoveSwapAndPickObjects)
{
    auto* low = new c_vec_object(&pic);
    auto* high = new c_vec_object(&pic);
    qvtest::put_grid_pixel(low->tiles, 10, 10, 0, 0, 0, 255);
    qvtest::put_grid_pixel(low->tiles, 200, 100, 0, 0, 0, 255);
    qvtest::put_grid_pixel(high->tiles, 200, 100, 0, 0, 0, 255);
    high->x = 64;
    layer->add_vec_object(low);
    layer->add_vec_object(high);
    EXPECT_EQ(layer->image->current_object, high);

    // Only the lower object is opaque at (10, 10); nothing at (150, 10).
    layer->image->pick_vec_object(10, 10);
    EXPECT_EQ(layer->image->current_object, low);
    layer->image->pick_vec_object(150, 10);
    EXPECT_EQ(layer->image->current_object, low);
    // Both at (200, 100)? high sits 64 to the right: its pixel is at (264, 100), off the picture.
    layer->image->pick_vec_object(264, 100);
    EXPECT_EQ(layer->image->current_object, high);

    pic.marks.clear();
    SubPath* low_path = new SubPath;
    low->path = low_path;
    Tiles* low_tiles = low->tiles;
    layer->swap_vec_objects(low, high);
    EXPECT_EQ(high->tiles, low_tiles);
    EXPECT_EQ(high->path, low_path);
    EXPECT_EQ(low->x, 64);
    EXPECT_EQ(high->x, 0);
    EXPECT_TRUE(pic.marks.count({0, 0}));
    EXPECT_TRUE(pic.marks.count({3, 1}));

    // Removing hands the object back; the layer no longer points at it as its current one
    // (the owner may delete it), another current object stays.
    pic.marks.clear();
    layer->image->set_current_object(low);
    layer->remove_object(high);
    EXPECT_EQ(layer->image->current_object, low);
    layer->add_vec_object(high);
    layer->remove_object(high);
    EXPECT_EQ(layer->image->objects.size(), 1);
    EXPECT_EQ(layer->image->current_object, nullptr);
    EXPECT_TRUE(pic.marks.count({0, 0}));
    layer->remove_vec_object(high); // not in the list any more: nothing
    delete high;
}

} // namespace
