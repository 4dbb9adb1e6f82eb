// Joining two strokes: the pressure ramps flattened at the seam, the merging of points that
// fall alongside the buffer, and the smoothing with its seam weights.
#include "geometry/stroke_join.h"
#include "raster/pen_points.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using paint::c_points;

namespace {

struct key {
    double x, y, pressure;
};

std::unique_ptr<paint::c_pen_points> stroke(const std::vector<key>& keys)
{
    std::unique_ptr<paint::c_pen_points> s(new paint::c_pen_points);
    for (size_t k = 0; k < keys.size(); ++k)
        s->add_key_point(keys[k].x, keys[k].y, keys[k].pressure, 10.0 * k);
    return s;
}

std::vector<double> pressures(const c_points& b)
{
    std::vector<double> out;
    for (int k = 0; k < b.size(); ++k)
        out.push_back(b.at(k)->pressure);
    return out;
}

} // namespace

// Points far apart along a line: no merging, so the buffer shows the ramp rules alone.
TEST(StrokeJoin, RampsAreFlattenedWhereAsked)
{
    const struct {
        const char* name;
        std::vector<double> in;
        bool keep_start, keep_end;
        std::vector<double> out;
    } cases[] = {
        {"rising start", {100, 200, 300, 300, 250}, false, true, {300, 300, 300, 300, 250}},
        {"only rising", {100, 200, 300, 400}, false, true, {100, 200, 300, 400}},
        {"falling end", {300, 400, 400, 200, 100}, true, false, {300, 400, 400, 400, 400}},
        {"only falling", {400, 300, 200, 100}, true, false, {400, 300, 200, 100}},
        {"both kept", {100, 300, 100}, true, true, {100, 300, 100}},
        {"both flattened", {100, 300, 300, 100}, false, false, {300, 300, 300, 300}},
    };
    for (const auto& c : cases) {
        std::vector<key> keys;
        for (size_t k = 0; k < c.in.size(); ++k)
            keys.push_back({100.0 * k, 0, c.in[k]});
        auto s = stroke(keys);
        c_points buffer;
        vec::append_stroke_points(buffer, s.get(), c.keep_start, c.keep_end, 1);
        EXPECT_EQ(pressures(buffer), c.out) << c.name;
        // The stroke keeps its own pressures.
        EXPECT_EQ(s->key_points.at(0)->pressure, c.in[0]) << c.name;
        for (int k = 0; k < buffer.size(); ++k)
            EXPECT_EQ(buffer.at(k)->stroke, s.get());
    }
}

TEST(StrokeJoin, NearPointsMergeOrAreDropped)
{
    auto s = stroke({});
    c_points buffer;
    // The first point goes in whatever; the second is dropped within 2 screen pixels.
    vec::add_join_point(buffer, new c_points::c_point{0, 0, 100, 0, s.get()}, 1000, 1);
    vec::add_join_point(buffer, new c_points::c_point{1.5, 0, 100, 1, s.get()}, 1000, 1);
    ASSERT_EQ(buffer.size(), 1);
    vec::add_join_point(buffer, new c_points::c_point{1.5, 0, 100, 1, s.get()}, 1000, 2);
    ASSERT_EQ(buffer.size(), 2);
    vec::add_join_point(buffer, new c_points::c_point{20, 0, 100, 2, s.get()}, 1000, 1);
    vec::add_join_point(buffer, new c_points::c_point{40, 0, 100, 3, s.get()}, 1000, 1);
    ASSERT_EQ(buffer.size(), 4);
    // Alongside segment (1, 2), far from the last point: merged into point 1.
    EXPECT_EQ(vec::nearest_join_segment(buffer, c_points::c_point{12, 0.5, 0, 0, nullptr}), 1);
    vec::add_join_point(buffer, new c_points::c_point{12, 0.5, 500, 4, s.get()}, 1000, 1);
    ASSERT_EQ(buffer.size(), 4);
    EXPECT_DOUBLE_EQ(buffer.at(1)->x, 1.5 * 0.2 + 12 * 0.8);
    EXPECT_DOUBLE_EQ(buffer.at(1)->y, 0.5 * 0.8);
    EXPECT_DOUBLE_EQ(buffer.at(1)->pressure, 100 * 0.4 + (1000 * 0.8 + 500 * 0.2) * 0.6);
    // Alongside the last segment but nearer the last point than the segment's ends add up:
    // appended.
    EXPECT_EQ(vec::nearest_join_segment(buffer, c_points::c_point{38, 1, 0, 0, nullptr}), -1);
    EXPECT_EQ(vec::nearest_join_segment(c_points(), c_points::c_point{}), -1);
}

// A second stroke that starts back over the end of the first merges into it there instead
// of doubling it, and continues from its end.
TEST(StrokeJoin, OverlappingStrokesMerge)
{
    std::vector<key> ka, kb;
    for (int k = 0; k <= 15; ++k)
        ka.push_back({2.0 * k, 0, 500});
    for (int k = 0; k <= 15; ++k)
        kb.push_back({20.0 + 2 * k, 0.5, 400});
    auto a = stroke(ka);
    auto b = stroke(kb);
    c_points buffer;
    vec::append_stroke_points(buffer, a.get(), true, false, 1);
    ASSERT_EQ(buffer.size(), 16);
    vec::append_stroke_points(buffer, b.get(), false, true, 1);
    // B's points at x 20 to 26 merge into A's points 9 to 12; from 28 on, nearer A's last
    // point than the ends of any segment add up, they follow A's end.
    ASSERT_EQ(buffer.size(), 16 + 12);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(buffer.at(k)->stroke, a.get());
    for (int k = 16; k < buffer.size(); ++k)
        EXPECT_EQ(buffer.at(k)->stroke, b.get());
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(buffer.at(k)->y, k >= 9 && k <= 12 ? 0.5 * 0.8 : 0) << k;
    EXPECT_EQ(buffer.at(16)->x, 28);
}

// Three points: the middle one moves by the weights of each sweep, which start at 0.05 and
// 0.02 and decay inside one stroke, and are 0.2 and 0.1 forward, 0.2 and 0.05 backward
// across a seam.
TEST(StrokeJoin, SmoothingWeightsAtTheSeam)
{
    auto a = stroke({});
    auto b = stroke({});
    for (bool seam : {false, true}) {
        c_points buffer;
        buffer.add(0, 0, 0, 0, a.get());
        buffer.add(10, 10, 100, 1, a.get());
        buffer.add(20, 0, 0, 2, seam ? b.get() : a.get());
        vec::smooth_joined_points(buffer);
        double y = 10, p = 100, wa = 0.05, wb = 0.02;
        for (int pass = 0; pass < 30; ++pass)
            for (bool forward : {true, false}) {
                if (seam) {
                    wa = 0.2;
                    wb = forward ? 0.1 : 0.05;
                } else {
                    wa = wa * 0.9 > 0.03 ? wa * 0.9 : 0.03;
                    wb *= 0.9;
                }
                y = y * (1 - 2 * wa);
                p = p * (1 - 2 * wb);
            }
        EXPECT_NEAR(buffer.at(1)->y, y, 1e-12) << seam;
        EXPECT_NEAR(buffer.at(1)->pressure, p, 1e-12) << seam;
        EXPECT_DOUBLE_EQ(buffer.at(1)->x, 10);
        EXPECT_EQ(buffer.at(0)->y, 0);
    }
    c_points two;
    two.add(0, 0, 1, 0, a.get());
    two.add(5, 5, 1, 0, a.get());
    vec::smooth_joined_points(two);
    EXPECT_EQ(two.at(1)->x, 5);
}
