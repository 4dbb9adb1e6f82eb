// The magic wand's and the bucket's clicks: what they hand the seed fill (a recording fill and
// the real one), the region filled, erased, selected or subtracted, the opacity, the wand's
// texture, clicks outside the picture, the busy cursor after half a second, each click one
// undo step, and a failing fill that restores the cursor and frees the click's bitmaps.
#include "brush/wand_bucket.h"

#include "brush/library_pictures.h"
#include "document/undo.h"
#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/tile_mgr.h"
#include "tests/brush/fill_test_util.h"
#include "tests/document/doc_test_util.h"
#include "tests/support/alloc_meter.h"
#include "toolkit/screen/busy_cursor.h"
#include "toolkit/screen/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace paint;
using qvtest::FillRig;
using qvtest::make_pixel;
using qvtest::Pixel;

namespace {

// Keeps the wand's and the bucket's settings and the modifier keys, starts from plain ones
// (the current layer sampled, no antialias) and puts everything back.
struct ClickSettings {
    // The member initializers run before the constructor's body, so these arrays and the keys hold
    // the values from before the test. The order here must match the pointer lists in the
    // destructor: a setting added in one place must be added in the other, and the array size and
    // loop bound raised.
    bool saved_b[11] = {prm::wand_all_layers, prm::wand_antialias, prm::wand_size_limit_on, prm::wand_contiguous,
                        prm::close_gaps_on, prm::wand_use_selection, prm::bucket_all_layers,
                        prm::bucket_antialias, prm::bucket_contiguous, prm::bucket_size_limit_on,
                        prm::bucket_use_selection};
    int saved_i[10] = {prm::close_gaps_width, prm::wand_expand, prm::wand_tolerance, prm::wand_size_limit,
                       prm::wand_target, prm::bucket_expand, prm::bucket_tolerance, prm::bucket_size_limit,
                       prm::bucket_target, prm::bucket_opacity};
    c_key_state keys = key_state;
    // The gap width and the two size limits are saved but not given a plain value, so a test that
    // turns on gap closing or a size limit has to set the number as well.
    ClickSettings()
    {
        prm::wand_all_layers = prm::bucket_all_layers = false;
        prm::wand_antialias = prm::bucket_antialias = false;
        prm::wand_size_limit_on = prm::bucket_size_limit_on = false;
        prm::wand_contiguous = prm::bucket_contiguous = true;
        prm::close_gaps_on = prm::wand_use_selection = prm::bucket_use_selection = false;
        prm::wand_expand = prm::bucket_expand = 0;
        prm::wand_tolerance = prm::bucket_tolerance = 32;
        prm::wand_target = prm::bucket_target = 0;
        prm::bucket_opacity = 256;
        key_state = c_key_state();
    }
    ~ClickSettings()
    {
        // Same order as saved_b, entry for entry; two entries swapped here would put one setting's
        // old value into another without any error.
        bool* b[] = {&prm::wand_all_layers, &prm::wand_antialias, &prm::wand_size_limit_on, &prm::wand_contiguous,
                     &prm::close_gaps_on, &prm::wand_use_selection, &prm::bucket_all_layers,
                     &prm::bucket_antialias, &prm::bucket_contiguous, &prm::bucket_size_limit_on,
                     &prm::bucket_use_selection};
        for (int k = 0; k < 11; ++k)
            *b[k] = saved_b[k];
        int* i[] = {&prm::close_gaps_width, &prm::wand_expand, &prm::wand_tolerance, &prm::wand_size_limit,
                    &prm::wand_target, &prm::bucket_expand, &prm::bucket_tolerance, &prm::bucket_size_limit,
                    &prm::bucket_target, &prm::bucket_opacity};
        for (int k = 0; k < 10; ++k)
            *i[k] = saved_i[k];
        key_state = keys;
        // The fills that the tests install capture their local variables by reference, so none may
        // stay installed once the test has returned.
        set_click_seed_fill({});
    }
};

// A main settings file of the test's own, where the tool options keep the texture choices
// (10108, 10209).
struct TextureSettings {
    // The application's settings point at this member while the object lives. The destructor's
    // body runs before members are destroyed, so the pointer is cleared while the file still
    // exists.
    c_config_file main{700};
    TextureSettings() { set_app_config_files(&main, nullptr); }
    ~TextureSettings() { set_app_config_files(nullptr, nullptr); }
};

// What the seed fill was asked, and a result of the test's choosing.
struct SeedFillLog {
    int calls = 0;
    int x = -1, y = -1;
    seed_fill_options options;
    // All three start false, so a fill that was never called fails the checks on them too.
    bool cursor = false, picture_sized = false, distinct = false;
};

// A recording seed fill that hands back nothing found.
void record_fills(SeedFillLog& log)
{
    // The log is captured by reference and must be alive whenever a click can reach this fill. It
    // stands in for the real fill, so a click under it finds no region and the test looks at the
    // request alone.
    set_click_seed_fill([&log](c_set_cursor* cursor, Pic* pic, int x, int y, c_bitmap<unsigned char>* one,
                               c_bitmap<unsigned char>* two, seed_fill_options* o) -> c_bitmap<unsigned char>* {
        ++log.calls;
        log.x = x;
        log.y = y;
        // The options are copied, because the pointer is the caller's and the test reads them
        // after the click has returned.
        log.options = *o;
        log.cursor = cursor != nullptr;
        log.picture_sized = one->width == pic->width && one->height == pic->height && two->width == pic->width &&
                            two->height == pic->height;
        // Two work bitmaps are expected; the same one passed twice would have the right size and
        // still be wrong.
        log.distinct = one != two;
        return nullptr;
    });
}

// Writes straight into the layer's tiles without an engine operation. The rectangle is half open:
// x runs from x0 to x0 + w - 1. The whole pixel is replaced, alpha included, so a pixel with alpha
// 0 cuts a hole instead of blending.
void paint_rect(Layer* layer, int x0, int y0, int w, int h, const Pixel& px)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // A tile has to exist before it can be written. Pixel (78, 47), for example, lies in
            // tile (1, 0) at (14, 47).
            layer->image->raster->ensure_tile(x / 64, y / 64, 0);
            c_tile_access t(layer->raster_tile(x / 64, y / 64));
            std::memcpy(t.pixel(x % 64, y % 64), px.data(), px.size());
            layer->set_tile_dirty(x / 64, y / 64, true);
        }
}

// A closed black outline two pixels wide around (20, 20) to (80, 80) on a 128 x 128 picture;
// its inside is (22, 22) to (78, 78).
struct Outline : FillRig {
    Outline() : FillRig(128, 128)
    {
        const Pixel black = make_pixel(0, 0, 0, 255);
        // The strips cover rows 20 and 21, rows 78 and 79, and the same columns, overlapping at
        // the corners. That leaves 22 to 77 free in both directions, 56 x 56 pixels.
        paint_rect(doc.layer, 20, 20, 60, 2, black);
        paint_rect(doc.layer, 20, 78, 60, 2, black);
        paint_rect(doc.layer, 20, 20, 2, 60, black);
        paint_rect(doc.layer, 78, 20, 2, 60, black);
    }
    // One complete operation for each call, opened in the bucket's mode 8 (the wand's is 7), so
    // that a test can undo the click as a single step.
    void bucket(int x, int y)
    {
        engine().begin_paint(&pic(), nullptr, 8);
        engine().bucket_click(x, y);
        engine().end_paint();
    }
    void wand(int x, int y)
    {
        engine().begin_paint(&pic(), nullptr, 7);
        engine().magic_wand_click(x, y);
        engine().end_paint();
    }
    // The mask holds a byte for each pixel, so partial selection such as 128 or 200 can be told
    // from none (0) and full (255).
    int selected(int x, int y) { return *pic().get_selection_mask()->at(x, y); }
};

} // namespace

// The two tools get different values wherever each has a setting of its own, except that both use
// the selection; a click that read the other tool's settings would show. Both rows expect gap
// closing with width 7, since the bucket shares the wand's gap settings.
TEST(WandBucket, OptionsCarryTheToolsSettingsAndTheWandsGapClosing)
{
    ClickSettings settings;
    prm::wand_expand = 3;
    prm::wand_tolerance = 40;
    prm::wand_all_layers = true;
    prm::wand_antialias = true;
    prm::wand_size_limit_on = true;
    prm::wand_size_limit = 77;
    prm::wand_contiguous = false;
    prm::close_gaps_on = true;
    prm::close_gaps_width = 7;
    prm::wand_target = 2;
    prm::wand_use_selection = true;
    prm::bucket_expand = 5;
    prm::bucket_tolerance = 50;
    prm::bucket_all_layers = false;
    prm::bucket_antialias = false;
    prm::bucket_size_limit_on = false;
    prm::bucket_size_limit = 99;
    prm::bucket_contiguous = true;
    prm::bucket_target = 0;
    prm::bucket_use_selection = true;

    struct Row {
        const char* tool;
        // The fields from expand on stand in the order of the two lists compared below. inside_sel
        // has no setting behind it: it is 0 for the wand, which treats the selection as a wall,
        // and 1 for the bucket, which fills within it.
        int expand, tolerance, all, aa, use_size, size, contiguous, gaps, gap, target, use_sel, inside_sel;
    };
    const Row rows[] = {
        {"wand", 3, 40, 1, 1, 1, 77, 0, 1, 7, 2, 1, 0},
        {"bucket", 5, 50, 0, 0, 0, 99, 1, 1, 7, 0, 1, 1},
    };
    for (const Row& r : rows) {
        // The sides differ, as do the click's coordinates 12 and 34, so width and height or x and
        // y exchanged on the way would be noticed.
        FillRig f(100, 60);
        SeedFillLog log;
        record_fills(log);
        const bool wand = std::string(r.tool) == "wand";
        f.engine().begin_paint(&f.pic(), nullptr, wand ? 7 : 8);
        if (wand)
            f.engine().magic_wand_click(12, 34);
        else
            f.engine().bucket_click(12, 34);
        f.engine().end_paint();
        ASSERT_EQ(log.calls, 1) << r.tool;
        const seed_fill_options& o = log.options;
        EXPECT_EQ(std::vector<int>({o.expand, o.tolerance, o.use_all_layers, o.antialias, o.use_size, o.size,
                                    o.contiguous, o.close_gaps, o.gap_size, o.target, o.use_selection,
                                    o.inside_selection}),
                  std::vector<int>({r.expand, r.tolerance, r.all, r.aa, r.use_size, r.size, r.contiguous, r.gaps,
                                    r.gap, r.target, r.use_sel, r.inside_sel}))
            << r.tool;
        EXPECT_EQ(log.x, 12);
        EXPECT_EQ(log.y, 34);
        EXPECT_TRUE(log.cursor && log.picture_sized && log.distinct) << r.tool;
    }
}

// With no antialias, no use of the selection and the other plain settings, the wand selects
// without calling the seed fill: the log stays at 0 calls while the mask is still filled in.
TEST(WandBucket, PlainWandSettingsTakeTheSimpleWand)
{
    ClickSettings settings;
    Outline f;
    SeedFillLog log;
    record_fills(log);
    prm::wand_size_limit_on = true; // applies to the simple wand too
    // Measured from the click at (50, 50), (45, 45) is 5 pixels away on each axis and (30, 30) is
    // 20. Both lie inside the outline, so it is the limit that leaves the second one out.
    prm::wand_size_limit = 10;
    f.wand(50, 50);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(f.selected(50, 50), 255);
    EXPECT_EQ(f.selected(45, 45), 255);
    EXPECT_EQ(f.selected(30, 30), 0) << "outside the size window";
}

TEST(WandBucket, BucketFillsTheRegionAtItsOpacityAsOneUndoStep)
{
    struct Case {
        int opacity, inside;
    };
    // Opacity runs to 256 and alpha to 255: 128 of 256 gives 127.5, which is why the alphas are
    // compared within 1. Opacity 0 paints nothing visible but is still expected to add its undo
    // step.
    for (const Case c : {Case{256, 255}, Case{128, 128}, Case{0, 0}}) {
        ClickSettings settings;
        prm::bucket_opacity = c.opacity;
        Outline f;
        const auto before = f.layer_bytes();
        const size_t steps = f.pic().history.undo_stack.size();
        f.bucket(50, 50);
        EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 1) << c.opacity;
        EXPECT_NEAR(f.alpha(50, 50), c.inside, 1) << c.opacity;
        EXPECT_NEAR(f.alpha(22, 77), c.inside, 1) << c.opacity;
        // The colour is checked only where there is some alpha. It is 90 at both full and half
        // opacity, as the opacity goes into the alpha and does not scale the colour.
        if (c.inside) {
            EXPECT_EQ(f.pixel(50, 50)[1], 90);
        }
        EXPECT_EQ(f.pixel(21, 50), (std::vector<int>{255, 0})) << "the outline stays";
        EXPECT_EQ(f.alpha(10, 10), 0) << "outside the outline";
        EXPECT_EQ(f.alpha(100, 100), 0);
        EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
        EXPECT_EQ(f.layer_bytes(), before) << c.opacity;
    }
}

TEST(WandBucket, BucketWithAltErasesTheRegion)
{
    ClickSettings settings;
    Outline f;
    // Fills exactly the inside of the outline. Grey 200 is far more than the tolerance of 32 away
    // from the black, so the region found ends at the outline.
    paint_rect(f.doc.layer, 22, 22, 56, 56, make_pixel(200, 200, 200, 255));
    // Clears the history so that the undo below can only be the click's own.
    f.pic().clear_undo();
    key_state.alt = 1;
    f.bucket(50, 50);
    EXPECT_EQ(f.alpha(50, 50), 0);
    EXPECT_EQ(f.alpha(22, 22), 0);
    EXPECT_EQ(f.alpha(21, 21), 255) << "the outline is another colour";
    EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(f.pixel(50, 50), (std::vector<int>{255, 200}));
}

TEST(WandBucket, BucketWithUseSelectionFillsWhatItReachesInsideTheSelection)
{
    struct Case {
        const char* what;
        bool all_layers;
        int x, y;       // the click
        bool selection; // the square (10, 10) to (50, 50) is selected, across the outline
    };
    const Case cases[] = {
        {"inside the outline and the selection", false, 40, 40, true},
        {"the composite sampled", true, 40, 40, true},
        {"selected, outside the outline", false, 15, 15, true},
        {"outside the selection: nothing", false, 60, 60, true},
        {"the composite, outside the selection", true, 60, 60, true},
        {"no selection: the whole region", true, 40, 40, false},
    };
    auto inside_outline = [](int x, int y) { return x >= 22 && x < 78 && y >= 22 && y < 78; };
    for (const Case& c : cases) {
        ClickSettings settings;
        prm::bucket_use_selection = true;
        prm::bucket_all_layers = c.all_layers;
        Outline f;
        if (c.selection)
            f.select(10, 10, 50, 50, 255);
        // Without this the cases that sample all layers would read a composite made before the
        // outline was painted into the tiles.
        f.pic().redraw_all_timed(); // the composite shows the outline
        auto selected = [&](int x, int y) { return !c.selection || (x >= 10 && x < 50 && y >= 10 && y < 50); };
        const auto before = f.layer_bytes();
        f.bucket(c.x, c.y);
        int wrong = 0, painted = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Opaque black is skipped; an outline pixel that had been painted over no longer
                // matches and goes on to the check below.
                if (f.pixel(x, y) == std::vector<int>{255, 0})
                    continue; // the outline
                // A pixel is expected to be filled if the click is selected, the pixel is
                // selected, and both are on the same side of the outline. For the click at (40,
                // 40) that is the square 22 to 49; for (15, 15) it is the L-shaped strip between
                // the selection's edge at 10 and the outline at 20.
                const bool expected = selected(c.x, c.y) && selected(x, y) &&
                                      inside_outline(x, y) == inside_outline(c.x, c.y);
                wrong += f.alpha(x, y) != (expected ? 255 : 0);
                painted += f.alpha(x, y) != 0;
            }
        EXPECT_EQ(wrong, 0) << c.what;
        // The count keeps a case from passing with nothing painted; a click outside the selection
        // must instead leave the layer's bytes as they were.
        if (selected(c.x, c.y)) {
            EXPECT_GT(painted, 0) << c.what;
        } else {
            EXPECT_EQ(f.layer_bytes(), before) << c.what;
        }
    }
}

TEST(WandBucket, BucketClosesAGapInTheOutlineWithTheWandsSettingOrShift)
{
    struct Case {
        const char* what;
        bool close_gaps;
        bool shift;
        bool leaks;
    };
    const Case cases[] = {
        {"gaps closed", true, false, false},
        {"Shift held", false, true, false},
        {"gaps left open", false, false, true},
    };
    for (const Case& c : cases) {
        ClickSettings settings;
        prm::close_gaps_on = c.close_gaps;
        // Wider than the 6-pixel gap, which spans rows 47 to 52. The width is the same in all
        // three cases, so the setting and Shift alone decide whether the gap is closed.
        prm::close_gaps_width = 10;
        Outline f;
        paint_rect(f.doc.layer, 78, 47, 2, 6, make_pixel(0, 0, 0, 0)); // a 6-pixel gap on the right
        key_state.shift = c.shift;
        f.bucket(50, 50);
        key_state.shift = 0;
        // Closing the gap must not cost any of the region: all 56 x 56 inside pixels are expected
        // to be full, also those beside the gap and in the corners.
        int unfilled = 0;
        for (int y = 22; y < 78; ++y)
            for (int x = 22; x < 78; ++x)
                unfilled += f.alpha(x, y) != 255;
        EXPECT_EQ(unfilled, 0) << c.what << ": up to the outline everywhere";
        EXPECT_EQ(f.alpha(78, 50), 255) << c.what << ": the gap itself";
        EXPECT_EQ(f.alpha(90, 50) != 0, c.leaks) << c.what;
        EXPECT_EQ(f.alpha(10, 10) != 0, c.leaks) << c.what;
        EXPECT_EQ(f.pixel(79, 30), (std::vector<int>{255, 0})) << c.what;
    }
}

TEST(WandBucket, WandWithUseSelectionStopsAtTheSelection)
{
    ClickSettings settings;
    prm::wand_use_selection = true; // the seed fill's path
    Outline f;
    // The value 200 differs from the 255 that the wand writes, so a wall that was selected over
    // would be visible in the mask.
    f.select(30, 30, 60, 60, 200);
    f.wand(70, 70);
    EXPECT_EQ(f.selected(70, 70), 255);
    EXPECT_EQ(f.selected(22, 22), 255) << "the region around the selected square";
    EXPECT_EQ(f.selected(40, 40), 200) << "the selected square is a wall";
    EXPECT_EQ(f.selected(10, 10), 0) << "beyond the outline";
    f.wand(40, 40); // on the wall: nothing found
    EXPECT_EQ(f.selected(40, 40), 200);
}

TEST(WandBucket, WandSelectsSubtractsWithAltAndIsOneSelectionStep)
{
    ClickSettings settings;
    prm::wand_antialias = true; // the seed fill's path
    Outline f;
    const auto before = f.selection_bytes();
    f.wand(50, 50);
    EXPECT_EQ(f.selected(50, 50), 255);
    EXPECT_EQ(f.selected(22, 22), 255);
    EXPECT_EQ(f.selected(10, 10), 0);
    EXPECT_EQ(f.alpha(50, 50), 0) << "the layer is not painted";
    EXPECT_EQ(f.pic().undo(), UNDO_SELECT);
    EXPECT_EQ(f.selection_bytes(), before);

    // Everything selected, then the inside subtracted with Alt.
    f.select(0, 0, 128, 128, 255);
    // Alt turns the same click from adding to subtracting: the inside drops to 0 and the rest of
    // the full selection stays at 255.
    key_state.alt = 1;
    f.wand(50, 50);
    EXPECT_EQ(f.selected(50, 50), 0);
    EXPECT_EQ(f.selected(22, 22), 0);
    EXPECT_EQ(f.selected(10, 10), 255);
    EXPECT_EQ(f.selected(127, 127), 255);
}

TEST(WandBucket, WandBrushTextureSettingWithAndWithoutATexture)
{
    ClickSettings settings;
    prm::wand_antialias = true;
    TextureSettings textures;
    // This choice makes the wand take its texture from the brush in use; the brush without a
    // texture and the brush with one are then tried in turn.
    set_param_string(10108, "ﾌﾞﾗｼﾃｸｽﾁｬ");
    {
        Outline f; // the brush has no texture: the plain region
        f.wand(50, 50);
        EXPECT_EQ(f.selected(50, 50), 255);
    }
    Outline f;
    c_texture_bitmap tex;
    // A single pixel gives the same value wherever the texture is laid, so the expected selection
    // is 128 at any point of the region.
    tex.bitmap = new c_bitmap<unsigned char>(1, 1);
    *tex.bitmap->pixel(0, 0) = 128;
    f.rig.brush.set_texture(&tex, false);
    f.rig.brush.param_slots[BP_TEXTURE_INVERT].i = 0;
    f.wand(50, 50);
    // tex is declared after f and is destroyed first, so it is taken off the brush before either
    // goes.
    f.rig.brush.set_texture(nullptr, false);
    EXPECT_EQ(f.selected(50, 50), 128);
}

TEST(WandBucket, ClicksOutsideThePictureOrWithoutAnOperationDoNothing)
{
    ClickSettings settings;
    // Sends the wand through the seed fill. With the plain settings it would not call the fill
    // anyway, and a log of 0 calls would prove nothing about its clicks.
    prm::wand_antialias = true;
    Outline f;
    SeedFillLog log;
    record_fills(log);
    const auto before = f.layer_bytes();
    // The first coordinate past each of the four edges: the picture is 128 x 128, so 127 is the
    // last valid one.
    for (auto p : {std::make_pair(-1, 5), std::make_pair(5, -1), std::make_pair(128, 5), std::make_pair(5, 128)}) {
        f.bucket(p.first, p.second);
        f.wand(p.first, p.second);
    }
    f.engine().bucket_click(50, 50); // no open operation
    f.engine().magic_wand_click(50, 50);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(f.layer_bytes(), before);
    EXPECT_FALSE(f.pic().has_selection);
}

TEST(WandBucket, BusyCursorOnlyAfterHalfASecondAndRestored)
{
    ClickSettings settings;
    DWORD now = 5000;
    // The test's own clock, which moves only when the fill below adds to it. The lambda refers to
    // a local variable, so the time source has to be reset before the test returns.
    platform::set_time_source([&] { return now; });
    TScreen screen;
    screen.set_cursor(4);
    // The values 500 and 501 pin the limit: exactly half a second still shows the old cursor. The
    // clock is not set back between rounds, so the time has to be counted from each click's start:
    // the second round runs from 5400 to 5900.
    for (DWORD elapsed : {400u, 500u, 501u, 2000u}) {
        Outline f;
        int seen = -1;
        set_click_seed_fill([&](c_set_cursor* cursor, Pic* pic, int x, int y, c_bitmap<unsigned char>* one,
                                c_bitmap<unsigned char>* two, seed_fill_options* o) {
            now += elapsed;
            // Moves the clock first, then lets the cursor object compare times, and reads the
            // screen's cursor while the click is still running; after the click it is 4 again in
            // any case.
            cursor->update();
            seen = screen.cursor();
            return seed_fill(cursor, pic, x, y, one, two, o);
        });
        f.bucket(50, 50);
        EXPECT_EQ(seen, elapsed > 500 ? 2 : 4) << elapsed;
        EXPECT_EQ(screen.cursor(), 4) << elapsed;
        EXPECT_EQ(f.alpha(50, 50), 255) << "the real fill ran";
    }
    platform::set_time_source({});
}

TEST(WandBucket, FailingFillRestoresTheCursorAndFreesTheBitmaps)
{
    ClickSettings settings;
    DWORD now = 5000;
    platform::set_time_source([&] { return now; });
    TScreen screen;
    screen.set_cursor(4);
    FillRig f(1024, 1024); // 1 MB a work bitmap
    set_click_seed_fill([&](c_set_cursor* cursor, Pic*, int, int, c_bitmap<unsigned char>*,
                            c_bitmap<unsigned char>*, seed_fill_options*) -> c_bitmap<unsigned char>* {
        // Past the half second, so the busy cursor is showing when the exception leaves the fill
        // and there is something to restore.
        now += 600;
        cursor->update();
        EXPECT_EQ(screen.cursor(), 2);
        throw qv_bad_alloc();
    });
    for (int wand = 0; wand < 2; ++wand) {
        prm::wand_antialias = true;
        f.engine().begin_paint(&f.pic(), nullptr, wand ? 7 : 8);
        // Created after begin_paint, so that memory the operation itself takes on opening is not
        // counted as held by the click.
        qvtest::AllocMeter meter;
        EXPECT_THROW(wand ? f.engine().magic_wand_click(5, 5) : f.engine().bucket_click(5, 5), qv_bad_alloc);
        // The peak shows that both 1 MB bitmaps really were allocated; without it the check on the
        // memory still held could pass for a click that allocated nothing. The 64 KB leave room
        // for small allocations that outlive the click.
        EXPECT_GE(meter.peak(), 2 * 1024 * 1024);
        EXPECT_LT(meter.held(), 64 * 1024) << "the work bitmaps are freed";
        EXPECT_EQ(screen.cursor(), 4);
        // The exception leaves the operation open, so it is aborted here; the next round can then
        // begin its own on the same picture.
        f.engine().abort_paint();
        EXPECT_EQ(f.pic().edit_mode, 0);
    }
    platform::set_time_source({});
}
