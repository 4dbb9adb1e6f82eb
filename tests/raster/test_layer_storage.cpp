// A layer's pixel store: pixels, masks, composed tiles with vector objects, content bounds,
// resizing and idle compression.
#include "layer_test_util.h"

#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/image_object.h"
#include "raster/layer_node.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qvtest::LayerFixture;
using paint::Layer;
using paint::Tile;
using paint::Tiles;

class LayerPixels : public LayerFixture {};

TEST_F(LayerPixels, PixelsOutsideOnEmptyTilesAndPainted)
{
    Layer* l = add_layer();
    // Pixel (130, 70) lies in tile (2, 1), so that tile gets pixel data while (0, 0) stays empty.
    put(l, 130, 70, 10, 20, 30, 200);
    EXPECT_EQ(pixel(l, -1, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(l, 200, 0), (std::array<int, 4>{0, 0, 0, 0})); // x = width
    EXPECT_EQ(pixel(l, 0, 130), (std::array<int, 4>{0, 0, 0, 0})); // y = height
    // An empty tile inside the picture reads as white with alpha 0, unlike the plain zeros given
    // outside it. An unpainted pixel in a tile that has data is different again, as the last of
    // these checks shows.
    EXPECT_EQ(pixel(l, 5, 5), (std::array<int, 4>{255, 255, 255, 0}));
    EXPECT_EQ(pixel(l, 130, 70), rgba(10, 20, 30, 200));
    EXPECT_EQ(pixel(l, 131, 70), rgba(0, 0, 0, 0));

    // The nines make sure that the zeros come from the call: without a layer the output is still
    // written.
    unsigned char out[4] = {9, 9, 9, 9};
    paint::layer_pixel(out, nullptr, 1, 1);
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0);
    paint::layer_pixel(out, l, 130, 70);
    EXPECT_EQ(out[3], 200);
}

TEST_F(LayerPixels, PixelsOfCompressedTilesReadTheSame)
{
    Layer* l = add_layer();
    // A whole row of one colour gives long runs, so the tile gets smaller and the compression is
    // kept.
    for (int x = 0; x < 64; ++x)
        put(l, x, 3, 40, 50, 60, 255);
    paint::compress(l->raster_tile(0, 0));
    // Without this check the reads below could pass on a raw tile and say nothing about compressed
    // ones.
    ASSERT_EQ(l->raster_tile(0, 0)->encoding, paint::TILE_RLE);
    EXPECT_EQ(pixel(l, 17, 3), rgba(40, 50, 60, 255));
    EXPECT_EQ(pixel(l, 17, 4), rgba(0, 0, 0, 0));
}

// Sets up one layer with two painted pixels in tile (0, 0), one opaque and one with alpha 100, and
// a mask whose tiles are still empty. Tests that need mask pixels add them through set_mask().
class LayerMasks : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        layer = add_layer();
        put(layer, 5, 6, 10, 20, 30, 255);
        put(layer, 7, 6, 10, 20, 30, 100);
        layer->mask = new paint::LayerMask(layer);
    }
    void TearDown() override
    {
        // The scratch tile belongs to the fixture and not to a layer, so its pixels are handed
        // back to the pool here, before the base class tears down. It has none if no call had to
        // write a masked copy.
        if (scratch.data)
            pool.free_tile(&scratch);
        LayerFixture::TearDown();
    }
    void set_mask(int x, int y, int value)
    {
        // The quotient by 64 picks the tile and the remainder the pixel, so the coordinates must
        // not be negative. A mask tile made here starts at 255, which leaves its other pixels
        // unmasked; one that exists keeps the values set before.
        layer->mask->tiles->ensure_tile(x / 64, y / 64, 255);
        paint::c_sc_tile_access w(layer->mask->get_tile(x / 64, y / 64));
        *w.pixel(x % 64, y % 64) = static_cast<unsigned char>(value);
    }
    static std::array<int, 2> alpha_and_first(const Tile* t, int x, int y)
    {
        paint::c_tile_reader r(t);
        const unsigned char* p = r.pixel(x, y);
        // The alpha is the last byte of a pixel and a colour or grey value the first, so this
        // works for both pixel sizes.
        return {p[paint::PIXEL_BYTES - 1], p[0]};
    }

    Layer* layer = nullptr;
    Tile scratch;
};

TEST_F(LayerMasks, MaskValuesAndDefaults)
{
    EXPECT_EQ(paint::layer_mask_value(nullptr, 1, 1), 255);
    EXPECT_TRUE(layer->has_mask());
    EXPECT_EQ(layer->mask->default_value, 255);
    EXPECT_EQ(layer->mask->tiles->across(), 4);
    EXPECT_EQ(layer->mask_value(5, 6), 255);
    // While the mask tile is empty the default value answers for all its pixels. Outside the
    // picture the answer stays 255 even with a default of 0.
    layer->mask->default_value = 0;
    EXPECT_EQ(layer->mask_value(5, 6), 0);
    EXPECT_EQ(layer->mask_value(-1, 6), 255); // outside the picture
    set_mask(5, 6, 77);
    EXPECT_EQ(layer->mask_value(5, 6), 77);
    // Once the tile has data the default of 0 no longer matters for it, even at pixels nobody has
    // set.
    EXPECT_EQ(layer->mask_value(6, 6), 255); // the new mask tile was filled with 255
    EXPECT_EQ(paint::layer_mask_value(layer, 5, 6), 77);
}

TEST_F(LayerMasks, MaskPixelScalesAlphaAndKeepsColour)
{
    set_mask(5, 6, 128);
    set_mask(7, 6, 128);
    Tile* t = layer->raster_tile(0, 0);
    Tile* out = layer->apply_mask_to_tile(t, 0, 0, &scratch);
    ASSERT_EQ(out, &scratch);
    EXPECT_EQ(alpha_and_first(out, 5, 6), (std::array<int, 2>{128, 10}));
    // 100 * 128 * 257 + 255 is 3289855, and shifted down by 16 bits that gives 50, the same as 100
    // * 128 / 255 rounded down.
    EXPECT_EQ(alpha_and_first(out, 7, 6), (std::array<int, 2>{(100 * 128 * 257 + 255) >> 16, 10}));
    // Mask 255 keeps the alpha; the layer's own tile is not touched.
    set_mask(8, 6, 255);
    // The scratch tile still holds the first result here. The alpha is 128 again and not 64, so
    // the output is worked out from the source tile and does not build on what scratch contained.
    EXPECT_EQ(alpha_and_first(layer->apply_mask_to_tile(t, 0, 0, &scratch), 5, 6)[0], 128);
    EXPECT_EQ(alpha_and_first(t, 5, 6)[0], 255);
}

// Every alpha against every mask value, sixteen tiles' worth, the colour bytes varied too.
TEST_F(LayerMasks, EveryAlphaAndMaskPairScalesTheAlphaAndKeepsTheColour)
{
    // This call is here to give the mask tile its data; the rounds below then overwrite all its
    // pixels directly.
    set_mask(0, 0, 255);
    Tile* t = layer->raster_tile(0, 0);
    // A tile has 64 * 64 = 4096 pixels, so sixteen rounds give 65536 pairs, exactly 256 alphas
    // times 256 mask values.
    for (int round = 0; round < 16; ++round) {
        {
            // Both tiles are written inside their own scope, so the accessors are gone before the
            // tiles are read.
            paint::c_tile_access w(t);
            paint::c_sc_tile_access m(layer->mask->get_tile(0, 0));
            for (int i = 0; i < Tile::PIXELS; ++i) {
                // The low byte of the pair is the alpha and the high byte the mask value. Round 1
                // with i = 5 gives 4101, which is alpha 5 under mask 16.
                const int pair = round * Tile::PIXELS + i;
                unsigned char* p = w.pixels + i * paint::PIXEL_BYTES;
                for (int c = 0; c < paint::PIXEL_BYTES - 1; ++c)
                    p[c] = static_cast<unsigned char>(i * 3 + c * 85 + round);
                p[paint::PIXEL_BYTES - 1] = static_cast<unsigned char>(pair & 255);
                *m.pixel(i % 64, i / 64) = static_cast<unsigned char>(pair >> 8);
            }
        }
        Tile* out = layer->apply_mask_to_tile(t, 0, 0, &scratch);
        ASSERT_EQ(out, &scratch);
        paint::c_tile_reader src(t);
        paint::c_tile_reader r(out);
        for (int i = 0; i < Tile::PIXELS; ++i) {
            const int pair = round * Tile::PIXELS + i;
            const int a = pair & 255, mv = pair >> 8;
            const unsigned char* s = src.pixels + i * paint::PIXEL_BYTES;
            const unsigned char* p = r.pixels + i * paint::PIXEL_BYTES;
            // The added 255 matters at the top end: 255 * 255 * 257 alone shifts down to 254, and
            // with it an opaque pixel under a full mask stays at 255.
            ASSERT_EQ(p[paint::PIXEL_BYTES - 1], (a * mv * 257 + 255) >> 16) << "alpha " << a << " mask " << mv;
            for (int c = 0; c < paint::PIXEL_BYTES - 1; ++c)
                ASSERT_EQ(p[c], s[c]) << "pixel " << i << " channel " << c;
        }
        // Emptied after each round, so that the next call starts with a scratch tile that has no
        // pixels.
        pool.free_tile(&scratch);
    }
}

TEST_F(LayerMasks, EmptyMaskTileIsOpaqueUnlessTheDefaultIsZero)
{
    Tile* t = layer->raster_tile(0, 0);
    // With nothing to mask the source tile itself comes back, not a copy, so a caller has to
    // compare the result with scratch to know which one it holds.
    EXPECT_EQ(layer->apply_mask_to_tile(t, 0, 0, &scratch), t);
    // Only a default of exactly 0 hides a tile without mask data; 1 is treated here like 255.
    layer->mask->default_value = 1;
    EXPECT_EQ(layer->apply_mask_to_tile(t, 0, 0, &scratch), t);
    EXPECT_EQ(scratch.data, nullptr);

    layer->mask->default_value = 0;
    Tile* out = layer->apply_mask_to_tile(t, 0, 0, &scratch);
    ASSERT_EQ(out, &scratch);
    EXPECT_TRUE(paint::is_tile_transparent(out));
    // The hidden result is a real tile filled with transparent pixels, not one without data.
    ASSERT_NE(out->data, nullptr);

    // A tile without pixels, or a layer without a mask, passes as it is.
    Tile* empty = layer->raster_tile(1, 0);
    // The default is still 0 at this point, but a source tile without pixels has nothing to hide
    // and is returned unchanged.
    EXPECT_EQ(layer->apply_mask_to_tile(empty, 1, 0, &scratch), empty);
    // The pointer is cleared together with the delete, because the layer tells by it whether there
    // is a mask.
    delete layer->mask;
    layer->mask = nullptr;
    EXPECT_EQ(layer->apply_mask_to_tile(t, 0, 0, &scratch), t);
}

// --- Vector objects and composed tiles ----------------------------------------------------------

class LayerObjects : public LayerFixture {
protected:
    // The object gets a grid as large as the picture's, and x and y shift that grid over the
    // picture. The image's list holds the object from here on.
    paint::ImageObject* add_object(int x, int y)
    {
        auto* o = new paint::ImageObject(nullptr, &pool, pic->tiles_across, pic->tiles_down);
        o->x = x;
        o->y = y;
        layer->image->objects.push_back(o);
        return o;
    }
    // ox and oy count from the object's own corner, not from the picture's. Only the first byte
    // and the alpha are written; the rest of the pixel stays as the new tile has it.
    static void put_object(paint::ImageObject* o, int ox, int oy, int b, int a)
    {
        o->tiles->ensure_tile(ox / 64, oy / 64);
        paint::c_tile_access w(o->tiles->get_tile(ox / 64, oy / 64));
        if (!w.pixels)
            return;
        unsigned char* p = w.pixel(ox % 64, oy % 64);
        p[0] = static_cast<unsigned char>(b);
        p[paint::PIXEL_BYTES - 1] = static_cast<unsigned char>(a);
    }
    void SetUp() override
    {
        LayerFixture::SetUp();
        layer = add_layer();
    }
    Layer* layer = nullptr;
};

// Whether an object reaches a picture tile is decided by the object tiles under the tile's
// four corners.
TEST_F(LayerObjects, ObjectsTouchTheTilesUnderWhoseCornersTheyHavePixels)
{
    paint::ImageObject* o = add_object(0, 0);
    put_object(o, 70, 70, 1, 255); // object tile (1, 1)
    EXPECT_TRUE(paint::image_object_touches_tile(o, 1, 1));
    EXPECT_FALSE(paint::image_object_touches_tile(o, 0, 0));
    EXPECT_FALSE(paint::image_object_touches_tile(o, 2, 1));
    // The question takes picture pixels but is answered for the whole object tile: (100, 100) was
    // never painted, yet it lies in tile (1, 1), which has data.
    EXPECT_TRUE(paint::image_object_has_pixel_tile(o, 100, 100));
    EXPECT_FALSE(paint::image_object_has_pixel_tile(o, 10, 100));
    EXPECT_FALSE(paint::image_object_has_pixel_tile(nullptr, 10, 100));
    EXPECT_TRUE(layer->image->objects_touch_tile(1, 1));
    EXPECT_FALSE(layer->image->objects_touch_tile(0, 1));
    // The raster is empty here, so the object alone makes the tile count as having content.
    EXPECT_TRUE(layer->image->tile_has_content(1, 1));
    EXPECT_FALSE(layer->image->tile_has_content(0, 1));

    // Moved by (32, 32) the object tile spans picture pixels 96..159 each way: it lies under
    // one corner of each of the tiles (1, 1) to (2, 2).
    o->x = 32;
    o->y = 32;
    // Picture tile 1 spans 64 to 127, so its far edge falls inside 96 to 159, and tile 2 starts
    // inside at 128. Tile 0 ends at 63 and column 3 starts at 192, both clear of the object.
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx)
            EXPECT_EQ(paint::image_object_touches_tile(o, tx, ty), tx >= 1 && tx <= 2 && ty >= 1)
                << tx << "," << ty;
}

TEST_F(LayerObjects, ObjectPixelReadsAtTheObjectsOffset)
{
    paint::ImageObject* o = add_object(10, 0);
    put_object(o, 40, 5, 77, 200); // picture x = 50
    put_object(o, 64, 5, 88, 100); // picture x = 74: column 0 of object tile (1, 0)
    unsigned char out[4];
    paint::image_object_pixel(o, out, 50, 5);
    EXPECT_EQ((std::array<int, 4>{out[0], out[1], out[2], out[3]}), rgba(77, 0, 0, 200));
    // The offset is taken off before the split into tile and pixel: 74 - 10 is 64, column 0 of the
    // second tile. Splitting 74 directly would look at column 10.
    paint::image_object_pixel(o, out, 74, 5);
    EXPECT_EQ((std::array<int, 4>{out[0], out[1], out[2], out[3]}), rgba(88, 0, 0, 100));
    paint::image_object_pixel(o, out, 5, 5); // left of the object
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0);
    paint::image_object_pixel(o, out, 150, 100); // a tile without pixels
    EXPECT_EQ(out[3], 0);
}

TEST_F(LayerObjects, ComposedTileIsBuiltOnlyOnceTheTileIsChanged)
{
    paint::ImageObject* o = add_object(0, 0);
    put_object(o, 3, 3, 50, 255);
    put_object(o, 4, 3, 50, 255);
    put(layer, 4, 3, 200, 0, 0, 255); // raster on top of the object
    put(layer, 5, 3, 201, 0, 0, 128);

    // Never changed: nothing is built and the raster tile stands for the composed one.
    EXPECT_EQ(layer->compose_tile(0, 0), layer->raster_tile(0, 0));
    EXPECT_EQ(layer->image->composed->get_tile(0, 0)->data, nullptr);
    EXPECT_EQ(pixel(layer, 3, 3), rgba(0, 0, 0, 0));

    // The layer has no node, so this sets just the changed flag, and that is enough for
    // compose_tile() to build the tile.
    layer->set_tile_dirty(0, 0, true);
    Tile* c = layer->compose_tile(0, 0);
    ASSERT_EQ(c, layer->image->composed->get_tile(0, 0));
    EXPECT_EQ(layer->visible_tile(0, 0), c);
    // The three pixels cover the cases: object alone, opaque raster hiding the object, and
    // half-transparent raster with nothing beneath, which keeps its colour and alpha.
    EXPECT_EQ(pixel(layer, 3, 3), rgba(50, 0, 0, 255));
    EXPECT_EQ(pixel(layer, 4, 3), rgba(200, 0, 0, 255));
    EXPECT_EQ(pixel(layer, 5, 3), rgba(201, 0, 0, 128));
    // The raster grid itself is unchanged.
    paint::c_tile_reader r(layer->raster_tile(0, 0));
    EXPECT_EQ(r.pixel(3, 3)[paint::PIXEL_BYTES - 1], 0);

    // Once no object touches the tile any more the composed tile is emptied.
    delete_all(layer->image->objects);
    // No new change was marked; finding no object over the tile is enough to fall back to the
    // raster tile and drop the composed pixels.
    EXPECT_EQ(layer->compose_tile(0, 0), layer->raster_tile(0, 0));
    EXPECT_EQ(layer->image->composed->get_tile(0, 0)->data, nullptr);
}

TEST_F(LayerObjects, ContentBoundsCombineRasterAndObjects)
{
    // -1 on all four sides stands for a layer without content.
    EXPECT_EQ(layer->image->content_top(), -1);
    EXPECT_EQ(layer->image->content_left(), -1);
    EXPECT_EQ(layer->image->content_bottom(), -1);
    EXPECT_EQ(layer->image->content_right(), -1);

    paint::ImageObject* o = add_object(0, 0);
    put_object(o, 70, 70, 1, 255); // tile (1, 1)
    layer->set_tile_dirty(1, 1, true);
    put(layer, 190, 10, 1, 1, 1, 255); // tile (2, 0): further right than the object
    // The bounds are counted in tiles, with bottom and right one past the last. Raster tile (2, 0)
    // and object tile (1, 1) give top 0, left 1, bottom 1 + 1 = 2 and right 2 + 1 = 3.
    EXPECT_EQ(layer->image->content_top(), 0);
    EXPECT_EQ(layer->image->content_left(), 1);
    EXPECT_EQ(layer->image->content_bottom(), 2);
    EXPECT_EQ(layer->image->content_right(), 3);
}

TEST_F(LayerObjects, ResizeNeedsTheRasterAtTheNewSize)
{
    Tiles* old_composed = layer->image->composed;
    try {
        // 300 pixels need 5 tile columns and the raster still has 4, so resize() throws. It does
        // so before touching the composed grid, which is why the old pointer is still in place
        // afterwards.
        layer->resize(300, 130);
        FAIL() << "no error";
    } catch (const char* e) {
        EXPECT_STREQ(e, "error");
    }
    EXPECT_EQ(layer->image->composed, old_composed);

    layer->resize(200, 130); // same size: nothing changes
    EXPECT_EQ(layer->image->composed, old_composed);

    // The caller puts the raster in its new size first; resize() then brings the composed grid to
    // the same 5 x 3 tiles.
    delete layer->image->raster;
    layer->image->raster = new paint::Tiles(&pool, 5, 3);
    layer->resize(300, 130);
    EXPECT_EQ(layer->image->composed->across(), 5);
    EXPECT_EQ(layer->image->composed->down(), 3);
}

// --- Idle compression ---------------------------------------------------------------------------

class IdleCompression : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        // The settings are global, so their values are kept here and put back in TearDown() to
        // leave other tests unaffected.
        saved_layers = paint::prm::compress_layers;
        saved_active = paint::prm::compress_active_layer;
        paint::prm::compress_layers = true;
        paint::prm::compress_active_layer = false;
        layer = painted_layer();
        // The clock stands still at now unless a test moves it, which makes deadlines exact. The
        // function refers to this fixture, so it has to be removed before the fixture goes.
        platform::set_time_source([this] { return now; });
    }
    void TearDown() override
    {
        platform::set_time_source({});
        paint::prm::compress_layers = saved_layers;
        paint::prm::compress_active_layer = saved_active;
        LayerFixture::TearDown();
    }
    // A layer with one tile in each of the three tile rows; a flat stroke compresses well.
    Layer* painted_layer()
    {
        Layer* l = add_layer();
        // The rows 5, 70 and 129 fall in tile rows 0, 1 and 2, and x runs from 64 to 127, so just
        // column 1 is painted. That is the column compressed_rows() looks at.
        for (int y : {5, 70, 129})
            for (int x = 0; x < 64; ++x)
                put(l, 64 + x, y, 9, 8, 7, 255);
        return l;
    }
    int compressed_rows() const
    {
        int n = 0;
        for (int ty = 0; ty < 3; ++ty)
            n += layer->raster_tile(1, ty)->encoding == paint::TILE_RLE;
        return n;
    }

    Layer* layer = nullptr;
    DWORD now = 1000;
    bool saved_layers = false;
    bool saved_active = false;
};

TEST_F(IdleCompression, CompressesEveryRowBeforeTheDeadlineAndCounts)
{
    // With the clock held at 1000 no row can reach the deadline of 1050, so the pass gets through
    // the whole layer.
    layer->idle_compress(now + 50);
    EXPECT_EQ(compressed_rows(), 3);
    EXPECT_EQ(layer->raw_bytes, 3 * Tile::RAW_SIZE);
    // Counted before this pass compressed them.
    EXPECT_EQ(layer->stored_bytes, 3 * Tile::RAW_SIZE);
    layer->idle_compress(now + 50);
    EXPECT_EQ(layer->raw_bytes, 3 * Tile::RAW_SIZE);
    // The second pass finds the tiles compressed by the first, and all three together now take
    // less than one raw tile.
    EXPECT_LT(layer->stored_bytes, Tile::RAW_SIZE);
    EXPECT_EQ(pixel(layer, 70, 70), rgba(9, 8, 7, 255));
}

TEST_F(IdleCompression, ADeadlineAlreadyPastCompressesNothing)
{
    layer->idle_compress(now - 1);
    EXPECT_EQ(compressed_rows(), 0);
    EXPECT_EQ(layer->raw_bytes, 3 * Tile::RAW_SIZE); // the statistics are still taken
}

TEST_F(IdleCompression, TheClockIsReadOncePerRow)
{
    // The clock moves on by 10 ms at each reading: rows start at 1000 and 1010, the third
    // reading (1020) is past the deadline.
    platform::set_time_source([this] {
        // The old value is returned and the clock moves on afterwards, so the first reading is
        // 1000.
        DWORD t = now;
        now += 10;
        return t;
    });
    layer->idle_compress(1015);
    EXPECT_EQ(compressed_rows(), 2);
    EXPECT_EQ(layer->raster_tile(1, 2)->encoding, paint::TILE_RAW);
}

TEST_F(IdleCompression, ObjectGridsAreCompressedAfterTheRaster)
{
    auto* o = new paint::ImageObject(nullptr, &pool, pic->tiles_across, pic->tiles_down);
    layer->image->objects.push_back(o);
    o->tiles->ensure_tile(0, 0);
    // A tile of one colour compresses well, so staying raw would mean that the pass never came to
    // the object's grid.
    paint::fill_tile(o->tiles->get_tile(0, 0), 1, 2, 3, 255);
    layer->idle_compress(now + 50);
    EXPECT_EQ(o->tiles->get_tile(0, 0)->encoding, paint::TILE_RLE);
}

TEST_F(IdleCompression, SettingsDecide)
{
    struct settings_case {
        bool layers;
        bool active;
        bool current;
        int rows;
    };
    const settings_case cases[] = {
        {false, true, false, 0}, // compression of layers off
        {true, false, true, 0},  // the current layer needs the second setting
        {true, true, true, 3},
        {true, false, false, 3},
    };
    for (const settings_case& c : cases) {
        // Each case needs a fresh layer, because the tiles of an earlier one may be compressed
        // already. Storing it in the member also points compressed_rows() at it.
        layer = painted_layer();
        paint::prm::compress_layers = c.layers;
        paint::prm::compress_active_layer = c.active;
        pic->current_layer = c.current ? layer : nullptr;
        layer->idle_compress(now + 50);
        EXPECT_EQ(compressed_rows(), c.rows) << c.layers << c.active << c.current;
    }
    // The picture must not go on pointing at a layer that the teardown is about to delete.
    pic->current_layer = nullptr;
}

// The first argument is the time now and the second the deadline. Being exactly on the deadline
// does not count as past it.
TEST(IdleClock, DeadlinesAcrossTheClockWrap)
{
    EXPECT_TRUE(paint::time_passed(1001, 1000));
    EXPECT_FALSE(paint::time_passed(1000, 1000));
    EXPECT_FALSE(paint::time_passed(999, 1000));
    // A deadline made just before the clock wraps and tested just after.
    EXPECT_TRUE(paint::time_passed(5, 0xFFFFFFF0u));
    // Seen across the wrap, 5 comes 21 ticks after 0xFFFFFFF0, and so this case is 21 ticks early.
    // A plain comparison of the two numbers would get both of these checks wrong.
    EXPECT_FALSE(paint::time_passed(0xFFFFFFF0u, 5));
}

} // namespace
