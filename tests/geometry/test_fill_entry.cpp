// The fill and magic-wand entry points on small pictures: what is sampled, the walls, the gap
// closing, the margins, the window, the selection as one undo step, and memory running out.
#include "geometry/fill_entry.h"

#include "document/alpha_channel.h"
#include "document/edit_scope.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/debug_output.h"
#include "tests/document/doc_test_util.h"
#include "tests/document/selection_test_util.h"
#include "tests/support/sanitizer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::make_pixel;
using qvtest::Pixel;
using seltest::Doc;

namespace {

using mask = c_bitmap<unsigned char>;

// Keeps the magic wand's settings and the modifier keys, and puts them back.
struct settings_guard {
    // The default initialisers run before the constructor body, so these members hold the values
    // found on entry, not the baseline the body sets afterwards.
    bool all_layers = prm::wand_all_layers, size_on = prm::wand_size_limit_on, contiguous = prm::wand_contiguous;
    int tolerance = prm::wand_tolerance, size = prm::wand_size_limit;
    c_key_state keys = key_state;
    // Sets a fixed baseline for the test. The size limit's value is saved but not reset, because
    // the limit itself is switched off; a test that switches it on must set prm::wand_size_limit
    // too.
    settings_guard()
    {
        prm::wand_all_layers = true;
        prm::wand_size_limit_on = false;
        prm::wand_contiguous = true;
        prm::wand_tolerance = 32;
        key_state = c_key_state();
    }
    // Runs on an early return as well, so a failed ASSERT does not pass its settings or a pressed
    // key on to the next test.
    ~settings_guard()
    {
        prm::wand_all_layers = all_layers;
        prm::wand_size_limit_on = size_on;
        prm::wand_contiguous = contiguous;
        prm::wand_tolerance = tolerance;
        prm::wand_size_limit = size;
        key_state = keys;
    }
};

// Writes the rectangle of the layer with the pixel, making tiles as needed.
void paint_rect(Layer* layer, int x0, int y0, int w, int h, const Pixel& px)
{
    // Coordinates must not be negative: the tile is x / 64 and the place in it x % 64, so x = 70
    // lands in tile 1 at column 6, while x = -5 would give offset -5.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // The tile has to exist before raster_tile is asked for it, as an empty layer may have
            // none at this place.
            layer->image->raster->ensure_tile(x / 64, y / 64, 0);
            c_tile_access t(layer->raster_tile(x / 64, y / 64));
            std::memcpy(t.pixel(x % 64, y % 64), px.data(), px.size());
            layer->set_tile_dirty(x / 64, y / 64, true);
        }
}

// The composite again, into the display bitmap.
void show(Doc& doc)
{
    // paint_rect changes just the layer's tiles and their dirty flags, so the tests call this
    // after painting and before filling.
    doc.pic.redraw_all_timed();
}

const Pixel BLACK = make_pixel(0, 0, 0, 255);
const Pixel RED = make_pixel(0, 0, 200, 255);
const Pixel GREY = make_pixel(120, 120, 120, 255);

seed_fill_options plain()
{
    // Without antialiasing the region has no partly covered rim, so a test can compare the count
    // of nonzero pixels with a plain area such as 50 x 70.
    seed_fill_options o;
    o.antialias = 0;
    return o;
}

// One seed_fill call with its two result bitmaps, zeroed first.
struct fill_call {
    std::unique_ptr<mask> one, two;
    // Not owned by this struct, and null when there was nothing to sample. at() and
    // count_nonzero() dereference it without a check, so a test that may get null must look at it
    // first.
    mask* result = nullptr;
    // A copy, because seed_fill receives its address and reports the bounds and the window through
    // it. The caller's options stay as they were and can serve for a second call.
    seed_fill_options o;

    fill_call(Doc& doc, int x, int y, const seed_fill_options& options)
        : one(new mask(doc.pic.width, doc.pic.height)), two(new mask(doc.pic.width, doc.pic.height)), o(options)
    {
        // Cleared before the call, since the tests also read pixels the fill did not reach and
        // expect 0 there.
        one->fill_rect(0, 0, one->width, one->height, 0);
        two->fill_rect(0, 0, two->width, two->height, 0);
        result = seed_fill(nullptr, &doc.pic, x, y, one.get(), two.get(), &o);
    }
    int at(int x, int y) const { return *result->pixel(x, y); }
    // Counts partial coverage like full coverage, so the result is an area only for options
    // without antialiasing.
    int count_nonzero() const
    {
        int n = 0;
        for (int y = 0; y < result->height; ++y)
            for (int x = 0; x < result->width; ++x)
                n += *result->pixel(x, y) != 0;
        return n;
    }
    // The order is left, right, top, bottom, with right and bottom exclusive: a fill of columns 10
    // to 29 and rows 10 to 19 gives 10, 30, 10, 20.
    std::vector<int> bounds() const { return {o.result_bounds[0], o.result_bounds[1], o.result_bounds[2], o.result_bounds[3]}; }
};

} // namespace

TEST(FillEntry, ResultBoundsAndMargins)
{
    struct Case {
        const char* what;
        int x, y;
        unsigned char antialias;
        int expand;
        std::vector<int> bounds; // left, right, top, bottom
        int full;                // pixels of 255
    };
    // The red rectangle has 20 x 10 = 200 pixels. Antialiasing keeps those at 255 and adds a
    // partial rim; at the picture's corner the rim is cut off at 0, so the 8 x 8 square spans 0 to
    // 9. Expanding by 2 gives 24 x 14 = 336 pixels less three at each rounded corner, which is
    // 324.
    const Case cases[] = {
        {"the fill's bounds exactly", 15, 15, 0, 0, {10, 30, 10, 20}, 200},
        {"antialias: one pixel wider", 15, 15, 1, 0, {9, 31, 9, 21}, 200},
        {"antialias at the picture's corner", 2, 2, 1, 0, {0, 9, 0, 9}, 64},
        {"expand 2", 15, 15, 0, 2, {8, 32, 8, 22}, 24 * 14 - 4 * 3},
    };
    for (const Case& c : cases) {
        Doc doc(64, 48);
        paint_rect(doc.layer, 10, 10, 20, 10, RED);
        paint_rect(doc.layer, 0, 0, 8, 8, BLACK);
        show(doc);
        seed_fill_options o = plain();
        o.antialias = c.antialias;
        o.expand = c.expand;
        fill_call f(doc, c.x, c.y, o);
        // Has to be an ASSERT: the checks below read pixels through the result pointer.
        ASSERT_NE(f.result, nullptr) << c.what;
        EXPECT_EQ(f.bounds(), c.bounds) << c.what;
        int full = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                full += f.at(x, y) == 255;
                // Pixels outside the bounds must be 0, but one inside them may be 0 as well, as at
                // the rounded corners of the expanded fill.
                const bool inside = x >= c.bounds[0] && x < c.bounds[1] && y >= c.bounds[2] && y < c.bounds[3];
                if (!inside) {
                    EXPECT_EQ(f.at(x, y), 0) << c.what << " " << x << "," << y;
                }
            }
        EXPECT_EQ(full, c.full) << c.what;
        if (c.antialias) {
            // For the rectangle the rim is read in its left column, 9. The corner square has no
            // rim on the left, where the picture ends, so column 0 + 8 is read, just right of the
            // square.
            EXPECT_GT(f.at(c.bounds[0] + (c.x > 5 ? 0 : 8), c.y), 0) << c.what; // the rim
            EXPECT_LT(f.at(c.bounds[0] + (c.x > 5 ? 0 : 8), c.y), 255) << c.what;
        }
    }
}

TEST(FillEntry, NothingToSampleGivesNoResult)
{
    qvtest::AppFixture app;
    Pic bare(&app.tiles, 64, 64); // no layer
    mask one(64, 64), two(64, 64);
    seed_fill_options o;
    EXPECT_EQ(seed_fill(nullptr, &bare, 5, 5, &one, &two, &o), nullptr);
    // Asked again with gap closing on, so that both ways of filling are shown to give null.
    o.close_gaps = 1;
    EXPECT_EQ(seed_fill(nullptr, &bare, 5, 5, &one, &two, &o), nullptr);
    magic_wand_simple(&bare, 5, 5);
    EXPECT_FALSE(bare.has_selection);

    Doc doc(64, 64);
    for (int close : {0, 1}) {
        o.close_gaps = static_cast<unsigned char>(close);
        // The nearest misses: x = -1 is one column left of the picture, and y = 64 on the next
        // line is the first row below it.
        EXPECT_EQ(seed_fill(nullptr, &doc.pic, -1, 5, &one, &two, &o), nullptr);
        EXPECT_EQ(seed_fill(nullptr, &doc.pic, 5, 64, &one, &two, &o), nullptr);
    }
    // A click one column to the right of the picture has to leave the mask at 0 throughout.
    magic_wand_simple(&doc.pic, 64, 0);
    EXPECT_EQ(doc.count(0), 64 * 64);
}

TEST(FillEntry, TheSampledLayer)
{
    settings_guard settings;
    Doc doc(96, 64);
    Layer* reference = doc.pic.new_layer(1);
    doc.pic.rebuild_layer_tree();
    paint_rect(reference, 20, 20, 20, 20, BLACK); // the current layer stays empty
    show(doc);

    seed_fill_options o = plain();
    o.use_all_layers = 0;
    // Without a reference layer the current, empty layer is searched: everything is transparent.
    EXPECT_EQ(fill_call(doc, 25, 25, o).count_nonzero(), 96 * 64);
    // From here on a fill that does not use all layers samples this layer instead of the current
    // one, so the seed at (25, 25) sees the black square and fills its 20 x 20 = 400 pixels.
    doc.pic.set_reference_layer(reference);
    fill_call from_reference(doc, 25, 25, o);
    EXPECT_EQ(from_reference.count_nonzero(), 400);
    EXPECT_EQ(from_reference.bounds(), (std::vector<int>{20, 40, 20, 40}));

    // The simple wand gives the same region: seed colour and pixels from the reference layer.
    prm::wand_all_layers = false;
    {
        c_edit_scope edit(&doc.pic, seltest::fake_view(), 7);
        magic_wand_simple(&doc.pic, 25, 25);
        edit.end();
    }
    EXPECT_EQ(doc.count(255), 400);
    EXPECT_EQ(doc.at(20, 20), 255);
    // Column 40 is the first one past the square, which covers columns 20 to 39.
    EXPECT_EQ(doc.at(40, 20), 0);
}

TEST(FillEntry, TargetOneSamplesAChannelWhenThereIsOne)
{
    Doc doc(80, 70);
    paint_rect(doc.layer, 0, 0, 80, 70, GREY);
    paint_rect(doc.layer, 50, 0, 2, 70, BLACK); // a colour wall at columns 50 and 51
    show(doc);
    seed_fill_options colours = plain();
    seed_fill_options channel = plain();
    channel.target = 1;
    // No channel: target 1 samples colours.
    fill_call by_colour(doc, 5, 5, colours);
    fill_call no_channel(doc, 5, 5, channel);
    // The fill stops at the wall in column 50, which leaves columns 0 to 49 over 70 rows, 3500
    // pixels.
    EXPECT_EQ(by_colour.count_nonzero(), 50 * 70);
    EXPECT_EQ(no_channel.count_nonzero(), 50 * 70);

    // With a channel its values above the tolerance are the walls, and the colours are not.
    doc.pic.new_alpha_channel();
    AlphaChannel* ch = doc.pic.current_alpha_channel;
    // Two by two tiles of 64 cover the 80 x 70 picture.
    for (int tx = 0; tx < 2; ++tx)
        for (int ty = 0; ty < 2; ++ty)
            ch->tiles->ensure_tile(tx, ty, 0);
    // Columns 10 and 20 both lie in tile column 0, so just the tile row changes: row 66 is row 2
    // of tile row 1.
    for (int y = 0; y < 70; ++y) {
        c_sc_tile_access t(ch->tiles->get_tile(0, y / 64));
        t.row(y % 64)[20] = 33; // above tolerance 32: a wall
        t.row(y % 64)[10] = 32; // not
    }
    fill_call by_channel(doc, 5, 5, channel);
    // Columns 0 to 19 are filled. Column 10 is among them, because a value equal to the tolerance
    // does not stop the fill.
    EXPECT_EQ(by_channel.count_nonzero(), 20 * 70);
}

TEST(FillEntry, SelectedPixelsAsWalls)
{
    struct Case {
        const char* what;
        unsigned char all_layers;
        int tolerance;
        unsigned char selected; // the selection's value along row 20
        bool transparent;       // the layer's pixels are transparent
        bool leaks;
    };
    // The seed lies above row 20, and a leak means that the fill crossed it. A single layer
    // compares the selection with the call's tolerance, so 11 is a wall at tolerance 10; the
    // composite compares with a fixed 32, so 33 is a wall even at tolerance 100.
    const Case cases[] = {
        {"layer: at the tolerance, free", 0, 32, 32, false, true},
        {"layer: above the tolerance, a wall", 0, 32, 33, false, false},
        {"layer: the threshold is the tolerance", 0, 10, 11, false, false},
        {"layer: a selected transparent pixel stays a wall", 0, 32, 255, true, false},
        {"composite: 32 is free", 1, 32, 32, false, true},
        {"composite: 33 is a wall", 1, 32, 33, false, false},
        {"composite: 32 whatever the tolerance", 1, 100, 33, false, false},
        {"composite: 32 whatever the tolerance (low)", 1, 10, 32, false, true},
    };
    for (const Case& c : cases) {
        Doc doc(70, 50);
        paint_rect(doc.layer, 0, 0, 70, 50, c.transparent ? make_pixel(0, 0, 0, 0) : GREY);
        show(doc);
        // The selected row spans the full width, so there is no way around it and row 40 can be
        // reached only through it.
        for (int x = 0; x < 70; ++x)
            doc.set(x, 20, c.selected);
        doc.pic.has_selection = true;
        seed_fill_options o = plain();
        o.use_selection = 1;
        o.use_all_layers = c.all_layers;
        o.tolerance = c.tolerance;
        fill_call f(doc, 5, 5, o);
        EXPECT_EQ(f.at(5, 40) != 0, c.leaks) << c.what;
        // Row 19 touches the selected row from above and must be completely filled, whether or not
        // row 20 is a wall.
        EXPECT_EQ(f.at(5, 19), 255) << c.what;
    }
}

namespace {

// A 63 x 61 black outline three pixels thick from (20, 20), with a two-pixel gap in its right
// side.
void outline_with_gap(Doc& doc)
{
    // White goes down first over the whole picture; the black bars drawn afterwards replace it.
    paint_rect(doc.layer, 0, 0, doc.pic.width, doc.pic.height, make_pixel(255, 255, 255, 255));
    paint_rect(doc.layer, 20, 20, 63, 3, BLACK);
    paint_rect(doc.layer, 20, 78, 63, 3, BLACK);
    paint_rect(doc.layer, 20, 20, 3, 61, BLACK);
    // This bar covers rows 20 to 48 and the next one rows 51 to 80, which opens the gap across the
    // full thickness, columns 80 to 82.
    paint_rect(doc.layer, 80, 20, 3, 29, BLACK);
    paint_rect(doc.layer, 80, 51, 3, 30, BLACK); // rows 49 and 50 open
    show(doc);
}

} // namespace

TEST(FillEntry, GapClosingKeepsTheRegionOnTheSeedsSide)
{
    settings_guard settings;
    std::vector<std::string> lines;
    // The hook keeps a reference to the local vector, so it must be removed before the vector goes
    // out of scope.
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    struct Case {
        const char* what;
        unsigned char close_gaps;
        unsigned char shift;
        bool leaks;
    };
    const Case cases[] = {
        {"closed", 1, 0, false},
        {"open: it leaks", 0, 0, true},
        {"Shift closes gaps", 0, 1, false},
    };
    for (const Case& c : cases) {
        Doc doc(128, 100);
        outline_with_gap(doc);
        // Shift is held for this one call. The case with close_gaps 0 and Shift must behave like
        // the one with close_gaps 1.
        key_state.shift = c.shift;
        seed_fill_options o = plain();
        o.close_gaps = c.close_gaps;
        o.gap_size = 10;
        // Emptied here so that the count below belongs to a single fill.
        lines.clear();
        fill_call f(doc, 50, 50, o);
        key_state.shift = 0;
        EXPECT_EQ(f.at(50, 50), 255) << c.what;
        EXPECT_EQ(f.at(23, 23), 255) << c.what; // the inner corner
        EXPECT_EQ(f.at(81, 49), 255) << c.what; // the gap itself
        EXPECT_EQ(f.at(80, 50), 255) << c.what;
        EXPECT_EQ(f.at(80, 30), 0) << c.what;   // the outline
        // Two points beyond the outline: one just outside the gap and one in the far corner of the
        // picture. Both are reached when the fill leaks, and neither when the gap is closed.
        EXPECT_EQ(f.at(90, 50) != 0, c.leaks) << c.what;
        EXPECT_EQ(f.at(5, 5) != 0, c.leaks) << c.what;
        // Three durations in milliseconds when the gaps were closed.
        EXPECT_EQ(lines.size(), c.leaks ? 0u : 3u) << c.what;
    }
    // The loop above uses EXPECT only, so no early return can skip this removal.
    platform::set_debug_output_hook(nullptr);

    // The simple wand does not look at Shift.
    Doc doc(128, 100);
    outline_with_gap(doc);
    key_state.shift = 1;
    // With Shift held the wand still runs out through the gap, which the selected pixel at (5, 5)
    // shows.
    magic_wand_simple(&doc.pic, 50, 50);
    EXPECT_EQ(doc.at(5, 5), 255);
}

namespace {

// A black outline `thickness` pixels wide on white, outer box (left, top) to (right, bottom)
// (exclusive), with a gap of `gap` rows in its right side from row gap_row - gap / 2.
struct gapped_outline {
    int thickness, gap;
    int left = 30, top = 30, right = 130, bottom = 120, gap_row = 70;
    // The halving drops the remainder: a gap of 4 at row 70 opens rows 68 to 71, and a gap of 1
    // opens row 70 alone.
    int gap_top() const { return gap_row - gap / 2; }
    bool in_box(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool inside(int x, int y) const
    {
        const int t = thickness;
        return x >= left + t && x < right - t && y >= top + t && y < bottom - t;
    }
    bool outline(int x, int y) const
    {
        const bool in_gap = x >= right - thickness && y >= gap_top() && y < gap_top() + gap;
        // The row test keeps the top and bottom bars whole, so a tall gap could open the right
        // side but not cut into the corners.
        return in_box(x, y) && !inside(x, y) && !(in_gap && y >= top + thickness && y < bottom - thickness);
    }
    void draw(Doc& doc) const
    {
        paint_rect(doc.layer, 0, 0, doc.pic.width, doc.pic.height, make_pixel(255, 255, 255, 255));
        // Drawn from the same predicate the tests check against, so picture and expectation cannot
        // drift apart.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (outline(x, y))
                    paint_rect(doc.layer, x, y, 1, 1, BLACK);
        show(doc);
    }
};

} // namespace

TEST(FillEntry, GapClosingSealsThinAndThickOutlinesAndFillsUpToThem)
{
    settings_guard settings;
    struct Case {
        const char* what;
        int thickness, gap;
        int gap_size;      // 0: gaps not closed
        int seed_x, seed_y; // the click
        int size;           // 0: no search window
        bool sealed;
    };
    // The limit tested is twice the gap size: with gap size 10 a gap of 18 is bridged and one of
    // 24 is not. The clicks beside the outline and in its corners start where there is little free
    // room around the seed.
    const Case cases[] = {
        {"thin, 1-pixel gap, gap size 20", 1, 1, 20, 60, 70, 0, true},
        {"thin, 4-pixel gap, gap size 6", 1, 4, 6, 60, 70, 0, true},
        {"thin, gap as wide as the gap size", 1, 10, 10, 60, 70, 0, true},
        {"thin, gap below twice the gap size", 1, 18, 10, 60, 70, 0, true},
        {"thin, gap above twice the gap size", 1, 24, 10, 60, 70, 0, false},
        {"thin, gaps not closed", 1, 4, 0, 60, 70, 0, false},
        {"thick, 2-pixel gap", 3, 2, 10, 60, 70, 0, true},
        {"thick, gap below twice the gap size", 3, 18, 10, 60, 70, 0, true},
        {"thick, gap above twice the gap size", 3, 24, 10, 60, 70, 0, false},
        {"a click next to the outline", 1, 4, 6, 32, 70, 0, true},
        {"a click next to the outline, wide band", 1, 1, 20, 33, 70, 0, true},
        {"inside a search window", 1, 4, 10, 100, 70, 45, true},
        {"a click in an inner corner", 1, 4, 10, 31, 31, 0, true},
        {"a click in an inner corner, thick outline", 3, 4, 20, 34, 33, 0, true},
    };
    for (const Case& c : cases) {
        const gapped_outline shape{c.thickness, c.gap};
        Doc doc(170, 150);
        shape.draw(doc);
        seed_fill_options o = plain();
        o.close_gaps = c.gap_size > 0;
        o.gap_size = c.gap_size;
        o.use_size = c.size > 0;
        o.size = c.size;
        fill_call f(doc, c.seed_x, c.seed_y, o);
        ASSERT_NE(f.result, nullptr) << c.what;
        // Read from the call's own copy of the options, where seed_fill has left the window it
        // used.
        const int* w = f.o.window;
        // For the case with size 45 and a click at (100, 70), columns 55 to 144 and rows 25 to 114
        // are searched. The gap at column 129 and some white beyond it are inside, so a leak would
        // still show.
        auto in_window = [&](int x, int y) { return x >= w[0] && x < w[1] && y >= w[2] && y < w[3]; };
        if (!c.sealed) {
            // Nothing bridged: the plain fill's region.
            seed_fill_options open = o;
            // The same call with gap closing off serves as the reference. The results must agree
            // pixel by pixel, so an attempt that bridges nothing may not leave a trace.
            open.close_gaps = 0;
            fill_call plain_fill(doc, c.seed_x, c.seed_y, open);
            EXPECT_NE(f.at(5, 5), 0) << c.what;
            EXPECT_NE(f.at(150, 70), 0) << c.what;
            for (int y = 0; y < 150; ++y)
                for (int x = 0; x < 170; ++x)
                    ASSERT_EQ(f.at(x, y), plain_fill.at(x, y)) << c.what << " " << x << "," << y;
            continue;
        }
        int far_side = 0, unfilled_inside = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 170; ++x) {
                const int v = f.at(x, y);
                // Pixels of the gap itself match none of the three branches, since they are in the
                // box but neither outline nor inside. How far the fill reaches into the gap is
                // thus left open, apart from the check after the loop.
                if (!in_window(x, y) || shape.outline(x, y)) {
                    ASSERT_EQ(v, 0) << c.what << " " << x << "," << y;
                } else if (shape.inside(x, y)) {
                    unfilled_inside += v != 255; // up to the outline all along, corners included
                } else if (!shape.in_box(x, y)) {
                    far_side += v != 0;
                }
            }
        EXPECT_EQ(unfilled_inside, 0) << c.what;
        EXPECT_EQ(far_side, 0) << c.what;
        // The gap is bridged on the outline's inner face at least.
        EXPECT_EQ(f.at(130 - c.thickness, 70), 255) << c.what;
    }
}

TEST(FillEntry, GapClosingFillsAShapeSmallerThanTheGapSizeUpToItsGap)
{
    settings_guard settings;
    // A 14 x 14 outline one pixel wide from (60, 60) with a 3-pixel gap in its right side, in
    // a large white picture: no disc of the gap size fits inside it.
    gapped_outline shape{1, 3};
    // The box covers columns and rows 60 to 73, and the space inside it 61 to 72, which is 12 x 12
    // pixels.
    shape.left = shape.top = 60;
    shape.right = shape.bottom = 74;
    shape.gap_row = 66; // rows 65 to 67 open
    Doc doc(160, 140);
    shape.draw(doc);
    // One seed near the left side and one near the middle, both in a row that faces the gap.
    for (int seed_x : {62, 66}) {
        seed_fill_options o = plain();
        o.close_gaps = 1;
        o.gap_size = 10;
        fill_call f(doc, seed_x, 66, o);
        int inside = 0, outside = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 160; ++x) {
                const bool in = shape.inside(x, y);
                inside += in && f.at(x, y) == 255;
                // Here the gap's pixels count as outside, so the fill must end at column 72. That
                // is stricter than the test above.
                outside += !in && f.at(x, y) != 0;
            }
        EXPECT_EQ(inside, 12 * 12) << seed_x;
        EXPECT_EQ(outside, 0) << seed_x;
        EXPECT_EQ(f.bounds(), (std::vector<int>{61, 73, 61, 73})) << seed_x;
    }
}

TEST(FillEntry, AltMakesTheSimpleWandDeselect)
{
    settings_guard settings;
    Doc doc(100, 80);
    paint_rect(doc.layer, 10, 10, 30, 20, RED);
    show(doc);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            doc.set(x, y, 255);
    doc.pic.has_selection = true;
    key_state.alt = 1;
    magic_wand_simple(&doc.pic, 15, 15);
    // The whole mask was 255, so the 30 x 20 red pixels under the click are the 600 that drop to
    // 0, and the pixel just left of them keeps its value.
    EXPECT_EQ(doc.count(0), 600);
    EXPECT_EQ(doc.at(10, 10), 0);
    EXPECT_EQ(doc.at(9, 10), 255);
}

TEST(FillEntry, NothingOutsideTheWindow)
{
    settings_guard settings;
    for (unsigned char contiguous : {1, 0}) {
        Doc doc(200, 200);
        // Nothing is painted, so the picture offers no edge of its own and the window alone limits
        // the region.
        show(doc);
        seed_fill_options o; // antialias on
        o.expand = 3;
        o.use_size = 1;
        o.size = 10;
        o.contiguous = contiguous;
        fill_call f(doc, 100, 100, o);
        EXPECT_EQ(std::vector<int>(f.o.window, f.o.window + 4), (std::vector<int>{90, 110, 90, 110}));
        // The window's sides move out by 3 for the expansion and 1 for the antialiased rim: 90 - 4
        // = 86 and 110 + 4 = 114.
        EXPECT_EQ(f.bounds(), (std::vector<int>{86, 114, 86, 114}));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (f.at(x, y) != 0) {
                    ASSERT_TRUE(x >= 86 && x < 114 && y >= 86 && y < 114) << x << "," << y;
                }
        EXPECT_EQ(f.at(100, 100), 255);
        EXPECT_EQ(f.at(109, 109), 255);

        // The simple wand: nothing selected outside the window.
        prm::wand_size_limit_on = true;
        prm::wand_size_limit = 10;
        prm::wand_contiguous = contiguous;
        magic_wand_simple(&doc.pic, 100, 100);
        // 20 x 20 pixels, exactly the window, with or without the contiguous setting.
        EXPECT_EQ(doc.count(255), 400);
        EXPECT_EQ(doc.at(90, 90), 255);
        EXPECT_EQ(doc.at(110, 100), 0);
    }
}

TEST(FillEntry, EachWandClickIsOneUndoStep)
{
    settings_guard settings;
    struct Case {
        const char* what;
        void (*click)(Doc&);
    };
    const Case cases[] = {
        {"the simple wand", [](Doc& doc) { magic_wand_simple(&doc.pic, 70, 40); }},
        {"a seed fill added to the selection",
         [](Doc& doc) {
             seed_fill_options o;
             o.expand = 2;
             fill_call f(doc, 70, 40, o);
             // result_bounds runs left, right, top, bottom, while this call takes left, top,
             // right, bottom; hence the indices 0, 2, 1, 3.
             doc.pic.add_to_selection_bitmap(f.result, f.o.result_bounds[0], f.o.result_bounds[2],
                                             f.o.result_bounds[1], f.o.result_bounds[3], 256, 0);
         }},
    };
    for (const Case& c : cases) {
        Doc doc(150, 100);
        paint_rect(doc.layer, 60, 30, 40, 30, RED);
        show(doc);
        for (int x = 0; x < 150; ++x)
            doc.set(x, 35, 90); // the selection before
        doc.pic.has_selection = true;
        // Taken after the old selection is in place, so that undo is measured against a mask that
        // is not empty.
        const std::vector<unsigned char> before = doc.mask_bytes();
        const std::size_t steps = doc.pic.history.undo_stack.size();
        {
            // The scope is closed before the undo stack is looked at, and the click is the sole
            // change made in it.
            c_edit_scope edit(&doc.pic, seltest::fake_view(), 7);
            c.click(doc);
            edit.end();
        }
        EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1) << c.what;
        // Row 35 held 90 everywhere. Inside the red rectangle the click raises it to 255; at
        // column 5, outside, it must stay 90.
        EXPECT_EQ(doc.at(61, 35), 255) << c.what;
        EXPECT_EQ(doc.at(5, 35), 90) << c.what;
        // Shows that the click changed something, without which the comparison after undo would
        // prove nothing.
        EXPECT_NE(doc.mask_bytes(), before) << c.what;
        doc.pic.undo();
        EXPECT_EQ(doc.mask_bytes(), before) << c.what;
    }
}

#ifndef QV_TEST_SANITIZED
namespace {

// In a child process whose address space is capped just above what it uses, the fill's
// picture-sized work bitmaps cannot be had: 7 when both entry points threw qv_bad_alloc and the
// selection is as it was.
int fill_with_short_memory()
{
    // The picture, the saved mask and both result bitmaps are allocated before the cap, so that
    // what fails later is the memory the fill asks for itself.
    Doc doc(2048, 2048);
    doc.set(3, 3, 44);
    const std::vector<unsigned char> before = doc.mask_bytes();
    mask one(2048, 2048), two(2048, 2048);
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The first number in statm is the size of the process's address space in pages, the
        // quantity RLIMIT_AS limits.
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    if (pages <= 0)
        return 2;
    rlimit lim{};
    getrlimit(RLIMIT_AS, &lim);
    // Leaves 1 MiB of room, while a mask of 2048 x 2048 bytes needs 4 MiB. Just the soft limit is
    // lowered.
    lim.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1u << 20);
    setrlimit(RLIMIT_AS, &lim);
    int caught = 0;
    seed_fill_options o;
    try {
        seed_fill(nullptr, &doc.pic, 5, 5, &one, &two, &o);
    } catch (const qv_bad_alloc&) {
        ++caught;
    }
    // A separate try block, so the wand is called even though the fill before it has thrown.
    try {
        magic_wand_simple(&doc.pic, 5, 5);
    } catch (const qv_bad_alloc&) {
        ++caught;
    }
    // Compared in place: nothing may be allocated any more.
    std::size_t i = 0;
    // The index advances row by row, which relies on mask_bytes listing the mask in the same
    // order.
    for (int y = 0; y < doc.sel()->height; ++y)
        for (int x = 0; x < doc.sel()->width; ++x)
            if (*doc.sel()->at(x, y) != before[i++])
                return 3;
    // The other exit codes tell the failures apart: 1 when a call did not throw, 2 when the memory
    // size could not be read, 3 when the selection changed.
    return caught == 2 ? 7 : 1;
}

} // namespace

TEST(FillEntryDeathTest, ShortMemoryThrowsAndLeavesTheSelection)
{
    settings_guard settings;
    // EXPECT_EXIT runs this in a child process, so the lowered limit does not reach the other
    // tests. _exit ends the child at once, without exit handlers or static destructors that might
    // need memory.
    EXPECT_EXIT(_exit(fill_with_short_memory()), ::testing::ExitedWithCode(7), "");
}
#endif
