// Area fill of closed outlines: the scan converter's mask (spans between crossings, touching
// runs, even-odd over several outlines, clipping, outlines far outside the picture or with
// coordinates that are not finite, anti-aliased edges and their accuracy on ellipses), and the
// four paint operations and the tile rendering that apply it.
#include "tools/fill_path_data.h"

#include "brush/paint_kernels.h"
#include "document/bitmap_shift.h"
#include "document/undo.h"
#include "foundation/path_records.h"
#include "raster/tiles.h"
#include "tests/brush/fill_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace paint;
using qvtest::FillRig;

namespace {

using Points = std::vector<c_dpoint>;

std::unique_ptr<SubPath> polygon(const Points& points)
{
    std::unique_ptr<SubPath> s(new SubPath);
    for (const c_dpoint& p : points)
        s->add_item(p, p, p, 1.0, 2.0);
    return s;
}

// Corners clockwise on the screen from (x0, y0).
std::unique_ptr<SubPath> rectangle(double x0, double y0, double x1, double y1)
{
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

std::unique_ptr<SubPath> ellipse(double cx, double cy, double rx, double ry, double degrees = 0)
{
    std::unique_ptr<SubPath> s(new SubPath);
    SubPath::set_ellipse(s.get(), c_dpoint(cx - rx, cy - ry), c_dpoint(cx + rx, cy + ry));
    const double a = degrees * M_PI / 180, c = std::cos(a), sn = std::sin(a);
    for (int i = 0; i < s->items.size(); ++i)
        for (c_dpoint* p : {&s->items.at(i)->in, &s->items.at(i)->anchor, &s->items.at(i)->out}) {
            const double dx = p->x - cx, dy = p->y - cy;
            *p = c_dpoint(cx + dx * c - dy * sn, cy + dx * sn + dy * c);
        }
    return s;
}

// A picture of w x h and the mask of the outlines built into one object.
struct Mask {
    Mask(int w_, int h_) : w(w_), h(h_), pic(&app.tiles, w_, h_) {}

    void make(const std::vector<const SubPath*>& outlines, bool antialias)
    {
        c_fill_path_data data(nullptr, &pic);
        for (const SubPath* s : outlines)
            data.build(s);
        c_bitmap<unsigned char>* bitmap = new c_bitmap<unsigned char>(w + 2, h + 2);
        std::memset(bitmap->pixel(0, 0), 0, static_cast<size_t>((w + 2) * (h + 2)));
        c_bitmap_shift<unsigned char> window(bitmap, 1, 1, w, h, true);
        data.make_mask(&window, antialias);
        bytes.assign(static_cast<size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(&bytes[static_cast<size_t>(y * w)], window.at(0, y), static_cast<size_t>(w));
        for (int x = -1; x <= w; ++x)
            border_clean = border_clean && !*window.at(x, -1) && !*window.at(x, h);
        for (int y = 0; y < h; ++y)
            border_clean = border_clean && !*window.at(-1, y) && !*window.at(w, y);
    }
    void make(const SubPath& outline, bool antialias) { make(std::vector<const SubPath*>{&outline}, antialias); }

    int at(int x, int y) const { return bytes[static_cast<size_t>(y * w + x)]; }
    double area() const
    {
        double sum = 0;
        for (unsigned char b : bytes)
            sum += b;
        return sum / 255;
    }
    // The set pixels of a row as text "a-b c-d" (inclusive intervals).
    std::string row_spans(int y) const
    {
        std::string out;
        for (int x = 0; x < w; ++x) {
            if (!at(x, y))
                continue;
            int e = x;
            while (e + 1 < w && at(e + 1, y))
                ++e;
            out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(e);
            x = e;
        }
        return out;
    }
    // Set pixels outside the rectangle (inclusive) plus unset ones inside it.
    int mismatches_with_box(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                n += in ? at(x, y) != 255 : at(x, y) != 0;
            }
        return n;
    }

    int w, h;
    qvtest::AppFixture app;
    Pic pic;
    std::vector<unsigned char> bytes;
    bool border_clean = true;
};

int total_cells(const c_fill_path_data& data, int height)
{
    int n = 0;
    for (int y = -1; y <= height; ++y)
        for (const c_fill_path_points* run : data.row(y))
            n += run->cell_count;
    return n;
}

} // namespace

TEST(FillPathMask, SpansRunBetweenCrossingsAndTouchingRunsFillOnlyTheirPixels)
{
    // The rectangle (10, 10) - (20, 20) from a corner and from the middle of an edge: 11 x 11.
    {
        Mask m(40, 40);
        m.make(*rectangle(10, 10, 20, 20), false);
        EXPECT_EQ(m.mismatches_with_box(10, 10, 20, 20), 0);
        EXPECT_EQ(m.row_spans(10), "10-20") << "no stray span where the outline starts and ends";
        Mask mid(40, 40);
        mid.make(*polygon({{15, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}), false);
        EXPECT_EQ(mid.bytes, m.bytes);
        EXPECT_TRUE(m.border_clean);
    }
    // Two peaks over a valley: row 10 holds two touching runs (the peaks), which fill their
    // own pixels only; the valley's bottom in row 30 touches between two crossings and must
    // not break the span.
    {
        Mask m(60, 50);
        m.make(*polygon({{10, 40}, {20, 10}, {30, 30}, {40, 10}, {50, 40}}), false);
        EXPECT_EQ(m.row_spans(10), "19-20 39-40");
        const std::string row30 = m.row_spans(30);
        EXPECT_EQ(row30.find(' '), std::string::npos) << row30;
        EXPECT_EQ(m.at(30, 30), 255);
        EXPECT_EQ(m.at(13, 30), 255);
        EXPECT_EQ(m.at(46, 30), 255);
        EXPECT_EQ(m.at(30, 20), 0) << "inside the valley";
    }
    // Overlapping outlines in one object: even-odd leaves the overlap empty.
    {
        Mask m(50, 50);
        auto a = rectangle(10, 10, 30, 30), b = rectangle(20, 20, 40, 40);
        m.make({a.get(), b.get()}, false);
        EXPECT_EQ(m.row_spans(25), "10-20 30-40");
        EXPECT_EQ(m.row_spans(15), "10-30");
        EXPECT_EQ(m.row_spans(35), "20-40");
    }
    // Fewer than two items: nothing.
    {
        Mask m(20, 20);
        m.make(*polygon({{5, 5}}), false);
        EXPECT_EQ(m.area(), 0);
    }
}

TEST(FillPathMask, OutlinesReachingOutOfThePictureAreClippedOrDropped)
{
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        int bx0, by0, bx1, by1; // the expected box, inclusive
    };
    const Case cases[] = {
        {"above and left", -50, -50, 30, 30, 0, 0, 30, 30},
        {"right and below", 10, 10, 100, 1000, 10, 10, 39, 39},
        {"across the whole picture", -5, -5, 45, 45, 0, 0, 39, 39},
        {"beside the picture on the left", -30, 5, -10, 20, -1, -1, -1, -1},
        {"below the picture", 5, 60, 20, 80, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Mask m(40, 40);
        m.make(*rectangle(c.x0, c.y0, c.x1, c.y1), false);
        if (c.bx0 < 0)
            EXPECT_EQ(m.area(), 0) << c.what;
        else
            EXPECT_EQ(m.mismatches_with_box(c.bx0, c.by0, c.bx1, c.by1), 0) << c.what;
        EXPECT_TRUE(m.border_clean) << c.what;
    }
}

TEST(FillPathMask, FarOffAndNonFiniteOutlinesStayBounded)
{
    // Corners a billion pixels out to the sides: the same mask as the clipped outline, from a
    // handful of cells, at once.
    const auto start = std::chrono::steady_clock::now();
    auto far = polygon({{-1e9, 10}, {1e9, 12}, {1e9, 30}, {-1e9, 28}});
    // The same outline as a rectangle cut a little outside the picture: the same mask, but
    // for edge values in the first and last columns, where the points recorded beside the
    // picture fall differently (the far one's are the truer there: half of pixel (0, 10)).
    auto far_box = rectangle(-1e9, 10.5, 1e9, 29.5), cut = rectangle(-3, 10.5, 43, 29.5);
    for (bool antialias : {false, true}) {
        Mask m(40, 40), clipped(40, 40);
        m.make(*far_box, antialias);
        clipped.make(*cut, antialias);
        for (int y = 0; y < 40; ++y)
            for (int x = antialias ? 1 : 0; x < (antialias ? 39 : 40); ++x)
                ASSERT_EQ(m.at(x, y), clipped.at(x, y)) << x << ", " << y << " antialias " << antialias;
        EXPECT_EQ(m.at(0, 10), antialias ? 127 : 255);
    }
    Mask m(40, 40);
    m.make(*far, false);
    EXPECT_GT(m.area(), 40 * 17);
    {
        c_fill_path_data data(nullptr, &m.pic);
        data.build(far.get());
        EXPECT_LT(total_cells(data, 40), 5000);
    }
    // A curve whose controls reach far out sideways and up and down.
    {
        SubPath s2;
        s2.add_item(c_dpoint(5, 5), c_dpoint(5, 5), c_dpoint(1e12, -1e12), 1, 2);
        s2.add_item(c_dpoint(-1e12, 1e12), c_dpoint(30, 30), c_dpoint(30, 30), 1, 2);
        c_fill_path_data data(nullptr, &m.pic);
        data.build(&s2);
        EXPECT_LT(total_cells(data, 40), 100000);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);

    // A node that is not finite: its two segments are left out, the rest is still built.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const c_dpoint& bad : {c_dpoint(nan, 15), c_dpoint(15, inf), c_dpoint(-inf, nan)}) {
        auto s3 = rectangle(10, 10, 20, 20);
        s3->items.at(1)->out = bad;
        Mask n(40, 40);
        n.make(*s3, true);
        EXPECT_EQ(n.at(0, 0), 0);
    }
}

TEST(FillPathMask, AntialiasedEdgesTakeTheOutlinesPositionInTheirPixels)
{
    // A top edge at y = 10.25: 255 - 255 x 0.25 = 191.25.
    Mask m(40, 40);
    m.make(*rectangle(5.5, 10.25, 30.5, 20.5), true);
    EXPECT_EQ(m.at(15, 10), 191);
    EXPECT_EQ(m.at(15, 15), 255);
    EXPECT_EQ(m.at(15, 9), 0);
    // Bottom edge at 20.5: the pixel is half covered.
    EXPECT_EQ(m.at(15, 20), 127);
    // A left edge half a pixel left of column 0 covers column 0 wholly.
    Mask left(40, 40);
    left.make(*rectangle(-0.5, 10.5, 20.5, 30.5), true);
    EXPECT_EQ(left.at(0, 20), 255);
    EXPECT_EQ(left.at(20, 20), 127);
}

TEST(FillPathMask, AntialiasedEllipsesCoverTheirTrueArea)
{
    struct Case {
        const char* what;
        double rx, ry, degrees;
    };
    const Case cases[] = {
        {"ellipse 300 x 120", 150, 60, 0},
        {"circle of radius 100", 100, 100, 0},
        {"ellipse 300 x 120 turned 30 degrees", 150, 60, 30},
    };
    for (const Case& c : cases) {
        const double cx = 200.3, cy = 150.6;
        Mask m(400, 300);
        m.make(*ellipse(cx, cy, c.rx, c.ry, c.degrees), true);
        const double area = M_PI * c.rx * c.ry;
        EXPECT_NEAR(m.area(), area, area * 0.01) << c.what;
        // F = 1 on the outline; (F - 1) x the smaller radius is no more than the distance.
        const double a = c.degrees * M_PI / 180, co = std::cos(a), sn = std::sin(a);
        int outside_set = 0, inside_partial = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double u = dx * co + dy * sn, v = -dx * sn + dy * co;
                const double f = std::sqrt(u * u / (c.rx * c.rx) + v * v / (c.ry * c.ry));
                const double sure = std::fabs(f - 1) * std::min(c.rx, c.ry);
                if (f > 1 && sure > 1.5 && m.at(x, y))
                    ++outside_set;
                if (f < 1 && sure > 1.5 && m.at(x, y) != 255)
                    ++inside_partial;
            }
        EXPECT_EQ(outside_set, 0) << c.what;
        EXPECT_EQ(inside_partial, 0) << c.what;
    }
}

TEST(FillPathOperations, FillAndEraseChangeTheLayerInsideTheMaskAsOneUndoStep)
{
    FillRig f(192, 128);
    f.doc.pools.canvas_picture = &f.pic();
    const auto before = f.layer_bytes();
    const size_t steps = f.pic().history.undo_stack.size();
    {
        c_fill_path_data data(nullptr); // the view's picture
        auto circle = ellipse(100, 60, 30, 30);
        data.build(circle.get());
        data.fill(256, true, nullptr, kernel_normal);
    }
    EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 1);
    EXPECT_EQ(f.alpha(100, 60), 255);
    EXPECT_EQ(f.pixel(100, 60)[1], 90) << "the foreground colour";
    EXPECT_EQ(f.alpha(100, 29), 0);
    EXPECT_EQ(f.alpha(69, 60), 0);
    int outside = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x)
            outside += (x < 70 || x > 130 || y < 30 || y > 90) && f.alpha(x, y);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(f.layer_bytes(), before);
    EXPECT_EQ(f.pic().redo(), UNDO_PAINT);

    const auto filled = f.layer_bytes();
    {
        c_fill_path_data data(nullptr, &f.pic());
        auto square = rectangle(90, 50, 110, 70);
        data.build(square.get());
        data.erase(256, false, nullptr);
    }
    EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 2);
    EXPECT_EQ(f.alpha(100, 60), 0);
    EXPECT_EQ(f.alpha(111, 60), 255);
    EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(f.layer_bytes(), filled);

    // Nothing built: an edit opened and closed, the layer unchanged.
    const int edits = f.pic().edit_counter;
    {
        c_fill_path_data data(nullptr, &f.pic());
        auto dot = polygon({{5, 5}});
        data.build(dot.get());
        data.fill(256, true, nullptr, kernel_normal);
    }
    EXPECT_EQ(f.pic().edit_counter, edits + 1);
    EXPECT_EQ(f.pic().edit_mode, 0);
    EXPECT_EQ(f.layer_bytes(), filled);
}

TEST(FillPathOperations, SelectAddsAndDeselectSubtractsEachAsOneUndoStep)
{
    FillRig f(128, 128);
    f.select(0, 0, 10, 10, 255);
    const auto before = f.selection_bytes();
    const size_t steps = f.pic().history.undo_stack.size();
    {
        c_fill_path_data data(nullptr, &f.pic());
        auto square = rectangle(20, 20, 40, 40);
        data.build(square.get());
        data.select(256, false, nullptr, false);
    }
    EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 1);
    const auto selected = f.selection_bytes();
    EXPECT_EQ(selected[5 * 128 + 5], 255) << "the earlier selection stays";
    EXPECT_EQ(selected[30 * 128 + 30], 255);
    EXPECT_EQ(selected[30 * 128 + 41], 0);
    {
        c_fill_path_data data(nullptr, &f.pic());
        auto square = rectangle(5, 5, 30, 30);
        data.build(square.get());
        data.deselect(256, false, nullptr);
    }
    EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 2);
    const auto deselected = f.selection_bytes();
    EXPECT_EQ(deselected[2 * 128 + 2], 255);
    EXPECT_EQ(deselected[6 * 128 + 6], 0);
    EXPECT_EQ(deselected[35 * 128 + 35], 255);
    EXPECT_EQ(deselected[25 * 128 + 25], 0);
    f.pic().undo();
    EXPECT_EQ(f.selection_bytes(), selected);
    f.pic().undo();
    EXPECT_EQ(f.selection_bytes(), before);
    // With replace the mask is the whole selection.
    {
        c_fill_path_data data(nullptr, &f.pic());
        auto square = rectangle(20, 20, 40, 40);
        data.build(square.get());
        data.select(256, false, nullptr, true);
    }
    EXPECT_EQ(f.selection_bytes()[5 * 128 + 5], 0);
    EXPECT_EQ(f.selection_bytes()[30 * 128 + 30], 255);
}

TEST(FillPathOperations, TexturesMultiplyTheMaskFromThePictureOriginOrColourTheFill)
{
    // A 3 x 2 texture: the selection takes (m x t x 257 + 1024) >> 16 with the texture
    // repeating from the picture's (0, 0).
    const unsigned char t[2][3] = {{255, 128, 0}, {64, 1, 200}};
    c_bitmap<unsigned char> texture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *texture.pixel(x, y) = t[y][x];
    {
        FillRig f(64, 64);
        c_fill_path_data data(nullptr, &f.pic());
        auto square = rectangle(10, 10, 30, 30);
        data.build(square.get());
        data.select(256, false, &texture, false);
        const auto s = f.selection_bytes();
        for (int y = 10; y <= 30; ++y)
            for (int x = 10; x <= 30; ++x)
                ASSERT_EQ(s[static_cast<size_t>(y * 64 + x)], (255 * t[y % 2][x % 3] * 257 + 1024) >> 16)
                    << x << ", " << y;
    }
    // A 1 x 1 texture of 255 changes nothing.
    {
        FillRig f(64, 64);
        c_bitmap<unsigned char> full(1, 1);
        *full.pixel(0, 0) = 255;
        c_fill_path_data data(nullptr, &f.pic());
        auto circle = ellipse(30, 30, 20, 20);
        data.build(circle.get());
        data.select(256, true, &full, false);
        Mask plain(64, 64);
        plain.make(*circle, true);
        EXPECT_EQ(f.selection_bytes(), plain.bytes);
    }
    // Texture effect 2: the texture picks the colours and leaves the coverage whole, so a
    // texture of zeros still fills; otherwise it empties the mask.
    c_bitmap<unsigned char> zeros(2, 2);
    std::memset(zeros.pixel(0, 0), 0, 4);
    for (int effect : {0, 2}) {
        FillRig f(64, 64);
        f.rig.brush.param_slots[BP_TEXTURE_EFFECT].i = effect;
        c_fill_path_data data(nullptr, &f.pic());
        auto square = rectangle(10, 10, 30, 30);
        data.build(square.get());
        data.fill(256, false, &zeros, kernel_normal);
        EXPECT_EQ(f.alpha(20, 20), effect == 2 ? 255 : 0) << "effect " << effect;
    }
}

TEST(FillPathOperations, RenderToTilesPaintsOnlyTilesWithCoverage)
{
    FillRig f(192, 128);
    Tiles tiles(&f.doc.pools.tiles, 3, 2);
    // Tile (0, 0) holds old pixels, which the rendering clears.
    tiles.ensure_tile(0, 0, 77);
    c_fill_path_data data(nullptr, &f.pic());
    auto square = rectangle(10, 10, 40, 40);
    data.build(square.get());
    data.render_to_tiles(&tiles, Rgb(10, 20, 30), 128, false);

    EXPECT_FALSE(tiles.get_tile(1, 0)->has_data()) << "an empty mask block gets no buffer";
    EXPECT_FALSE(tiles.get_tile(0, 1)->has_data());
    c_tile_reader r(tiles.get_tile(0, 0));
    ASSERT_NE(r.pixels, nullptr);
    const unsigned char* in = r.pixel(20, 20);
    EXPECT_EQ(in[PIXEL_BYTES - 1], 127) << "128 x 255 / 256";
    EXPECT_EQ(in[0], 30) << "blue (grey) from the colour's third byte";
    if (PIXEL_BYTES == 4) {
        EXPECT_EQ(in[1], 20);
        EXPECT_EQ(in[2], 10);
    }
    for (int i = 0; i < PIXEL_BYTES; ++i)
        EXPECT_EQ(r.pixel(50, 50)[i], 0) << "cleared outside the box";

    // Full opacity: alpha is the mask.
    Tiles full(&f.doc.pools.tiles, 3, 2);
    c_fill_path_data again(nullptr, &f.pic());
    auto circle = ellipse(100, 64, 20, 20);
    again.build(circle.get());
    again.render_to_tiles(&full, Rgb(1, 2, 3), 256, true);
    Mask m(192, 128);
    m.make(*circle, true);
    c_tile_reader r2(full.get_tile(1, 1));
    for (int x = 64; x < 128; ++x)
        ASSERT_EQ(r2.pixel(x - 64, 70 - 64)[PIXEL_BYTES - 1], m.at(x, 70)) << x;
}
