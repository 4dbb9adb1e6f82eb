// A layer's tiles into an effect's work surface and back: pixels where the tiles have them,
// zeros where they have none, every tile given a buffer on the way back, a round trip that
// leaves the pixels as they were, and a margin never touched.
#include "geometry/surface_transfer.h"
#include "geometry/work_surface.h"
#include "tests/raster/layer_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using paint::Layer;
using paint::PIXEL_BYTES;

namespace {

class SurfaceTransfer : public qvtest::LayerFixture {
protected:
    SurfaceTransfer() : LayerFixture(200, 130) {} // 4 x 3 tiles

    // A layer with pixels in tiles (1, 0) and (2, 2), the second compressed.
    Layer* sample_layer()
    {
        Layer* l = add_layer();
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x)
                put(l, x, y, x, y, x ^ y, (x + y) & 255);
        for (int y = 128; y < 130; ++y)
            for (int x = 150; x < 160; ++x)
                put(l, x, y, 9, 8, 7, 200);
        paint::compress(l->raster_tile(2, 2));
        return l;
    }

    // The raw pixels of a tile (empty without pixels).
    static std::vector<unsigned char> raw(const Layer* l, int tx, int ty)
    {
        paint::c_tile_reader r(l->find_raster_tile(tx, ty));
        if (!r.pixels)
            return {};
        return std::vector<unsigned char>(r.pixels, r.pixels + paint::Tile::RAW_SIZE);
    }

    // Every byte of the surface's margin is still the fill.
    static bool margin_is(const pdn::WorkSurface& s, unsigned char fill)
    {
        for (int y = -2; y < s.height + 2; ++y)
            for (int x = -2; x < s.width + 2; ++x) {
                if (x >= 0 && y >= 0 && x < s.width && y < s.height)
                    continue;
                for (int b = 0; b < 4; ++b)
                    if (s.pixel(x, y)[b] != fill)
                        return false;
            }
        return true;
    }
};

} // namespace

TEST_F(SurfaceTransfer, LayerIntoSurface)
{
    Layer* l = sample_layer();
    pdn::WorkSurface s(256, 192);
    EXPECT_EQ(s.stride, 260 * 4);
    EXPECT_EQ(s.origin, s.buffer + 2 * s.stride + 8);
    std::memset(s.buffer, 0xAB, static_cast<size_t>(s.stride) * s.alloc_height);
    copy_layer_to_surface(l, &s);
    EXPECT_TRUE(margin_is(s, 0xAB));
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            const std::vector<unsigned char> tile = raw(l, tx, ty);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const unsigned char* p = s.pixel(tx * 64 + x, ty * 64 + y);
                    if (tile.empty()) {
                        ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0) << tx << " " << ty;
                        continue;
                    }
                    const unsigned char* t = &tile[(y * 64 + x) * PIXEL_BYTES];
                    // Grayscale: (grey, alpha) is (grey, alpha, 0, 0), as the accessors read it.
                    const unsigned char want[4] = {t[0], t[1], static_cast<unsigned char>(PIXEL_BYTES == 4 ? t[2] : 0),
                                                   static_cast<unsigned char>(PIXEL_BYTES == 4 ? t[3] : 0)};
                    ASSERT_EQ(std::memcmp(p, want, 4), 0) << tx << " " << ty << " " << x << " " << y;
                }
        }
    EXPECT_EQ(s.alpha(100, 10), (100 + 10) & 255);
    EXPECT_EQ(s.blue(100, 10), 100);
    EXPECT_EQ(s.red(150, 128), PIXEL_BYTES == 4 ? 7 : 9);
}

TEST_F(SurfaceTransfer, RoundTripKeepsThePixelsAndFillsEveryTile)
{
    Layer* l = sample_layer();
    std::vector<std::vector<unsigned char>> before;
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx)
            before.push_back(raw(l, tx, ty));
    pdn::WorkSurface s(256, 192);
    std::memset(s.buffer, 0xCD, static_cast<size_t>(s.stride) * s.alloc_height);
    copy_layer_to_surface(l, &s);
    copy_surface_to_layer(&s, l);
    EXPECT_TRUE(margin_is(s, 0xCD));
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            ASSERT_TRUE(l->raster_tile(tx, ty)->has_data()) << tx << " " << ty;
            const std::vector<unsigned char> after = raw(l, tx, ty);
            const std::vector<unsigned char>& was = before[ty * 4 + tx];
            if (was.empty())
                EXPECT_EQ(after, std::vector<unsigned char>(paint::Tile::RAW_SIZE, 0)) << tx << " " << ty;
            else
                EXPECT_EQ(after, was) << tx << " " << ty;
        }
    // What an effect writes into the surface reaches the layer.
    s.set_pixel(5, 6, 11, 22, 33, 44);
    copy_surface_to_layer(&s, l);
    const unsigned char* p = paint::c_tile_reader(l->raster_tile(0, 0)).pixel(5, 6);
    EXPECT_EQ(p[0], 11);
    EXPECT_EQ(p[PIXEL_BYTES - 1], 44);
}

// A surface smaller than the tile grid takes only the part it covers.
TEST_F(SurfaceTransfer, SmallerSurfaceTakesItsPart)
{
    Layer* l = sample_layer();
    pdn::WorkSurface s(100, 40);
    std::memset(s.buffer, 0xEE, static_cast<size_t>(s.stride) * s.alloc_height);
    copy_layer_to_surface(l, &s);
    EXPECT_TRUE(margin_is(s, 0xEE));
    EXPECT_EQ(s.blue(99, 39), 99);
    s.set_pixel(99, 39, 1, 2, 3, 4);
    copy_surface_to_layer(&s, l);
    EXPECT_EQ(paint::c_tile_reader(l->raster_tile(1, 0)).pixel(35, 39)[0], 1);
    EXPECT_EQ(paint::c_tile_reader(l->raster_tile(1, 0)).pixel(36, 39)[0], 100); // beyond: unchanged
    EXPECT_FALSE(l->raster_tile(3, 2)->has_data());
}
