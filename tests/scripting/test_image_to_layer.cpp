// The copy of a rendered image into layer tiles, against a plain per-pixel reference: origins
// outside the grid or the image, clipping at both edges, empty rectangles, alpha kept or
// forced opaque, tiles that already hold pixels, new buffers cleared whatever the pool hands
// out, one-bit and eight-bit tiles, and the grayscale edition's grey from the blue byte.
#include "tests/support/app_pools.h"

#include "document/picture.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tiles.h"
#include "scripting/image_to_layer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace paint;

namespace {

constexpr int N = PIXEL_BYTES;

// A pattern in which every pixel differs from its neighbours in every byte.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        unsigned char* p = image.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = static_cast<unsigned char>(x * 7 + y * 3 + 1);
            p[1] = static_cast<unsigned char>(x + 2 * y);
            p[2] = static_cast<unsigned char>(255 - x);
            p[3] = static_cast<unsigned char>(x * y + 5);
        }
    }
    return image;
}

// The grid as one plain buffer of its whole size; a tile without pixels reads as 0.
std::vector<unsigned char> read_grid(const Tiles& grid)
{
    const int gw = grid.across() * 64, gh = grid.down() * 64;
    std::vector<unsigned char> out(static_cast<std::size_t>(gw) * gh * N, 0);
    for (int ty = 0; ty < grid.down(); ++ty)
        for (int tx = 0; tx < grid.across(); ++tx) {
            c_tile_reader r(grid.find_tile(tx, ty));
            if (!r.pixels)
                continue;
            for (int y = 0; y < 64; ++y)
                std::copy(r.row(y), r.row(y) + 64 * N, &out[((ty * 64 + y) * static_cast<std::size_t>(gw) + tx * 64) * N]);
        }
    return out;
}

struct CopyCase {
    const char* name;
    int across, down;  // grid in tiles
    int iw, ih;        // image
    int x, y, w, h, sx, sy;
    bool keep_alpha;
    bool painted;      // tile (0, 0) holds compressed pixels of 0x55 before the copy
};

// Grid pixel (gx, gy) receives image pixel (gx - x + sx, gy - y + sy) wherever that lies in
// the image and gx, gy lie in the rectangle as given: the reference takes no clipping steps.
std::vector<unsigned char> reference(const CopyCase& c, const QImage& image, std::vector<unsigned char> grid)
{
    const int gw = c.across * 64, gh = c.down * 64;
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            const int ix = gx - c.x + c.sx, iy = gy - c.y + c.sy;
            if (gx < c.x || gx >= c.x + c.w || gy < c.y || gy >= c.y + c.h || ix < 0 || iy < 0 ||
                ix >= image.width() || iy >= image.height())
                continue;
            const unsigned char* s = image.constScanLine(iy) + ix * 4;
            unsigned char* d = &grid[(static_cast<std::size_t>(gy) * gw + gx) * N];
            if (N == 4) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            } else {
                d[0] = s[0];
            }
            d[N - 1] = c.keep_alpha ? s[3] : 255;
        }
    return grid;
}

class ImageToTiles : public ::testing::Test {
protected:
    // Hands the pool blocks full of 0xEE, so that a new buffer left uncleared shows.
    void dirty_pool(int blocks)
    {
        std::vector<Tile> tiles(static_cast<std::size_t>(blocks));
        for (Tile& t : tiles) {
            app.tiles.alloc_tile(&t);
            std::fill(t.data, t.data + t.size, 0xEE);
        }
        for (Tile& t : tiles)
            app.tiles.free_tile(&t);
    }

    qvtest::AppFixture app;
};

TEST_F(ImageToTiles, MatchesThePerPixelReference)
{
    const CopyCase cases[] = {
        {"whole image at the origin", 2, 2, 100, 90, 0, 0, 100, 90, 0, 0, true, false},
        {"negative x reads on from column 10", 2, 1, 80, 40, -10, 0, 80, 40, 0, 0, true, false},
        {"negative y reads on from row 7", 1, 2, 50, 80, 3, -7, 50, 80, 0, 0, true, false},
        {"negative sx writes on from column 12", 2, 1, 60, 30, 5, 2, 60, 30, -12, 0, true, false},
        {"negative sy writes on from row 9", 1, 2, 40, 70, 0, 1, 40, 70, 4, -9, true, false},
        {"all four negative", 2, 2, 90, 90, -20, -5, 90, 90, -8, -30, true, false},
        {"clipped at the grid's right and bottom", 2, 2, 200, 200, 70, 100, 200, 200, 0, 0, true, false},
        {"clipped at the image's right and bottom", 3, 3, 50, 40, 10, 20, 150, 150, 20, 10, true, false},
        {"a rectangle inside one tile", 2, 2, 64, 64, 65, 66, 10, 5, 30, 40, true, false},
        {"alpha not kept", 2, 2, 70, 70, 0, 0, 70, 70, 0, 0, false, false},
        {"painted tile keeps what lies outside", 2, 2, 40, 40, 20, 20, 40, 40, 0, 0, true, true},
        {"width ending at 0", 2, 2, 50, 50, -50, 0, 50, 50, 0, 0, true, false},
        {"height ending below 0", 2, 2, 50, 50, 0, -60, 50, 50, 0, 0, true, false},
        {"image origin past the image", 2, 2, 50, 50, 0, 0, 50, 50, 50, 0, true, false},
        {"grid origin past the grid", 1, 1, 50, 50, 64, 0, 50, 50, 0, 0, true, false},
        {"zero width", 2, 2, 50, 50, 0, 0, 0, 50, 0, 0, true, false},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tiles grid(&app.tiles, c.across, c.down);
        if (c.painted) {
            // Compressed, so that the copy has to decode it first.
            grid.ensure_tile(0, 0, 0x55);
            compress(grid.get_tile(0, 0));
            ASSERT_NE(grid.get_tile(0, 0)->encoding, TILE_RAW);
        }
        const std::vector<unsigned char> before = read_grid(grid);
        dirty_pool(c.across * c.down);
        const QImage image = pattern(c.iw, c.ih);
        copy_image_to_tiles(&app.tiles, &grid, c.x, c.y, c.w, c.h, image, c.sx, c.sy, c.keep_alpha);
        EXPECT_TRUE(read_grid(grid) == reference(c, image, before));
        // Exactly the tiles that receive pixels (and the painted one) have buffers.
        const std::vector<unsigned char> none(before.size(), 0);
        const CopyCase opaque_everywhere{c.name, c.across, c.down, c.iw, c.ih, c.x, c.y, c.w, c.h, c.sx, c.sy, false, false};
        const std::vector<unsigned char> reach = reference(opaque_everywhere, image, none);
        for (int ty = 0; ty < c.down; ++ty)
            for (int tx = 0; tx < c.across; ++tx) {
                bool touched = c.painted && tx == 0 && ty == 0;
                for (int y = 0; y < 64 && !touched; ++y)
                    for (int x = 0; x < 64 && !touched; ++x)
                        touched = reach[((static_cast<std::size_t>(ty) * 64 + y) * c.across * 64 + tx * 64 + x) * N + N - 1] != 0;
                EXPECT_EQ(tile_has_data(grid.find_tile(tx, ty)), touched) << tx << "," << ty;
            }
    }
}

TEST_F(ImageToTiles, OneBitAndEightBitTilesArePackedBackWithTheCopiedAlpha)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            image.scanLine(y)[x * 4 + 3] = static_cast<unsigned char>(x * 8 + 3);
    const unsigned char grey[3] = {90, 90, 90};
    for (std::uint8_t kind : {TILE_KIND_1BIT, TILE_KIND_8BIT}) {
        SCOPED_TRACE(kind == TILE_KIND_1BIT ? "one bit" : "eight bit");
        Tiles grid(&app.tiles, 1, 1);
        const unsigned char record[4] = {kind, grey[0], grey[1], grey[2]};
        grid.apply_kind(record);
        copy_image_to_tiles(&app.tiles, &grid, 0, 0, 64, 64, image, 0, 0, true);
        Tile* tile = grid.find_tile(0, 0);
        ASSERT_TRUE(tile_has_data(tile));
        EXPECT_EQ(tile->kind, kind);
        c_tile_reader r(tile);
        for (int x : {0, 5, 31, 32, 63}) {
            const unsigned char* p = r.pixel(x, 10);
            const int alpha = x < 32 ? (kind == TILE_KIND_1BIT ? 255 : x * 8 + 3) : 0;
            EXPECT_EQ(p[N - 1], alpha) << x;
            EXPECT_EQ(p[0], 90) << x;
        }
    }
}

TEST_F(ImageToTiles, ThePixelBytesOfEachEdition)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 0, 0, 255)); // pure red: blue 0
    image.setPixel(1, 0, qRgba(10, 20, 30, 40));
    Tiles grid(&app.tiles, 1, 1);
    copy_image_to_tiles(&app.tiles, &grid, 0, 0, 2, 1, image, 0, 0, true);
    c_tile_reader r(grid.find_tile(0, 0));
    if (GRAY_EDITION) {
        EXPECT_EQ(std::vector<int>(r.pixel(0, 0), r.pixel(0, 0) + 2), (std::vector<int>{0, 255}));
        EXPECT_EQ(std::vector<int>(r.pixel(1, 0), r.pixel(1, 0) + 2), (std::vector<int>{30, 40}));
    } else {
        EXPECT_EQ(std::vector<int>(r.pixel(0, 0), r.pixel(0, 0) + 4), (std::vector<int>{0, 0, 200, 255}));
        EXPECT_EQ(std::vector<int>(r.pixel(1, 0), r.pixel(1, 0) + 4), (std::vector<int>{30, 20, 10, 40}));
    }
}

TEST_F(ImageToTiles, OnlyARasterLayerReceivesTheCopyAndAnImageOfAnotherFormIsConverted)
{
    Pic picture(&app.tiles, 70, 20);
    Layer* layer = picture.new_layer(0);
    QImage image(70, 20, QImage::Format_RGB888);
    image.fill(QColor(1, 2, 3));
    copy_image_to_layer(&app.tiles, layer, 0, 0, 70, 20, image, 0, 0, true);
    unsigned char px[4];
    layer->get_pixel(px, 69, 19);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[2], 3);
    copy_image_to_layer(&app.tiles, nullptr, 0, 0, 70, 20, image, 0, 0, true);
}

} // namespace
