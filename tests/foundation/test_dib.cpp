#include "foundation/dib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using paint::c_dib24;

namespace {

typedef std::array<int, 3> bgr;

bgr at(const paint::c_dib24_base& d, int x, int y)
{
    const unsigned char* p = d.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// A DIB whose pixel (x, y) is (B x, G y, R tag).
void paint_coordinates(c_dib24& d, int tag)
{
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            unsigned char* p = d.pixel(x, y);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(tag);
        }
}

std::vector<bgr> snapshot(const c_dib24& d)
{
    std::vector<bgr> v;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            v.push_back(at(d, x, y));
    return v;
}

} // namespace

TEST(Dib, StridesPadRowsToFourBytes)
{
    for (auto c : {std::array<int, 2>{1, 4}, {2, 8}, {4, 12}, {1280, 3840}}) {
        c_dib24 d;
        ASSERT_TRUE(d.create(c[0], 2));
        EXPECT_EQ(d.stride, c[1]) << c[0];
        EXPECT_EQ(d.header->biBitCount, 24);
        EXPECT_EQ(d.header->biHeight, 2);
    }
    EXPECT_EQ(paint::dib_stride(5, 1), 8);
    EXPECT_EQ(paint::dib_stride(3, 4), 12);
}

TEST(Dib, PixelCountsRowsFromTheTop)
{
    c_dib24 d;
    ASSERT_TRUE(d.create(3, 4));
    EXPECT_EQ(d.pixel(0, 0), d.bits + 3 * d.stride);  // first byte of the last row in memory
    EXPECT_EQ(d.pixel(0, 3), d.bits);
    EXPECT_EQ(d.pixel(2, 1), d.bits + 2 * d.stride + 6);

    // The 32- and 8-bit views over someone else's memory.
    BITMAPINFOHEADER h{};
    h.biWidth = 5;
    h.biHeight = 2;
    unsigned char buffer[64] = {};
    paint::c_dib8b_base v8;
    v8.attach(&h, buffer);
    EXPECT_EQ(v8.stride, 8);
    EXPECT_EQ(v8.pixel(4, 0), buffer + 8 + 4);
    paint::c_dib32b_base v32;
    v32.attach(&h, buffer);
    EXPECT_EQ(v32.stride, 20);
    EXPECT_EQ(v32.pixel(1, 1), buffer + 4);
}

TEST(Dib, PixelsPastTwoGigabytesAreAddressedIn64Bits)
{
    // The display bitmap of a 30000 x 30000 picture: 2.7 GB of address space, of which only
    // the pages written are touched.  The top row lies at the end of the bottom-up block.
    c_dib24 d;
    ASSERT_TRUE(d.create(30003, 30003));
    const std::ptrdiff_t stride = 90012;
    EXPECT_EQ(d.stride, stride);
    EXPECT_EQ(d.pixel(0, 0), d.bits + stride * 30002);
    EXPECT_EQ(d.pixel(30002, 0), d.bits + stride * 30002 + 3 * 30002);
    EXPECT_EQ(d.pixel(30002, 30002), d.bits + 3 * 30002);
    d.pixel(30002, 0)[2] = 200;
    EXPECT_EQ(d.bits[stride * 30003 - 4], 200);  // the last pixel's red, before the row padding
}

TEST(Dib, ScrollMovesContentAndKeepsUncoveredPixels)
{
    const int w = 5, h = 4;
    for (auto s : {std::array<int, 2>{1, 0}, {0, -2}, {-1, 1}, {2, 3}, {-4, -3}, {0, 0}, {w, 0}, {0, -h}, {1, h}}) {
        const int dx = s[0], dy = s[1];
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        c_dib24 d;
        ASSERT_TRUE(d.create(w, h));
        paint_coordinates(d, 9);
        std::vector<bgr> before = snapshot(d);
        d.scroll(dx, dy);
        const bool moves = (dx || dy) && std::abs(dx) < w && std::abs(dy) < h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x - dx, sy = y - dy;
                const bool covered = moves && sx >= 0 && sx < w && sy >= 0 && sy < h;
                EXPECT_EQ(at(d, x, y), covered ? before[sy * w + sx] : before[y * w + x]) << x << "," << y;
            }
    }
}

TEST(Dib, CopyRectIsClippedToBothBitmaps)
{
    struct rect_case {
        int x, y, w, h;
        int x0, y0, x1, y1;  // expected copied area, x1/y1 exclusive
    };
    for (const rect_case& c : {rect_case{1, 2, 10, 10, 1, 2, 3, 4}, rect_case{-2, -2, 3, 3, 0, 0, 1, 1},
                               rect_case{10, 10, 2, 2, 0, 0, 0, 0}, rect_case{0, 0, 0, 5, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        c_dib24 dst, src;
        ASSERT_TRUE(dst.create(5, 4));
        ASSERT_TRUE(src.create(3, 6));
        dst.fill(1, 1, 1);
        paint_coordinates(src, 200);
        dst.copy_rect(src, c.x, c.y, c.w, c.h);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(at(dst, x, y), inside ? (bgr{x, y, 200}) : (bgr{1, 1, 1})) << x << "," << y;
            }
    }
}

TEST(Dib, FlipVerticalTurnsTopDownRowsAround)
{
    BITMAPINFOHEADER h{};
    h.biWidth = 2;
    h.biHeight = -3;
    unsigned char rows[3][8] = {{1, 1, 1, 1, 1, 1, 0, 0}, {2, 2, 2, 2, 2, 2, 0, 0}, {3, 3, 3, 3, 3, 3, 0, 0}};
    paint::c_dib24_base v;
    v.attach(&h, &rows[0][0]);
    EXPECT_EQ(v.height, -3);
    v.flip_vertical();
    EXPECT_EQ(v.height, 3);
    EXPECT_EQ(h.biHeight, -3);  // the header stays
    EXPECT_EQ(rows[0][0], 3);
    EXPECT_EQ(rows[1][0], 2);
    EXPECT_EQ(rows[2][0], 1);
    // Row 0 of the view is now the first row of the top-down data.
    EXPECT_EQ(at(v, 1, 0), (bgr{1, 1, 1}));
}

TEST(Dib, FillAndReplaceColour)
{
    c_dib24 d;
    ASSERT_TRUE(d.create(1, 2));
    d.bits[3] = 0xEE;  // row padding
    d.fill(10, 20, 30);
    EXPECT_EQ(at(d, 0, 0), (bgr{30, 20, 10}));
    EXPECT_EQ(d.bits[3], 0xEE);

    // (0, 0) matches the old colour; (0, 1) matches it in two channels only.
    d.pixel(0, 1)[0] = 31;
    replace_color(&d, paint::Rgb(1, 2, 3), paint::Rgb(10, 20, 30));
    EXPECT_EQ(at(d, 0, 0), (bgr{3, 2, 1}));
    EXPECT_EQ(at(d, 0, 1), (bgr{31, 20, 10}));
    replace_color(nullptr, paint::Rgb(1, 2, 3), paint::Rgb(10, 20, 30));
}

TEST(Dib, OwnsItsBitmapAndHeaderBlock)
{
    const int gdi = platform::gdi_object_count();
    const int blocks = platform::global_block_count();
    {
        c_dib24 d;
        EXPECT_EQ(platform::global_block_count(), blocks + 1);
        EXPECT_EQ(d.bitmap, nullptr);
        ASSERT_TRUE(d.create(4, 4));
        ASSERT_TRUE(d.create(8, 2));  // the first bitmap is released
        EXPECT_EQ(platform::gdi_object_count(), gdi + 1);
        EXPECT_EQ(d.header->biSize, 40u);
        EXPECT_EQ(d.header->biPlanes, 1);

        // A size the system refuses leaves a DIB without pixels, never a stale size.
        EXPECT_FALSE(d.create(0, 5));
        EXPECT_EQ(d.bits, nullptr);
        EXPECT_EQ(d.width, 0);
        EXPECT_EQ(d.height, 0);
        EXPECT_EQ(platform::gdi_object_count(), gdi);
        d.scroll(1, 1);
        d.fill(1, 2, 3);
    }
    EXPECT_EQ(platform::gdi_object_count(), gdi);
    EXPECT_EQ(platform::global_block_count(), blocks);
}

TEST(Dib, DrawingOntoAMemoryTarget)
{
    c_dib24 src, target;
    ASSERT_TRUE(src.create(4, 3));
    ASSERT_TRUE(target.create(6, 5));
    paint_coordinates(src, 50);
    target.fill(0, 0, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target.bitmap);

    // Source y 0 is the bottom row of the source: rows 1 and 2 from the top.
    draw_dib_part(dc, 2, 1, 2, 2, &src, 1, 0);
    EXPECT_EQ(at(target, 2, 1), (bgr{1, 1, 50}));
    EXPECT_EQ(at(target, 3, 2), (bgr{2, 2, 50}));
    EXPECT_EQ(at(target, 1, 1), (bgr{0, 0, 0}));
    EXPECT_EQ(at(target, 2, 3), (bgr{0, 0, 0}));

    // Scaled: the whole source onto 2 x 2 pixels at the origin picks every other pixel.
    stretch_dib(dc, 0, 3, 2, 2, 0, 0, 4, 3, &src);
    EXPECT_EQ(at(target, 1, 3), (bgr{2, 0, 50}));
    EXPECT_EQ(at(target, 1, 4)[2], 50);

    stretch_dib(dc, 0, 0, 6, 5, 0, 0, 4, 3, nullptr);  // nothing
    EXPECT_EQ(at(target, 5, 0), (bgr{0, 0, 0}));
    SelectObject(dc, old);
    DeleteDC(dc);
}
