// The breadth-first halving against the plotter that halves one piece at a time: the same pixel
// set for each curve of many random ones (inside, across and off the clip, huge, overflowing,
// degenerate, below a pixel, ended by the depth cap), and the same window after a list of curves
// of two colours over each other is plotted in batches.
#include "tests/view/pic_view/view_test_util.h"
#include "view/blit_kernels.h"
#include "view/curve_halving.h"
#include "view/overlay_curves.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace paint;

namespace {

constexpr int HALVING_W = 160, HALVING_H = 120;
constexpr uint32_t HALVING_GROUND = 0x01020304u;

struct halving_window {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(HALVING_W) * HALVING_H, HALVING_GROUND);
    c_pixels32 view() { return qvtest::window_of(pixels, HALVING_W, HALVING_H); }
    std::set<std::pair<int, int>> set_pixels() const
    {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < HALVING_H; ++y)
            for (int x = 0; x < HALVING_W; ++x)
                if (pixels[size_t(y) * HALVING_W + size_t(x)] != HALVING_GROUND)
                    out.insert({x, y});
        return out;
    }
};

// Random curves of every kind the plotter meets, with a name for the failure message.
struct halving_case {
    std::string kind;
    c_dpoint p[4];
};

std::vector<halving_case> halving_cases()
{
    std::mt19937 rng(20261216);
    auto in = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::vector<halving_case> out;
    auto add = [&](const std::string& kind, c_dpoint a, c_dpoint b, c_dpoint c, c_dpoint d) {
        out.push_back(halving_case{kind, {a, b, c, d}});
    };
    auto point = [&](double margin) { return c_dpoint(in(-margin, HALVING_W + margin), in(-margin, HALVING_H + margin)); };
    for (int i = 0; i < 60; ++i)
        add("inside", point(-1), point(-1), point(-1), point(-1));
    for (int i = 0; i < 60; ++i)
        add("across the edges", point(80), point(200), point(200), point(80));
    for (int i = 0; i < 30; ++i) {
        const c_dpoint a = point(60), b = point(60);
        add("straight", a, a, b, b);
    }
    // Whole and half pixels: pieces exactly a pixel across, points exactly on the clips' edges.
    auto grid = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo * 2, hi * 2)(rng) / 2.0; };
    for (int i = 0; i < 60; ++i)
        add("on the grid", c_dpoint(grid(-20, HALVING_W + 20), grid(-20, HALVING_H + 20)),
            c_dpoint(grid(-20, HALVING_W + 20), grid(-20, HALVING_H + 20)),
            c_dpoint(grid(-20, HALVING_W + 20), grid(-20, HALVING_H + 20)),
            c_dpoint(grid(-20, HALVING_W + 20), grid(-20, HALVING_H + 20)));
    for (int i = 0; i < 20; ++i) {
        const double x = grid(0, 40), y = grid(0, 30);
        add("straight on the grid", c_dpoint(x, y), c_dpoint(x, y), c_dpoint(x + 32, y + 16), c_dpoint(x + 32, y + 16));
    }
    add("exactly a pixel across", c_dpoint(10.5, 20.25), c_dpoint(10.5, 20.25), c_dpoint(11.5, 20.5),
        c_dpoint(11.5, 20.5));
    add("exactly a pixel down", c_dpoint(30.25, 40.5), c_dpoint(30.25, 40.5), c_dpoint(30.5, 41.5),
        c_dpoint(30.5, 41.5));
    add("halves exactly a pixel across", c_dpoint(10.5, 30.25), c_dpoint(10.5, 30.25), c_dpoint(12.5, 30.25),
        c_dpoint(12.5, 30.25));
    add("halves exactly a pixel down", c_dpoint(70.25, 10.5), c_dpoint(70.25, 10.5), c_dpoint(70.25, 12.5),
        c_dpoint(70.25, 12.5));
    add("exactly a pixel both ways", c_dpoint(50.5, 60.5), c_dpoint(50.5, 60.5), c_dpoint(51.5, 61.5),
        c_dpoint(51.5, 61.5));
    for (int x : {0, 37, 101, HALVING_W})
        for (int y : {0, 5, 32, 48, 119, HALVING_H}) {
            add("from an edge", c_dpoint(x, y), c_dpoint(x - 8, y + 8), c_dpoint(x + 8, y - 8), c_dpoint(x, y + 4));
            add("along an edge", c_dpoint(x, y - 20), c_dpoint(x, y - 20), c_dpoint(x, y + 20), c_dpoint(x, y + 20));
            add("along an edge", c_dpoint(x - 20, y), c_dpoint(x - 20, y), c_dpoint(x + 20, y), c_dpoint(x + 20, y));
        }
    for (int i = 0; i < 20; ++i) {
        const double x = in(HALVING_W, HALVING_W + 50);
        add("wholly right", c_dpoint(x, in(0, 50)), c_dpoint(x + 5, in(0, 50)), c_dpoint(x + 9, 3), c_dpoint(x + 1, 90));
    }
    for (int i = 0; i < 20; ++i) {
        const c_dpoint a = point(0);
        add("below a pixel", a, c_dpoint(a.x + in(-0.6, 0.6), a.y + in(-0.6, 0.6)),
            c_dpoint(a.x + in(-0.6, 0.6), a.y + in(-0.6, 0.6)), c_dpoint(a.x + in(-0.99, 0.99), a.y + in(-0.99, 0.99)));
    }
    for (int i = 0; i < 10; ++i) {
        const c_dpoint a = point(0);
        add("one point", a, a, a, a);
    }
    for (int i = 0; i < 20; ++i)
        add("huge", c_dpoint(in(-1e7, 0), in(-1e7, 1e7)), point(1e6), point(1e6), c_dpoint(in(0, 1e7), in(-1e7, 1e7)));
    // Pieces still wider than the window at the depth cap, and sums that overflow to infinity.
    add("ended by the depth cap", c_dpoint(-3e12, 40.5), c_dpoint(-1e12, 60.25), c_dpoint(1e12, 20.75),
        c_dpoint(3e12, 70.5));
    add("a few pixels apart at the depth cap", c_dpoint(-2.4e7, 30.5), c_dpoint(-2.4e7, 30.5), c_dpoint(2.6e7, 90.5),
        c_dpoint(2.6e7, 90.5));
    add("ended by the depth cap, steep", c_dpoint(70.3, -4e11), c_dpoint(75.1, 9e11), c_dpoint(60.7, -9e11),
        c_dpoint(80.9, 4e11));
    add("overflowing across", c_dpoint(50.5, 60.5), c_dpoint(1.7e308, -1.7e308), c_dpoint(1.7e308, 1.7e308),
        c_dpoint(20.5, 10.5));
    return out;
}

const TRect HALVING_CLIPS[] = {
    {0, 0, HALVING_W, HALVING_H},
    {0, 32, HALVING_W, 48},
    {37, 5, 101, 119},
};

} // namespace

TEST(CurveHalving, EachCurveSetsThePixelsOfThePieceByPiecePlotter)
{
    if (!c_curve_halver::available())
        GTEST_SKIP() << "no wide halving on this processor";
    c_curve_halver halver;
    for (const TRect& clip : HALVING_CLIPS)
        for (const halving_case& c : halving_cases()) {
            c_overlay_curves one;
            one.add(c.p, Rgb(200, 10, 10));
            ASSERT_EQ(one.size(), 1) << c.kind;
            const c_overlay_curve& curve = one.at(0);
            halving_window reference;
            plot_overlay_curve(curve, reference.view(), clip);
            halver.clear();
            halver.add(curve.p);
            // Inside: every point in the clip, as the list's batches mark it.
            const bool inside = curve.left >= clip.left && curve.right < clip.right && curve.top >= clip.top &&
                                curve.bottom < clip.bottom;
            ASSERT_TRUE(halver.run(clip, inside)) << c.kind;
            std::set<std::pair<int, int>> halved;
            for (int i = 0; i < halver.count(); ++i)
                halved.insert({halver.xs()[i], halver.ys()[i]});
            EXPECT_EQ(halved, reference.set_pixels())
                << c.kind << " (" << c.p[0].x << ", " << c.p[0].y << ") (" << c.p[1].x << ", " << c.p[1].y << ") ("
                << c.p[2].x << ", " << c.p[2].y << ") (" << c.p[3].x << ", " << c.p[3].y << ") in clip " << clip.left
                << ", " << clip.top << ", " << clip.right << ", " << clip.bottom;
        }
}

TEST(CurveHalving, BatchedListGivesTheWindowOfCurveAfterCurve)
{
    // Runs of one colour longer than a batch, colours alternating over each other, curves off the
    // clip between them: the later colour still wins where curves cross.
    const std::vector<halving_case> cases = halving_cases();
    c_overlay_curves list;
    for (size_t i = 0; i < cases.size(); ++i)
        list.add(cases[i].p, (i / 23) % 2 ? Rgb(227, 0, 0) : Rgb(67, 67, 185));
    for (const TRect& clip : HALVING_CLIPS) {
        halving_window one_by_one, batched;
        for (int i = 0; i < list.size(); ++i)
            plot_overlay_curve(list.at(i), one_by_one.view(), clip);
        list.plot(batched.view(), clip);
        EXPECT_NE(one_by_one.pixels, halving_window().pixels);
        EXPECT_EQ(batched.pixels, one_by_one.pixels) << clip.left << ", " << clip.top << ", " << clip.right << ", "
                                                     << clip.bottom;
    }
}

TEST(CurveHalving, PiecesThatNeverEndArePlottedPieceByPiece)
{
    // Sums past the largest double: the middle of the curve is not a number, its pieces neither
    // come below a pixel nor leave the clip, and a level would double up to the depth cap.  The
    // curves batched with it are still drawn.
    const c_dpoint never_ends[4] = {{-1.7e308, 30.5}, {-1.7e308, 30.5}, {1.7e308, 90.5}, {1.7e308, 90.5}};
    const c_dpoint before[4] = {{3.5, 4.5}, {90.5, 100.5}, {20.5, 110.5}, {150.5, 7.5}};
    const c_dpoint after[4] = {{10.5, 110.5}, {10.5, 110.5}, {140.5, 20.5}, {140.5, 20.5}};
    const TRect clip = HALVING_CLIPS[0];
    if (c_curve_halver::available()) {
        c_curve_halver halver;
        halver.add(never_ends);
        EXPECT_FALSE(halver.run(clip, false));
    }
    c_overlay_curves list;
    for (const c_dpoint* p : {before, never_ends, after})
        list.add(p, Rgb(0, 0, 255));
    halving_window one_by_one, batched;
    for (int i = 0; i < list.size(); ++i)
        plot_overlay_curve(list.at(i), one_by_one.view(), clip);
    list.plot(batched.view(), clip);
    EXPECT_NE(one_by_one.pixels, halving_window().pixels);
    EXPECT_EQ(batched.pixels, one_by_one.pixels);
}
