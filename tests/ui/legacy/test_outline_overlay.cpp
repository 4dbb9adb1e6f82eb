// The outline overlay over a canvas view's rendered image: the count that shifts a pixel once
// and gives its bytes back exactly, the line and curve flattening, the handle squares, which of
// the picture's paths count, the full redraw and the scroll, checked against an evaluation of
// its rules written apart from the overlay, byte for byte.
#include "ui/legacy/outline_overlay.h"

#include "foundation/dib.h"
#include "foundation/path_records.h"
#include "tests/view/canvas/canvas_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace paint;

namespace {

using Bytes = std::vector<unsigned char>;
using Counts = std::map<std::pair<int, int>, int>;

struct Overlay : ::testing::Test {
    Overlay()
    {
        canvas.view->mark_all_tiles_dirty();
        canvas.view->render_all(0);
        rendered = bytes();
    }
    ~Overlay() override { canvas.picture.pic->current_named_path = nullptr; }

    c_dib24* image() const { return canvas.view->back_buffer1; }
    Bytes bytes() const
    {
        Bytes out;
        for (int y = 0; y < image()->height; ++y)
            for (int x = 0; x < image()->width; ++x)
                out.insert(out.end(), image()->pixel(x, y), image()->pixel(x, y) + 3);
        return out;
    }
    // The rendered image with 128 added to every pixel of the set.
    Bytes shifted(const Counts& marked) const
    {
        Bytes out = rendered;
        for (const auto& m : marked)
            if (m.second > 0)
                for (int k = 0; k < 3; ++k) {
                    unsigned char& b = out[(m.first.second * image()->width + m.first.first) * 3 + k];
                    b = static_cast<unsigned char>(b + 128);
                }
        return out;
    }
    int shifted_pixels() const
    {
        const Bytes now = bytes();
        int n = 0;
        for (size_t i = 0; i < now.size(); i += 3)
            n += now[i] != rendered[i];
        return n;
    }

    qvtest::canvas_fixture canvas{300, 200};
    Bytes rendered;
};

// The overlay's rules as plain arithmetic: the pixels a path marks and how often.
struct expected_marks {
    explicit expected_marks(const PicView& view) : view(view) {}

    void pixel(double x, double y)
    {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (ix >= 0 && iy >= 0 && ix < view.width && iy < view.height)
            ++counts[{ix, iy}];
    }
    void curve(c_dpoint p0, c_dpoint p1, c_dpoint p2, c_dpoint p3, double t)
    {
        // A work list instead of recursion; the order of the pieces does not change the counts.
        std::vector<std::array<c_dpoint, 4>> todo{{p0, p1, p2, p3}};
        while (!todo.empty()) {
            const std::array<c_dpoint, 4> q = todo.back();
            todo.pop_back();
            const auto all = [&q](auto test) { return test(q[0]) && test(q[1]) && test(q[2]) && test(q[3]); };
            if (all([](c_dpoint p) { return p.x < 0; }) || all([](c_dpoint p) { return p.y < 0; }) ||
                all([this](c_dpoint p) { return p.x > view.width; }) ||
                all([this](c_dpoint p) { return p.y > view.height; }))
                continue;
            if (std::fabs(q[3].x - q[0].x) < t && std::fabs(q[3].y - q[0].y) < t) {
                pixel(q[0].x, q[0].y);
                continue;
            }
            auto mid = [](c_dpoint a, c_dpoint b) { return c_dpoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
            const c_dpoint a = mid(q[0], q[1]), b = mid(q[1], q[2]), c = mid(q[2], q[3]);
            const c_dpoint ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
            todo.push_back({q[0], a, ab, m});
            todo.push_back({m, bc, c, q[3]});
        }
    }
    void square(const c_path_item& n)
    {
        const c_dpoint p = view.canvas_to_screen_point(n.anchor);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        for (int i = -2; i <= 2; ++i) {
            pixel(x + i, y - 2);
            pixel(x + i, y + 2);
            pixel(x - 2, y + i);
            pixel(x + 2, y + i);
        }
    }
    void path(const Path& path)
    {
        for (int k = 0; k < path.sub_path_count(); ++k) {
            const SubPath& s = *path.sub_path_at(k);
            for (int i = 0; i + 1 < s.items.size(); ++i) {
                const c_path_item& a = *s.items.at(i);
                const c_path_item& b = *s.items.at(i + 1);
                curve(view.canvas_to_screen_point(a.anchor), view.canvas_to_screen_point(a.out),
                      view.canvas_to_screen_point(b.in), view.canvas_to_screen_point(b.anchor), a.width);
                if (a.key)
                    square(a);
                if (b.key)
                    square(b);
            }
        }
    }

    const PicView& view;
    Counts counts;
};

SubPath* curve_sub_path(std::initializer_list<std::array<c_dpoint, 3>> nodes, double width = 2.0)
{
    auto* s = new SubPath;
    for (const auto& n : nodes)
        s->add_item(n[0], n[1], n[2], 1.0, width);
    return s;
}

} // namespace

TEST_F(Overlay, APixelMarkedTwiceIsShiftedOnceAndTheLastUnmarkGivesItsBytesBack)
{
    c_ui_bitmap overlay(canvas.view.get(), 400, 300);
    unsigned char* p = image()->pixel(10, 20);
    p[0] = 200, p[1] = 0, p[2] = 127;

    overlay.mark_pixel(10, 20, 2);
    EXPECT_EQ(overlay.cell(10, 20), 3);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{72, 128, 255}));
    overlay.mark_pixel(10, 20, 2);
    EXPECT_EQ(overlay.cell(10, 20), 5);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{72, 128, 255}));

    overlay.mark_pixel(10, 20, -2);
    EXPECT_EQ(overlay.cell(10, 20), 3);
    EXPECT_EQ(p[0], 72);
    overlay.mark_pixel(10, 20, -2);
    EXPECT_EQ(overlay.cell(10, 20), 0);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{200, 0, 127}));
    EXPECT_EQ(overlay.mark_total, 0);

    // A mark taken from a pixel without one, and marks outside the image, change nothing.
    overlay.mark_pixel(10, 20, -2);
    overlay.mark_pixel(-1, 5, 2);
    overlay.mark_pixel(400, 5, 2);
    EXPECT_EQ(overlay.cell(10, 20), 0);
    Bytes expected = rendered;
    const int at = (20 * 400 + 10) * 3;
    expected[at] = 200, expected[at + 1] = 0, expected[at + 2] = 127;
    EXPECT_EQ(bytes(), expected);
}

TEST_F(Overlay, StraightLinesStepAlongTheLongerAxisAndLeaveOutTheSecondEnd)
{
    const struct {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        // A tie is horizontal.
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 8, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}},
        // Given the other way round, the same pixels: the lower end first.
        {4, 8, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}},
        // The division rounds toward zero.
        {10, 0, 7, 6, {{10, 0}, {9, 1}, {9, 2}, {8, 3}, {8, 4}, {7, 5}}},
    };
    for (const auto& c : cases) {
        c_ui_bitmap overlay(canvas.view.get(), 400, 300);
        overlay.mark_line(c.x0, c.y0, c.x1, c.y1, 2);
        std::vector<std::pair<int, int>> marked;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (overlay.cell(x, y) != 0)
                    marked.push_back({x, y});
        std::sort(marked.begin(), marked.end(), [](auto a, auto b) { return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first); });
        EXPECT_EQ(marked, c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST_F(Overlay, OneNodeDrawsNothingTwoKeyNodesACurveAndTwoSquares)
{
    c_ui_bitmap overlay(canvas.view.get(), 400, 300);
    std::unique_ptr<SubPath> one(curve_sub_path({{c_dpoint(50, 50), c_dpoint(50, 50), c_dpoint(60, 40)}}));
    overlay.mark_sub_path(one.get(), 2);
    EXPECT_EQ(shifted_pixels(), 0);

    std::unique_ptr<SubPath> two(curve_sub_path({{c_dpoint(40, 60), c_dpoint(50, 50), c_dpoint(90, 10)},
                                                 {c_dpoint(150, 150), c_dpoint(200, 60), c_dpoint(210, 60)}}));
    overlay.mark_sub_path(two.get(), 2);
    expected_marks expected(*canvas.view);
    Path path;
    path.add_sub_path(two.release());
    expected.path(path);
    EXPECT_EQ(bytes(), shifted(expected.counts));
    // The squares' corners are crossed twice: a count of two marks, one shift.
    EXPECT_EQ(overlay.cell(48, 48), 5);
    EXPECT_EQ(overlay.cell(202, 62), 5);
    EXPECT_EQ(overlay.cell(50, 48), 3);

    // Without the key flags only the curve is left.
    c_ui_bitmap plain(canvas.view.get(), 400, 300);
    for (int i = 0; i < path.sub_path_at(0)->items.size(); ++i)
        path.sub_path_at(0)->items.at(i)->key = 0;
    plain.redraw_rect(0, 0, 400, 300, true);
    plain.mark_path(&path, -2);
    plain.mark_path(&path, 2);
    EXPECT_EQ(plain.cell(48, 48), 0);
}

TEST_F(Overlay, AFullPassMatchesTheRulesAndUnmarkingGivesTheRenderedImageBack)
{
    // A turned and zoomed view, so that the transform is not the identity.
    canvas.view->set_view(150, 100, 1.5, 0.4);
    canvas.view->mark_all_tiles_dirty();
    canvas.view->render_all(0);
    rendered = bytes();
    Pic& pic = *canvas.picture.pic;
    pic.tool_path->add_sub_path(curve_sub_path({{c_dpoint(10, 10), c_dpoint(20, 20), c_dpoint(80, 0)},
                                                {c_dpoint(100, 150), c_dpoint(140, 120), c_dpoint(150, 110)},
                                                {c_dpoint(200, 100), c_dpoint(260, 180), c_dpoint(260, 180)}}));
    Path named;
    named.add_sub_path(curve_sub_path({{c_dpoint(0, 190), c_dpoint(0, 190), c_dpoint(100, 100)},
                                       {c_dpoint(200, 100), c_dpoint(290, 10), c_dpoint(290, 10)}},
                                      3.5));
    pic.current_named_path = &named;
    pic.guide_path->add_sub_path(make_line_sub_path(c_dpoint(-50, 30), c_dpoint(400, 60), 2.0));
    pic.rulers_shown = true;

    c_ui_bitmap overlay(canvas.view.get(), 400, 300);
    expected_marks expected(*canvas.view);
    expected.path(*pic.tool_path);
    expected.path(named);
    expected.path(*pic.guide_path);
    EXPECT_EQ(bytes(), shifted(expected.counts));
    for (const auto& m : expected.counts)
        ASSERT_EQ(overlay.cell(m.first.first, m.first.second), 2 * m.second + 1);
    EXPECT_GT(expected.counts.size(), 300u);

    overlay.mark_path(pic.tool_path, -2);
    overlay.mark_path(&named, -2);
    overlay.mark_path(pic.guide_path, -2);
    EXPECT_EQ(bytes(), rendered);
    EXPECT_EQ(overlay.mark_total, 0);
}

TEST_F(Overlay, TheGuidePathCountsOnlyWhileTheRulersShow)
{
    Pic& pic = *canvas.picture.pic;
    pic.guide_path->add_sub_path(make_line_sub_path(c_dpoint(10, 100), c_dpoint(300, 100), 2.0));
    pic.rulers_shown = false;
    c_ui_bitmap hidden(canvas.view.get(), 400, 300);
    EXPECT_EQ(hidden.mark_total, 0);
    EXPECT_EQ(bytes(), rendered);

    pic.rulers_shown = true;
    c_ui_bitmap shown(canvas.view.get(), 400, 300);
    EXPECT_GT(shown.mark_total, 0);
    EXPECT_NE(shown.cell(100, 100), 0);
}

TEST_F(Overlay, RefreshRedrawsOnlyWhenTheViewMovedAndThenStartsFromClearedCounts)
{
    Pic& pic = *canvas.picture.pic;
    pic.tool_path->add_sub_path(make_line_sub_path(c_dpoint(20, 30), c_dpoint(120, 30), 2.0));
    c_ui_bitmap overlay(canvas.view.get(), 400, 300);
    // The constructor's refresh drew the path: the top edge of the first node's square.
    EXPECT_EQ(overlay.cell(20, 28), 3);
    const int total = overlay.mark_total;

    overlay.refresh();
    EXPECT_EQ(overlay.mark_total, total);
    EXPECT_EQ(overlay.cell(20, 28), 3);

    // The view moved and rendered afresh: the stale mark goes, the path is drawn where it is now.
    overlay.mark_pixel(300, 250, 2);
    canvas.view->set_view(200, 140, 1.0, 0.0);
    canvas.view->mark_all_tiles_dirty();
    canvas.view->render_all(0);
    overlay.refresh();
    EXPECT_EQ(overlay.cell(300, 250), 0);
    EXPECT_EQ(overlay.cell(20, 28), 0);
    EXPECT_EQ(overlay.cell(20, 38), 3);
    EXPECT_EQ(overlay.mark_total, total);
}

TEST_F(Overlay, AScrollMovesTheCountsAndRedrawsTheUncoveredStripes)
{
    c_ui_bitmap overlay(canvas.view.get(), 400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            overlay.mark_pixel(x, y, 2);
    overlay.mark_pixel(100, 100, 2);

    overlay.scroll(5, -3);
    // Counts moved with the image: (100, 100) is now at (105, 97).
    EXPECT_EQ(overlay.cell(105, 97), 5);
    EXPECT_EQ(overlay.cell(100, 100), 3);
    // The bottom stripe 3 rows high and the left stripe 5 wide above it were cleared (and, with
    // no paths, left empty); everything else kept its count.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool stripe = y >= 297 || x < 5;
            if (x == 105 && y == 97)
                continue;
            ASSERT_EQ(overlay.cell(x, y), stripe ? 0 : 3) << x << "," << y;
        }
}

TEST_F(Overlay, NonPositiveWidthsFlattenAsTheDefaultAndOversizedImagesAreClipped)
{
    // A width of 0 or less is flattened as width 2, and the subdivision ends.
    std::unique_ptr<SubPath> flat(curve_sub_path({{c_dpoint(30, 30), c_dpoint(30, 30), c_dpoint(90, 200)},
                                                  {c_dpoint(250, 0), c_dpoint(300, 150), c_dpoint(300, 150)}},
                                                 0.0));
    flat->items.at(0)->key = flat->items.at(1)->key = 0;
    c_ui_bitmap zero(canvas.view.get(), 400, 300);
    zero.mark_sub_path(flat.get(), 2);
    const Bytes with_zero = bytes();
    zero.mark_sub_path(flat.get(), -2);
    flat->items.at(0)->width = -3;
    c_ui_bitmap negative(canvas.view.get(), 400, 300);
    negative.mark_sub_path(flat.get(), 2);
    EXPECT_EQ(bytes(), with_zero);
    negative.mark_sub_path(flat.get(), -2);
    flat->items.at(0)->width = 2;
    c_ui_bitmap two(canvas.view.get(), 400, 300);
    two.mark_sub_path(flat.get(), 2);
    EXPECT_EQ(bytes(), with_zero);
    EXPECT_NE(bytes(), rendered);
    two.mark_sub_path(flat.get(), -2);

    // A mark bitmap smaller than another image: reapply touches only the pixels it has cells for.
    c_ui_bitmap small(canvas.view.get(), 50, 40);
    small.mark_pixel(49, 39, 2);
    c_dib24 other;
    ASSERT_TRUE(other.create(400, 300));
    other.fill(10, 10, 10);
    small.reapply(&other, 0, 0, 400, 300);
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            changed += other.pixel(x, y)[0] != 10;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(other.pixel(49, 39)[0], 138);

    // A mark bitmap larger than the view's image marks nothing beyond it.
    c_ui_bitmap large(canvas.view.get(), 800, 600);
    large.mark_line(0, 350, 700, 350, 2);
    large.mark_pixel(450, 10, 2);
    EXPECT_EQ(large.mark_total, 0);
}
