/*
 * Checks that the half, quarter and eighth size copies of a picture hold the rounded-down means of
 * 2 x 2 blocks, and that they are brought up to date tile by tile. A fake picture supplies the
 * display bitmap, a revision for every tile and the copies themselves. Each copy reads the next
 * larger bitmap, half from the display, quarter from half and eighth from quarter, so updates have
 * to run in that order. A tile is reduced when its revision differs from the stamp the copy keeps
 * for it, so a test that repaints must also move the revision.
 */
#include "raster/dib_cache.h"

#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using paint::c_dib24;
using paint::c_dib_cache;
using paint::Rgb;

using rgb3 = std::array<int, 3>;

// Coordinates count the frame, so picture pixel (0, 0) is at (1, 1). The bytes lie in memory as B,
// G, R and are turned round here.
rgb3 at(const c_dib24* dib, int x, int y)
{
    const unsigned char* p = dib->pixel(x, y);
    return {p[2], p[1], p[0]};
}

void put(c_dib24* dib, int x, int y, rgb3 c)
{
    unsigned char* p = dib->pixel(x, y);
    p[0] = static_cast<unsigned char>(c[2]);
    p[1] = static_cast<unsigned char>(c[1]);
    p[2] = static_cast<unsigned char>(c[0]);
}

const rgb3 WHITE = {255, 255, 255};
const rgb3 GREY = {117, 117, 117};

// A picture as the copies see it: a framed full-size bitmap, the three copies and a revision
// for every tile.
class FakePicture : public paint::c_display_source {
public:
    // Tile counts round up: 100 x 60 gives (163 / 64) x (123 / 64) = 2 x 1. The bitmap has one
    // frame pixel at the left and top and two at the right and bottom, hence the 3. Revisions
    // start at 1, which differs from the unset stamp of -1, so the first update of a tile does
    // reduce it.
    FakePicture(int w, int h)
        : width(w), height(h), across((w + 63) / 64), down((h + 63) / 64),
          revisions(static_cast<size_t>(across * down), 1),
          display(paint::new_framed_dib24(w + 3, h + 3)), half(this, w, h, 2),
          quarter(this, w, h, 4), eighth(this, w, h, 8)
    {
    }

    const c_dib24* display_bitmap() const override { return display.get(); }
    const c_dib_cache* reduced_copy(int factor) const override
    {
        return factor == 2 ? &half : factor == 4 ? &quarter : factor == 8 ? &eighth : nullptr;
    }
    int display_tile_revision(int tx, int ty) const override
    {
        // A row by row index with no range check: tx and ty must lie inside the grid.
        return revisions[static_cast<size_t>(tx + ty * across)];
    }

    // Every picture pixel in one colour.
    void paint_all(rgb3 c)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                put(display.get(), x + 1, y + 1, c);
    }
    void refresh(int tx, int ty)
    {
        // Run the other way round, the eighth copy would average the quarter copy's old pixels and
        // then be stamped as current.
        half.update_tile(tx, ty);
        quarter.update_tile(tx, ty);
        eighth.update_tile(tx, ty);
    }
    void refresh_all()
    {
        for (int ty = 0; ty < down; ++ty)
            for (int tx = 0; tx < across; ++tx)
                refresh(tx, ty);
    }

    int width, height, across, down;
    std::vector<int> revisions;
    std::unique_ptr<c_dib24> display;
    // Declared last, so the bitmap and revisions exist before the copies are built and are
    // destroyed after them.
    c_dib_cache half, quarter, eighth;
};

TEST(DibCache, NewCopyIsWhiteInsideAGreyFrameWithEveryStampUnset)
{
    FakePicture pic(100, 60);
    struct Case {
        const c_dib_cache* copy;
        int w, h;
    };
    // The size is the picture size divided by the factor, rounded down, plus 3: 100 / 8 + 3 = 15
    // and 60 / 8 + 3 = 10.
    const Case cases[] = {{&pic.half, 53, 33}, {&pic.quarter, 28, 18}, {&pic.eighth, 15, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy->factor);
        const c_dib24* b = c.copy->bitmap;
        ASSERT_EQ(b->width, c.w);
        ASSERT_EQ(b->height, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool frame = x == 0 || x >= c.w - 2 || y == 0 || y >= c.h - 2;
                ASSERT_EQ(at(b, x, y), frame ? GREY : WHITE) << x << "," << y;
            }
        ASSERT_EQ(c.copy->stamps->width, 2);
        ASSERT_EQ(c.copy->stamps->height, 1);
        EXPECT_EQ(c.copy->stamps->get(0, 0), -1);
        EXPECT_EQ(c.copy->stamps->get(1, 0), -1);
    }
    // The frame helpers store R, G, B as B, G, R.
    paint::fill_dib24_row(pic.half.bitmap, 5, Rgb(1, 2, 3));
    paint::fill_dib24_column(pic.half.bitmap, 7, Rgb(4, 5, 6));
    EXPECT_EQ(pic.half.bitmap->pixel(0, 5)[0], 3);
    EXPECT_EQ(at(pic.half.bitmap, 52, 5), (rgb3{1, 2, 3}));
    EXPECT_EQ(at(pic.half.bitmap, 7, 32), (rgb3{4, 5, 6}));
}

TEST(DibCache, ReducedAreaOfA100By60Picture)
{
    FakePicture pic(100, 60);
    const rgb3 c = {200, 100, 40};
    pic.paint_all(c);
    pic.refresh_all();

    // Half: 50 x 30 at (1, 1), frame untouched around it.
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 53; ++x) {
            const bool inside = x >= 1 && x <= 50 && y >= 1 && y <= 30;
            ASSERT_EQ(at(pic.half.bitmap, x, y), inside ? c : GREY) << x << "," << y;
        }
    // Quarter: 25 x 15.
    EXPECT_EQ(at(pic.quarter.bitmap, 25, 15), c);
    EXPECT_EQ(at(pic.quarter.bitmap, 26, 15), GREY);
    EXPECT_EQ(at(pic.quarter.bitmap, 25, 16), GREY);
    // Eighth: 13 x 8 in a 15 x 10 bitmap; the quarter copy's odd size makes the last column
    // and row average the picture with the quarter copy's frame.
    const c_dib24* e = pic.eighth.bitmap;
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 12; ++x)
            ASSERT_EQ(at(e, x, y), c) << x << "," << y;
    // One eighth-size pixel of which n_picture source pixels are picture and the rest frame.
    // Column 13 averages quarter columns 25 and 26, and only 25 is picture; at the corner one of
    // the four is. For red, mix(2) is (400 + 234) >> 2 = 158 and mix(1) is (200 + 351) >> 2 = 137.
    auto mix = [&](int n_picture) {
        rgb3 r;
        for (int i = 0; i < 3; ++i)
            r[i] = (n_picture * c[i] + (4 - n_picture) * GREY[i]) >> 2;
        return r;
    };
    EXPECT_EQ(at(e, 13, 3), mix(2));
    EXPECT_EQ(at(e, 4, 8), mix(2));
    EXPECT_EQ(at(e, 13, 8), mix(1));
    EXPECT_EQ(at(e, 14, 3), GREY);
    EXPECT_EQ(at(e, 4, 9), GREY);
}

TEST(DibCache, TwoByTwoBlockAveragesRoundingDown)
{
    FakePicture pic(2, 2);
    put(pic.display.get(), 1, 1, {10, 20, 30});
    put(pic.display.get(), 2, 1, {11, 21, 31});
    put(pic.display.get(), 1, 2, {12, 22, 32});
    put(pic.display.get(), 2, 2, {13, 23, 33});
    pic.half.update_tile(0, 0);
    // Red sums to 10 + 11 + 12 + 13 = 46, and 46 >> 2 is 11; rounding to nearest would give 12.
    EXPECT_EQ(at(pic.half.bitmap, 1, 1), (rgb3{11, 21, 31}));
    EXPECT_EQ(pic.half.stamps->get(0, 0), 1);
}

// Every channel of every pixel differs, so a byte taken from the wrong pixel, channel or row of
// a run shows; 131 x 70 leaves runs shorter than a whole tile row at the right and bottom.
TEST(DibCache, EveryReducedByteIsTheFloorOfItsBlocksMean)
{
    FakePicture pic(131, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 131; ++x)
            put(pic.display.get(), x + 1, y + 1, {(x * 7 + y * 13) & 255, (x * 31 + y * 3 + 5) & 255, (x * x + y * 11) & 255});
    pic.refresh_all();
    const c_dib24* sources[] = {pic.display.get(), pic.half.bitmap, pic.quarter.bitmap};
    const c_dib_cache* copies[] = {&pic.half, &pic.quarter, &pic.eighth};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(copies[i]->factor);
        const c_dib24* s = sources[i];
        const c_dib24* d = copies[i]->bitmap;
        const int f = copies[i]->factor;
        // The limit rounds up, so a last block that is partly frame is checked as well: at factor
        // 2 the 66th column averages picture column 130 with the frame beside it.
        for (int y = 0; y < (70 + f - 1) / f; ++y)
            for (int x = 0; x < (131 + f - 1) / f; ++x) {
                const rgb3 a = at(s, 2 * x + 1, 2 * y + 1), b = at(s, 2 * x + 2, 2 * y + 1);
                const rgb3 c = at(s, 2 * x + 1, 2 * y + 2), e = at(s, 2 * x + 2, 2 * y + 2);
                rgb3 mean;
                for (int k = 0; k < 3; ++k)
                    mean[k] = (a[k] + b[k] + c[k] + e[k]) >> 2;
                ASSERT_EQ(at(d, x + 1, y + 1), mean) << x << "," << y;
            }
    }
}

TEST(DibCache, ReducesATileOnlyWhenItsRevisionMoves)
{
    FakePicture pic(128, 64);
    pic.paint_all({0, 0, 0});
    pic.half.update_tile(0, 0);
    ASSERT_EQ(at(pic.half.bitmap, 1, 1), (rgb3{0, 0, 0}));
    ASSERT_EQ(at(pic.half.bitmap, 33, 1), WHITE); // tile 1 not reduced yet

    pic.paint_all({100, 100, 100});
    pic.half.update_tile(0, 0); // same revision: nothing
    EXPECT_EQ(at(pic.half.bitmap, 1, 1), (rgb3{0, 0, 0}));

    pic.revisions[0] = 7;
    pic.half.update_tile(0, 0);
    EXPECT_EQ(at(pic.half.bitmap, 1, 1), (rgb3{100, 100, 100}));
    // Tile 0 covers 64 / 2 = 32 reduced pixels each way, so (32, 32) is its last pixel and column
    // 33 belongs to tile 1.
    EXPECT_EQ(at(pic.half.bitmap, 32, 32), (rgb3{100, 100, 100}));
    EXPECT_EQ(at(pic.half.bitmap, 33, 1), WHITE);
    EXPECT_EQ(pic.half.stamps->get(0, 0), 7);
    EXPECT_EQ(pic.half.stamps->get(1, 0), -1);
}

TEST(DibCache, TilesOutsideTheGridAreIgnored)
{
    FakePicture pic(100, 60); // 2 x 1 tiles
    pic.paint_all({9, 9, 9});
    // One step past each edge. These would index revisions at -1, 2, -2 and 2 in a vector of 2, so
    // the copy has to reject a tile before it asks for its revision.
    const int outside[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 1}};
    for (const auto& t : outside) {
        pic.refresh(t[0], t[1]);
        for (const c_dib_cache* c : {&pic.half, &pic.quarter, &pic.eighth}) {
            EXPECT_EQ(c->stamps->get(0, 0), -1);
            EXPECT_EQ(c->stamps->get(1, 0), -1);
            EXPECT_EQ(at(c->bitmap, 1, 1), WHITE);
        }
    }
}

TEST(DibCache, LastColumnOfA65PixelWidePictureBelongsToTileColumnOne)
{
    FakePicture pic(65, 10);
    const rgb3 c = {50, 60, 70};
    pic.paint_all(c);
    pic.refresh(1, 0);
    struct Case {
        const c_dib_cache* copy;
        int columns;
    };
    // Picture column 64 reduces to column 64 / factor, plus 1 for the frame: 33, 17 and 9.
    for (const Case& k : {Case{&pic.half, 33}, Case{&pic.quarter, 17}, Case{&pic.eighth, 9}}) {
        SCOPED_TRACE(k.copy->factor);
        // Only the last reduced column came from tile column 1; it is no longer white.
        EXPECT_NE(at(k.copy->bitmap, k.columns, 1), WHITE);
        EXPECT_EQ(at(k.copy->bitmap, k.columns - 1, 1), WHITE);
        EXPECT_EQ(at(k.copy->bitmap, 1, 1), WHITE);
    }
    // Half column 32 averages picture column 64 with the display frame beside it.
    rgb3 half_last;
    for (int i = 0; i < 3; ++i)
        half_last[i] = (2 * c[i] + 2 * GREY[i]) >> 2;
    EXPECT_EQ(at(pic.half.bitmap, 33, 1), half_last);

    pic.refresh(0, 0);
    for (const c_dib_cache* copy : {&pic.half, &pic.quarter})
        EXPECT_EQ(at(copy->bitmap, 1, 1), c);
}

TEST(DibCache, UnknownFactorThrowsError)
{
    FakePicture pic(10, 10);
    // Building a copy with factor 3 succeeds; the factor is rejected when a tile is reduced.
    c_dib_cache odd(&pic, 10, 10, 3);
    try {
        odd.update_tile(0, 0);
        FAIL() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "error");
    }
    odd.resize(500, 500); // a copy keeps its size
    EXPECT_EQ(odd.bitmap->width, 10 / 3 + 3);
    EXPECT_EQ(odd.stamps->width, 1);
}

} // namespace
