// Growth and shrink of 8-bit masks by a disc against the plain definition, and the maximum and
// copy of one mask into another over their common area.
#include "raster/mask_growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// A mask of w x h bytes inside rows of `stride` bytes; the bytes beyond w hold a guard value.
struct mask {
    // px must stay declared after stride: members are initialised in declaration order, and the
    // initializer of px reads stride for the buffer size.
    int w, h, stride;
    bytes px;
    // Sources use the default of 7 extra bytes a row while grown() and shrunk() use 3, so code
    // that mixed up the two strides would give wrong pixels.
    mask(int w_, int h_, unsigned char fill, int extra = 7, unsigned char guard = 0x5a)
        : w(w_), h(h_), stride(w_ + extra), px(static_cast<std::size_t>(stride) * h_, guard)
    {
        // Only the first w bytes of a row get the fill; the rest keep the guard value set by the
        // constructor of px.
        for (int y = 0; y < h; ++y)
            std::fill_n(&px[static_cast<std::size_t>(y) * stride], w, fill);
    }
    // x is not checked against w: an x from w to stride - 1 reaches the guard bytes of row y,
    // which the tests on writes beyond the area rely on.
    unsigned char& at(int x, int y) { return px[static_cast<std::size_t>(y) * stride + x]; }
    unsigned char at(int x, int y) const { return px[static_cast<std::size_t>(y) * stride + x]; }
    int count(unsigned char v) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += at(x, y) == v;
        return n;
    }
};

// The destination starts at 0, the neutral value of a maximum, and has the same extra bytes and
// guard as reference(), so the two px vectors can be compared whole.
mask grown(const mask& src, int r)
{
    mask dst(src.w, src.h, 0, 3);
    paint::dilate_by_disc(src.px.data(), src.stride, src.w, src.h, r, dst.px.data(), dst.stride);
    return dst;
}

mask shrunk(const mask& src, int r)
{
    // 255 is the neutral value of a minimum, as 0 is for growth.
    mask dst(src.w, src.h, 255, 3);
    paint::erode_by_disc(src.px.data(), src.stride, src.w, src.h, r, dst.px.data(), dst.stride);
    return dst;
}

// Dilation (erosion) by the definition: the largest (smallest) value of the area's pixels whose
// disc covers the point.
mask reference(const mask& src, int r, bool grow)
{
    mask out(src.w, src.h, grow ? 0 : 255, 3);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            int best = grow ? 0 : 255;
            // The window is cut to the area, so pixels outside take no part. An erosion therefore
            // does not see zeros beyond the border: with r = 1 and x = 0, i runs over 0 and 1
            // only.
            for (int j = std::max(0, y - r); j <= std::min(src.h - 1, y + r); ++j)
                for (int i = std::max(0, x - r); i <= std::min(src.w - 1, x + r); ++i) {
                    // The rim belongs to the disc. For r = 2 the offset (2, 0) gives 4 and counts,
                    // while (2, 1) gives 5 and is skipped.
                    if ((i - x) * (i - x) + (j - y) * (j - y) > r * r)
                        continue;
                    best = grow ? std::max<int>(best, src.at(i, j)) : std::min<int>(best, src.at(i, j));
                }
            out.at(x, y) = static_cast<unsigned char>(best);
        }
    return out;
}

TEST(MaskGrowth, DiscRowsHoldTheRadiusDisc)
{
    // The second argument caps the number of rows kept on each side of the centre. Here 100 leaves
    // both rows of radius 2, with half widths floor(sqrt(4 - 1)) = 1 and 0; below, a cap of 3 cuts
    // radius 1000 to 3 rows.
    const paint::c_disc_rows two(2, 100);
    ASSERT_EQ(two.rows(), 2);
    EXPECT_EQ(two.half_width(0), 2);
    EXPECT_EQ(two.half_width(1), 1);
    EXPECT_EQ(two.half_width(-1), 1);
    EXPECT_EQ(two.half_width(2), 0);
    const paint::c_disc_rows clipped(1000, 3);
    EXPECT_EQ(clipped.rows(), 3);
    EXPECT_EQ(clipped.half_width(3), 999); // floor(sqrt(1000^2 - 9))
    EXPECT_EQ(paint::c_disc_rows(0, 10).rows(), 0);
}

TEST(MaskGrowth, SinglePixelGrowsIntoTheDisc)
{
    // Each count is the number of whole-number points in the disc, rim included: radius 2 has rows
    // of 1, 3, 5, 3 and 1 pixels, 13 in all.
    struct {
        int r, pixels;
    } cases[] = {{0, 1}, {1, 5}, {2, 13}, {3, 29}, {5, 81}};
    for (const auto& c : cases) {
        mask src(40, 30, 0);
        // The nearest edge is 14 pixels away, so even the disc of radius 5 fits whole and the
        // counts hold without clipping.
        src.at(20, 15) = 200;
        const mask out = grown(src, c.r);
        EXPECT_EQ(out.count(200), c.pixels) << "radius " << c.r;
        EXPECT_EQ(out.count(0), 40 * 30 - c.pixels) << "radius " << c.r;
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                const bool inside = (x - 20) * (x - 20) + (y - 15) * (y - 15) <= c.r * c.r;
                EXPECT_EQ(out.at(x, y), inside ? 200 : 0) << x << "," << y << " radius " << c.r;
            }
    }
}

TEST(MaskGrowth, ShrinkKeepsAFullAreaAndErodesASquareToItsCentre)
{
    // With no zeros in the area nothing may shrink, not even at the border, where part of the disc
    // lies outside.
    const mask full(130, 70, 255);
    const mask full_out = shrunk(full, 1);
    EXPECT_EQ(full_out.count(255), 130 * 70);

    mask square(20, 20, 0);
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x)
            square.at(x, y) = 255;
    // The disc of radius 1 is a cross of five pixels. Only (10, 10) has its four neighbours inside
    // the 3 x 3 square; (9, 9), for one, has a 0 at (8, 9).
    const mask out = shrunk(square, 1);
    EXPECT_EQ(out.count(255), 1);
    EXPECT_EQ(out.at(10, 10), 255);
}

TEST(MaskGrowth, TouchesNothingOutsideTheArea)
{
    // Pixels in two opposite corners push the disc over all four edges.
    mask src(70, 66, 0);
    src.at(69, 65) = 255;
    src.at(0, 0) = 255;
    // The guard 0x77 differs from the source's 0x5a, so guard bytes copied across from the source
    // would show up as well.
    mask dst(70, 66, 0, 9, 0x77);
    paint::dilate_by_disc(src.px.data(), src.stride, src.w, src.h, 5, dst.px.data(), dst.stride);
    for (int y = 0; y < dst.h; ++y)
        for (int x = dst.w; x < dst.stride; ++x)
            ASSERT_EQ(dst.at(x, y), 0x77) << x << "," << y;
    EXPECT_EQ(dst.at(69, 65), 255);
    // (64, 65) is exactly 5 pixels left of the corner pixel and so on the rim; (63, 65) is 6 away
    // and stays 0.
    EXPECT_EQ(dst.at(64, 65), 255);
    EXPECT_EQ(dst.at(63, 65), 0);
}

// Masks made of uniform plateaus (where the runs prune most) with soft edges and noise:
// the pruned spreading must equal the plain definition, across tile borders.
TEST(MaskGrowth, PrunedSpreadingEqualsTheDefinition)
{
    // A fixed seed gives the same number sequence on each run, so a reported round can be
    // replayed.
    std::mt19937 rng(1234);
    for (int round = 0; round < 6; ++round) {
        const int w = 40 + static_cast<int>(rng() % 100), h = 30 + static_cast<int>(rng() % 90);
        mask src(w, h, 0);
        // Later rectangles overwrite earlier ones, and x1 and y1 are cut to the mask, so plateaus
        // may also touch the right and bottom edges.
        for (int k = 0; k < 6; ++k) {
            const int x0 = static_cast<int>(rng() % w), y0 = static_cast<int>(rng() % h);
            const int x1 = std::min(w, x0 + 1 + static_cast<int>(rng() % 50));
            const int y1 = std::min(h, y0 + 1 + static_cast<int>(rng() % 50));
            const unsigned char v = static_cast<unsigned char>(rng() % 3 == 0 ? 255 : rng() % 256);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    src.at(x, y) = v;
        }
        for (int k = 0; k < 40; ++k)
            src.at(static_cast<int>(rng() % w), static_cast<int>(rng() % h)) = static_cast<unsigned char>(rng());
        for (int r : {1, 2, 4, 7, 13}) {
            // Comparing px whole includes the guard bytes, so a write past the width fails here
            // too.
            const mask g = grown(src, r), gr = reference(src, r, true);
            const mask s = shrunk(src, r), sr = reference(src, r, false);
            ASSERT_EQ(g.px, gr.px) << "grow, round " << round << " radius " << r;
            ASSERT_EQ(s.px, sr.px) << "shrink, round " << round << " radius " << r;
        }
    }
}

TEST(MaskGrowth, RadiusBeyondTheAreaCoversItWhole)
{
    // The expected values are written out instead of taken from reference(), where r * r for a
    // radius of 2^20 would overflow a 32-bit int. Each disc covers the area, so the larger value,
    // 90, wins everywhere in growth and the background 0 in shrinking.
    mask src(90, 5, 0);
    src.at(3, 2) = 90;
    src.at(80, 4) = 40;
    const mask g = grown(src, 1 << 20);
    EXPECT_EQ(g.count(90), 90 * 5);
    const mask s = shrunk(src, 1 << 20);
    EXPECT_EQ(s.count(0), 90 * 5);
}

} // namespace

namespace {

// A 10 x 10 source into a 5 x 20 destination touches only the 5 x 10 common area.
TEST(MaskCombine, MaxAndCopyStayInTheCommonArea)
{
    mask src(10, 10, 0);
    // The values 10 * x + y run from 0 to 99 without repeats, so a copy shifted in x or y cannot
    // pass.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.at(x, y) = static_cast<unsigned char>(10 * x + y);
    for (bool copy : {false, true}) {
        mask dst(5, 20, 50, 4, 0x11);
        if (copy)
            paint::mask_copy_into(src.px.data(), src.stride, 10, 10, dst.px.data(), dst.stride, 5, 20);
        else
            paint::mask_max_into(src.px.data(), src.stride, 10, 10, dst.px.data(), dst.stride, 5, 20);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int v = 10 * x + y;
                // Rows from 10 on have no source row and must keep 50. In the common area a copy
                // replaces the 50, for example by 43 at (4, 3).
                const int want = y >= 10 ? 50 : copy ? v : std::max(v, 50);
                ASSERT_EQ(dst.at(x, y), want) << x << "," << y << (copy ? " copy" : " max");
            }
            // Columns 5 to 8 are guard bytes. The source is 10 wide, so a copy of its full row
            // would overwrite them.
            for (int x = 5; x < dst.stride; ++x)
                ASSERT_EQ(dst.at(x, y), 0x11);
        }
    }
}

} // namespace
