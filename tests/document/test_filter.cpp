// Per-tile filters on a picture layer: previews within the idle budget, commit as one undo
// step, cancel, the selection mix and both editions' pixel layouts.
#include "document/filter.h"

#include "seams/app/filter_preview.h"
#include "document/undo_paint.h"
#include "foundation/hsv.h"
#include "platform/mmsystem.h"
#include "tests/document/selection_test_util.h"
#include "color/hsv_fixed.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace paint;

namespace {

using Bytes = std::vector<unsigned char>;

// Clock under test control for the scope of a test.
struct FakeClock {
    FakeClock() { platform::set_time_source([this] { return now; }); }
    ~FakeClock() { platform::set_time_source({}); }
    DWORD now = 5000;
};

// A picture of 3 x 3 tiles (the last row and column partial) whose layer holds random pixels in
// six tiles, one of them run-length compressed and one fully transparent; the rest are empty.
struct FilterDoc : seltest::Doc {
    FilterDoc() : Doc(170, 150)
    {
        std::mt19937 rng(17);
        for (auto t : filled) {
            layer->image->raster->ensure_tile(t.first, t.second, 0);
            c_tile_access w(layer->raster_tile(t.first, t.second));
            for (int i = 0; i < w.count; ++i)
                w.pixels[i] = static_cast<unsigned char>(rng());
        }
        // Tile (1, 1): a few long runs, so that it compresses.
        {
            c_tile_access w(layer->raster_tile(1, 1));
            for (int i = 0; i < w.count; ++i)
                w.pixels[i] = static_cast<unsigned char>((i / 700) * 37 + (i % PIXEL_BYTES) * 11);
        }
        compress(layer->raster_tile(1, 1));
        EXPECT_EQ(layer->raster_tile(1, 1)->encoding, TILE_RLE);
        // Tile (2, 2): transparent pixels with a colour.
        {
            c_tile_access w(layer->raster_tile(2, 2));
            for (int i = 0; i < w.count; i += PIXEL_BYTES) {
                w.pixels[i] = 90;
                w.pixels[i + PIXEL_BYTES - 1] = 0;
            }
        }
        original = snapshot();
    }

    // Every tile's pixels (empty vector for a tile without pixels), row-major.
    std::vector<Bytes> snapshot()
    {
        std::vector<Bytes> out;
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                c_tile_reader r(layer->raster_tile(tx, ty));
                out.push_back(r.pixels ? Bytes(r.pixels, r.pixels + r.count) : Bytes());
            }
        return out;
    }
    Bytes tile_bytes(int tx, int ty) { return snapshot()[tx + ty * pic.tiles_across]; }
    const Bytes& original_tile(int tx, int ty) { return original[tx + ty * pic.tiles_across]; }
    bool filled_tile(int tx, int ty) const
    {
        for (auto t : filled)
            if (t.first == tx && t.second == ty)
                return true;
        return false;
    }

    const std::vector<std::pair<int, int>> filled{{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 1}, {2, 2}};
    std::vector<Bytes> original;
};

// A tone filter with a distinct table for each channel.
void set_tone_tables(Filter& f, int shift)
{
    for (int i = 0; i < 256; ++i) {
        f.master[i] = static_cast<unsigned char>(255 - i);
        f.red[i] = static_cast<unsigned char>(i / 2 + shift);
        f.green[i] = static_cast<unsigned char>(i * 3 + shift);
        f.blue[i] = static_cast<unsigned char>(i ^ 0x5A);
        f.alpha[i] = static_cast<unsigned char>(i == 0 ? 0 : 255 - i / 3);
    }
}

// The tone mapping of one source pixel, written out channel by channel.
Bytes tone_pixel(const Filter& f, const unsigned char* s)
{
    Bytes out(PIXEL_BYTES);
    if (GRAY_EDITION) {
        out[0] = f.master[s[0]];
    } else {
        out[0] = f.master[f.blue[s[0]]];
        out[1] = f.master[f.green[s[1]]];
        out[2] = f.master[f.red[s[2]]];
    }
    out[PIXEL_BYTES - 1] = f.alpha[s[PIXEL_BYTES - 1]];
    return out;
}

Bytes hsv_pixel(const Filter& f, const unsigned char* s)
{
    const Rgb in = GRAY_EDITION ? Rgb(s[0], s[0], s[0]) : Rgb(s[2], s[1], s[0]);
    const Hsv h = rgb_to_hsv(in);
    const Rgb o = hsv_to_rgb_fixed(Hsv(f.hue[h.h], f.saturation[h.s], f.value[h.v]));
    Bytes out(s, s + PIXEL_BYTES);
    out[0] = o.b;
    if (!GRAY_EDITION) {
        out[1] = o.g;
        out[2] = o.r;
    }
    return out;
}

// Every filled tile equals its original mapped pixel by pixel; every other tile is unchanged.
template <class Map>
void expect_mapped(FilterDoc& d, const Filter& f, Map map)
{
    for (int ty = 0; ty < d.pic.tiles_down; ++ty)
        for (int tx = 0; tx < d.pic.tiles_across; ++tx) {
            const Bytes& before = d.original_tile(tx, ty);
            const Bytes now = d.tile_bytes(tx, ty);
            ASSERT_EQ(before.size(), now.size()) << tx << "," << ty;
            for (size_t i = 0; i < before.size(); i += PIXEL_BYTES) {
                const Bytes want = map(f, &before[i]);
                ASSERT_EQ(Bytes(now.begin() + i, now.begin() + i + PIXEL_BYTES), want)
                    << "tile " << tx << "," << ty << " byte " << i;
            }
        }
}

TEST(Filter, PreviewMapsEveryChannelAndLeavesEmptyTilesEmpty)
{
    FilterDoc d;
    Filter f(d.layer);
    set_tone_tables(f, 3);
    f.alpha[0] = 200;  // would make transparent pixels visible: empty tiles still stay empty
    int budget = 1000;
    bool done = true;
    f.update_preview(budget, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(budget, 1000);
    expect_mapped(d, f, tone_pixel);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            EXPECT_EQ(tile_has_data(d.layer->raster_tile(tx, ty)), d.filled_tile(tx, ty));
    EXPECT_EQ(d.probe.pushes, 0);
}

TEST(Filter, CommitIsOneUndoStepRestoredByteForByte)
{
    FilterDoc d;
    {
        Filter f(d.layer);
        set_tone_tables(f, 9);
        int budget = 1000;
        bool done = true;
        f.update_preview(budget, done);
        // A second table change that the preview never saw: commit filters it.
        set_tone_tables(f, 40);
        f.invalidate();
        f.commit();
        expect_mapped(d, f, tone_pixel);
    }
    const std::vector<Bytes> filtered = d.snapshot();
    ASSERT_EQ(d.probe.pushes, 1);
    ASSERT_EQ(d.top()->type, UNDO_PAINT);
    auto* rec = static_cast<UndoPaintData*>(d.top());
    EXPECT_EQ(rec->layer, d.layer);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            EXPECT_EQ(rec->is_saved(tx, ty), d.filled_tile(tx, ty)) << tx << "," << ty;

    EXPECT_EQ(d.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(d.snapshot(), d.original);
    EXPECT_EQ(d.pic.redo(), UNDO_PAINT);
    EXPECT_EQ(d.snapshot(), filtered);
}

TEST(Filter, CommitWithIdentityTablesStillSavesEveryTileWithPixels)
{
    FilterDoc d;
    {
        Filter f(d.layer);
        f.commit();
    }
    EXPECT_EQ(d.snapshot(), d.original);
    ASSERT_EQ(d.probe.pushes, 1);
    auto* rec = static_cast<UndoPaintData*>(d.top());
    EXPECT_EQ(rec->saved_count(), static_cast<int>(d.filled.size()));
    EXPECT_EQ(d.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(d.snapshot(), d.original);
}

// A tone filter that takes `tile_ms` of the fake clock for each tile it filters.
struct SlowFilter : Filter {
    SlowFilter(Layer* l, FakeClock& c, DWORD ms) : Filter(l), clock(c), tile_ms(ms) {}
    void apply_tile(Tile* dst, const Tile* src, int tx, int ty) override
    {
        Filter::apply_tile(dst, src, tx, ty);
        clock.now += tile_ms;
        visited.push_back({tx, ty});
    }
    FakeClock& clock;
    DWORD tile_ms;
    std::vector<std::pair<int, int>> visited;
};

TEST(Filter, PreviewStopsAfterTheRowThatSpendsTheBudgetAndResumes)
{
    FakeClock clock;
    seltest::Doc d(640, 512);  // 10 x 8 tiles
    SlowFilter f(d.layer, clock, 1);
    int budget = FILTER_PREVIEW_BUDGET_MS;
    bool done = true;
    f.update_preview(budget, done);
    // 10 ms a row: after 4 rows 40 ms > 40 - 10.
    EXPECT_FALSE(done);
    EXPECT_EQ(budget, 0);
    ASSERT_EQ(f.visited.size(), 40u);
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 10; ++tx)
            EXPECT_EQ(f.progress->at(tx, ty).done, ty < 4) << tx << "," << ty;

    f.visited.clear();
    budget = FILTER_PREVIEW_BUDGET_MS;
    done = true;
    f.update_preview(budget, done);
    EXPECT_FALSE(done);
    ASSERT_EQ(f.visited.size(), 40u);
    EXPECT_EQ(f.visited.front(), std::make_pair(0, 4));  // resumes at the first pending row

    f.visited.clear();
    budget = FILTER_PREVIEW_BUDGET_MS;
    done = true;
    f.update_preview(budget, done);
    EXPECT_TRUE(done);  // the remaining rows took no time at all
    EXPECT_EQ(budget, FILTER_PREVIEW_BUDGET_MS);
    EXPECT_TRUE(f.visited.empty());

    // A budget of 10 ms or less: one row that takes a millisecond is enough to stop.
    f.invalidate();
    budget = 10;
    f.update_preview(budget, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(f.visited.size(), 10u);
}

TEST(Filter, CancelRestoresTheBackupAfterSeveralTableChanges)
{
    FakeClock clock;
    FilterDoc d;
    SlowFilter f(d.layer, clock, 20);
    set_tone_tables(f, 1);
    int budget = 1000;
    bool done = true;
    f.update_preview(budget, done);
    set_tone_tables(f, 77);
    f.invalidate();
    budget = 20;  // stops after the first row: the rest keeps the older preview
    f.update_preview(budget, done);
    ASSERT_FALSE(done);
    ASSERT_NE(d.snapshot(), d.original);
    f.cancel();
    EXPECT_EQ(d.snapshot(), d.original);
    EXPECT_EQ(d.probe.pushes, 0);
}

// The selection: 255 takes the mapped value, 0 keeps the source, 128 lands halfway; tiles the
// selection misses are not written by either filter.
TEST(Filter, SelectionMixesSourceAndMappedValues)
{
    for (int hsv = 0; hsv < 2; ++hsv) {
        SCOPED_TRACE(hsv ? "hsv" : "tone");
        FilterDoc d;
        d.pic.has_selection = true;
        // Tiles (0, 0) and (2, 1) partly selected, with every mask value; the rest unselected.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                d.set(x, y, static_cast<unsigned char>((x * 4 + y) & 255));
                d.set(128 + x, 64 + y, static_cast<unsigned char>(y < 32 ? 128 : 255));
            }
        std::unique_ptr<Filter> f(hsv ? new c_filter_hsv(d.layer) : new Filter(d.layer));
        set_tone_tables(*f, 5);
        for (int i = 0; i < 360; ++i)
            f->hue[i] = (i + 150) % 360;
        for (int i = 0; i < 256; ++i) {
            f->saturation[i] = static_cast<unsigned char>(255 - i);
            f->value[i] = static_cast<unsigned char>(i / 2 + 100);
        }
        int budget = 1000;
        bool done = true;
        f->update_preview(budget, done);

        for (int ty = 0; ty < 3; ++ty)
            for (int tx = 0; tx < 3; ++tx) {
                const Bytes& before = d.original_tile(tx, ty);
                const Bytes now = d.tile_bytes(tx, ty);
                const bool selected_tile = (tx == 0 && ty == 0) || (tx == 2 && ty == 1);
                if (!selected_tile) {
                    EXPECT_EQ(now, before) << tx << "," << ty;
                    continue;
                }
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const int i = (y * 64 + x) * PIXEL_BYTES;
                        const int sel = d.at(tx * 64 + x, ty * 64 + y);
                        const Bytes m = hsv ? hsv_pixel(*f, &before[i]) : tone_pixel(*f, &before[i]);
                        const int channels = hsv ? COLOR_CHANNELS : PIXEL_BYTES;
                        for (int c = 0; c < PIXEL_BYTES; ++c) {
                            const int s = before[i + c], got = now[i + c];
                            if (c >= channels || sel == 0) {
                                ASSERT_EQ(got, s) << "unselected or alpha";
                                continue;
                            }
                            // The mix in real numbers, rounded: within one level.
                            const double want = m[c] + (s - m[c]) * (255 - sel) / 255.0;
                            ASSERT_NEAR(got, want, 1.0) << "sel " << sel << " s " << s << " m " << int(m[c]);
                            if (sel == 255) {
                                ASSERT_EQ(got, m[c]);
                            }
                            if (sel == 128) {
                                ASSERT_LE(std::abs(2 * got - (s + m[c])), 2);
                            }
                        }
                    }
            }
    }
}

TEST(Filter, SelectionMixFormula)
{
    // Exact values of m + (((s - m) * 257 * (255 - d) + 256) >> 16).
    const int cases[][4] = {
        {200, 10, 255, 10}, {200, 10, 0, 200}, {10, 200, 0, 10}, {200, 10, 128, 104},
        {10, 200, 128, 105}, {0, 255, 1, 1}, {255, 0, 254, 1}, {100, 101, 0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mix_selected(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

TEST(FilterHsv, MapsColourThroughTheTablesAndNeverWritesAlpha)
{
    FilterDoc d;
    c_filter_hsv f(d.layer);
    for (int i = 0; i < 360; ++i)
        f.hue[i] = (i + 90) % 360;
    for (int i = 0; i < 256; ++i) {
        f.saturation[i] = static_cast<unsigned char>(i / 2);
        f.value[i] = static_cast<unsigned char>(255 - i);
        f.alpha[i] = 0;  // the tone tables play no part
    }
    f.commit();
    expect_mapped(d, f, hsv_pixel);

    // The grayscale edition's grey goes through the value table.
    if (GRAY_EDITION) {
        const Bytes& before = d.original_tile(0, 0);
        const Bytes now = d.tile_bytes(0, 0);
        for (size_t i = 0; i < before.size(); i += 2)
            ASSERT_EQ(now[i], 255 - before[i]);
    }
    EXPECT_EQ(d.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(d.snapshot(), d.original);
}

// The grayscale edition maps grey through the master table only; the colour edition applies a
// channel's own table first.
TEST(Filter, EditionPixelLayout)
{
    FilterDoc d;
    Filter f(d.layer);
    for (int i = 0; i < 256; ++i) {
        f.master[i] = static_cast<unsigned char>(i / 4);
        f.red[i] = f.green[i] = f.blue[i] = 255;
    }
    f.commit();
    const Bytes& before = d.original_tile(0, 0);
    const Bytes now = d.tile_bytes(0, 0);
    for (size_t i = 0; i < before.size(); i += PIXEL_BYTES) {
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            ASSERT_EQ(now[i + c], GRAY_EDITION ? before[i + c] / 4 : 63);
        ASSERT_EQ(now[i + PIXEL_BYTES - 1], before[i + PIXEL_BYTES - 1]);
    }
}

TEST(Filter, IdlePassDrivesTheRegisteredPreview)
{
    FakeClock clock;
    seltest::Doc d(640, 512);
    EXPECT_TRUE(idle_filter_preview());  // nothing registered
    SlowFilter f(d.layer, clock, 2);
    set_filter_preview(&f);
    int passes = 0;
    while (!idle_filter_preview())
        ++passes;
    clear_filter_preview();
    EXPECT_EQ(get_filter_preview(), nullptr);
    EXPECT_EQ(passes, 4);  // 20 ms a row: two rows a pass, eight rows
    EXPECT_EQ(f.visited.size(), 80u);
}

} // namespace
