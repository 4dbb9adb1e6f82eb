// The engine's gradation: linear ramps (horizontal, vertical, diagonal, degenerate), radial
// ramps, the colour modes, the selection's coverage, the blend kernels and the undo step.
#include "brush/gradation_rows.h"
#include "brush/paint_kernels.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/dib_cache.h"
#include "tests/brush/fill_test_util.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace paint;
using qvtest::FillRig;

namespace {

// Grey ends, so that both editions read the same value in the first byte.
constexpr int FORE = 200;
constexpr int BACK = 40;

// The engine rig with grey foreground and background and the gradation settings at their
// tool defaults (restored afterwards).
struct GradationRig : FillRig {
    GradationRig(int w, int h, int fore = FORE, int back = BACK) : FillRig(w, h)
    {
        doc.pools.fore = Rgb(fore, fore, fore);
        doc.pools.back = Rgb(back, back, back);
    }
    void linear(double x1, double y1, double x2, double y2)
    {
        engine().begin_paint(&pic(), nullptr, 34);
        engine().gradation_linear(c_dpoint(x1, y1), c_dpoint(x2, y2));
        engine().end_paint();
    }
    void radial(double cx, double cy, double qx, double qy)
    {
        engine().begin_paint(&pic(), nullptr, 34);
        engine().gradation_radial(c_dpoint(cx, cy), c_dpoint(qx, qy));
        engine().end_paint();
    }
    int value(int x, int y) const { return pixel(x, y)[1]; }

    qvtest::GradationSettings settings;
};

// Ramps over a 300 x 230 picture: every kind, one entering the picture part way along, and
// the fade to nothing.
struct ramp {
    const char* name;
    bool radial;
    double x1, y1, x2, y2;
    int colour_mode;
};
const ramp ramps[] = {
    {"horizontal", false, 20.5, 50, 250.5, 50, 1},
    {"vertical from above the picture", false, 7, -40, 7, 150, 1},
    {"diagonal", false, 10.25, 5.75, 280.5, 190.25, 1},
    {"radial", true, 150.5, 100.5, 230, 160, 1},
    {"radial to nothing", true, 150.5, 100.5, 190, 130, 2},
};

void paint_ramp(GradationRig& f, const ramp& r)
{
    prm::gradation_color_mode = r.colour_mode;
    if (r.radial)
        f.radial(r.x1, r.y1, r.x2, r.y2);
    else
        f.linear(r.x1, r.y1, r.x2, r.y2);
}

} // namespace

TEST(Gradation, HorizontalRampFollowsTheColumnsAndIsOneUndoStep)
{
    GradationRig f(256, 70);
    const size_t steps = f.pic().history.undo_stack.size();
    f.linear(0, 5, 256, 5);
    EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 1);
    for (int y : {0, 69})
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(f.alpha(x, y), 255) << x;
            ASSERT_NEAR(f.value(x, y), FORE + (BACK - FORE) * x / 256.0, 1) << x << "," << y;
        }
    EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(f.alpha(0, 0), 0);
    EXPECT_EQ(f.alpha(255, 69), 0);
}

TEST(Gradation, ReversedEndsEqualSwappedColours)
{
    // One rig at a time: the rig's pools are the application's colour model.
    const auto paint = [](int fore, int back, double x1, double x2) {
        GradationRig f(160, 20, fore, back);
        f.linear(x1, 3, x2, 3);
        EXPECT_EQ(f.value(10, 0), BACK) << "before the ramp";
        EXPECT_NEAR(f.value(120, 0), FORE, 1) << "past the ramp (the walk's last step)";
        return f.layer_bytes();
    };
    EXPECT_EQ(paint(FORE, BACK, 100, 50), paint(BACK, FORE, 50, 100));
}

TEST(Gradation, ColourModeTwoFadesTheForegroundToNothing)
{
    GradationRig f(128, 8);
    prm::gradation_color_mode = 2;
    prm::gradation_opacity = 128;
    f.linear(0, 0, 128, 0);
    // Opacity 128 x 255 at the start, falling to 0 at the end.
    for (int x = 0; x < 128; x += 7) {
        EXPECT_NEAR(f.alpha(x, 4), 128 * (1 - x / 128.0), 1) << x;
        if (f.alpha(x, 4) > 8) {
            EXPECT_NEAR(f.value(x, 4), FORE, 1) << "the foreground only, x " << x;
        }
    }
}

TEST(Gradation, SelectionLimitsAndScalesTheCoverage)
{
    GradationRig f(128, 64);
    f.select(0, 0, 40, 64, 255);
    f.select(40, 0, 60, 64, 128);
    f.linear(0, 0, 128, 0);
    EXPECT_EQ(f.alpha(10, 10), 255);
    EXPECT_NEAR(f.alpha(50, 10), 128, 1);
    EXPECT_NEAR(f.value(50, 10), FORE + (BACK - FORE) * 50 / 128.0, 1);
    EXPECT_EQ(f.alpha(60, 10), 0);
    EXPECT_EQ(f.alpha(127, 63), 0);
}

TEST(Gradation, VerticalRamps)
{
    GradationRig f(40, 100);
    f.linear(7, 20, 7, 70);
    for (int y = 0; y < 100; ++y) {
        const double t = std::min(1.0, std::max(0.0, (y - 20) / 50.0));
        ASSERT_NEAR(f.value(0, y), FORE + (BACK - FORE) * t, 1) << y;
        ASSERT_EQ(f.value(39, y), f.value(0, y)) << y;
    }
    // Both ends above the picture: every row takes the end colour; far below, the start.
    GradationRig above(40, 30), below(40, 30);
    above.linear(5, -80, 5, -10);
    below.linear(5, 3e12, 5, 9e12);
    for (int y = 0; y < 30; y += 29) {
        EXPECT_EQ(above.value(20, y), BACK) << y;
        EXPECT_EQ(below.value(20, y), FORE) << y;
    }
}

TEST(Gradation, ShortDiagonalGivesHardEdges)
{
    GradationRig f(64, 64);
    f.linear(30.2, 30.2, 30.5, 30.6);
    bool start = false, end = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int v = f.value(x, y);
            ASSERT_TRUE(v == FORE || v == BACK) << x << "," << y << ": " << v;
            start |= v == FORE;
            end |= v == BACK;
        }
    EXPECT_TRUE(start && end);
    EXPECT_EQ(f.value(0, 0), FORE);
    EXPECT_EQ(f.value(63, 63), BACK);
}

TEST(Gradation, DiagonalRampIsConstantAlongThePerpendiculars)
{
    GradationRig f(100, 100);
    f.linear(20, 20, 80, 80);
    EXPECT_NEAR(f.value(20, 20), FORE, 1);
    EXPECT_NEAR(f.value(80, 80), BACK, 1);
    EXPECT_NEAR(f.value(50, 50), (FORE + BACK) / 2.0, 2);
    for (int k = -20; k <= 20; k += 5)
        EXPECT_NEAR(f.value(50 + k, 50 - k), f.value(50, 50), 1) << k;
}

TEST(Gradation, NearlyVerticalRampEqualsTheVerticalOne)
{
    // The perpendiculars of a ramp whose ends differ by 1e-9 in x cross the rows some 1e10
    // columns away: the ramp must still be the vertical one, not garbage.
    GradationRig steep(64, 80), vertical(64, 80);
    steep.linear(10, 10, 10 + 1e-9, 70);
    vertical.linear(10, 10, 10, 70);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 64; x += 9) {
            ASSERT_EQ(steep.alpha(x, y), 255) << x << "," << y;
            ASSERT_NEAR(steep.value(x, y), vertical.value(x, y), 1) << x << "," << y;
        }
}

TEST(Gradation, RadialRamps)
{
    // To transparent: rows outside the circle's extent untouched and kept out of the record.
    GradationRig clear(64, 192);
    prm::gradation_color_mode = 2;
    clear.engine().begin_paint(&clear.pic(), nullptr, 34);
    clear.engine().gradation_radial(c_dpoint(32, 32), c_dpoint(52, 32));
    EXPECT_TRUE(clear.pic().open_paint_record->is_saved(0, 0));
    EXPECT_FALSE(clear.pic().open_paint_record->is_saved(0, 2));
    clear.engine().end_paint();
    EXPECT_EQ(clear.alpha(32, 32), 255);
    EXPECT_EQ(clear.value(32, 32), FORE);
    EXPECT_NEAR(clear.alpha(42, 32), 127, 2) << "half way out";
    EXPECT_EQ(clear.alpha(32, 60), 0);
    EXPECT_EQ(clear.alpha(60, 60), 0) << "outside the circle";
    EXPECT_EQ(clear.alpha(32, 150), 0);

    // Opaque: the end colour outside the circle, every row.
    prm::gradation_color_mode = 1;
    GradationRig opaque(64, 192);
    opaque.radial(32, 32, 32, 52);
    EXPECT_EQ(opaque.value(32, 32), FORE);
    EXPECT_NEAR(opaque.value(42, 32), (FORE + BACK) / 2.0, 2);
    EXPECT_EQ(opaque.value(0, 0), BACK);
    EXPECT_EQ(opaque.value(63, 150), BACK);
    EXPECT_EQ(opaque.alpha(63, 191), 255);
    // A centre outside the picture still shades the columns on its side.
    GradationRig off(64, 64);
    off.radial(-10, 32, 40, 32);
    EXPECT_NEAR(off.value(15, 32), (FORE + BACK) / 2.0, 2);
    EXPECT_EQ(off.value(63, 0), BACK);
}

// Every pixel of a radial ramp over an empty layer is the ramp's colour at its distance from
// the centre, computed plainly for each column (the end colour from the edge on), each
// channel in its place: circles whose edge crosses the picture at every slope, from a
// fraction of a pixel to a radius of ten million, including rows that only touch the circle,
// and centres whose columns mirror each other.
TEST(Gradation, RadialRowsEqualThePlainDistanceOfEveryColumn)
{
    struct circle {
        double cx, cy, qx, qy;
    };
    const circle circles[] = {
        {100.3, 75.7, 160.9, 120.2}, {37.5, 40.5, 37.5, 40.5 + 34.0}, {150.25, 60.75, 150.6, 61.1},
        {-40.1, 160.3, 120.7, 20.9}, {100.25, -1e7 + 75.5, 100.25, 75.5}, {1e7 + 150.5, 70.25, 150.5, 70.25},
        // Centres on a pixel or half way between two, inside and left of the picture.
        {120.0, 30.0, 171.0, 80.0}, {-20.5, 75.5, 60.5, 75.5}, {199.5, 149.5, 230.0, 100.0},
    };
    // Channels apart in the colour edition (blue, green, red in the pixel's first bytes).
    const Rgb fore = GRAY_EDITION ? Rgb(FORE, FORE, FORE) : Rgb(200, 90, 30);
    const Rgb back = GRAY_EDITION ? Rgb(BACK, BACK, BACK) : Rgb(20, 150, 240);
    const int channels = GRAY_EDITION ? 1 : 3;
    const c_ramp_colour start = {{fore.b << 8, fore.g << 8, fore.r << 8, 65280}};
    const c_ramp_colour end = {{back.b << 8, back.g << 8, back.r << 8, 65280}};
    for (const circle& c : circles) {
        GradationRig f(200, 150);
        f.doc.pools.fore = fore;
        f.doc.pools.back = back;
        f.radial(c.cx, c.cy, c.qx, c.qy);
        const double r = std::hypot(c.qx - c.cx, c.qy - c.cy);
        for (int y = 0; y < 150; ++y) {
            const double dy = y - c.cy;
            for (int x = 0; x < 200; ++x) {
                const double dx = x - c.cx;
                const double d = std::sqrt(dx * dx + dy * dy);
                const c_ramp_colour want = d < r ? mix_ramp_colour(start, end, d / r) : end;
                c_tile_reader tile(f.doc.layer->raster_tile(x / TILE_SIZE, y / TILE_SIZE));
                const unsigned char* p = tile.pixel(x % TILE_SIZE, y % TILE_SIZE);
                for (int i = 0; i < channels; ++i)
                    ASSERT_EQ(p[i], want.v[i] >> 8)
                        << c.cx << "," << c.cy << " r " << r << " at " << x << "," << y << " channel " << i;
            }
        }
    }
}

// A ramp row puts each channel of the walk in its place in every column: colour a before
// xa, then a's accumulators advanced by the truncated step once a column, and from xb on
// where the walk stopped; ramps entering from the left start at their exact value there.
// Long and short ramps, reversed ones, ends in and out of the columns painted.
TEST(Gradation, RampRowsPutEveryChannelOfTheWalkInItsColumn)
{
    const c_ramp_colour a = {{1000, 30000, 65280, 65280}};
    const c_ramp_colour b = {{60000, 500, 12345, 0}};
    struct span {
        long long xa, xb;
        int left, right;
    };
    const span spans[] = {{3, 203, 0, 250}, {10, 15, 0, 40}, {-37, 90, 5, 77}, {60, 61, 0, 100}, {120, 20, 0, 140}};
    for (const span& s : spans) {
        const int w = s.right;
        std::vector<std::uint16_t> colour(3 * static_cast<std::size_t>(w), 7), coverage(static_cast<std::size_t>(w), 7);
        ramp_row(c_gradient_rows{colour.data(), coverage.data(), w}, s.xa, a, s.xb, b, s.left, s.right);
        const bool reversed = s.xb < s.xa;
        const long long lo = reversed ? s.xb : s.xa, hi = reversed ? s.xa : s.xb;
        const c_ramp_colour& from = reversed ? b : a;
        const c_ramp_colour& to = reversed ? a : b;
        for (int x = s.left; x < s.right; ++x)
            for (int i = 0; i < 4; ++i) {
                const long long delta = static_cast<long long>(to.v[i] - from.v[i]) * 256, e = hi - lo;
                long long acc = static_cast<long long>(from.v[i]) * 256;
                const long long k = std::min<long long>(std::max<long long>(x, lo), hi) - lo;
                if (lo < s.left)
                    acc += delta * (s.left - lo) / e + delta / e * (k - (s.left - lo));
                else
                    acc += delta / e * k;
                const int want = static_cast<int>(acc / 256);
                const int got = i < 3 ? colour[3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(i)]
                                      : coverage[static_cast<std::size_t>(x)];
                ASSERT_EQ(got, want) << s.xa << ".." << s.xb << " column " << x << " channel " << i;
            }
    }
}

TEST(Gradation, BlendSettingChoosesTheKernel)
{
    // Grey 100 over grey 100: normal keeps 100, multiply gives 100 x 100 / 255, screen
    // 255 - 155 x 155 / 255.
    const struct {
        int blend;
        int expected;
    } cases[] = {{1, 100}, {2, 39}, {3, 161}, {0, 100}};
    for (const auto& c : cases) {
        GradationRig f(32, 16, 100, 100);
        f.linear(0, 0, 32, 0);
        prm::gradation_blend_mode = c.blend;
        f.linear(0, 0, 32, 0);
        EXPECT_NEAR(f.value(5, 5), c.expected, 1) << "blend " << c.blend;
        EXPECT_GE(f.alpha(5, 5), 254);
    }
}

TEST(Gradation, NothingForEqualPointsOrWithoutAWorkingCanvas)
{
    GradationRig f(32, 32);
    f.linear(5, 5, 5, 5);
    f.radial(5, 5, 5, 5);
    f.engine().gradation_linear(c_dpoint(0, 0), c_dpoint(30, 30));
    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.pic().get_paper()->release_bitmap();
    f.engine().gradation_linear(c_dpoint(0, 0), c_dpoint(30, 30));
    f.engine().gradation_radial(c_dpoint(0, 0), c_dpoint(30, 30));
    f.engine().abort_paint();
    EXPECT_EQ(f.alpha(3, 3), 0);
    EXPECT_EQ(f.alpha(28, 28), 0);
}

// The rows go out to the worker pool in bands of one tile row: every ramp, with a partial
// selection and with the fade to nothing, gives the same layer bytes on one processor and on
// four, on a picture of several bands whose last band is short.
TEST(Gradation, BandsOnEveryProcessorGiveTheOneProcessorBytes)
{
    qvtest::Processors processors;
    for (const ramp& r : ramps) {
        std::vector<std::vector<unsigned char>> bytes[2];
        for (int run = 0; run < 2; ++run) {
            processors.use(run == 0 ? 1 : 4);
            GradationRig f(300, 230);
            f.select(30, 20, 200, 150, 255);
            f.select(120, 60, 160, 170, 90);
            paint_ramp(f, r);
            bytes[run] = f.layer_bytes();
        }
        EXPECT_EQ(bytes[0], bytes[1]) << r.name;
    }
}

// With a selection only the selected pixels' bounding box is painted and kept for undo: inside
// a fully selected rectangle every ramp gives the bytes it gives without a selection (the ramp
// entered part way along), outside it nothing changes, and the undo record holds only the tiles
// the rectangle touches.
TEST(Gradation, ASelectionPaintsAndKeepsOnlyItsBoundingBox)
{
    for (const ramp& r : ramps) {
        GradationRig whole(300, 230), part(300, 230);
        paint_ramp(whole, r);
        // Columns 70 to 136 (tiles 1 and 2), rows 70 to 120 (tile row 1).
        part.select(70, 70, 137, 121, 255);
        paint_ramp(part, r);
        for (int y = 0; y < 230; ++y)
            for (int x = 0; x < 300; ++x) {
                const bool inside = x >= 70 && x < 137 && y >= 70 && y < 121;
                ASSERT_EQ(part.alpha(x, y), inside ? whole.alpha(x, y) : 0) << r.name << " " << x << "," << y;
                if (inside) {
                    ASSERT_EQ(part.value(x, y), whole.value(x, y)) << r.name << " " << x << "," << y;
                }
            }
        auto* record = static_cast<UndoPaintData*>(part.pic().history.undo_stack.back());
        EXPECT_EQ(record->saved_count(), 2) << r.name;
        EXPECT_TRUE(record->is_saved(1, 1) && record->is_saved(2, 1)) << r.name;
    }
}

TEST(Gradation, AnEmptySelectionPaintsNothingAndKeepsNoTile)
{
    GradationRig f(128, 64);
    f.select(0, 0, 1, 1, 0);
    for (bool radial : {false, true}) {
        if (radial)
            f.radial(60, 30, 100, 30);
        else
            f.linear(0, 0, 128, 0);
        EXPECT_EQ(f.alpha(10, 10), 0);
        EXPECT_EQ(static_cast<UndoPaintData*>(f.pic().history.undo_stack.back())->saved_count(), 0);
    }
}

// The bands load their own tiles into the canvas from the undo record (a row at a time where
// the tile's pixels lie unpacked, whole where they are packed) and write them back into the
// layer themselves: over a layer that already has pixels, plain or packed, a half-opacity
// ramp of every kind gives the layer bytes and the display (with its reduced copies) it gives
// when every tile is in the canvas before the ramp starts and the edit's end writes them back,
// on one processor and on four, and undo gives the layer back.
TEST(Gradation, BandsLoadingAndStoringTheirOwnTilesPaintOverTheLayerAsItWas)
{
    const auto display_bytes = [](const Pic& pic) {
        std::vector<unsigned char> out;
        const c_dib24* dibs[] = {pic.display_bitmap(), pic.reduced_copy(2)->bitmap, pic.reduced_copy(8)->bitmap};
        for (const c_dib24* dib : dibs)
            for (int y = 0; y < dib->height; ++y)
                out.insert(out.end(), dib->pixel(0, y), dib->pixel(0, y) + 3 * dib->width);
        return out;
    };
    qvtest::Processors processors;
    for (const ramp& r : ramps) {
        // One processor and four, over plain and over packed layer tiles.
        for (int run = 0; run < 4; ++run) {
            const int n = run % 2 ? 4 : 1;
            const bool packed = run >= 2;
            processors.use(n);
            std::vector<std::vector<unsigned char>> before, bytes[2];
            std::vector<unsigned char> shown[2];
            for (int preloaded = 0; preloaded < 2; ++preloaded) {
                GradationRig f(300, 230);
                // The layer's own pixels; packed, a small circle whose flat surroundings pack.
                if (packed) {
                    f.radial(120.5, 90.5, 150, 110);
                    Tiles* tiles = f.doc.layer->image->raster;
                    tiles->compress_until(timeGetTime() + 60000);
                    ASSERT_EQ(tiles->get_tile(0, 0)->encoding, TILE_RLE);
                } else {
                    f.radial(120.5, 90.5, 260, 200);
                }
                // The canvas forgets the layer's tiles (as when another layer was current), so
                // that the ramp loads them.
                f.pic().get_paper()->reset_tile_states(PAPER_NOT_LOADED);
                f.select(30, 20, 200, 150, 255);
                f.select(120, 60, 160, 170, 90);
                prm::gradation_opacity = 128;
                prm::gradation_color_mode = r.colour_mode;
                before = f.layer_bytes();
                f.engine().begin_paint(&f.pic(), nullptr, 34);
                if (preloaded)
                    f.pic().commit_area(0, 0, 300, 230);
                if (r.radial)
                    f.engine().gradation_radial(c_dpoint(r.x1, r.y1), c_dpoint(r.x2, r.y2));
                else
                    f.engine().gradation_linear(c_dpoint(r.x1, r.y1), c_dpoint(r.x2, r.y2));
                f.engine().end_paint();
                bytes[preloaded] = f.layer_bytes();
                shown[preloaded] = display_bytes(f.pic());
                EXPECT_NE(bytes[preloaded], before) << r.name;
                f.pic().undo();
                EXPECT_EQ(f.layer_bytes(), before) << r.name << " on " << n;
                prm::gradation_opacity = 256;
                prm::gradation_color_mode = 1;
            }
            EXPECT_EQ(bytes[0], bytes[1]) << r.name << " on " << n << (packed ? " packed" : "");
            EXPECT_EQ(shown[0], shown[1]) << r.name << " on " << n << (packed ? " packed" : "");
        }
    }
}
