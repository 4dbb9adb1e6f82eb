// The picture's display: creating it, recompositing tiles by their flags, the whole-picture
// redraws, the background, show-current-layer-only, and the write-back of the working canvas
// into the current layer with its stroke compositing.

#include "doc_test_util.h"

#include "document/stroke_source.h"
#include "tests/support/app_pools.h"
#include "tests/support/processors.h"
#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/stroke_blend.h"
#include "document/undo_paint.h"
#include "platform/debug_output.h"
#include "raster/dib_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace paint;
using qvtest::AppFixture;
using qvtest::Composite;
using qvtest::Pixel;
using qvtest::make_pixel;
using qvtest::paint_left;
using qvtest::paint_tile;

namespace {

// N is the number of bytes in a tile pixel and A the index of its alpha, which is the last byte.
// Colour bytes take indices 0 to A - 1, so the loops below work for both the grey and the colour
// edition.
constexpr int N = PIXEL_BYTES;
constexpr int A = PIXEL_BYTES - 1;

using rgb3 = std::array<int, 3>;

// Takes display coordinates, which include the frame, and turns the bitmap's blue, green, red byte
// order into red, green, blue.
rgb3 dib_at(const c_dib24* dib, int x, int y)
{
    const unsigned char* p = dib->pixel(x, y);
    return {p[2], p[1], p[0]};
}
// Takes picture coordinates, without the frame: picture pixel (0, 0) is display pixel (1, 1).
rgb3 shown(Pic& pic, int x, int y)
{
    const Rgb c = pic.get_display_pixel(x, y);
    return {c.r, c.g, c.b};
}
// How the display shows a composited tile pixel.
rgb3 as_shown(const Pixel& p)
{
    return GRAY_EDITION ? rgb3{p[0], p[0], p[0]} : rgb3{p[2], p[1], p[0]};
}

const rgb3 WHITE = {255, 255, 255};
// The colour of the frame around the picture in the display.
const rgb3 GREY = {117, 117, 117};
// Fully opaque, so as_shown gives its displayed colour whatever lies below it.
const Pixel RED = make_pixel(20, 30, 230, 255);

// The current brush for the test's scope.
class BrushScope {
public:
    // Writes straight into the fixture's shared brush. The destructor withdraws the brush but does
    // not restore the earlier opacity or kernel, so scopes should not be nested. Copying is
    // disabled because the end of a copy would withdraw the brush too early.
    BrushScope(qvtest::AppSeams& app, int opacity, brush_kernel_kind kind) : app_(app)
    {
        app_.has_brush = true;
        app_.brush.stroke_opacity = opacity;
        app_.brush.kernel = kind;
    }
    ~BrushScope() { app_.has_brush = false; }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;

private:
    qvtest::AppSeams& app_;
};

// Collects the debug output for the test's scope.
class DebugLines {
public:
    // The hook holds `this`, so the object has to stay where it is until the destructor removes
    // the hook. Removal sets a null hook rather than putting an earlier one back.
    DebugLines() { platform::set_debug_output_hook([this](const std::string& s) { lines.push_back(s); }); }
    ~DebugLines() { platform::set_debug_output_hook(nullptr); }
    std::vector<std::string> lines;
};

class CountRedrawn : public PicListener {
public:
    CountRedrawn() : PicListener("test") {}
    void on_redrawn() override { ++count; }
    int count = 0;
};

// The 100 x 70 picture has 2 x 2 tiles of 64 pixels, with 36 columns used in the right tiles and 6
// rows in the bottom ones, so partial tiles are covered too. `pools` is declared first because the
// picture and the record both take tiles from it and must be destroyed before it.
class DisplayTest : public ::testing::Test {
protected:
    DisplayTest() : pic(&pools.tiles, 100, 70) {}
    ~DisplayTest() override { close_record(); }

    // Inserts at index layer_count(), after the existing layers, and makes the new layer current.
    Layer* add_current_layer()
    {
        Layer* layer = pic.layers->insert_new_layer(pic.layer_count());
        pic.set_current_layer(layer);
        return layer;
    }
    // The fixture owns the record and the picture gets a plain pointer to it. The current layer
    // must be set first, because it is stored in the record here.
    UndoPaintData* open_record()
    {
        record.reset(new UndoPaintData(&pools.tiles, pic.tiles_across, pic.tiles_down));
        record->layer = pic.current_layer;
        pic.open_paint_record = record.get();
        return record.get();
    }
    // The picture's pointer is cleared before the record is freed, so it does not point at freed
    // memory in between.
    void close_record()
    {
        pic.open_paint_record = nullptr;
        record.reset();
    }
    // What preparing a tile for painting does: the canvas loads the layer's tile (or nothing),
    // the record takes the layer tile's buffer once, and the tile waits to be written back.
    void start_painting(int tx, int ty, bool from_nothing)
    {
        Tile* lt = pic.current_layer->raster_tile(tx, ty);
        // The canvas must load before the swap below, which moves the layer's pixels into the
        // record and leaves the layer tile with whatever the record tile held. Positions are in
        // picture pixels, so tile 1 starts at 64.
        pic.get_paper()->load_tile(from_nothing ? nullptr : lt, tx * 64, ty * 64);
        if (record) {
            Tile* st = record->tile_at(tx, ty);
            // The buffer changes hands without a copy. Calling this twice for the same tile and
            // record would swap the old pixels back into the layer.
            std::swap(st->size, lt->size);
            std::swap(st->data, lt->data);
            std::swap(st->encoding, lt->encoding);
            std::swap(st->kind, lt->kind);
            std::swap(st->color, lt->color);
            record->flags->set(tx, ty, 1);
        }
        // This state is what makes the next pic.update() write the tile back.
        pic.get_paper()->set_tile_state(tx, ty, PAPER_CHANGED);
    }
    // Working pixel of a tile pixel's bytes (8-bit levels).
    void put_working(int x, int y, const Pixel& p)
    {
        // The working bitmap has 16 bits per channel, with the colours from index 1 on. A byte
        // goes into the high half, so 230 becomes 58880. The tile's state is not touched here; the
        // caller has to mark it as changed.
        std::uint16_t* w = pic.get_paper_bitmap()->pixel(x, y);
        w[PAPER_ALPHA] = static_cast<std::uint16_t>(p[A] << 8);
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            w[1 + c] = static_cast<std::uint16_t>(p[c] << 8);
    }
    Pixel layer_pixel_bytes(Layer* layer, int x, int y)
    {
        // Takes picture coordinates. A tile without data gives all zero bytes, which the tests
        // read as a clear pixel.
        c_tile_reader r(layer->raster_tile(x / 64, y / 64));
        Pixel p{};
        if (r.pixels)
            std::memcpy(p.data(), r.pixel(x % 64, y % 64), N);
        return p;
    }

    AppFixture pools;
    Pic pic;
    std::unique_ptr<UndoPaintData> record;
};

// ---- Creation and the timed redraw --------------------------------------------------------------

TEST_F(DisplayTest, OnePixelPictureGetsAFramedFourByFourDisplay)
{
    Pic one(&pools.tiles, 1, 1);
    const c_dib24* d = one.display;
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->width, 4);
    ASSERT_EQ(d->height, 4);
    auto check = [&] {
        // The single picture pixel lies at (1, 1), and the other fifteen display pixels must be
        // frame.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(dib_at(d, x, y), (x == 1 && y == 1) ? WHITE : GREY) << x << "," << y;
        EXPECT_EQ(shown(one, 0, 0), WHITE);
    };
    check();
    // The factors are 2, 4 and 8 for indices 0, 1 and 2. reduced_copy looks up by factor rather
    // than by index, so 3 finds nothing.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(one.reduced[i], nullptr);
        EXPECT_EQ(one.reduced[i]->factor, 2 << i);
        EXPECT_EQ(one.reduced[i]->bitmap->width, 3);
        EXPECT_EQ(one.reduced_copy(2 << i), one.reduced[i]);
    }
    EXPECT_EQ(one.reduced_copy(3), nullptr);
    // An empty layer changes nothing: the timed redraw still shows white in a grey frame.
    one.layers->insert_new_layer(0);
    DebugLines log;
    one.redraw_all_timed();
    check();
}

TEST_F(DisplayTest, TimedRedrawCompositesIntoTheDisplayAndLogsTheFirstPass)
{
    Layer* bottom = pic.layers->insert_new_layer(0);
    Layer* top = pic.layers->insert_new_layer(1);
    paint_tile(bottom, 0, 0, RED);
    paint_left(top, 1, 1, 10, make_pixel(200, 100, 50, 128));
    // Building the tree marks tiles, so it is done before the flags and counters are saved for the
    // comparison at the end.
    pic.layer_tree();
    std::vector<c_pic_tile_info> before(pic.tile_states->records, pic.tile_states->records + 4);

    DebugLines log;
    const int ms = pic.redraw_all_timed();
    ASSERT_EQ(log.lines.size(), 1u);
    // The logged time must be the same value that the call returns.
    EXPECT_EQ(log.lines[0], "blend time:" + std::to_string(ms) + "\n");
    EXPECT_GE(ms, 0);

    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
            Composite c(pic, tx, ty);
            // The limits keep the samples inside the picture: tiles in the right column stop at x
            // = 100 and those in the bottom row at y = 70.
            for (int y = 0; y < 64 && ty * 64 + y < 70; y += 3)
                for (int x = 0; x < 64 && tx * 64 + x < 100; x += 3)
                    ASSERT_EQ(shown(pic, tx * 64 + x, ty * 64 + y), as_shown(c.at(x, y))) << x << "," << y;
        }
    EXPECT_EQ(shown(pic, 0, 0), as_shown(RED));
    // Picture pixel (64, 64) is column 0 of tile (1, 1), within the ten painted columns. Pixel
    // (74, 64) is column 10, the first one not painted.
    EXPECT_NE(shown(pic, 64, 64), WHITE);
    EXPECT_EQ(shown(pic, 74, 64), WHITE);
    // Display columns 1 to 100 hold the picture, so column 101 is the first of the frame on the
    // right.
    EXPECT_EQ(dib_at(pic.display, 101, 5), GREY);
    // Flags, counters and the reduced copies are left alone.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pic.tile_states->records[i].flags, before[i].flags);
        EXPECT_EQ(pic.tile_states->records[i].counter, before[i].counter);
    }
    // The display shows red here by now, but the timed redraw has not refreshed the reduced copy,
    // which is still white.
    EXPECT_EQ(dib_at(pic.reduced[0]->bitmap, 1, 1), WHITE);
}

// ---- update_tile ----------------------------------------------------------------------------

TEST_F(DisplayTest, UpdateTileFollowsTheFlagsAndTheMask)
{
    // A tile is recomposited when its flags and the mask share a bit: flags 3 with mask 2 do,
    // flags 1 with mask 2 do not. Mask 0 matches nothing, even with both flags set.
    struct Case {
        int flags, mask;
        bool recomposites;
    };
    const Case cases[] = {
        {0, 1, false}, {1, 1, true}, {3, 1, true}, {0, 2, false},
        {1, 2, false}, {3, 2, true}, {1, 3, true}, {3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " mask " << c.mask);
        Pic p(&pools.tiles, 100, 70);
        Layer* layer = p.layers->insert_new_layer(0);
        paint_tile(layer, 1, 0, RED);
        p.layer_tree(); // built before, so that its own marking does not count
        c_pic_tile_info* info = p.tile_info(1, 0);
        info->flags = c.flags;
        const int counter = info->counter;
        p.update_tile(1, 0, c.mask);
        // Recompositing clears the whole flag value, not just the bits in the mask: flags 3 with
        // mask 1 end at 0. A skipped tile keeps its flags.
        EXPECT_EQ(info->flags, c.recomposites ? 0 : c.flags);
        EXPECT_EQ(p.tile_counter(1, 0), counter + (c.recomposites ? 1 : 0));
        EXPECT_EQ(shown(p, 64, 0), c.recomposites ? as_shown(RED) : WHITE);
        // The reduced copies follow the recomposited tile.
        EXPECT_EQ(dib_at(p.reduced[0]->bitmap, 33, 1), c.recomposites ? as_shown(RED) : WHITE);
        EXPECT_EQ(dib_at(p.reduced[2]->bitmap, 9, 1), c.recomposites ? as_shown(RED) : WHITE);
        // The stamp is the tile's counter at the moment the copy was refreshed, or -1 while the
        // tile has not been copied.
        EXPECT_EQ(p.reduced[1]->stamps->get(1, 0), c.recomposites ? counter + 1 : -1);
    }
}

TEST_F(DisplayTest, UpdateTileOutsideTheGridChangesNothing)
{
    Layer* layer = pic.layers->insert_new_layer(0);
    paint_tile(layer, 0, 0, RED);
    pic.layer_tree();
    for (int i = 0; i < 4; ++i)
        pic.tile_states->records[i].flags = 3;
    // One step outside on each side of the 2 x 2 grid. Without a range check, (2, 0) would turn
    // into record 2 in row order, which is the real tile (0, 1).
    const int outside[][2] = {{2, 0}, {-1, 0}, {0, 2}, {0, -1}};
    for (const auto& t : outside)
        pic.update_tile(t[0], t[1], 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pic.tile_states->records[i].flags, 3);
    EXPECT_EQ(shown(pic, 0, 0), WHITE);
}

TEST_F(DisplayTest, FillBackgroundMarksEveryTileAndShowsOnlyAfterTheUpdate)
{
    Layer* layer = pic.layers->insert_new_layer(0);
    paint_left(layer, 0, 0, 10, RED);
    pic.layer_tree();
    std::vector<int> counters;
    for (int i = 0; i < 4; ++i)
        counters.push_back(pic.tile_states->records[i].counter);

    // Filling marks every tile for the views and advances its counter, but composites nothing. The
    // display is therefore white at every sampled pixel, including the strip painted red on the
    // layer.
    pic.fill_background(Rgb(0, 0, 255));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pic.tile_states->records[i].flags, 1);
        EXPECT_EQ(pic.tile_states->records[i].counter, counters[i] + 1);
    }
    for (int y = 0; y < 70; y += 7)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ(shown(pic, x, y), WHITE);

    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            pic.update_tile(tx, ty, 1);
    // The grey level of pure blue, with 29 as its weight out of 256: 29 * 255 = 7395, and shifted
    // right by 8 that is 28.
    const int grey = (29 * 255) >> 8;
    const rgb3 blue = GRAY_EDITION ? rgb3{grey, grey, grey} : rgb3{0, 0, 255};
    // Starts at column 10 because the opaque red strip covers columns 0 to 9 of the first tile and
    // hides the background there.
    for (int y = 0; y < 70; y += 7)
        for (int x = 10; x < 100; x += 7)
            ASSERT_EQ(shown(pic, x, y), blue) << x << "," << y;
    EXPECT_EQ(shown(pic, 3, 3), as_shown(RED));
    EXPECT_EQ(dib_at(pic.display, 0, 5), GREY);
    // Less the frame, (40, 20) at factor 2 stands for picture pixel (78, 38), and (10, 5) at
    // factor 8 for (72, 32). Both lie clear of the red strip.
    EXPECT_EQ(dib_at(pic.reduced[0]->bitmap, 40, 20), blue);
    EXPECT_EQ(dib_at(pic.reduced[2]->bitmap, 10, 5), blue);
}

TEST_F(DisplayTest, ShowCurrentLayerOnlyIgnoresTheOtherLayersAndTheCurrentOnesOpacity)
{
    Layer* bottom = add_current_layer();
    Layer* top = pic.layers->insert_new_layer(1);
    paint_left(bottom, 0, 0, 20, RED);
    paint_tile(top, 0, 0, make_pixel(200, 200, 0, 255));
    bottom->opacity = 30;
    // The opacity was written directly into the layer's field, so the tree is rebuilt before the
    // redraw that has to take it into account.
    pic.rebuild_layer_tree();
    pic.redraw_all_timed();
    ASSERT_NE(shown(pic, 5, 5), as_shown(RED));

    pic.set_show_current_layer_only(true);
    EXPECT_TRUE(pic.show_current_layer_only);
    EXPECT_EQ(pic.tile_info(0, 0)->flags, 1); // waits for the views
    pic.update_tile(0, 0, 1);
    // The layer shows in its full colour in spite of its opacity of 30.
    EXPECT_EQ(shown(pic, 5, 5), as_shown(RED));
    // Column 30 lies past the 20 painted columns of the bottom layer. The opaque top layer would
    // cover it but is left out, so the white background shows.
    EXPECT_EQ(shown(pic, 30, 5), WHITE);

    // Another current layer shows at once in the mode's own update.
    pic.set_current_layer(top);
    pic.update_tile(0, 0, 1);
    EXPECT_EQ(shown(pic, 30, 5), as_shown(make_pixel(200, 200, 0, 255)));

    pic.set_show_current_layer_only(false);
    pic.update_tile(0, 0, 1);
    // Leaving the mode brings back the ordinary composite of both layers.
    Composite c(pic, 0, 0);
    EXPECT_EQ(shown(pic, 5, 5), as_shown(c.at(5, 5)));
}

// ---- Write-back ---------------------------------------------------------------------------------

TEST_F(DisplayTest, WriteBackStoresChangedTilesAndRedrawShowsThem)
{
    Layer* layer = add_current_layer();
    // With stroke opacity off, the canvas pixels are stored as they are, so the layer can be
    // compared with RED itself.
    pic.stroke_opacity_mode = false;
    CountRedrawn listener;
    pic.add_listener(&listener);
    pic.layer_tree();
    start_painting(1, 1, false);
    put_working(70, 66, RED);
    pic.get_paper()->set_tile_state(0, 0, PAPER_LOADED); // loaded, nothing to write

    pic.update();
    EXPECT_EQ(pic.get_paper()->tile_state(1, 1), PAPER_LOADED);
    // Write-back leaves both flags set. Value 1 alone is work for the views, which redraw_all
    // leaves waiting; the added 2 makes redraw_all recomposite the tile, as the end of this test
    // shows.
    EXPECT_EQ(pic.tile_info(1, 1)->flags, 3);
    EXPECT_EQ(layer->tile_info(1, 1).changed, 1);
    EXPECT_EQ(layer_pixel_bytes(layer, 70, 66), RED);
    EXPECT_EQ(layer_pixel_bytes(layer, 71, 66), make_pixel(255, 255, 255, 0)); // empty loads back as transparent
    EXPECT_FALSE(tile_has_data(layer->raster_tile(0, 0)));
    EXPECT_EQ(shown(pic, 70, 66), WHITE); // not recomposited yet

    // A second write-back has nothing left to do; redraw_all recomposites what was written.
    start_painting(1, 0, false);
    // Takes back the changed state that start_painting set, so the update must leave the layer
    // tile empty.
    pic.get_paper()->set_tile_state(1, 0, PAPER_LOADED);
    pic.update();
    EXPECT_FALSE(tile_has_data(layer->raster_tile(1, 0)));
    pic.tile_info(0, 1)->flags = 1; // left for the views
    pic.redraw_all();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(shown(pic, 70, 66), as_shown(RED));
    EXPECT_EQ(pic.tile_info(1, 1)->flags, 0);
    // This tile was marked with 1 but not written back, so redraw_all leaves it to the views.
    EXPECT_EQ(pic.tile_info(0, 1)->flags, 1);
    pic.remove_listener(&listener);
}

// The write-back visits the canvas's list of changed tiles and redraw_all the list of tiles
// written back, not the whole grid: a tile changed twice, one recomposited by a view in
// between, one far from the others, and a tile marked for the views must all come out as a
// scan of every tile would leave them.
TEST_F(DisplayTest, WriteBackAndRedrawVisitExactlyTheChangedTiles)
{
    Pic big(&pools.tiles, 320, 256); // 5 x 4 tiles
    Layer* layer = big.layers->insert_new_layer(0);
    big.set_current_layer(layer);
    big.stroke_opacity_mode = false;
    big.layer_tree();
    c_paper* paper = big.get_paper();
    auto paint = [&](int x, int y) {
        const int tx = x / 64, ty = y / 64;
        // Loads a tile the first time it is touched, or after a reset, so that the write-back also
        // keeps the layer's pixels around the painted one.
        if (paper->tile_state(tx, ty) == PAPER_NOT_LOADED)
            paper->load_tile(layer->raster_tile(tx, ty), tx * 64, ty * 64);
        std::uint16_t* w = big.get_paper_bitmap()->pixel(x, y);
        w[PAPER_ALPHA] = static_cast<std::uint16_t>(RED[A] << 8);
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            w[1 + c] = static_cast<std::uint16_t>(RED[c] << 8);
        paper->set_tile_state(tx, ty, PAPER_CHANGED);
    };
    auto counters = [&] {
        std::vector<int> v;
        for (int i = 0; i < big.tile_states->count; ++i)
            v.push_back(big.tile_states->records[i].counter);
        return v;
    };

    paint(70, 70);
    paint(300, 250); // the far corner
    // Forgets the canvas tile while its change is still pending. The next stroke reloads it and
    // marks it again, so the same tile is reported as changed twice before one update.
    paper->set_tile_state(1, 1, PAPER_NOT_LOADED);
    paint(75, 70); // the same tile again, reloaded in between
    big.tile_info(0, 3)->flags = 1; // marked for the views
    big.update();
    for (int i = 0; i < big.tile_states->count; ++i) {
        // Records are stored row by row, five to a row: index 6 is tile (1, 1) and index 19 is
        // tile (4, 3).
        const int tx = i % 5, ty = i / 5;
        const bool written = (tx == 1 && ty == 1) || (tx == 4 && ty == 3);
        // Written tiles have flags 3, the tile marked by hand keeps 1, and the rest stay 0.
        EXPECT_EQ(big.tile_states->records[i].flags, written ? 3 : tx == 0 && ty == 3 ? 1 : 0) << tx << "," << ty;
        EXPECT_EQ(paper->tile_state(tx, ty), written ? PAPER_LOADED : PAPER_NOT_LOADED) << tx << "," << ty;
    }
    EXPECT_EQ(layer_pixel_bytes(layer, 75, 70), RED);
    EXPECT_EQ(layer_pixel_bytes(layer, 300, 250), RED);

    // A view recomposites (1, 1) before the redraw; it is then painted and written back again.
    // The far tile is marked anew (a layer hidden, say): it waits for the views.
    big.update_tile(1, 1, 1);
    paint(80, 70);
    big.update();
    // The tile's flags were 3 after the write-back. Marking it anew leaves it at 1, so redraw_all
    // has to pass over it although it was written back earlier.
    big.invalidate_tile(layer, 4, 3);
    const std::vector<int> before = counters();
    big.redraw_all();
    const std::vector<int> after = counters();
    for (int i = 0; i < big.tile_states->count; ++i) {
        const int tx = i % 5, ty = i / 5;
        const bool marked = (tx == 0 && ty == 3) || (tx == 4 && ty == 3);
        // Only tile (1, 1) is recomposited, and its counter goes up by exactly one.
        EXPECT_EQ(after[i], before[i] + (tx == 1 && ty == 1 ? 1 : 0)) << tx << "," << ty; // once
        EXPECT_EQ(big.tile_states->records[i].flags, marked ? 1 : 0) << tx << "," << ty;
    }
    EXPECT_EQ(shown(big, 80, 70), as_shown(RED));
    // The far tile's pixel is in the layer but not yet in the display; the view's update that
    // follows brings it in.
    EXPECT_EQ(shown(big, 300, 250), WHITE);
    big.update_tile(4, 3, 1);
    EXPECT_EQ(shown(big, 300, 250), as_shown(RED));

    // Nothing changed since: neither pass finds work.
    const std::vector<int> settled = counters();
    // Equal counters show that no tile was recomposited a second time.
    big.update();
    big.redraw_all();
    EXPECT_EQ(counters(), settled);

    // Every tile set changed at once is written back.
    paper->reset_tile_states(PAPER_CHANGED);
    big.update();
    for (int i = 0; i < big.tile_states->count; ++i)
        EXPECT_EQ(big.tile_states->records[i].flags, 3);
    big.redraw_all();
    for (int i = 0; i < big.tile_states->count; ++i)
        EXPECT_EQ(big.tile_states->records[i].flags, 0);
}

// On one processor redraw_all writes back and recomposites runs of tiles in turn; with a pool
// it writes every tile back, then recomposites them.  Over a layer below, with more changed
// tiles than one run, a tile written back by an earlier update and a tile marked for the
// views, both leave the same layer, display, reduced copies, flags and counters.
TEST_F(DisplayTest, RedrawInTileRunsMatchesTheWholeWriteBackThenRecomposite)
{
    struct Outcome {
        std::vector<unsigned char> layer, display, reduced;
        std::vector<int> flags, counters;
    };
    auto run = [this](int processors) {
        qvtest::Processors pool;
        pool.use(processors);
        // 1300 pixels make 20 full tiles and 20 columns of another; 200 make 3 full tiles and 8
        // rows of another.
        Pic big(&pools.tiles, 1300, 200); // 21 x 4 tiles, the last column and row partial
        Layer* below = big.layers->insert_new_layer(0);
        // Half-transparent strips in every second tile of row 1 make the result depend on real
        // blending and not just on copying the current layer.
        for (int tx = 0; tx < big.tiles_across; tx += 2)
            qvtest::paint_left(below, tx, 1, 40, make_pixel(200, 90, 10, 128));
        Layer* layer = big.layers->insert_new_layer(1);
        big.set_current_layer(layer);
        big.stroke_opacity_mode = false;
        big.layer_tree();
        big.redraw_all();
        c_paper* paper = big.get_paper();
        // The generator is created anew in each run with a fixed seed, so both runs draw the same
        // numbers.
        std::mt19937 gen(11); // the same strokes both times
        auto paint = [&](int x, int y) {
            const int tx = x / 64, ty = y / 64;
            if (paper->tile_state(tx, ty) == PAPER_NOT_LOADED)
                paper->load_tile(layer->raster_tile(tx, ty), tx * 64, ty * 64);
            const unsigned a = gen() % 256;
            std::uint16_t* w = big.get_paper_bitmap()->pixel(x, y);
            w[PAPER_ALPHA] = static_cast<std::uint16_t>(a << 8);
            // Each colour level is at most the alpha: the remainder by a + 1 lies between 0 and a.
            // The added 1 also avoids a division by zero when a is 0.
            for (int c = 0; c < COLOR_CHANNELS; ++c)
                w[1 + c] = static_cast<std::uint16_t>((gen() % (a + 1)) << 8);
            paper->set_tile_state(tx, ty, PAPER_CHANGED);
        };
        // The rows run from 30 to 179 here and from 100 to 196 in the second round, so every
        // stroke stays inside the 200 rows.
        for (int x = 0; x < 1300; x += 7)
            paint(x, 30 + x % 150);
        big.update(); // written back, left for the redraw
        for (int x = 3; x < 1300; x += 5)
            paint(x, 100 + x % 97);
        // No stroke reaches this tile: in its columns both rounds paint from row 100 on or lower,
        // so its flag can come only from here.
        big.tile_info(20, 0)->flags = 1; // marked for the views
        big.redraw_all();
        Outcome o;
        for (int ty = 0; ty < big.tiles_down; ++ty)
            for (int tx = 0; tx < big.tiles_across; ++tx) {
                c_tile_reader r(layer->raster_tile(tx, ty));
                // Tiles without pixels add nothing, so a tile that has data in one run but not in
                // the other makes the lengths differ.
                if (r.pixels)
                    o.layer.insert(o.layer.end(), r.pixels, r.pixels + Tile::RAW_SIZE);
                o.flags.push_back(big.tile_info(tx, ty)->flags);
                o.counters.push_back(big.display_tile_revision(tx, ty));
            }
        // Copies 3 bytes for each of the row's pixels and leaves out any padding at the end of a
        // row, whose content need not match between two bitmaps.
        auto bytes = [](std::vector<unsigned char>& out, const c_dib24* d) {
            for (int y = 0; y < d->height; ++y)
                out.insert(out.end(), d->pixel(0, y), d->pixel(0, y) + 3 * d->width);
        };
        bytes(o.display, big.display);
        for (const c_dib_cache* copy : big.reduced)
            bytes(o.reduced, copy->bitmap);
        return o;
    };
    const Outcome one = run(1), several = run(4);
    // Without this check, two runs that wrote nothing at all would compare as equal.
    EXPECT_FALSE(one.layer.empty());
    EXPECT_EQ(one.flags, several.flags);
    EXPECT_EQ(one.counters, several.counters);
    // The plain comparison reports true or false, where EXPECT_EQ would print the contents of
    // these large byte vectors on a failure.
    EXPECT_TRUE(one.layer == several.layer);
    EXPECT_TRUE(one.display == several.display);
    EXPECT_TRUE(one.reduced == several.reduced);
    // Index 20 is tile (20, 0), the last in the first row. Its mark for the views must survive the
    // redraw in both runs.
    EXPECT_EQ(one.flags[20], 1);
}

TEST_F(DisplayTest, WriteBackWithoutCurrentLayerOrWorkingBitmapWaits)
{
    pic.get_paper()->set_tile_state(0, 0, PAPER_CHANGED);
    pic.update();
    // Without a layer to write to, the tile stays marked as changed, so the work is put off and
    // not dropped.
    EXPECT_EQ(pic.get_paper()->tile_state(0, 0), PAPER_CHANGED);
    EXPECT_EQ(pic.tile_info(0, 0)->flags, 0);

    // Releasing the display writes a pending stroke back before the bitmap goes.
    Layer* layer = add_current_layer();
    pic.stroke_opacity_mode = false;
    start_painting(0, 0, false);
    put_working(1, 1, RED);
    DebugLines log;
    // There is no call to update() between the stroke and this one, so the pixel found in the
    // layer was written by the release itself.
    pic.release_display();
    EXPECT_EQ(layer_pixel_bytes(layer, 1, 1), RED);
    pic.get_paper()->set_tile_state(0, 1, PAPER_CHANGED);
    pic.update(); // no working bitmap: nothing
    EXPECT_EQ(pic.get_paper()->tile_state(0, 1), PAPER_CHANGED);
}

TEST_F(DisplayTest, MaskEditingWritesTheCanvasAlphaIntoANewMask)
{
    Layer* layer = add_current_layer();
    pic.mask_edit_mode = true;
    // With no mask tile to load, the canvas takes the value 255, which comes back in the new mask
    // for pixels that were not edited.
    pic.get_paper()->load_mask_tile(nullptr, 64, 0, 255);
    pic.get_paper_bitmap()->pixel(65, 2)[PAPER_ALPHA] = 40 << 8;
    pic.get_paper()->set_tile_state(1, 0, PAPER_CHANGED);
    ASSERT_EQ(layer->mask, nullptr);
    pic.update();
    ASSERT_NE(layer->mask, nullptr);
    const ScTile* m = layer->mask->get_tile(1, 0);
    ASSERT_TRUE(tile_has_data(m));
    // Mask tiles hold one byte per pixel. Picture pixel (65, 2) is column 1, row 2 of tile (1, 0),
    // hence index 2 * 64 + 1 = 129.
    EXPECT_EQ(m->data[2 * 64 + 1], 40);
    EXPECT_EQ(m->data[0], 255);
    EXPECT_FALSE(tile_has_data(layer->mask->get_tile(0, 0)));
    // In mask editing the layer's own pixels must not be written.
    EXPECT_FALSE(tile_has_data(layer->raster_tile(1, 0)));
    EXPECT_EQ(pic.tile_info(1, 0)->flags, 3);
    EXPECT_EQ(pic.get_paper()->tile_state(1, 0), PAPER_LOADED);
}

// Preserve transparency without stroke opacity: colour goes in only where the layer had
// alpha, and the alpha stays what it was, with or without a saved copy of the tile.
TEST_F(DisplayTest, PreserveTransparencyKeepsTheAlphaOfTheTileBeforeTheEdit)
{
    for (bool with_record : {true, false}) {
        SCOPED_TRACE(with_record ? "record" : "no record");
        Layer* layer = add_current_layer();
        layer->preserve_transparency = 1;
        pic.stroke_opacity_mode = false;
        // Alpha 90 in columns 0 to 15 and none to the right, so the stroke across row 5 crosses
        // both kinds of pixel.
        paint_left(layer, 0, 0, 16, make_pixel(10, 10, 10, 90));
        if (with_record)
            open_record();
        start_painting(0, 0, false);
        for (int x = 0; x < 64; ++x)
            put_working(x, 5, make_pixel(0, 200, 0, 255));
        pic.update();
        // The opaque stroke replaces the colour completely, while the alpha stays at 90.
        EXPECT_EQ(layer_pixel_bytes(layer, 3, 5), make_pixel(0, 200, 0, 90));
        EXPECT_EQ(layer_pixel_bytes(layer, 40, 5)[A], 0);
        EXPECT_EQ(layer_pixel_bytes(layer, 3, 6), make_pixel(10, 10, 10, 90));
        // Closing here gives the second pass no record to use: start_painting swaps the tile away
        // whenever a record is open.
        close_record();
    }
}

// The stroke compositing of the write-back, written out here from the formulas.
void reference_stroke(unsigned char* s, const unsigned char* o, int q, brush_kernel_kind kind,
                      bool preserve)
{
    // Multiply and screen share one formula and differ in the term M; the remaining kernels use
    // plain compositing over the old pixel.
    const bool mode = kind != brush_kernel_kind::other;
    // With no tile before the edit, preserving leaves nothing visible. A plain stroke just has its
    // alpha scaled: 255 at opacity 128 gives 32640 >> 8 = 127. Multiply and screen go on to the
    // formula with a clear white pixel below.
    if (!o) {
        if (preserve) {
            s[A] = 0;
            return;
        }
        if (!mode) {
            s[A] = static_cast<unsigned char>((s[A] * q) >> 8);
            return;
        }
    }
    const unsigned char white[4] = {255, 255, 255, 0};
    // Skips the unused leading bytes so that the last byte read is the alpha of 0: all four bytes
    // for N = 4, or 255 and 0 for N = 2.
    const unsigned char* below = o ? o : white + (4 - N);
    unsigned char ow[4];
    std::memcpy(ow, below, N);
    if (!o)
        ow[A] = 0;
    const int b = ow[A];
    if (mode) {
        // Multiplying by 257, adding 255 and shifting by 16 divides by 255 in integers. For q and
        // alpha both 255 it gives exactly 255, and for q = 1 over alpha 255 it still gives 1.
        const int a = (q * s[A] * 257 + 255) >> 16;
        // This is 255 times the combined alpha. For a = b = 128 it is 65280 - 16384 = 48896, which
        // becomes alpha 191 below. It is 0 only when both alphas are 0, and that case is kept away
        // from the division.
        const int d = (a + b) * 255 - a * b;
        if (d == 0) {
            s[A] = 0;
        } else {
            for (int c = 0; c < A; ++c) {
                const int S = s[c], O = ow[c];
                // The blended colour, already weighted by the old alpha b: the product of S and O
                // for multiply, and the inverse of the product of their inverses for screen.
                const int M = kind == brush_kernel_kind::multiply
                                  ? ((b * S * 257 + 255) >> 16) * O
                                  : b * (255 - (((255 - S) * (255 - O) * 257 + 255) >> 16));
                // Where the old pixel is clear, b and M are 0 and the expression reduces to S, so
                // the stroke keeps its own colour.
                s[c] = static_cast<unsigned char>((a * ((255 - b) * S + M) + 255 * b * O - a * b * O) / d);
            }
            s[A] = static_cast<unsigned char>((d * 257 + 255) >> 16);
        }
    } else {
        const int c0 = b;
        // Here the opacity is applied with a plain shift, unlike in the branch above: 255 * 255 >>
        // 8 is 254, and an opacity of 1 turns even alpha 255 into 0.
        const int a = (s[A] * q) >> 8;
        const int e = 255 * c0 + 255 * a - c0 * a;
        if (e == 0) {
            s[A] = 0;
        } else {
            for (int c = 0; c < A; ++c)
                s[c] = static_cast<unsigned char>((255 * a * s[c] + 255 * c0 * ow[c] - c0 * a * ow[c]) / e);
            s[A] = static_cast<unsigned char>((e * 257 + 255) >> 16);
        }
    }
    // Only the alpha goes back to its old value; the colour mixed above stays.
    if (preserve)
        s[A] = static_cast<unsigned char>(b);
}

TEST_F(DisplayTest, StrokeOpacityCompositesTheStrokeOverTheTileBeforeTheEdit)
{
    const brush_kernel_kind kinds[] = {brush_kernel_kind::other, brush_kernel_kind::multiply,
                                       brush_kernel_kind::screen};
    std::mt19937 rng(7);
    int cases = 0;
    for (brush_kernel_kind kind : kinds)
        for (bool preserve : {false, true})
            for (int q : {0, 1, 128, 255})
                for (bool empty_before : {true, false}) {
                    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " preserve "
                                                      << preserve << " q " << q << " empty " << empty_before);
                    Pic p(&pools.tiles, 64, 64);
                    Layer* layer = p.layers->insert_new_layer(0);
                    p.set_current_layer(layer);
                    layer->preserve_transparency = preserve;
                    std::vector<unsigned char> before(Tile::RAW_SIZE), stroke(Tile::RAW_SIZE);
                    for (auto& v : before)
                        v = static_cast<unsigned char>(rng());
                    for (auto& v : stroke)
                        v = static_cast<unsigned char>(rng());
                    for (int i = 0; i < 64; ++i) { // some clear pixels on either side
                        // Clear pixels fall on multiples of 7 in the old tile and of 11 in the
                        // stroke. Pixel 0 is clear in both, which reaches the case where the
                        // divisor is 0.
                        before[i * 7 * N + A] = 0;
                        stroke[i * 11 * N + A] = 0;
                    }
                    if (!empty_before) {
                        layer->image->raster->ensure_tile(0, 0);
                        c_tile_access w(layer->raster_tile(0, 0));
                        std::memcpy(w.pixels, before.data(), before.size());
                    }
                    UndoPaintData rec(&pools.tiles, 1, 1);
                    rec.layer = layer;
                    p.open_paint_record = &rec;
                    BrushScope brush(pools, q, kind);
                    p.stroke_opacity_mode = true;
                    // The canvas holds the stroke alone.
                    Tile* lt = layer->raster_tile(0, 0);
                    // The layer's old pixels move into the record, as when a tile is prepared for
                    // painting, and the flag below marks the tile as held there. The old tile is
                    // what the stroke is composited over.
                    std::swap(rec.tile_at(0, 0)->data, lt->data);
                    std::swap(rec.tile_at(0, 0)->size, lt->size);
                    rec.flags->set(0, 0, 1);
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x) {
                            Pixel px;
                            std::memcpy(px.data(), &stroke[(y * 64 + x) * N], N);
                            std::uint16_t* w = p.get_paper_bitmap()->pixel(x, y);
                            w[PAPER_ALPHA] = static_cast<std::uint16_t>(px[A] << 8);
                            for (int c = 0; c < COLOR_CHANNELS; ++c)
                                w[1 + c] = static_cast<std::uint16_t>(px[c] << 8);
                        }
                    p.get_paper()->set_tile_state(0, 0, PAPER_CHANGED);
                    // Differs from every q in the loop, so the check after the update shows that
                    // the brush's opacity was copied in.
                    p.stroke_opacity = 80;
                    p.update();
                    EXPECT_EQ(p.stroke_opacity, q);
                    std::vector<unsigned char> expect = stroke;
                    for (int i = 0; i < TILE_PIXELS; ++i)
                        reference_stroke(&expect[i * N], empty_before ? nullptr : &before[i * N], q, kind, preserve);
                    c_tile_reader r(layer->raster_tile(0, 0));
                    ASSERT_NE(r.pixels, nullptr);
                    int wrong = 0;
                    // Counts the differing bytes, so a bad case gives one failure rather than one
                    // for each byte.
                    for (int i = 0; i < Tile::RAW_SIZE; ++i)
                        wrong += r.pixels[i] != expect[i];
                    EXPECT_EQ(wrong, 0);
                    if (!empty_before && !preserve && kind == brush_kernel_kind::other && q == 128) {
                        // Pixel 11 is clear in the stroke but was not cleared in the old tile, so
                        // its old alpha must come through unchanged.
                        EXPECT_EQ(r.pixels[11 * N + A], before[11 * N + A]); // clear stroke pixel
                    }
                    if (empty_before && !preserve && kind == brush_kernel_kind::other) {
                        EXPECT_EQ(r.pixels[A], (stroke[A] * q) >> 8);
                    }
                    // `rec` is declared after `p` and destroyed before it, so the picture's
                    // pointer has to be cleared first.
                    p.open_paint_record = nullptr;
                    ++cases;
                }
    // 3 kernels, 2 preserve settings, 4 opacities and 2 starting states make 48, which confirms
    // that no combination was skipped.
    EXPECT_EQ(cases, 48);
}

TEST_F(DisplayTest, StrokeOpacityAtNothingLeavesNothingOverAClearPixel)
{
    // A stroke pixel that nearly vanishes at a low opacity over a clear pixel below must not
    // come through at full strength.
    struct Case {
        brush_kernel_kind kind;
        int opacity;
    };
    // Opacity 1 is tried for the plain kernel because its shift takes alpha 255 to 0. In the
    // multiply and screen formula the same stroke would keep alpha 1, so those two are tried at 0.
    for (const Case& c : {Case{brush_kernel_kind::other, 1}, Case{brush_kernel_kind::other, 0},
                          Case{brush_kernel_kind::multiply, 0}, Case{brush_kernel_kind::screen, 0}}) {
        Tile s, o;
        pools.tiles.alloc_tile(&s);
        pools.tiles.alloc_tile(&o);
        fill_tile(&s, 0, 0, 200, 255);
        fill_tile(&o, 0, 0, 0, 0);
        composite_stroke_tile(&s, &o, c.opacity, c.kind, false);
        EXPECT_EQ(s.data[A], 0);
        // The tiles are local, but their buffers come from the pool and are handed back at the end
        // of every pass.
        pools.tiles.free_tile(&s);
        pools.tiles.free_tile(&o);
    }
}

TEST_F(DisplayTest, StrokeOpacityCopiesTheBrushOpacityEvenWithoutARecord)
{
    Layer* layer = add_current_layer();
    BrushScope brush(pools, 200, brush_kernel_kind::other);
    pic.stroke_opacity_mode = true;
    // No record is open, so the layer tile is not swapped away, and the canvas starts from nothing
    // instead of from the layer.
    start_painting(0, 0, true);
    put_working(0, 0, RED);
    pic.update();
    EXPECT_EQ(pic.stroke_opacity, 200);
    // The alpha stays 255 although the opacity is 200; scaling would have made it 255 * 200 >> 8 =
    // 199. Without a record the canvas pixels are stored as they are.
    EXPECT_EQ(layer_pixel_bytes(layer, 0, 0), RED); // nothing to composite over
}

} // namespace
