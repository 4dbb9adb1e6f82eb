// Pixels between DIBs and tile grids: clipping, the tiles made, and the per-pixel conversions
// of both editions.
#include "foundation/dib.h"
#include "foundation/edition.h"
#include "raster/layer.h"
#include "raster/pic_base.h"
#include "raster/tile_mgr.h"
#include "raster/tile_transfer.h"
#include "raster/tiles.h"
#include "tests/raster/layer_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using paint::Tiles;

// A bottom-up DIB view of its own memory.
template <class View>
struct test_dib {
    // The header describes an uncompressed image and the zeroed buffer is sized by the DIB stride,
    // so a pixel no test writes reads as 0. A positive biHeight is what makes the image bottom-up.
    // The view is attached last, once the header is filled in and the buffer has its final size
    // and address.
    test_dib(int width, int height)
    {
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(8 * view.bytes_per_pixel);
        bits.assign(static_cast<std::size_t>(paint::dib_stride(width, view.bytes_per_pixel) * height), 0);
        view.attach(&header, bits.data());
    }
    BITMAPINFOHEADER header{};
    std::vector<unsigned char> bits;
    View view;
};

using dib8 = test_dib<paint::c_dib8b_base>;
using dib24 = test_dib<paint::c_dib24_base>;
using dib32 = test_dib<paint::c_dib32b_base>;

// Gives each test a pool that outlives the grids, pictures and layers declared in the test body,
// which matters because a grid hands its buffers back to the pool when it is destroyed.
class TileTransfer : public ::testing::Test {
protected:
    // The pixel of a grid as stored: B, G, R, A (grayscale edition grey, A, shown as g, -, -, A).
    static std::array<int, 4> stored(const Tiles* grid, int x, int y)
    {
        // Reading through the reader hides how the tile is held, so one-bit and encoded tiles give
        // ordinary pixels here. A tile without a buffer yields four times -1, which no stored byte
        // can equal, so a missing tile is told apart from a clear pixel.
        paint::c_tile_reader r(grid->get_tile(x / 64, y / 64));
        if (!r.pixels)
            return {-1, -1, -1, -1};
        const unsigned char* p = r.pixel(x % 64, y % 64);
        if (paint::PIXEL_BYTES == 2)
            return {p[0], -1, -1, p[1]};
        return {p[0], p[1], p[2], p[3]};
    }
    // What a grid pixel written from (b, g, r, a) holds in this edition.
    static std::array<int, 4> expect(int b, int g, int r, int a)
    {
        // The two-byte edition keeps the first argument as its grey level, and the -1 entries
        // match the ones stored() returns for the channels it lacks. So expect(10, 20, 30, 40)
        // becomes 10, -1, -1, 40 there.
        if (paint::PIXEL_BYTES == 2)
            return {b, -1, -1, a};
        return {b, g, r, a};
    }
    static void set_grid(Tiles* grid, int x, int y, int b, int g, int r, int a)
    {
        qvtest::put_grid_pixel(grid, x, y, b, g, r, a);
    }

    paint::TileMgr pool;
};

// Each DIB pixel carries its own column and row as blue and green, so a wrong offset shows up as a
// wrong colour. With the placement at -10, grid column g must hold DIB column g + 10, and the 100
// columns end at grid column 89.
TEST_F(TileTransfer, DibPlacedLeftOfTheGridWritesItsVisibleColumnsOnly)
{
    dib24 d(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            unsigned char* p = d.view.pixel(x, y);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = 7;
        }
    Tiles grid(&pool, 2, 1);
    paint::copy_dib24_to_tiles(&pool, &grid, -10, 0, 100, 50, &d.view, 0, 0);
    ASSERT_TRUE(paint::tile_has_data(grid.get_tile(0, 0)));
    ASSERT_TRUE(paint::tile_has_data(grid.get_tile(1, 0)));
    EXPECT_EQ(stored(&grid, 0, 0), expect(10, 0, 7, 255));
    EXPECT_EQ(stored(&grid, 89, 49), expect(99, 49, 7, 255));
    // Columns 63 and 89 lie in different tiles, so these checks cover both sides of the tile
    // boundary at 64.
    EXPECT_EQ(stored(&grid, 63, 20), expect(73, 20, 7, 255));
    // Beyond the DIB's last column and below its last row the new tile stays clear.
    EXPECT_EQ(stored(&grid, 90, 0), expect(0, 0, 0, 0));
    EXPECT_EQ(stored(&grid, 5, 50), expect(0, 0, 0, 0));

    // Only the tiles the rectangle reaches are made.
    Tiles wide(&pool, 4, 3);
    // The visible part spans grid columns 0 to 89 and rows 0 to 49, which touches tiles (0, 0) and
    // (1, 0) alone. The larger grid would show a buffer made anywhere else.
    paint::copy_dib24_to_tiles(&pool, &wide, -10, 0, 100, 50, &d.view, 0, 0);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx)
            EXPECT_EQ(paint::tile_has_data(wide.get_tile(tx, ty)), ty == 0 && tx < 2) << tx << "," << ty;
}

// The source start, the placement and the size are clipped together: cutting the near side on the
// source must move the destination by the same amount. With source x = -3 and width 20, the copy
// starts at grid column 3 and 17 columns remain, so grid column 19 holds DIB column 16.
TEST_F(TileTransfer, ClippingOnBothSides)
{
    struct clip_case {
        int x, y, w, h, sx, sy;
        // A grid pixel and the DIB pixel it must hold, or -1 for a pixel left clear.
        int gx, gy, want_x, want_y;
    };
    const clip_case cases[] = {
        {5, 6, 1000, 1000, 0, 0, 5, 6, 0, 0},         // width limited by both sides
        {5, 6, 1000, 1000, 0, 0, 4, 6, -1, -1},       // left of the placement
        {0, 0, 20, 20, -3, -4, 0, 0, -1, -1},         // negative source: both sides move on
        {0, 0, 20, 20, -3, -4, 3, 4, 0, 0},
        {0, 0, 20, 20, -3, -4, 19, 19, 16, 15},
        {0, 0, 20, 20, -3, -4, 20, 19, -1, -1},       // the width shrank by the overhang
        {120, 60, 50, 50, 2, 3, 127, 63, 9, 6},       // cut at the grid's far edges
        {0, 0, 10, 10, 35, 0, 4, 0, 39, 0},           // cut at the DIB's right edge
        {0, 0, 10, 10, 35, 0, 5, 0, -1, -1},
        {0, 0, 10, 10, 45, 0, 0, 0, -1, -1},          // source entirely right of the DIB
    };
    dib32 d(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            unsigned char* p = d.view.pixel(x, y);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = 1;
            p[3] = 200;
        }
    for (const clip_case& c : cases) {
        // A fresh grid for each case keeps pixels of an earlier copy from satisfying a later one.
        Tiles grid(&pool, 2, 1);
        paint::copy_dib32_to_tiles(&pool, &grid, c.x, c.y, c.w, c.h, &d.view, c.sx, c.sy, true);
        const auto got = stored(&grid, c.gx, c.gy);
        // A pixel left clear can come about in two ways: its tile was made for other pixels and
        // reads as zeros, or the copy never reached the tile and stored() gives -1.
        if (c.want_x < 0)
            EXPECT_TRUE(got == expect(0, 0, 0, 0) || got[0] == -1) << c.x << " " << c.sx << " " << c.gx;
        else
            EXPECT_EQ(got, expect(c.want_x, c.want_y, 1, 200)) << c.x << " " << c.sx << " " << c.gx;
    }
}

// The last argument of the 32-bit copy decides the alpha: false stores 255 whatever the DIB holds,
// true stores the DIB's own byte. The 24-bit and grey sources have no alpha and become opaque.
TEST_F(TileTransfer, PixelsEnterAsTheEditionStoresThem)
{
    dib32 d32(2, 1);
    unsigned char* p = d32.view.pixel(0, 0);
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40;
    p = d32.view.pixel(1, 0);
    p[0] = 11, p[1] = 21, p[2] = 31, p[3] = 0;
    Tiles grid(&pool, 1, 1);
    paint::copy_dib32_to_tiles(&pool, &grid, 0, 0, 2, 1, &d32.view, 0, 0, false);
    EXPECT_EQ(stored(&grid, 0, 0), expect(10, 20, 30, 255));
    EXPECT_EQ(stored(&grid, 1, 0), expect(11, 21, 31, 255));
    // The same two pixels are written again on purpose. Compositing the second one, whose alpha is
    // 0, would have left the opaque pixel of the first copy in place.
    paint::copy_dib32_to_tiles(&pool, &grid, 0, 0, 2, 1, &d32.view, 0, 0, true);
    EXPECT_EQ(stored(&grid, 0, 0), expect(10, 20, 30, 40));
    EXPECT_EQ(stored(&grid, 1, 0), expect(11, 21, 31, 0)); // replaced, not composited

    dib24 d24(1, 1);
    p = d24.view.pixel(0, 0);
    p[0] = 90, p[1] = 91, p[2] = 92;
    paint::copy_dib24_to_tiles(&pool, &grid, 5, 5, 1, 1, &d24.view, 0, 0);
    EXPECT_EQ(stored(&grid, 5, 5), expect(90, 91, 92, 255)); // grey edition: the blue byte

    dib8 d8(1, 1);
    *d8.view.pixel(0, 0) = 123;
    paint::copy_gray_to_tiles(&pool, &grid, 6, 5, 1, 1, &d8.view, 0, 0);
    EXPECT_EQ(stored(&grid, 6, 5), expect(123, 123, 123, 255));
}

TEST_F(TileTransfer, OneBitTilesKeepOnlyTheAlpha)
{
    Tiles grid(&pool, 1, 1);
    // The kind is set while the tile has no buffer, so the copy allocates a bit plane and not a
    // raw block.
    grid.get_tile(0, 0)->kind = paint::TILE_KIND_1BIT;
    grid.get_tile(0, 0)->color[0] = 5;
    dib32 d(2, 1);
    d.view.pixel(0, 0)[3] = 200;
    d.view.pixel(1, 0)[3] = 0;
    d.view.pixel(0, 0)[0] = 99;
    paint::copy_dib32_to_tiles(&pool, &grid, 0, 0, 2, 1, &d.view, 0, 0, true);
    const paint::Tile* t = grid.get_tile(0, 0);
    EXPECT_EQ(t->kind, paint::TILE_KIND_1BIT);
    EXPECT_EQ(t->size, paint::Tile::BIT_PLANE_SIZE);
    // One bit per pixel can only say covered or not, so alpha 200 comes back as 255 and alpha 0 as
    // 0. The blue value 99 has nowhere to go and is dropped.
    EXPECT_EQ(stored(&grid, 0, 0)[3], 255);
    EXPECT_EQ(stored(&grid, 1, 0)[3], 0);
    // Byte 0 is blue in the four-byte edition and comes from color[2], still 0. In the two-byte
    // edition it is the grey level, taken from color[0], which is 5.
    EXPECT_EQ(stored(&grid, 0, 0)[0], paint::PIXEL_BYTES == 4 ? 0 : 5); // the tile's colour
}

TEST_F(TileTransfer, EmptyGridExportsWhiteOrTransparent)
{
    Tiles grid(&pool, 2, 2);
    dib24 d24(70, 70);
    dib32 d32(70, 70);
    // Both DIBs start with other values, so the expected white and transparent pixels can only
    // come from the export writing them even where the grid has no buffer.
    d24.view.fill(1, 2, 3);
    for (auto& b : d32.bits)
        b = 9;
    paint::copy_tiles_to_dib24(&d24.view, 0, 0, 70, 70, &grid, 0, 0);
    paint::copy_tiles_to_dib32(&d32.view, 0, 0, 70, 70, &grid, 0, 0);
    // The 70 x 70 area crosses the tile boundary, and columns 64 and 69 and row 69 sample the
    // tiles beyond the first.
    for (int y : {0, 69})
        for (int x : {0, 64, 69}) {
            const unsigned char* p = d24.view.pixel(x, y);
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{255, 255, 255}));
            const unsigned char* q = d32.view.pixel(x, y);
            EXPECT_EQ((std::array<int, 4>{q[0], q[1], q[2], q[3]}), (std::array<int, 4>{0, 0, 0, 0}));
        }
}

TEST_F(TileTransfer, ExportOverWhiteAndWithAlpha)
{
    struct export_case {
        int b, g, r, a;
        std::array<int, 3> white; // B, G, R over white
    };
    // Over white, a channel c with alpha a becomes (a * c - 255 * a + 65025) / 255, where 65025 is
    // 255 * 255. Black at alpha 128 gives 32385 / 255 = 127, and 100 at alpha 51 gives 57120 / 255
    // = 224.
    const export_case cases[] = {
        {0, 0, 0, 128, {127, 127, 127}},
        {200, 100, 50, 0, {255, 255, 255}},
        {200, 100, 50, 255, {200, 100, 50}},
        {100, 100, 100, 51, {(51 * 100 - 255 * 51 + 65025) / 255, 0, 0}},
    };
    Tiles grid(&pool, 1, 1);
    int x = 0;
    for (const export_case& c : cases)
        set_grid(&grid, x++, 3, c.b, c.g, c.r, c.a);
    dib24 d24(8, 8);
    dib32 d32(8, 8);
    // Grid row 3 lands on DIB row 1, grid column 0 on DIB column 2.
    paint::copy_tiles_to_dib24(&d24.view, 2, 1, 4, 1, &grid, 0, 3);
    paint::copy_tiles_to_dib32(&d32.view, 2, 1, 4, 1, &grid, 0, 3);
    x = 0;
    for (const export_case& c : cases) {
        const unsigned char* p = d24.view.pixel(2 + x, 1);
        const unsigned char* q = d32.view.pixel(2 + x, 1);
        ++x;
        const int grey = c.white[0];
        if (paint::PIXEL_BYTES == 2) {
            // The grey level (the blue byte) over white, in all three channels.
            EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{grey, grey, grey}));
            EXPECT_EQ((std::array<int, 4>{q[0], q[1], q[2], q[3]}), (std::array<int, 4>{c.b, c.b, c.b, c.a}));
        } else {
            // x has already been advanced, so 4 means the last case. Its table entry fills in only
            // the first channel, which is why the other two are not compared.
            if (x == 4)
                EXPECT_EQ(p[0], grey);
            else
                EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), c.white);
            // The 32-bit export does not blend: colour and alpha leave as stored, so the second
            // case keeps 200, 100, 50 under an alpha of 0.
            EXPECT_EQ((std::array<int, 4>{q[0], q[1], q[2], q[3]}), (std::array<int, 4>{c.b, c.g, c.r, c.a}));
        }
    }
    // Outside the rectangle the DIBs are untouched.
    EXPECT_EQ(d24.view.pixel(1, 1)[0], 0);
    // Columns 2 to 5 are written, so columns 1 and 6 are the nearest ones on either side and must
    // still hold the zeros the DIBs began with.
    EXPECT_EQ(d32.view.pixel(6, 1)[3], 0);
}

TEST_F(TileTransfer, PerTileExportOutsideTheDibIsAnError)
{
    Tiles grid(&pool, 1, 1);
    dib24 d(10, 10);
    // Columns 5 to 14 do not fit a DIB 10 wide, and below, rows 9 and 10 do not fit its height.
    // The per-tile functions do not clip, and they throw a plain string pointer, so a handler for
    // std::exception would not catch it.
    EXPECT_THROW(paint::copy_tile_to_dib24(&d.view, 5, 0, 10, 1, &grid, 0, 0, 0, 0), const char*);
    dib32 d32(10, 10);
    EXPECT_THROW(paint::copy_tile_to_dib32(&d32.view, 0, 9, 1, 2, &grid, 0, 0, 0, 0), const char*);
    // The grid-level copy clips first and never gets there.
    EXPECT_NO_THROW(paint::copy_tiles_to_dib24(&d.view, 5, 0, 10, 1, &grid, 0, 0));
}

// The layer variants write into the layer's own raster and return the layer they were given, or
// null when there is none. DIB pixel (1, 1) placed at (10, 10) lands on (11, 11).
TEST_F(TileTransfer, BitmapsIntoLayers)
{
    paint::ScTileMgr sc;
    paint::PicBase pic(&pool, 100, 100);
    paint::Layer layer(&pic);
    dib24 d(3, 3);
    d.view.pixel(1, 1)[0] = 44;
    EXPECT_EQ(paint::copy_dib24_to_layer(&d.view, &layer, 10, 10, 3, 3, 0, 0), &layer);
    EXPECT_EQ(stored(layer.image->raster, 11, 11), expect(44, 0, 0, 255));
    dib8 g(1, 1);
    *g.view.pixel(0, 0) = 7;
    EXPECT_EQ(paint::copy_gray_to_layer(&g.view, &layer, 0, 0, 1, 1, 0, 0), &layer);
    EXPECT_EQ(stored(layer.image->raster, 0, 0), expect(7, 7, 7, 255));
    dib32 q(1, 1);
    q.view.pixel(0, 0)[3] = 60;
    // (99, 99) is the last pixel of the 100 x 100 picture.
    EXPECT_EQ(paint::copy_dib32_to_layer(&q.view, &layer, 99, 99, 1, 1, 0, 0, true), &layer);
    EXPECT_EQ(stored(layer.image->raster, 99, 99)[3], 60);
    EXPECT_EQ(paint::copy_dib24_to_layer(&d.view, nullptr, 0, 0, 3, 3, 0, 0), nullptr);
}

} // namespace
