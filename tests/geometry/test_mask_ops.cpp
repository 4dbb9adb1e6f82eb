// Growth, shrink and edge antialias of 8-bit masks, and the rectangle operations.
#include "geometry/mask_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace paint;

namespace {

std::unique_ptr<mask8> filled(int w, int h, unsigned char v)
{
    auto m = std::make_unique<mask8>(w, h);
    m->fill_rect(0, 0, w, h, v);
    return m;
}

int count(const mask8& m, unsigned char v)
{
    int n = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            n += *m.pixel(x, y) == v;
    return n;
}

bool in_disc(int x, int y, int cx, int cy, int r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The three ways a growth runs: into a rectangle's tiles, or over a window's tiles in place.
using grower = std::function<void(mask8* source, int radius, mask8* out)>;

const std::vector<std::pair<const char*, grower>>& growers()
{
    static const std::vector<std::pair<const char*, grower>> all = {
        {"grow_mask_rect",
         [](mask8* s, int r, mask8* out) {
             out->fill_rect(0, 0, out->width, out->height, 99);
             grow_mask_rect(out, s, r, 0, 0, s->width, s->height);
         }},
        {"grow_mask_window",
         [](mask8* s, int r, mask8* out) {
             auto work = filled(s->width, s->height, 99);
             grow_mask_window(s, r, work.get(), 0, 0, s->width, s->height);
             for (int y = 0; y < s->height; ++y)
                 for (int x = 0; x < s->width; ++x)
                     *out->pixel(x, y) = *s->pixel(x, y);
         }},
    };
    return all;
}

} // namespace

TEST(MaskOps, GrowthSpreadsEachValueOverItsDisc)
{
    for (const auto& g : growers()) {
        // A single 255 grown by 2: the 13 pixels of the disc.
        auto one = filled(150, 100, 0);
        *one->pixel(64, 63) = 255; // on a tile corner: the disc reaches four tiles
        auto out = filled(150, 100, 0);
        g.second(one.get(), 2, out.get());
        EXPECT_EQ(count(*out, 255), 13) << g.first;
        EXPECT_EQ(count(*out, 0), 150 * 100 - 13) << g.first;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 150; ++x)
                if (in_disc(x, y, 64, 63, 2)) {
                    EXPECT_EQ(*out->pixel(x, y), 255) << g.first << " " << x << "," << y;
                }

        // 255 and, two columns to its right, 100, grown by 3.
        auto two = filled(40, 30, 0);
        *two->pixel(10, 10) = 255;
        *two->pixel(12, 10) = 100;
        g.second(two.get(), 3, out.get());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int expected = in_disc(x, y, 10, 10, 3) ? 255 : in_disc(x, y, 12, 10, 3) ? 100 : 0;
                ASSERT_EQ(*out->pixel(x, y), expected) << g.first << " " << x << "," << y;
            }
    }
}

TEST(MaskOps, ShrinkKeepsTheEdgeAndClearsEmptyTiles)
{
    struct Case {
        const char* what;
        unsigned char fill;
        int left, top, right, bottom;
        unsigned char inside, outside; // in and beyond the processed tile range
    };
    const Case cases[] = {
        {"all 255: the mask's edge does not erode it", 255, 0, 0, 150, 130, 255, 255},
        {"no content: the processed range becomes 0", 0, 0, 0, 70, 70, 0, 255},
    };
    for (const Case& c : cases) {
        auto m = filled(150, 130, c.fill);
        auto work = filled(150, 130, 7);
        shrink_mask_window(m.get(), 5, work.get(), c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(*m->pixel(0, 0), c.inside) << c.what;
        EXPECT_EQ(*m->pixel(127, 127), c.inside) << c.what; // tile (1, 1), the range's last
        EXPECT_EQ(*m->pixel(149, 129), c.outside) << c.what;
        EXPECT_EQ(*work->pixel(0, 0), c.inside) << c.what; // both hold the result
    }
    // A shrink takes back a growth of a square: closing leaves a convex shape as it was.
    auto sq = filled(100, 100, 0);
    sq->fill_rect(30, 30, 20, 20, 255);
    auto work = filled(100, 100, 0);
    grow_mask_window(sq.get(), 6, work.get(), 0, 0, 100, 100);
    EXPECT_EQ(*sq->pixel(25, 40), 255);
    shrink_mask_window(sq.get(), 6, work.get(), 0, 0, 100, 100);
    EXPECT_EQ(count(*sq, 255), 400);
    EXPECT_EQ(*sq->pixel(30, 30), 255);
    EXPECT_EQ(*sq->pixel(29, 30), 0);
}

TEST(MaskOps, AntialiasGivesTheRegionASoftRim)
{
    // One isolated pixel: its four neighbours 127.
    auto dot = filled(9, 9, 0);
    *dot->pixel(4, 4) = 255;
    auto out = filled(9, 9, 33);
    antialias_mask_edges(out.get(), dot.get(), 0, 0, 9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const int d = std::abs(x - 4) + std::abs(y - 4);
            EXPECT_EQ(*out->pixel(x, y), d == 0 ? 255 : d == 1 ? 127 : 0) << x << "," << y;
        }

    // A 10 x 10 square: each band a symmetric ramp, the diagonal corners 0.
    auto sq = filled(20, 20, 0);
    sq->fill_rect(5, 5, 10, 10, 255);
    auto soft = filled(20, 20, 0);
    antialias_mask_edges(soft.get(), sq.get(), 0, 0, 20, 20);
    const int ramp[10] = {46, 92, 138, 184, 230, 230, 184, 138, 92, 46};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(*soft->pixel(5 + i, 4), ramp[i]) << i;
        EXPECT_EQ(*soft->pixel(5 + i, 15), ramp[i]) << i;
        EXPECT_EQ(*soft->pixel(4, 5 + i), ramp[i]) << i;
        EXPECT_EQ(*soft->pixel(15, 5 + i), ramp[i]) << i;
    }
    for (auto corner : {std::make_pair(4, 4), std::make_pair(15, 4), std::make_pair(4, 15), std::make_pair(15, 15)})
        EXPECT_EQ(*soft->pixel(corner.first, corner.second), 0);
    EXPECT_EQ(count(*soft, 255), 100);
    EXPECT_EQ(count(*soft, 0), 400 - 100 - 40);

    // A region at the mask's corner: the band along the edges is lowered too.
    auto corner = filled(10, 10, 0);
    corner->fill_rect(0, 0, 3, 3, 255);
    auto rim = filled(10, 10, 0);
    antialias_mask_edges(rim.get(), corner.get(), 0, 0, 10, 10);
    EXPECT_EQ(count(*rim, 255), 9);
    EXPECT_GT(*rim->pixel(3, 0), 0);
    EXPECT_LT(*rim->pixel(3, 0), 255);

    // A ramp between two different stops is linear and only lowers.
    unsigned char row[5] = {255, 255, 255, 10, 255};
    antialias_ramp(row, row + 4, 0, 255, 1);
    EXPECT_EQ(std::vector<int>(row, row + 5), (std::vector<int>{42, 85, 127, 10, 212}));
}

TEST(MaskOps, RectangleOperationsStopAtTheMasksEdge)
{
    struct Case {
        const char* what;
        std::function<void(mask8*, const mask8*)> op;
        unsigned char mask_value, other_value, expected;
    };
    const Case cases[] = {
        {"copy", [](mask8* m, const mask8* o) { mask_copy_rect(m, o, 3, 2, 100, 100); }, 10, 0, 0},
        {"and keeps where other is set", [](mask8* m, const mask8* o) { mask_and_rect(m, o, 3, 2, 100, 100); }, 10, 5, 10},
        {"and clears where other is 0", [](mask8* m, const mask8* o) { mask_and_rect(m, o, 3, 2, 100, 100); }, 10, 0, 0},
        {"or copies set pixels", [](mask8* m, const mask8* o) { mask_or_rect(m, o, 3, 2, 100, 100); }, 10, 200, 200},
        {"or keeps where other is 0", [](mask8* m, const mask8* o) { mask_or_rect(m, o, 3, 2, 100, 100); }, 10, 0, 10},
        {"invert 0", [](mask8* m, const mask8*) { mask_invert_rect(m, 3, 2, 100, 100); }, 0, 0, 255},
        {"invert non-zero", [](mask8* m, const mask8*) { mask_invert_rect(m, 3, 2, 100, 100); }, 9, 0, 0},
        {"fill", [](mask8* m, const mask8*) { mask_fill_corners(m, 3, 2, 100, 100, 66); }, 9, 0, 66},
    };
    for (const Case& c : cases) {
        // Both masks lie in one block with a guard after them that must stay untouched.
        auto m = filled(8, 6, c.mask_value);
        auto guard = filled(8, 6, 1);
        auto other = filled(8, 6, c.other_value);
        c.op(m.get(), other.get());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(*m->pixel(x, y), x >= 3 && y >= 2 ? c.expected : c.mask_value) << c.what << " " << x << "," << y;
        EXPECT_EQ(count(*guard, 1), 48) << c.what;
    }
}
