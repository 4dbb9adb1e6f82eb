// The working canvas: its sizes, the conversion of tiles into working pixels and back, the
// borders, the selection window and the working bitmap's life with the active picture.

#include "doc_test_util.h"

#include "document/paper.h"
#include "document/picture.h"
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace paint;
using qvtest::AppFixture;
using qvtest::Pixel;
using qvtest::make_pixel;

namespace {

constexpr int PX_BYTES = PIXEL_BYTES;
constexpr int A = PIXEL_BYTES - 1;

// A scratch colour tile with a raw buffer.
struct OwnTile {
    OwnTile() { tile.data = static_cast<unsigned char*>(std::calloc(Tile::RAW_SIZE, 1)), tile.size = Tile::RAW_SIZE; }
    unsigned char* px(int x, int y) { return tile.data + (y * TILE_SIZE + x) * PX_BYTES; }
    void fill(const Pixel& p)
    {
        for (int i = 0; i < TILE_PIXELS; ++i)
            std::memcpy(tile.data + i * PX_BYTES, p.data(), PX_BYTES);
    }
    Tile tile;
};

class PaperTest : public ::testing::Test {
protected:
    PaperTest() : pic(&pools.tiles, 100, 70) {}
    c_paper* paper() { return pic.get_paper(); }
    std::uint16_t* wp(int x, int y) { return paper()->bitmap->pixel(x, y); }

    AppFixture pools;
    Pic pic;
};

TEST_F(PaperTest, OnePixelPictureHasAWholeTileOfCanvasAndAWiderSelection)
{
    Pic one(&pools.tiles, 1, 1);
    c_paper* p = one.get_paper();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_pic(), &one);
    EXPECT_EQ(p->tiles_across, 1);
    EXPECT_EQ(p->tiles_down, 1);
    ASSERT_NE(p->bitmap, nullptr);
    EXPECT_EQ(one.get_paper_bitmap(), p->bitmap);
    // 64 x 64 pixels with a one-pixel border: 66 x 66 working pixels of 12 bytes.
    EXPECT_EQ(p->bitmap->width, 64);
    EXPECT_EQ(p->bitmap->height, 64);
    EXPECT_EQ(p->bitmap->pitch, 66);
    EXPECT_EQ(p->bitmap->pixel(-1, -1), p->bitmap->block);
    EXPECT_EQ(p->bitmap->pixel(64, 64), p->bitmap->block + (66 * 66 - 1) * BE_PIXEL_VALUES);
    // The selection: a 64 x 64 window at (1, 1) of a zeroed 79 x 79 bitmap.
    c_bitmap_shift<unsigned char>* sel = p->selection;
    EXPECT_EQ(sel->bitmap->width, 79);
    EXPECT_EQ(sel->bitmap->height, 79);
    EXPECT_EQ(sel->width, 64);
    EXPECT_EQ(sel->height, 64);
    EXPECT_EQ(sel->at(0, 0), sel->bitmap->pixel(1, 1));
    for (int y = 0; y < 79; ++y)
        for (int x = 0; x < 79; ++x)
            ASSERT_EQ(*sel->bitmap->pixel(x, y), 0);
    EXPECT_EQ(p->tile_state(0, 0), PAPER_NOT_LOADED);
    EXPECT_EQ(*p->tile_snapshot(0, 0), nullptr);
    // The block test looks at the whole tile, beyond the picture's one pixel too.
    EXPECT_FALSE(p->tile_has_selection(0, 0));
    *sel->at(63, 63) = 1;
    EXPECT_TRUE(p->tile_has_selection(0, 0));
    p->clear_selection();
    EXPECT_FALSE(p->tile_has_selection(0, 0));
    // A snapshot block left in a slot is the canvas's to free.
    *p->tile_snapshot(0, 0) = static_cast<std::uint16_t*>(std::malloc(64 * 64 * 12));
}

TEST_F(PaperTest, EmptyTileLoadsTransparentWhiteAndWritesBackTransparent)
{
    // After the block's first load (which clears its value 5) the loads leave value 5 alone.
    paper()->load_tile(nullptr, 64, 0);
    std::uint16_t* p = wp(70, 3);
    p[PAPER_WORK] = 0x1234;
    p[PAPER_REFERENCE] = 0x0077;
    Tile empty;
    for (const Tile* source : {static_cast<const Tile*>(nullptr), static_cast<const Tile*>(&empty)}) {
        paper()->load_tile(source, 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x) {
                const std::uint16_t* q = wp(x, y);
                ASSERT_EQ(q[PAPER_ALPHA], 0);
                for (int c = 1; c <= COLOR_CHANNELS; ++c)
                    ASSERT_EQ(q[c], 0xFFFF);
                ASSERT_EQ(q[PAPER_WORK], 0);
            }
        EXPECT_EQ(p[PAPER_REFERENCE], 0x0077); // not the load's business
    }
    OwnTile back;
    back.fill(make_pixel(1, 2, 3, 4));
    paper()->store_tile(&back.tile, 64, 0);
    for (int i = 0; i < TILE_PIXELS; ++i) {
        const unsigned char* q = back.tile.data + i * PX_BYTES;
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            ASSERT_EQ(q[c], 255);
        ASSERT_EQ(q[A], 0);
    }
}

// A new working bitmap is not cleared (the picture may be large); its stroke marks read 0 until
// a block is first loaded, which clears them, and then stay from load to load.
TEST_F(PaperTest, StrokeMarksOfANewBitmapReadZeroAndFirstLoadsClearThem)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                wp(x, y)[PAPER_REFERENCE] = 0xA5C3;
        EXPECT_EQ(paper()->stroke_mark(70, 3), 0);
        EXPECT_EQ(paper()->stroke_mark(3, 70), 0);
        OwnTile t;
        t.fill(make_pixel(10, 20, 30, 255));
        paper()->load_tile(&t.tile, 64, 0);
        paper()->load_mask_tile(nullptr, 0, 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x)
                ASSERT_EQ(wp(x, y)[PAPER_REFERENCE], 0);
        EXPECT_EQ(wp(3, 70)[PAPER_REFERENCE], 0);
        // Untouched blocks still read 0.
        EXPECT_EQ(paper()->stroke_mark(3, 3), 0);
        EXPECT_EQ(wp(3, 3)[PAPER_REFERENCE], 0xA5C3);

        wp(70, 3)[PAPER_REFERENCE] = 0x003C;
        paper()->load_tile(&t.tile, 64, 0);
        EXPECT_EQ(paper()->stroke_mark(70, 3), 0x3C);
        // A new bitmap starts fresh again.
        paper()->release_bitmap();
        paper()->prepare_bitmap(pic.width, pic.height);
    }
}

TEST_F(PaperTest, TilePixelsLoadAtSixteenBitsAndStoreBack)
{
    OwnTile t;
    t.fill(make_pixel(10, 20, 30, 255));
    std::memcpy(t.px(1, 0), make_pixel(40, 50, 60, 0).data(), PX_BYTES);   // transparent colour
    std::memcpy(t.px(2, 0), make_pixel(70, 80, 90, 128).data(), PX_BYTES); // half
    paper()->load_tile(nullptr, 0, 0); // the block's first load, which clears value 5
    wp(0, 0)[PAPER_WORK] = 0xABCD;
    wp(0, 0)[PAPER_REFERENCE] = 0x0042;
    paper()->load_tile(&t.tile, 0, 0);
    const std::uint16_t* p0 = wp(0, 0);
    EXPECT_EQ(p0[PAPER_ALPHA], 0xFF00);
    EXPECT_EQ(p0[PAPER_BLUE], 10 << 8);
    if (!GRAY_EDITION) {
        EXPECT_EQ(p0[PAPER_GREEN], 20 << 8);
        EXPECT_EQ(p0[PAPER_RED], 30 << 8);
        EXPECT_EQ(p0[PAPER_WORK], 0);
    } else {
        // The grayscale edition keeps the work bytes over a tile with pixels.
        EXPECT_EQ(p0[PAPER_WORK], 0xABCD);
    }
    EXPECT_EQ(p0[PAPER_REFERENCE], 0x0042);
    const std::uint16_t* p1 = wp(1, 0);
    EXPECT_EQ(p1[PAPER_ALPHA], 0);
    for (int c = 1; c <= COLOR_CHANNELS; ++c)
        EXPECT_EQ(p1[c], 0xFFFF);
    EXPECT_EQ(wp(2, 0)[PAPER_ALPHA], 128 << 8);
    EXPECT_EQ(wp(2, 0)[PAPER_BLUE], 70 << 8);

    // Low bytes are dropped on the way back.
    wp(3, 0)[PAPER_BLUE] = (99 << 8) | 0xFF;
    wp(3, 0)[PAPER_ALPHA] = (200 << 8) | 0x80;
    OwnTile out;
    paper()->store_tile(&out.tile, 0, 0);
    EXPECT_EQ(std::memcmp(out.px(0, 0), make_pixel(10, 20, 30, 255).data(), PX_BYTES), 0);
    EXPECT_EQ(std::memcmp(out.px(2, 0), make_pixel(70, 80, 90, 128).data(), PX_BYTES), 0);
    EXPECT_EQ(out.px(3, 0)[0], 99);
    EXPECT_EQ(out.px(3, 0)[A], 200);
}

// Every pixel of the tile differs (a transparent one every fifth), so a value taken from the
// wrong pixel, byte or half shows; the values the load does not own keep their marks.
TEST_F(PaperTest, EveryWorkingValueOfALoadedTileFollowsItsPixel)
{
    OwnTile t;
    for (int i = 0; i < TILE_PIXELS; ++i)
        for (int b = 0; b < PX_BYTES; ++b)
            t.tile.data[i * PX_BYTES + b] = static_cast<unsigned char>(b == A ? (i % 5 == 0 ? 0 : i * 7 + 1) : i * 13 + b * 57 + 3);
    paper()->load_tile(nullptr, 64, 0); // the block's first load
    for (const Tile* source : {static_cast<const Tile*>(&t.tile), static_cast<const Tile*>(nullptr)}) {
        SCOPED_TRACE(source ? "pixels" : "no pixels");
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x)
                for (int v = 0; v < BE_PIXEL_VALUES; ++v)
                    wp(x, y)[v] = static_cast<std::uint16_t>(0x5A00 + v);
        paper()->load_tile(source, 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x) {
                const unsigned char* s = t.tile.data + (y * TILE_SIZE + x - 64) * PX_BYTES;
                const std::uint16_t* q = wp(x, y);
                const unsigned a = source ? s[A] : 0;
                ASSERT_EQ(q[PAPER_ALPHA], a << 8) << x << "," << y;
                for (int v = 1; v < BE_PIXEL_VALUES; ++v) {
                    std::uint16_t want = static_cast<std::uint16_t>(0x5A00 + v); // kept
                    if (v <= COLOR_CHANNELS)
                        want = a ? static_cast<std::uint16_t>(s[v - 1] << 8) : 0xFFFF;
                    else if (v == PAPER_WORK && !(GRAY_EDITION && source))
                        want = 0;
                    ASSERT_EQ(q[v], want) << x << "," << y << " value " << v;
                }
            }
    }
}

// Every byte of the tile comes from the working pixel's high bytes, whatever the tile held and
// whatever the low bytes, the work and the reference values are.
TEST_F(PaperTest, StoreTileWritesEveryByteFromTheHighBytes)
{
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < TILE_SIZE; ++y)
        for (int x = 0; x < TILE_SIZE; ++x)
            for (int v = 0; v < BE_PIXEL_VALUES; ++v)
                wp(64 + x, y)[v] = static_cast<std::uint16_t>(next() >> 8);
    OwnTile out;
    std::memset(out.tile.data, 0xA5, Tile::RAW_SIZE);
    paper()->store_tile(&out.tile, 64, 0);
    for (int y = 0; y < TILE_SIZE; ++y)
        for (int x = 0; x < TILE_SIZE; ++x) {
            const std::uint16_t* s = wp(64 + x, y);
            for (int c = 0; c < COLOR_CHANNELS; ++c)
                ASSERT_EQ(out.px(x, y)[c], s[1 + c] >> 8) << x << "," << y << " channel " << c;
            ASSERT_EQ(out.px(x, y)[A], s[PAPER_ALPHA] >> 8) << x << "," << y;
        }
}

TEST_F(PaperTest, MaskTilesAndReferenceBytes)
{
    ScTile empty_mask;
    paper()->load_mask_tile(&empty_mask, 0, 64, 255);
    EXPECT_EQ(wp(0, 64)[PAPER_ALPHA], 65280);
    EXPECT_EQ(wp(63, 127)[PAPER_ALPHA], 65280);
    ScTile mask;
    pools.sc_tiles.alloc_tile(&mask);
    fill_sc_tile(&mask, 7);
    mask.data[5] = 200;
    wp(5, 64)[PAPER_BLUE] = 0x1111;
    paper()->load_mask_tile(&mask, 0, 64, 255);
    EXPECT_EQ(wp(0, 64)[PAPER_ALPHA], 7 << 8);
    EXPECT_EQ(wp(5, 64)[PAPER_ALPHA], 200 << 8);
    EXPECT_EQ(wp(5, 64)[PAPER_BLUE], 0x1111); // only alpha is touched
    wp(6, 64)[PAPER_ALPHA] = (33 << 8) | 0x7F;
    fill_sc_tile(&mask, 0);
    paper()->store_mask_tile(&mask, 0, 64);
    EXPECT_EQ(mask.data[5], 200);
    EXPECT_EQ(mask.data[6], 33);
    pools.sc_tiles.free_tile(&mask);

    OwnTile ref;
    ref.fill(make_pixel(1, 1, 1, 90));
    wp(64, 64)[PAPER_REFERENCE] = 0x5500;
    paper()->load_reference(&ref.tile, 64, 64);
    EXPECT_EQ(wp(64, 64)[PAPER_REFERENCE] & 0xFF, 90);
    EXPECT_EQ(wp(127, 127)[PAPER_REFERENCE] & 0xFF, 90);
    paper()->load_reference(nullptr, 64, 64);
    EXPECT_EQ(wp(64, 64)[PAPER_REFERENCE] & 0xFF, 0);
}

TEST_F(PaperTest, KeepAlphaWritesColourOnlyWhereTheSavedTileShows)
{
    OwnTile saved, layer;
    saved.fill(make_pixel(0, 0, 0, 0));
    std::memcpy(saved.px(1, 0), make_pixel(0, 0, 0, 77).data(), PX_BYTES);
    layer.fill(make_pixel(9, 9, 9, 9));
    for (int x = 0; x < 2; ++x) {
        std::uint16_t* p = wp(x, 0);
        p[PAPER_ALPHA] = 0xFF00;
        p[PAPER_BLUE] = p[PAPER_GREEN] = p[PAPER_RED] = 50 << 8;
    }
    paper()->store_tile_keep_alpha(&layer.tile, 0, 0, &saved.tile);
    EXPECT_EQ(layer.px(0, 0)[0], 9); // saved alpha 0: colour untouched
    EXPECT_EQ(layer.px(0, 0)[A], 0);
    EXPECT_EQ(layer.px(1, 0)[0], 50);
    EXPECT_EQ(layer.px(1, 0)[A], 77);
    // Nothing at all when the saved tile has no pixels.
    Tile none;
    layer.fill(make_pixel(9, 9, 9, 9));
    paper()->store_tile_keep_alpha(&layer.tile, 0, 0, &none);
    EXPECT_EQ(std::memcmp(layer.px(1, 0), make_pixel(9, 9, 9, 9).data(), PX_BYTES), 0);
}

TEST_F(PaperTest, BorderClearingTouchesOnlyItsOwnPixels)
{
    be_bitmap* b = paper()->bitmap;
    auto mark = [&](int x, int y) {
        for (int v = 0; v < BE_PIXEL_VALUES; ++v)
            b->pixel(x, y)[v] = 0x5A5A;
    };
    for (int y = -1; y <= 128; ++y) {
        mark(-1, y);
        mark(128, y);
    }
    for (int x = -1; x <= 128; ++x) {
        mark(x, -1);
        mark(x, 128);
    }
    paper()->clear_left_border(0, 64);
    paper()->clear_top_border(64, 64);
    for (int y = -1; y <= 128; ++y) {
        const std::uint16_t* p = b->pixel(-1, y);
        const bool cleared = y >= 0 && y < 64;
        for (int v = 0; v < 4; ++v)
            ASSERT_EQ(p[v], cleared ? 0 : 0x5A5A) << y;
        ASSERT_EQ(p[PAPER_WORK], 0x5A5A);
    }
    for (int x = 0; x < 128; ++x)
        ASSERT_EQ(b->pixel(x, -1)[PAPER_ALPHA], x >= 64 ? 0 : 0x5A5A) << x;
    // Loading the last tiles never writes the right or bottom border.
    paper()->load_tile(nullptr, 64, 64);
    for (int i = -1; i <= 128; ++i) {
        ASSERT_EQ(b->pixel(128, i)[PAPER_ALPHA], 0x5A5A);
        ASSERT_EQ(b->pixel(i, 128)[PAPER_ALPHA], 0x5A5A);
    }
}

TEST_F(PaperTest, TileStatesAndTheLayerChange)
{
    paper()->set_tile_state(1, 0, PAPER_CHANGED);
    EXPECT_EQ(paper()->tile_state(1, 0), PAPER_CHANGED);
    EXPECT_EQ(paper()->tile_state(0, 1), PAPER_NOT_LOADED);
    paper()->reset_tile_states(PAPER_LOADED);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            EXPECT_EQ(paper()->tile_state(tx, ty), PAPER_LOADED);
    paper()->current_layer_changed(nullptr);
    EXPECT_EQ(paper()->tile_state(1, 1), PAPER_LOADED);

    // Making another layer current unloads every tile.
    Layer* a = pic.layers->insert_new_layer(0);
    Layer* b = pic.layers->insert_new_layer(1);
    pic.set_current_layer(a);
    paper()->reset_tile_states(PAPER_LOADED);
    pic.set_current_layer(b);
    EXPECT_EQ(paper()->tile_state(1, 1), PAPER_NOT_LOADED);
    // So does marking a tile changed outside an edit.
    paper()->reset_tile_states(PAPER_LOADED);
    pic.invalidate_tile(b, 1, 0);
    EXPECT_EQ(paper()->tile_state(1, 0), PAPER_NOT_LOADED);
    EXPECT_EQ(paper()->tile_state(0, 0), PAPER_LOADED);
}

TEST_F(PaperTest, WorkingBitmapLivesOnlyWithTheActivePicture)
{
    Pic other(&pools.tiles, 4096, 64);
    ASSERT_NE(other.get_paper_bitmap(), nullptr);
    // The application activates `pic`: the other picture lets its bitmap go.
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    other.release_display();
    pic.prepare_display();
    platform::set_debug_output_hook(nullptr);
    EXPECT_EQ(other.get_paper_bitmap(), nullptr);
    EXPECT_EQ(other.get_paper()->bitmap, nullptr);
    ASSERT_NE(pic.get_paper_bitmap(), nullptr);
    // Each of the two writes its milliseconds as one decimal line.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) {
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l.back(), '\n');
        EXPECT_EQ(l.find_first_not_of("0123456789"), l.size() - 1) << l;
    }
    // Activated again, it gets a fresh bitmap of whole tiles, nothing loaded.
    other.get_paper()->reset_tile_states(PAPER_LOADED);
    other.prepare_display();
    ASSERT_NE(other.get_paper_bitmap(), nullptr);
    EXPECT_EQ(other.get_paper_bitmap()->width, 4096);
    EXPECT_EQ(other.get_paper_bitmap()->height, 64);
    EXPECT_EQ(other.get_paper()->tile_state(63, 0), PAPER_NOT_LOADED);
    be_bitmap* same = other.get_paper_bitmap();
    other.prepare_display(); // nothing to do when it exists
    EXPECT_EQ(other.get_paper_bitmap(), same);
}

TEST_F(PaperTest, ActivePictureForPanels)
{
    EXPECT_EQ(get_active_pic2(), nullptr);
    pools.active = &pic;
    EXPECT_EQ(get_active_pic2(), &pic);
    pools.active = nullptr;
    EXPECT_EQ(get_active_pic2(), nullptr);
}

TEST_F(PaperTest, ReferenceBytesFollowTheReferenceLayersTiles)
{
    Layer* a = pic.layers->insert_new_layer(0);
    Layer* r = pic.layers->insert_new_layer(1);
    pic.set_current_layer(a);
    qvtest::paint_tile(r, 0, 0, make_pixel(1, 2, 3, 90));
    pic.rebuild_layer_tree(); // a change raises a tile's revision through the layer's node
    auto ref = [&](int x, int y) { return wp(x, y)[PAPER_REFERENCE] & 0xFF; };
    wp(70, 70)[PAPER_REFERENCE] = 0x33;
    pic.set_reference_layer(r); // refreshes every tile
    EXPECT_EQ(ref(0, 0), 90);
    EXPECT_EQ(ref(63, 63), 90);
    EXPECT_EQ(ref(70, 70), 0); // the reference layer has no tile there
    EXPECT_EQ(pic.tile_info(0, 0)->reference_layer, r);

    // Pixels changed behind the layer's back are not seen; a changed tile is.
    c_tile_access(r->raster_tile(0, 0)).fill(50);
    pic.commit_area(0, 0, 1, 1);
    EXPECT_EQ(ref(0, 0), 90);
    r->set_tile_dirty(0, 0, true);
    pic.commit_area(-10, -10, 11, 11);
    EXPECT_EQ(ref(0, 0), 50);

    // Without a reference layer the bytes keep their values.
    pic.set_reference_layer(nullptr);
    r->set_tile_dirty(0, 0, true);
    pic.commit_area(0, 0, 100, 70);
    EXPECT_EQ(ref(0, 0), 50);

    // A re-created working bitmap gets the reference again at the next visit.
    pic.set_reference_layer(r);
    pic.release_display();
    pic.prepare_display();
    wp(5, 5)[PAPER_REFERENCE] = 0;
    pic.commit_area(0, 0, 10, 10);
    EXPECT_EQ(ref(5, 5), 50);
}

TEST_F(PaperTest, UpdateAreaLoadsTheCurrentLayerUnderARectangle)
{
    Layer* a = pic.layers->insert_new_layer(0);
    pic.set_current_layer(a);
    qvtest::paint_tile(a, 1, 0, make_pixel(10, 20, 30, 255));
    paper()->set_tile_state(1, 1, PAPER_CHANGED);
    pic.update_area(70, -5, 100, 100); // clipped to tile column 1
    EXPECT_EQ(paper()->tile_state(0, 0), PAPER_NOT_LOADED);
    EXPECT_EQ(paper()->tile_state(1, 0), PAPER_LOADED);
    EXPECT_EQ(paper()->tile_state(1, 1), PAPER_CHANGED); // its write-back is still due
    EXPECT_EQ(wp(64, 0)[PAPER_BLUE], 10 << 8);
    EXPECT_EQ(wp(64, 0)[PAPER_ALPHA], 0xFF00);

    // Loaded tiles are not loaded again; rectangles outside touch nothing.
    wp(64, 0)[PAPER_BLUE] = 0;
    pic.load_paper_tile(1, 0);
    pic.update_area(0, 0, 100, 70);
    EXPECT_EQ(wp(64, 0)[PAPER_BLUE], 0);
    EXPECT_EQ(paper()->tile_state(0, 0), PAPER_LOADED);
    paper()->reset_tile_states(PAPER_NOT_LOADED);
    pic.update_area(100, 0, 10, 10);
    pic.update_area(0, -20, 50, 20);
    pic.load_paper_tile(2, 0);
    pic.load_paper_tile(0, -1);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            EXPECT_EQ(paper()->tile_state(tx, ty), PAPER_NOT_LOADED);

    // While the mask is being edited the tiles are loaded but keep their state.
    pools.mask_editing = true;
    pic.update_area(0, 0, 100, 70);
    pools.mask_editing = false;
    EXPECT_EQ(paper()->tile_state(1, 0), PAPER_NOT_LOADED);
    EXPECT_EQ(wp(64, 0)[PAPER_BLUE], 10 << 8);
}

// ---- The selection window -----------------------------------------------------------------------

class BitmapShiftTest : public ::testing::Test {
protected:
    BitmapShiftTest() : window(new c_bitmap<unsigned char>(150, 100), 1, 1, 130, 80, true)
    {
        std::memset(window.bitmap->block, 0, 101 * 150);
    }
    c_bitmap_shift<unsigned char> window;
};

TEST_F(BitmapShiftTest, UsedRowsAndColumns)
{
    EXPECT_EQ(window.first_used_row(), -1);
    EXPECT_EQ(window.last_used_row(), -1);
    EXPECT_EQ(window.first_used_column(), -1);
    EXPECT_EQ(window.last_used_column(), -1);
    // Bytes outside the window do not count.
    *window.bitmap->pixel(0, 0) = 1;
    *window.bitmap->pixel(140, 90) = 1;
    EXPECT_EQ(window.first_used_row(), -1);
    *window.at(100, 10) = 5; // the right-most byte lies in an upper row
    *window.at(20, 30) = 5;
    *window.at(60, 50) = 5;
    EXPECT_EQ(window.first_used_row(), 10);
    EXPECT_EQ(window.last_used_row(), 50);
    EXPECT_EQ(window.first_used_column(), 20);
    EXPECT_EQ(window.last_used_column(), 100);
    window.invert();
    EXPECT_EQ(*window.at(100, 10), 250);
    EXPECT_EQ(*window.at(0, 0), 255);
    EXPECT_EQ(*window.bitmap->pixel(0, 0), 1); // outside the window
    EXPECT_EQ(window.first_used_column(), 0);
    EXPECT_EQ(window.last_used_column(), 129);
}

TEST_F(BitmapShiftTest, BlocksToAndFromTilesAreClippedToTheWindow)
{
    ScTileMgr pool;
    ScTile tile;
    pool.alloc_tile(&tile);
    fill_sc_tile(&tile, 0xEE);
    // Tile (2, 1) covers window columns 128..191 and rows 64..127: 2 x 16 inside.
    *window.at(129, 79) = 3;
    EXPECT_TRUE(window.block_has_content(2, 1));
    EXPECT_FALSE(window.is_block_empty(2, 1));
    EXPECT_FALSE(window.block_has_content(1, 1));
    window.copy_block_to_tile(2, 1, &tile);
    EXPECT_EQ(tile.data[15 * 64 + 1], 3);
    EXPECT_EQ(tile.data[15 * 64 + 0], 0);
    EXPECT_EQ(tile.data[15 * 64 + 2], 0xEE); // beyond the window: kept
    EXPECT_EQ(tile.data[16 * 64 + 0], 0xEE);

    fill_sc_tile(&tile, 9);
    window.copy_tile_to_block(2, 1, &tile);
    EXPECT_EQ(*window.at(128, 64), 9);
    EXPECT_EQ(*window.at(129, 79), 9);
    EXPECT_EQ(*window.bitmap->pixel(131, 65), 0); // window column 130: outside
    EXPECT_EQ(*window.bitmap->pixel(129, 81), 0); // window row 80: outside
    EXPECT_FALSE(window.block_has_content(3, 0));
    pool.free_tile(&tile);
}

} // namespace
