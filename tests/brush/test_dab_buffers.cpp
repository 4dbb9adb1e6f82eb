// The dab buffers: the coverage render (opacity, selection, texture in both lookups,
// antialiasing off, the texture floor) and the colour buffer (window, fills, pick-up at the
// canvas edge, sizes beyond the buffer).
#include "brush/brush.h"
#include "brush/brush_color_data.h"
#include "brush/brush_data.h"
#include "brush/library_pictures.h"
#include "document/paper.h"
#include "document/picture.h"
#include "tests/brush/engine_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace paint;
using qvtest::EngineDoc;

namespace {

// A texture of one value; both bitmaps the same.
struct FlatTexture {
    FlatTexture(int w, int h, unsigned char value)
    {
        tex.bitmap = new c_bitmap<unsigned char>(w, h);
        tex.inverted = new c_bitmap<unsigned char>(w, h);
        std::memset(tex.bitmap->block, value, static_cast<size_t>(w) * (h + 1));
        std::memset(tex.inverted->block, value, static_cast<size_t>(w) * (h + 1));
        tex.x_mask = pow2_mask(w);
        tex.y_mask = pow2_mask(h);
        tex.power_of_two = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    }
    c_texture_bitmap tex;
};

struct CoverageCase {
    const char* name;
    int tip;
    int opacity;
    int selection; // -1: no selection
    int texture;   // -1: no texture
    int tex_side;  // 4 power of two, 3 not
    int amount;
    bool antialias;
    unsigned expected;
};

} // namespace

TEST(DabCoverage, RenderTable)
{
    const CoverageCase cases[] = {
        {"full", 255, 256, -1, -1, 4, 0, true, 65280},
        {"selected", 255, 256, 255, -1, 4, 0, true, 65025},
        {"half opacity", 255, 128, -1, -1, 4, 0, true, 32640},
        {"aa off below", 64, 200, -1, -1, 4, 0, false, 0},
        {"aa off above", 65, 200, -1, -1, 4, 0, false, 255 * 200},
        {"texture black pow2", 255, 256, -1, 255, 4, 128, true, 65280},
        // The power-of-two shortcut at full amount scales by t / 256.
        {"texture black pow2 full", 255, 256, -1, 255, 4, 256, true, 65025},
        {"texture black other", 255, 256, -1, 255, 3, 256, true, 65280},
        {"texture white other", 255, 256, -1, 0, 3, 256, true, 255},
        {"texture white pow2", 255, 256, -1, 0, 4, 256, true, 0},
        {"texture white pow2 part", 255, 256, -1, 0, 4, 128, true, 65280 - ((65280u * 255 * 128) >> 16)},
        {"texture white selected", 255, 256, 255, 0, 4, 256, true, 65025 - ((65025u * 255 * 256) >> 16)},
    };
    EngineDoc doc(128, 128);
    Pic& pic = doc.pic;
    c_brush_data data(32);
    BrushBitmap tip(4);
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                *tip.at(i, j) = static_cast<std::uint16_t>(c.tip);
        c_brush brush;
        brush.antialias = c.antialias ? 1 : 0;
        FlatTexture texture(c.tex_side, c.tex_side, static_cast<unsigned char>(c.texture < 0 ? 0 : c.texture));
        if (c.texture >= 0) {
            brush.texture = &texture.tex;
            brush.param_slots[BP_TEXTURE_AMOUNT].u = static_cast<unsigned>(c.amount);
        }
        if (c.selection >= 0)
            for (int y = 0; y < 128; ++y)
                std::memset(pic.get_selection_mask()->at(0, y), c.selection, 128);
        data.render(&tip, &pic, 10, 20, c.opacity, &brush, c.selection >= 0);
        ASSERT_EQ(data.coverage.size, 4);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(*data.coverage.at(i, j), c.expected) << i << "," << j;
        brush.texture = nullptr;
    }
}

TEST(DabCoverage, RowsAndColumnsOutsideThePicture)
{
    EngineDoc doc(64, 64);
    Pic& pic = doc.pic;
    c_brush_data data(32);
    BrushBitmap tip(4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            *tip.at(i, j) = 255;
    c_brush brush;
    for (int y = 0; y < 64; ++y)
        std::memset(pic.get_selection_mask()->at(0, y), 255, 64);
    // Rows above the picture keep what the buffer held; columns left of it take no selection.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            *data.coverage.at(i, j) = 7;
    data.render(&tip, &pic, -2, -1, 256, &brush, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(*data.coverage.at(i, 0), 7);
    for (int j = 1; j < 4; ++j) {
        EXPECT_EQ(*data.coverage.at(0, j), 0);
        EXPECT_EQ(*data.coverage.at(1, j), 0);
        EXPECT_EQ(*data.coverage.at(2, j), 65025);
        EXPECT_EQ(*data.coverage.at(3, j), 65025);
    }
    // A non-power-of-two texture starting left of the canvas lines up with canvas column 0.
    c_texture_bitmap tex;
    tex.bitmap = new c_bitmap<unsigned char>(3, 3);
    tex.power_of_two = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            *tex.bitmap->pixel(x, y) = static_cast<unsigned char>(x == 0 ? 255 : 0);
    brush.texture = &tex;
    brush.param_slots[BP_TEXTURE_INVERT].i = 0;
    brush.param_slots[BP_TEXTURE_AMOUNT].u = 256;
    data.render(&tip, &pic, -2, 5, 256, &brush, false);
    // Canvas columns 0 and 1 read texture columns 0 (black: full) and 1 (white: 1/256).
    EXPECT_EQ(*data.coverage.at(2, 0), 65280);
    EXPECT_EQ(*data.coverage.at(3, 0), 255);
    brush.texture = nullptr;
}

// Each row's span holds every non-zero coverage value and starts and ends on one; an empty row
// has an empty span. Zeros come from the tip's corners, the hard edge and opacity 0.
TEST(DabCoverage, RowSpansBoundTheNonZeroCoverage)
{
    struct Case {
        const char* name;
        int opacity;
        bool antialias;
    };
    EngineDoc doc(64, 64);
    c_brush_data data(32);
    // A round falloff over 12 x 12 with a zero row at the top: values 0 at the corners, 1 to
    // 63 (cut by the hard edge) in a ring, more inside.
    const int n = 12;
    BrushBitmap tip(n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double d = std::hypot(i - 5.5, j - 6.0);
            *tip.at(i, j) = static_cast<std::uint16_t>(j == 0 || d > 6 ? 0 : std::min(255.0, (6 - d) * 80));
        }
    for (const Case& c : {Case{"soft", 256, true}, Case{"hard edge", 256, false}, Case{"opacity 0", 0, true}}) {
        SCOPED_TRACE(c.name);
        c_brush brush;
        brush.antialias = c.antialias ? 1 : 0;
        data.render(&tip, &doc.pic, 10, 20, c.opacity, &brush, false);
        int rows_with_paint = 0;
        for (int j = 0; j < n; ++j) {
            const int first = data.span_first[j], end = data.span_end[j];
            ASSERT_LE(first, end) << j;
            for (int i = 0; i < n; ++i) {
                if (i < first || i >= end) {
                    ASSERT_EQ(*data.coverage.at(i, j), 0) << i << "," << j;
                }
            }
            if (first < end) {
                ++rows_with_paint;
                EXPECT_NE(*data.coverage.at(first, j), 0) << j;
                EXPECT_NE(*data.coverage.at(end - 1, j), 0) << j;
            }
        }
        EXPECT_EQ(rows_with_paint > 0, c.opacity > 0);
        EXPECT_EQ(data.span_first[0], data.span_end[0]);
    }
}

// Tips of every side up to 40 with zero runs of any length at either end (none, part of a
// block of eight, several blocks) and a zero row: the coverage is the tip times the opacity
// kept to 16 bits, and the spans are those of a plain scan from both ends.
TEST(DabCoverage, CoverageAndSpansMatchAPlainScanForEverySide)
{
    EngineDoc doc(128, 128);
    c_brush_data data(48);
    c_brush brush;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFFu;
    };
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        BrushBitmap tip(n);
        for (int j = 0; j < n; ++j) {
            const int lead = static_cast<int>(next() % (n + 1)), trail = static_cast<int>(next() % (n + 1));
            for (int i = 0; i < n; ++i) {
                const bool zero = j == n / 2 || i < lead || i >= n - trail;
                *tip.at(i, j) = static_cast<std::uint16_t>(zero ? 0 : 1 + next() % 255);
            }
        }
        const int opacity = n % 5 == 0 ? 256 : static_cast<int>(next() % 257);
        data.render(&tip, &doc.pic, 10, 20, opacity, &brush, false);
        for (int j = 0; j < n; ++j) {
            int first = 0, end = n;
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(*data.coverage.at(i, j), static_cast<std::uint16_t>(*tip.at(i, j) * opacity)) << i << "," << j;
            while (first < end && *data.coverage.at(first, j) == 0)
                ++first;
            while (end > first && *data.coverage.at(end - 1, j) == 0)
                --end;
            ASSERT_EQ(data.span_first[j], first) << j;
            ASSERT_EQ(data.span_end[j], end) << j;
        }
    }
}

TEST(DabCoverage, TipLargerThanTheBufferIsCut)
{
    EngineDoc doc(64, 64);
    c_brush_data data(8);
    BrushBitmap tip(12);
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i)
            *tip.at(i, j) = 255;
    c_brush brush;
    data.render(&tip, &doc.pic, 0, 0, 256, &brush, false);
    EXPECT_EQ(data.coverage.size, 8);
    EXPECT_EQ(*data.coverage.at(7, 7), 65280);
    EXPECT_EQ(*data.coverage.at(8, 7), 0) << "the border stays";
}

TEST(DabCoverage, FloorOnlyForBrushAndEraserEdits)
{
    EngineDoc doc(64, 64);
    Pic& pic = doc.pic;
    c_brush_data data(32);
    BrushBitmap tip(2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            *tip.at(i, j) = 255;
    FlatTexture texture(4, 4, 100);
    c_brush brush;
    brush.texture = &texture.tex;
    brush.param_slots[BP_TEXTURE_AMOUNT].u = 128;
    brush.param_slots[BP_TEXTURE_EFFECT].i = 1;
    const struct {
        int mode;
        int effect;
        int expected_field;
    } cases[] = {{2, 1, 1}, {3, 1, 1}, {8, 1, -1}, {34, 1, -1}, {5, 1, -1}, {2, 0, -1}, {2, 2, -1}};
    for (const auto& c : cases) {
        pic.edit_mode = c.mode;
        brush.param_slots[BP_TEXTURE_EFFECT].i = c.effect;
        data.render(&tip, &pic, 8, 8, 256, &brush, false);
        EXPECT_EQ(data.texture_effect, c.expected_field) << c.mode << " " << c.effect;
        if (c.expected_field == 1) {
            EXPECT_EQ(*data.floor.at(1, 1), 65535 - (255 - 100) * 128);
        }
    }
    pic.edit_mode = 0;
    brush.texture = nullptr;
}

// ---- The colour buffer ----------------------------------------------------------------------

TEST(DabColours, StartRefillsOnlyOnAChange)
{
    c_brush_color_data buf(40);
    // The planes start cleared.
    EXPECT_EQ(*buf.plane.pixel(0, 0), 0);
    EXPECT_EQ(*buf.plane2.pixel(BUFFER_VALUES * 39, 39), 0);
    c_brush brush;
    brush.size = 10;
    const Rgb16 red = set_color16(65280, 0, 0);
    buf.start(&brush, red);
    EXPECT_EQ(buf.filled, 1);
    EXPECT_EQ(buf.window, 10);
    // The whole plane took the colour the first time.
    EXPECT_EQ(buf.plane.pixel(0, 0)[0], red.b);
    EXPECT_EQ(buf.at(0, 0), buf.plane.pixel(BUFFER_VALUES * 15, 15));

    std::uint16_t* p = buf.at(3, 3);
    p[0] = 1234;
    buf.start(&brush, red);
    EXPECT_EQ(p[0], 1234) << "same colour and size: no refill";
    brush.size = 12;
    buf.start(&brush, red);
    EXPECT_EQ(buf.window, 12);
    EXPECT_EQ(p[0], red.b) << "a new size refills";
    buf.at(0, 0)[0] = 99;
    buf.start(&brush, set_color16(0, 65280, 0));
    EXPECT_EQ(buf.at(0, 0)[0], 0) << "a new colour refills";
}

TEST(DabColours, WindowNeverLeavesTheBuffer)
{
    c_brush_color_data buf(40);
    buf.set_window(1000);
    EXPECT_EQ(buf.window, 40);
    EXPECT_EQ(buf.at(0, 0), buf.plane.pixel(0, 0));
    buf.set_window(-5);
    EXPECT_EQ(buf.window, 0);
    c_brush brush;
    brush.size = 5000; // a size from a brush file, never clamped on its way here
    buf.start(&brush, set_color16(256, 512, 768));
    EXPECT_EQ(buf.window, 40);
    EXPECT_EQ(buf.plane.pixel(BUFFER_VALUES * 39, 39)[0], 768);

    EngineDoc doc(64, 64);
    doc.pic.begin_edit(nullptr, 2);
    buf.pick_up(&doc.pic, 32, 32, &brush, set_color16(0, 0, 0));
    EXPECT_EQ(buf.window, 40);
    doc.pic.end_edit();
}

TEST(DabColours, PickUpAtTheCanvasEdgeLeavesOutsidePixels)
{
    EngineDoc doc(64, 64);
    Pic& pic = doc.pic;
    pic.begin_edit(nullptr, 2);
    pic.commit_area(0, 0, 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint16_t* cell = pic.paper->bitmap->pixel(x, y);
            cell[PAPER_ALPHA] = 65280;
            cell[PAPER_BLUE] = 40000;
            cell[PAPER_GREEN] = 20000;
            cell[PAPER_RED] = 10000;
        }
    c_brush_color_data buf(40);
    c_brush brush;
    brush.size = 10;
    brush.param_slots[BP_MIX_S].u = 256;      // take the cell
    brush.param_slots[BP_SUPPLEMENT_S].u = 0; // no colour on top
    buf.set_window(10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            for (int k = 0; k < BUFFER_VALUES; ++k)
                buf.at(x, y)[k] = 7;
    // Centred at (2, 3): the window's top-left is canvas (-3, -2).
    buf.pick_up(&pic, 2, 3, &brush, set_color16(0, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x - 3 >= 0 && y - 2 >= 0 && x - 3 < 7 && y - 2 < 8;
            const std::uint16_t* p = buf.at(x, y);
            if (inside) {
                EXPECT_EQ(p[0], 40000) << x << "," << y;
                EXPECT_EQ(p[BUFFER_ALPHA], 65280) << x << "," << y;
            } else {
                for (int k = 0; k < BUFFER_VALUES; ++k)
                    EXPECT_EQ(p[k], 7) << x << "," << y;
            }
        }
    pic.end_edit();
}

TEST(DabColours, MixRowsRefreshOncePerOperation)
{
    c_brush_color_data buf(8);
    buf.set_window(4);
    buf.paint_count_mark = 5;
    c_brush brush;
    brush.param_slots[BP_SUPPLEMENT_S].u = 256; // refresh from the row colour
    brush.param_slots[BP_MIX_S].u = 0;
    brush.param_slots[BP_MIX].u = 256;
    brush.param_slots[BP_SUPPLEMENT].u = 0;
    std::uint16_t cells[2 * CELL_VALUES] = {65280, 1000, 2000, 3000, 0, 0, 0, 500, 600, 700, 0, 0};
    c_dab_row row;
    row.cells = cells;
    row.count = 2;
    row.colour = set_color16(30000, 20000, 10000);
    row.colour_source = buf.at(0, 0);
    row.second_source = buf.at2(0, 0);
    row.colour_stride = BUFFER_VALUES;
    buf.pick_up_row(&row, &brush);
    const std::uint16_t* p = buf.at(0, 0);
    EXPECT_EQ(p[0], 10000) << "the row colour (blue first)";
    EXPECT_EQ(buf.at2(0, 0)[BUFFER_ALPHA], 65280) << "the cell alpha, until the blend";
    buf.blend_row(&row, &brush);
    // k = (65280 * 256) >> 16 = 255: almost all of the recorded cell.
    EXPECT_EQ(p[0], (10000u * 1 + 1000u * 255) / 256);
    EXPECT_EQ(buf.at2(0, 0)[BUFFER_ALPHA], 5) << "marked";
    EXPECT_EQ(buf.at(1, 0)[0], 10000) << "a transparent cell gives nothing back";
    // A second dab of the same operation does not refresh from the row colour again.
    const std::uint16_t before = p[0];
    buf.pick_up_row(&row, &brush);
    EXPECT_EQ(p[0], before);
    row.count = -1;
    buf.at(0, 0)[0] = 3;
    buf.pick_up_row(&row, &brush);
    EXPECT_EQ(p[0], 3);
}
