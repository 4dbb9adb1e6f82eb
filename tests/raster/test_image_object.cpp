/*
 * Checks image objects, which carry their own grid of tiles at a pixel offset from the picture,
 * and the composing of one object over one layer tile at a time. The composer returns the source
 * tile itself when no object tile with pixels reaches it; otherwise it fills the scratch tile and
 * returns that. Scratch buffers come from the pool that the fixture shares with the picture and
 * the objects, so the pool's counts show whether a step took, returned or newly made a block.
 * Results are compared as whole byte vectors or against a reference built pixel by pixel.
 */
#include "raster/image_object.h"

#include "raster/blend.h"
#include "raster/pic_base.h"
#include "tests/raster/tile_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using paint::FloatObject;
using paint::ImageObject;
using paint::Tile;
using bytes = std::vector<unsigned char>;
// In either pixel size the last of the N bytes is the alpha, which is why the tests look at index
// N - 1.
constexpr int N = paint::PIXEL_BYTES;

// A picture of 3 x 2 tiles on its own pool.
class ImageObjects : public ::testing::Test {
protected:
    ImageObjects() : pic(&pool, 3 * 64, 2 * 64) {}

    // Writes the bytes (a whole raw tile) into the tile, giving it a buffer first.
    void put(Tile* t, const bytes& px)
    {
        pool.alloc_tile(t);
        paint::c_tile_access w(t);
        // A failed ASSERT leaves only this function, so the calling test goes on with the tile's
        // pixels not written.
        ASSERT_EQ(w.count, static_cast<int>(px.size()));
        std::memcpy(w.pixels, px.data(), px.size());
    }
    bytes pixels_of(const Tile* t)
    {
        paint::c_tile_reader r(t);
        return r.pixels ? bytes(r.pixels, r.pixels + r.count) : bytes();
    }
    // An opaque tile whose pixel (x, y) names itself and the tile: colour bytes x, y and tag.
    static bytes labelled(int tag)
    {
        bytes v(Tile::RAW_SIZE);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                unsigned char* p = &v[static_cast<std::size_t>((y * 64 + x) * N)];
                if (N == 4) {
                    p[0] = static_cast<unsigned char>(x);
                    p[1] = static_cast<unsigned char>(y);
                    p[2] = static_cast<unsigned char>(tag);
                } else {
                    // The single value has no room for y: the column takes 0 to 63 and the tag
                    // picks one of four bands, so tag 2 at column 5 is 133. Tags 1 and 5 look the
                    // same.
                    p[0] = static_cast<unsigned char>(x + 64 * (tag % 4));
                }
                p[N - 1] = 255;
            }
        return v;
    }

    paint::TileMgr pool;
    paint::PicBase pic;
};

TEST_F(ImageObjects, NewObjectIsEmptyPictureSizedAtTheOrigin)
{
    FloatObject obj(&pic);
    EXPECT_EQ(obj.picture, &pic);
    EXPECT_EQ(obj.x, 0);
    EXPECT_EQ(obj.y, 0);
    EXPECT_EQ(obj.layer, nullptr);
    ASSERT_NE(obj.tiles, nullptr);
    EXPECT_EQ(obj.tiles->pool(), &pool);
    EXPECT_EQ(obj.tiles->across(), 3);
    EXPECT_EQ(obj.tiles->down(), 2);
    EXPECT_EQ(obj.tiles->first_used_column(), -1);
    EXPECT_EQ(obj.tile_at(2, 1), obj.tiles->get_tile(2, 1));
    EXPECT_EQ(obj.tile_at(3, 0), nullptr);
}

TEST_F(ImageObjects, ClearAndDestructionReturnTilesToThePool)
{
    {
        ImageObject obj(&pic);
        obj.x = 5;
        obj.tiles->ensure_tile(0, 0);
        obj.tiles->ensure_tile(2, 1);
        paint::Tiles* old = obj.tiles;
        obj.clear();
        EXPECT_NE(obj.tiles, old);
        EXPECT_EQ(obj.tiles->pool(), &pool);
        EXPECT_EQ(obj.tiles->across(), 3);
        EXPECT_EQ(obj.tiles->down(), 2);
        EXPECT_EQ(obj.tiles->first_used_column(), -1);
        EXPECT_EQ(obj.x, 5);
        EXPECT_EQ(pool.free_raw_blocks(), 2);
        obj.tiles->ensure_tile(1, 1);
        // The spare block is used again, which is why the allocated count below is 2 and not 3
        // after three ensure_tile calls.
        EXPECT_EQ(pool.free_raw_blocks(), 1);
    }
    EXPECT_EQ(pool.free_raw_blocks(), 2);
    EXPECT_EQ(pool.allocated_count(), 2);
}

TEST_F(ImageObjects, TileAtPixelFollowsTheOffset)
{
    ImageObject obj(&pic);
    struct Case {
        int ox, oy, px, py, tx, ty; // tx -1: null
    };
    // The offset is subtracted and the rest divided by 64: with offset 10, pixel 73 gives 63,
    // column 0, and 74 gives 64, column 1; 202 gives 192, past the last column. Pixel -11 at
    // offset -10 gives -1, which must be refused before dividing, because -1 / 64 is 0 in C++ and
    // would name tile 0.
    const Case cases[] = {
        {10, 20, 10, 20, 0, 0},   {10, 20, 9, 20, -1, 0},   {10, 20, 10, 19, -1, 0},
        {10, 20, 73, 83, 0, 0},   {10, 20, 74, 84, 1, 1},   {10, 20, 201, 20, 2, 0},
        {10, 20, 202, 20, -1, 0}, {10, 20, 10, 148, -1, 0}, {-10, 0, -5, 0, 0, 0},
        {-10, 0, -11, 0, -1, 0},  {-10, -70, 54, 0, 1, 1},  {-200, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        obj.x = c.ox;
        obj.y = c.oy;
        // None of these tiles has pixels, yet the lookup returns them: it answers for the
        // position, not the content.
        Tile* want = c.tx < 0 ? nullptr : obj.tiles->get_tile(c.tx, c.ty);
        EXPECT_EQ(obj.tile_at_pixel(c.px, c.py), want)
            << "offset " << c.ox << "," << c.oy << " pixel " << c.px << "," << c.py;
    }
}

TEST_F(ImageObjects, TileAlignedObjectLandsInTheRightPictureTile)
{
    ImageObject obj(&pic);
    obj.tiles->ensure_tile(0, 0);
    paint::fill_tile(obj.tile_at(0, 0), 255, 0, 0, 255); // opaque red
    bytes red(Tile::RAW_SIZE);
    {
        paint::c_tile_reader r(obj.tile_at(0, 0));
        red.assign(r.pixels, r.pixels + r.count);
    }
    Tile layer_tile; // empty
    Tile scratch;

    // At (0, 0) over an empty layer tile: opaque red in the scratch tile.
    Tile* got = ImageObject::compose_tile(&pool, &scratch, &layer_tile, 0, 0, &obj);
    EXPECT_EQ(got, &scratch);
    EXPECT_EQ(pixels_of(got), red);
    EXPECT_FALSE(layer_tile.has_data());
    pool.free_tile(&scratch);

    // At (64, 0) the same content shows in picture tile (1, 0); tile (0, 0) is left alone and
    // nothing is allocated for it.
    obj.x = 64;
    // Counted after the scratch block went back, so a block taken from the free list would show as
    // well as a new one.
    const int allocated = pool.allocated_count();
    const int free_blocks = pool.free_raw_blocks();
    EXPECT_EQ(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 0, 0, &obj), &layer_tile);
    EXPECT_FALSE(scratch.has_data());
    EXPECT_EQ(pool.allocated_count(), allocated);
    EXPECT_EQ(pool.free_raw_blocks(), free_blocks);
    // Tile (2, 0) lies over object tile (1, 0) and tile (1, 1) over (0, 1), both without pixels,
    // so being covered by the grid is not enough to need a composite.
    EXPECT_EQ(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 2, 0, &obj), &layer_tile);
    EXPECT_EQ(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 1, 1, &obj), &layer_tile);
    got = ImageObject::compose_tile(&pool, &scratch, &layer_tile, 1, 0, &obj);
    EXPECT_EQ(got, &scratch);
    EXPECT_EQ(pixels_of(got), red);
    pool.free_tile(&scratch);

    // No object, or an object whose reaching tiles have no pixels: the source comes back.
    EXPECT_EQ(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 1, 0, nullptr), &layer_tile);
    ImageObject empty(&pic);
    empty.x = -10;
    empty.y = 7;
    EXPECT_EQ(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 0, 0, &empty), &layer_tile);
    EXPECT_FALSE(scratch.has_data());
}

TEST_F(ImageObjects, NegativeOffsetTakesColumnsFromTwoObjectTiles)
{
    ImageObject obj(&pic);
    obj.x = -10;
    put(obj.tile_at(0, 0), labelled(1));
    put(obj.tile_at(1, 0), labelled(2));
    Tile layer_tile;
    Tile scratch;
    const bytes got =
        pixels_of(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 0, 0, &obj));
    const bytes a = labelled(1), b = labelled(2);
    ASSERT_EQ(got.size(), a.size());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * 64 + x) * N);
            // Object column = picture column + 10. Columns 0 to 53 show columns 10 to 63 of the
            // left tile; column 54 is object column 64, which is column 0 of the next tile, hence
            // x - 54. All object pixels are opaque, so their bytes must arrive unchanged.
            const std::size_t from = x < 54 ? static_cast<std::size_t>((y * 64 + x + 10) * N)
                                            : static_cast<std::size_t>((y * 64 + x - 54) * N);
            const bytes& src = x < 54 ? a : b;
            ASSERT_TRUE(std::memcmp(&got[at], &src[from], N) == 0) << x << "," << y;
        }
}

// Every picture tile of the composite against a per-pixel reference, for offsets in all
// directions, over a layer of its own pixels, with plain and compressed object tiles.
TEST_F(ImageObjects, CompositeMatchesPixelByPixelReference)
{
    struct Offset {
        int x, y;
    };
    // (-191, -127) leaves one object pixel, (191, 127), showing at the picture's top left corner,
    // and (192, 0) puts the object just outside the picture. Multiples of 64 need no mixing of
    // neighbouring object tiles.
    const Offset offsets[] = {{0, 0},   {64, 0},    {-10, 0},   {10, 0},   {0, -10},     {-10, -10},
                              {37, 50}, {-64, -64}, {-100, 70}, {130, -3}, {-191, -127}, {192, 0}};
    std::mt19937 rng(42);
    const int W = 3 * 64, H = 2 * 64;

    for (const bool compressed : {false, true})
        for (const Offset& off : offsets) {
            ImageObject obj(&pic);
            obj.x = off.x;
            obj.y = off.y;
            paint::Tiles layer(&pool, 3, 2);
            // Object: painted strokes with soft edges in some tiles, noise in one, some empty.
            for (int ty = 0; ty < 2; ++ty)
                for (int tx = 0; tx < 3; ++tx) {
                    if ((tx + ty) % 3 == 2)
                        continue;
                    put(obj.tile_at(tx, ty), tx == 1 && ty == 1
                                                 ? qvtest::noise_pixels(Tile::RAW_SIZE, rng())
                                                 : qvtest::painted_pixels(N, rng()));
                    if (compressed)
                        paint::compress(obj.tile_at(tx, ty));
                }
            // Layer column 2 stays without pixels, so the composite is also checked over a source
            // that has no buffer.
            for (int ty = 0; ty < 2; ++ty)
                for (int tx = 0; tx < 3; ++tx)
                    if (tx != 2)
                        put(layer.get_tile(tx, ty), qvtest::painted_pixels(N, rng()));

            // The object as one picture-sized image, with the tiles that have pixels.
            bytes image(static_cast<std::size_t>(W * H * N));
            // Kept beside the image because a tile without pixels and a tile of zeros look alike
            // there, yet only the first lets the composer hand back the source.
            bool filled[2][3] = {};
            for (int ty = 0; ty < 2; ++ty)
                for (int tx = 0; tx < 3; ++tx) {
                    paint::c_tile_reader r(obj.tile_at(tx, ty));
                    if (!(filled[ty][tx] = r.pixels != nullptr))
                        continue;
                    for (int y = 0; y < 64; ++y)
                        std::memcpy(
                            &image[static_cast<std::size_t>(((ty * 64 + y) * W + tx * 64) * N)],
                            r.row(y), 64 * N);
                }

            for (int ty = 0; ty < 2; ++ty)
                for (int tx = 0; tx < 3; ++tx) {
                    Tile* source = layer.get_tile(tx, ty);
                    const bytes before = pixels_of(source);
                    Tile scratch;
                    Tile* got = ImageObject::compose_tile(&pool, &scratch, source, tx, ty, &obj);

                    // The reference: the layer pixel with the object pixel over it, if any.
                    bytes want = before.empty() ? bytes(Tile::RAW_SIZE, 0) : before;
                    bool reached = false;
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x) {
                            const int ox = tx * 64 + x - off.x, oy = ty * 64 + y - off.y;
                            if (ox < 0 || oy < 0 || ox >= W || oy >= H || !filled[oy / 64][ox / 64])
                                continue;
                            // Set even when the object pixel is transparent: a tile with pixels
                            // counts as reaching whatever they hold, so the scratch is expected.
                            reached = true;
                            std::uint8_t* p = &want[static_cast<std::size_t>((y * 64 + x) * N)];
                            // The destination is also the lower input. Going one pixel at a time,
                            // the reference never has to split a row at a tile border.
                            paint::over_row(p, p,
                                            &image[static_cast<std::size_t>((oy * W + ox) * N)], 1);
                        }
                    SCOPED_TRACE(::testing::Message()
                                 << "offset " << off.x << "," << off.y << " tile " << tx << ","
                                 << ty << (compressed ? " compressed" : ""));
                    EXPECT_EQ(pixels_of(source), before); // the layer tile is never written
                    if (!reached) {
                        EXPECT_EQ(got, source);
                        EXPECT_FALSE(scratch.has_data());
                        continue;
                    }
                    ASSERT_EQ(got, &scratch);
                    EXPECT_TRUE(pixels_of(got) == want);
                    pool.free_tile(&scratch);
                }
        }
}

TEST_F(ImageObjects, SemiTransparentObjectOverTransparentLayerKeepsItsPixel)
{
    ImageObject obj(&pic);
    obj.tiles->ensure_tile(0, 0);
    paint::fill_tile(obj.tile_at(0, 0), 200, 100, 50, 128);
    Tile scratch;
    Tile transparent;
    pool.alloc_tile(&transparent);
    // Alpha 0 with the colour 1, 2, 3 still given: none of it may show in the result, which has to
    // equal the object's pixel, alpha 128 included.
    paint::fill_tile(&transparent, 1, 2, 3, 0);
    const bytes want = pixels_of(obj.tile_at(0, 0));
    EXPECT_EQ(pixels_of(ImageObject::compose_tile(&pool, &scratch, &transparent, 0, 0, &obj)),
              want);
    pool.free_tile(&scratch);
    pool.free_tile(&transparent);
}

TEST_F(ImageObjects, SourceAsScratchIsWrittenInPlace)
{
    ImageObject obj(&pic);
    obj.x = 3;
    obj.tiles->ensure_tile(0, 0);
    paint::fill_tile(obj.tile_at(0, 0), 9, 9, 9, 255);

    // Without a buffer it gets a cleared one from the pool.
    Tile own;
    EXPECT_EQ(ImageObject::compose_tile(&pool, &own, &own, 0, 0, &obj), &own);
    ASSERT_TRUE(own.has_data());
    paint::c_tile_reader r(&own);
    // The object starts at column 3, so column 2 shows the buffer itself: alpha 0 means it was
    // cleared before the object went on.
    EXPECT_EQ(r.pixel(2, 5)[N - 1], 0);
    EXPECT_EQ(r.pixel(3, 5)[N - 1], 255);
    EXPECT_EQ(r.pixel(3, 5)[0], 9);
    pool.free_tile(&own);

    // A compressed source used as the scratch is decompressed and composited in place.
    Tile layer_tile;
    put(&layer_tile, bytes(Tile::RAW_SIZE, 0));
    paint::compress(&layer_tile);
    // Without this check a tile that stayed raw would pass the test without going through
    // decompression.
    ASSERT_EQ(layer_tile.encoding, paint::TILE_RLE);
    EXPECT_EQ(ImageObject::compose_tile(&pool, &layer_tile, &layer_tile, 0, 0, &obj), &layer_tile);
    EXPECT_EQ(layer_tile.encoding, paint::TILE_RAW);
    paint::c_tile_reader r2(&layer_tile);
    EXPECT_EQ(r2.pixel(2, 0)[N - 1], 0);
    EXPECT_EQ(r2.pixel(63, 63)[N - 1], 255);
    pool.free_tile(&layer_tile);
}

TEST_F(ImageObjects, ShiftedCompositeNeedsADestinationBuffer)
{
    Tile src;
    put(&src, labelled(0));
    Tile empty_dst;
    // Unlike compose_tile, this call is handed no pool to give the tile a buffer from, so it has
    // to leave the tile as it is.
    paint::compose_shifted_tile(&empty_dst, &src, &src, &src, &src, 5, -5);
    EXPECT_FALSE(empty_dst.has_data());
    paint::compose_shifted_tile(nullptr, &src, &src, &src, &src, 0, 0);

    // Offsets are taken modulo 64: 70 acts as 6, -58 as 6.
    Tile a, b;
    put(&a, bytes(Tile::RAW_SIZE, 0));
    put(&b, bytes(Tile::RAW_SIZE, 0));
    paint::compose_shifted_tile(&a, &src, &src, &src, &src, 70, 0);
    // -58 % 64 is -58 in C++, so the offset has to be wrapped upwards: -58 + 64 = 6. The 64 wraps
    // to 0.
    paint::compose_shifted_tile(&b, &src, &src, &src, &src, -58, 64);
    EXPECT_EQ(pixels_of(&a), pixels_of(&b));
    paint::c_tile_reader r(&a);
    // With tag 0 the first byte is the column in both pixel sizes. Shifted by 6, pixel 6 shows
    // column 0, and pixel 5 shows 5 - 6 + 64 = 63 from the tile to its left.
    EXPECT_EQ(r.pixel(6, 0)[0], 0);  // column 0 of the right-hand tile
    EXPECT_EQ(r.pixel(5, 0)[0], 63); // column 63 of the left-hand tile
    pool.free_tile(&src);
    pool.free_tile(&a);
    pool.free_tile(&b);
}

TEST_F(ImageObjects, AllocationFailuresThrowBadAlloc)
{
    {
        // The grid makes its records on first use: an empty object allocates no tile memory,
        // and clearing one makes none either.
        qvtest::TileAllocFailure fail;
        ImageObject empty(&pic);
        EXPECT_EQ(empty.tiles->tile_array(), nullptr);
        empty.clear();
        EXPECT_EQ(empty.tiles->tile_array(), nullptr);
        // A failed first use must not leave half-made records behind, so the array is still null
        // afterwards.
        EXPECT_THROW(empty.tiles->ensure_tile(0, 0), paint::qv_bad_alloc);
        EXPECT_EQ(empty.tiles->tile_array(), nullptr);
    }
    ImageObject obj(&pic);
    obj.tiles->ensure_tile(0, 0);
    paint::fill_tile(obj.tile_at(0, 0), 1, 2, 3, 255);
    Tile layer_tile;
    put(&layer_tile, labelled(5));
    Tile scratch;
    {
        // The pool has no spare block at this point, as the object and the layer tile hold the two
        // it made, so the scratch needs new memory and the failure is met.
        qvtest::TileAllocFailure fail;
        EXPECT_THROW(ImageObject::compose_tile(&pool, &scratch, &layer_tile, 0, 0, &obj),
                     paint::qv_bad_alloc);
    }
    // The failed call must leave nothing to undo: no buffer on the scratch, the layer's bytes
    // unchanged and the object's tile still there.
    EXPECT_FALSE(scratch.has_data());
    EXPECT_EQ(pixels_of(&layer_tile), labelled(5));
    EXPECT_TRUE(obj.tile_at(0, 0)->has_data());
    pool.free_tile(&layer_tile);
}

} // namespace
