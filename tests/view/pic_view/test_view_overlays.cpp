// The overlays over a rendered view: the curve and dotted-line plotters, the pass's order and
// colours in back buffer 2 with back buffer 1 left clean, the brush outline only under a brush
// tool, the first named path only, the "ruler_off" message, and the overlays of straight copies
// drawn into the window.
#include "tests/view/pic_view/view_test_util.h"
#include "tests/view/canvas/hosted_control.h"

#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/tool_ids.h"
#include "platform/window.h"
#include "view/blit_kernels.h"
#include "view/overlay_curves.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace paint;
using qvtest::buffer_pixel;
using qvtest::view_picture;

namespace {

// A white bitmap of w x h.
std::unique_ptr<c_dib24> white_bitmap(int w, int h)
{
    auto dib = std::make_unique<c_dib24>();
    dib->create(w, h);
    dib->fill(255, 255, 255);
    return dib;
}

int count_coloured(const c_dib24& dib)
{
    int n = 0;
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x)
            n += buffer_pixel(&dib, x, y) != std::array<int, 3>{255, 255, 255};
    return n;
}

// A straight sub-path from (x0, y0) to (x1, y1) in canvas coordinates.
SubPath* line(double x0, double y0, double x1, double y1)
{
    SubPath* s = new SubPath;
    s->add_item(c_dpoint(x0, y0), c_dpoint(x0, y0), c_dpoint(x0, y0), 1, 2);
    s->add_item(c_dpoint(x1, y1), c_dpoint(x1, y1), c_dpoint(x1, y1), 1, 2);
    return s;
}

std::array<int, 3> bgr(Rgb c)
{
    return {c.b, c.g, c.r};
}

} // namespace

TEST(Plotters, BezierDrawsOnlyWhatCrossesTheBitmapAndEndsOnMalformedPoints)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const struct {
        const char* name;
        c_dpoint p[4];
        int expected; // -1: some pixels
    } rows[] = {
        {"wholly right", {{40, 5}, {45, 10}, {50, 15}, {60, 20}}, 0},
        {"ends right, middle crosses", {{40, 5}, {-40, 10}, {-40, 15}, {40, 20}}, -1},
        {"four coincident points", {{7.5, 3.2}, {7.5, 3.2}, {7.5, 3.2}, {7.5, 3.2}}, 1},
        {"infinite point", {{0, 0}, {inf, 10}, {10, 10}, {20, 20}}, 0},
        {"not a number", {{nan, 0}, {5, 10}, {10, 10}, {20, 20}}, 0},
        {"astronomically long", {{-1e300, 5}, {0, 5}, {10, 5}, {1e300, 5}}, -1},
    };
    for (const auto& r : rows) {
        auto dib = white_bitmap(32, 32);
        plot_bezier(dib.get(), r.p, Rgb(255, 0, 0));
        const int n = count_coloured(*dib);
        if (r.expected < 0)
            EXPECT_GT(n, 0) << r.name;
        else
            EXPECT_EQ(n, r.expected) << r.name;
    }
    auto dib = white_bitmap(32, 32);
    const c_dpoint one[4] = {{7.5, 3.2}, {7.5, 3.2}, {7.5, 3.2}, {7.5, 3.2}};
    plot_bezier(dib.get(), one, Rgb(10, 20, 30));
    EXPECT_EQ(buffer_pixel(dib.get(), 7, 3), (std::array<int, 3>{30, 20, 10}));
}

TEST(Plotters, DottedLineStepsFromTheLowerEndAndTreatsASmallStepAsOne)
{
    auto dib = white_bitmap(16, 16);
    EXPECT_EQ(plot_dotted_line(dib.get(), 10, 5, 0, 5, Rgb(0, 0, 0), 2), 10);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(buffer_pixel(dib.get(), x, 5)[0] == 0, x < 10 && x % 2 == 0) << x;
    EXPECT_EQ(count_coloured(*dib), 5);

    // A y-major line with step 0 and one with a negative step both end, as solid lines.
    for (int step : {0, -3}) {
        auto d = white_bitmap(16, 16);
        EXPECT_EQ(plot_dotted_line(d.get(), 3, 2, 3, 12, Rgb(0, 0, 0), step), 12);
        EXPECT_EQ(count_coloured(*d), 10) << step;
    }
    // A zero-length line draws nothing.
    auto d = white_bitmap(16, 16);
    plot_dotted_line(d.get(), 4, 4, 4, 4, Rgb(0, 0, 0), 1);
    EXPECT_EQ(count_coloured(*d), 0);
}

// The pixels the curve passes through, from the cubic's Bernstein form at a dense even spacing.
std::set<std::pair<int, int>> overlay_reference_pixels(const c_dpoint* p, int w, int h)
{
    std::set<std::pair<int, int>> out;
    constexpr int SAMPLES = 200000;
    for (int k = 0; k < SAMPLES; ++k) {
        const double t = double(k) / SAMPLES, u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        const double x = b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x;
        const double y = b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y;
        if (x >= 0 && x < w && y >= 0 && y < h)
            out.insert({int(x), int(y)});
    }
    return out;
}

TEST(Plotters, CurvesSetPixelsOnTheCurveWithoutGaps)
{
    // Straight segments (handles on their anchors, stepped along the line) and true cubics,
    // inside the bitmap and across its edges.
    const struct {
        const char* name;
        c_dpoint p[4];
    } rows[] = {
        {"shallow line", {{2.3, 5.6}, {2.3, 5.6}, {60.7, 21.2}, {60.7, 21.2}}},
        {"steep line upwards", {{40.2, 61.3}, {40.2, 61.3}, {31.9, 1.7}, {31.9, 1.7}}},
        {"line across the edges", {{-20.4, 30.1}, {-20.4, 30.1}, {90.3, 50.8}, {90.3, 50.8}}},
        {"s curve", {{3.1, 60.2}, {70.4, 55.3}, {-10.6, 8.9}, {58.2, 4.4}}},
        {"loop", {{10.3, 10.6}, {70.2, 60.1}, {-5.7, 60.4}, {50.8, 9.3}}},
        {"handle on one anchor", {{5.5, 5.5}, {5.5, 5.5}, {60.3, 2.2}, {55.1, 58.7}}},
        {"below a pixel", {{20.2, 20.3}, {20.5, 20.4}, {20.6, 20.8}, {20.9, 20.9}}},
    };
    for (const auto& r : rows) {
        auto dib = white_bitmap(64, 64);
        plot_bezier(dib.get(), r.p, Rgb(255, 0, 0));
        const std::set<std::pair<int, int>> reference = overlay_reference_pixels(r.p, 64, 64);
        std::set<std::pair<int, int>> plotted;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (buffer_pixel(dib.get(), x, y) != std::array<int, 3>{255, 255, 255})
                    plotted.insert({x, y});
        ASSERT_FALSE(plotted.empty()) << r.name;
        for (const auto& q : plotted)
            EXPECT_TRUE(reference.count(q)) << r.name << " sets a pixel off the curve: " << q.first << ", " << q.second;
        // Less than a pixel apart on each axis: every pixel of the curve touches a plotted one.
        for (const auto& q : reference) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = plotted.count({q.first + dx, q.second + dy}) != 0;
            EXPECT_TRUE(near) << r.name << " leaves a gap at " << q.first << ", " << q.second;
        }
    }
}

TEST(Plotters, BandsByBandGiveTheWholeWindowsPixels)
{
    // Curves in two colours over each other, across band edges, partly or wholly off the
    // window, one far longer than the window: drawn band by band in pieces of rows they set
    // what one pass over the window sets.
    constexpr int W = 96, H = 80, BAND = 16;
    const c_dpoint curves[][4] = {
        {{1.5, 2.5}, {1.5, 2.5}, {94.2, 77.9}, {94.2, 77.9}},
        {{90.1, 3.3}, {90.1, 3.3}, {4.4, 70.6}, {4.4, 70.6}},
        {{-30.2, 40.5}, {-30.2, 40.5}, {130.7, 41.1}, {130.7, 41.1}},
        {{10.2, 75.3}, {120.4, -40.8}, {-60.3, 20.2}, {85.6, 15.9}},
        {{48.3, -500.2}, {48.3, -500.2}, {47.6, 900.4}, {47.6, 900.4}},
        {{-1e6, 33.3}, {0, 33.3}, {50, 33.3}, {1e6, 33.3}},
        {{200.5, 10.5}, {210.5, 20.5}, {220.5, 30.5}, {230.5, 40.5}},
    };
    c_overlay_curves list;
    for (int i = 0; i < int(sizeof curves / sizeof curves[0]); ++i)
        list.add(curves[i], i % 2 ? Rgb(227, 0, 0) : Rgb(67, 67, 185));
    auto frame = [] { return std::vector<uint32_t>(size_t(W) * H, 0x11223344u); };
    auto pixels_of = [](std::vector<uint32_t>& v) { return qvtest::window_of(v, W, H); };
    std::vector<uint32_t> whole = frame(), banded = frame();
    list.plot(pixels_of(whole), TRect{0, 0, W, H});
    list.index_bands(BAND, H / BAND);
    for (int band = 0; band < H / BAND; ++band)
        for (const auto& rows : {std::pair<int, int>{0, 5}, {5, 11}, {11, 16}})
            list.plot_band(pixels_of(banded), band,
                           TRect{0, band * BAND + rows.first, W, band * BAND + rows.second});
    EXPECT_NE(whole, frame());
    EXPECT_EQ(banded, whole);
}

struct OverlayPass : ::testing::Test {
    OverlayPass() : picture(128, 128), view(nullptr, nullptr, picture.pic.get())
    {
        view.resize(128, 128);
        view.set_view(64, 64, 1, 0);
        picture.pools.selected = TOOL_BRUSH;
        prm::tool_outline_red = 0;
        prm::tool_outline_green = 20;
        prm::tool_outline_blue = 200;
    }
    ~OverlayPass() override
    {
        picture.pic->current_tool_sub_path = nullptr;
        prm::tool_outline_green = 0;
    }
    void render()
    {
        view.mark_all_tiles_dirty();
        view.render_all(0);
    }
    view_picture picture;
    PicView view;
};

TEST_F(OverlayPass, EachListInItsColourTheLaterWinningAndBackBuffer1Clean)
{
    // Each overlay is a horizontal line at its own row, and every one also crosses column 100,
    // where the last one drawn (the brush outline) must win.
    std::unique_ptr<SubPath> tool_line(line(0, 10, 120, 10));
    tool_line->add_item(c_dpoint(100, 10), c_dpoint(100, 10), c_dpoint(100, 10), 1, 2);
    tool_line->add_item(c_dpoint(100, 120), c_dpoint(100, 120), c_dpoint(100, 120), 1, 2);
    picture.pic->current_tool_sub_path = tool_line.get();
    const struct {
        int row;
        void (PicView::*add)(SubPath*);
    } lists[] = {{20, &PicView::add_ruler_path}, {30, &PicView::add_ui_path}, {40, &PicView::add_guide_path},
                 {60, &PicView::add_cursor_path}};
    for (const auto& l : lists) {
        (view.*l.add)(line(0, l.row, 120, l.row));
        (view.*l.add)(line(100, 0, 100, 127));
    }
    Path* named = picture.pic->add_named_path("a");
    named->add_sub_path(line(0, 50, 120, 50));
    named->add_sub_path(line(100, 0, 100, 127));
    picture.pic->add_named_path("b")->add_sub_path(line(0, 70, 120, 70));
    picture.pic->set_current_named_path(picture.pic->named_path_at(1));
    prm::overlay_outline_red = 1;
    render();
    prm::overlay_outline_red = 0;

    const Rgb cursor(0, 20, 200);
    const struct {
        int row;
        Rgb colour;
    } expected[] = {{10, Rgb(255, 0, 0)}, {20, Rgb(1, 0, 0)},  {30, Rgb(227, 0, 0)},
                    {40, Rgb(67, 67, 185)}, {50, Rgb(0, 0, 255)}, {60, cursor}};
    for (const auto& e : expected) {
        EXPECT_EQ(buffer_pixel(view.back_buffer2, 40, e.row), bgr(e.colour)) << e.row;
        EXPECT_EQ(buffer_pixel(view.back_buffer2, 100, e.row), bgr(cursor)) << e.row;
        EXPECT_EQ(buffer_pixel(view.back_buffer1, 40, e.row), picture.display(40, e.row)) << e.row;
    }
    // The named path at index 1 is current but not drawn.
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 40, 70), picture.display(40, 70));

    // Under the move tool the brush outline goes; the rest stays.
    picture.pools.selected = TOOL_MOVE;
    render();
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 40, 60), picture.display(40, 60));
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 40, 40), bgr(Rgb(67, 67, 185)));
}

TEST_F(OverlayPass, RulerOffEmptiesThreeListsAndRecomposesEveryCell)
{
    view.add_ruler_path(line(0, 20, 120, 20));
    view.add_ui_path(line(0, 30, 120, 30));
    view.add_guide_path(line(0, 40, 120, 40));
    view.add_cursor_path(line(0, 60, 120, 60));
    render();
    view.on_message("ruler_on");
    EXPECT_TRUE(view.ruler_paths && view.ui_paths && view.guide_paths && view.cursor_paths);

    view.on_message("ruler_off");
    EXPECT_FALSE(view.ruler_paths || view.ui_paths || view.guide_paths);
    EXPECT_TRUE(view.cursor_paths);
    // The repaint recomposed every cell from back buffer 1: the old lines are gone.
    for (int row : {20, 30, 40})
        EXPECT_EQ(buffer_pixel(view.back_buffer2, 40, row), picture.display(40, row)) << row;
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 40, 60), bgr(Rgb(0, 20, 200)));
}

// The path tool announces each segment as it places or pulls it, and nothing else redraws the
// view meanwhile: the announcement itself brings the cells under the segment up to date.
TEST_F(OverlayPass, AnAnnouncedSegmentShowsAtOnceAndAPulledOneMoves)
{
    picture.pools.selected = TOOL_MOVE;
    render();
    SubPath* sub = line(10, 90, 110, 90);
    picture.pic->add_named_path("temp")->add_sub_path(sub);
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 60, 90), picture.display(60, 90)) << "nothing drawn it yet";
    picture.pic->notify_segment_changed2(sub->items.at(0), sub->items.at(1), 2, 1);
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 60, 90), bgr(Rgb(0, 0, 255)));

    // Erased, its end moved up, drawn: the old line goes and the new one shows.
    picture.pic->notify_segment_changed2(sub->items.at(0), sub->items.at(1), -2, 1);
    c_path_item* end = sub->items.at(1);
    end->anchor = end->in = end->out = c_dpoint(110, 20);
    picture.pic->notify_segment_changed2(sub->items.at(0), sub->items.at(1), 2, 1);
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 100, 90), picture.display(100, 90));
    int blue = 0;
    for (int y = 52; y <= 58; ++y)
        blue += buffer_pixel(view.back_buffer2, 60, y) == bgr(Rgb(0, 0, 255));
    EXPECT_GE(blue, 1) << "the pulled segment passes (60, 55)";
}

TEST(OverlayWindow, StraightCopiesGetTheOverlaysInTheWindowAndLaterInBackBuffer2)
{
    view_picture picture(128, 128);
    qvtest::hosted_control hosted(128, 128);
    PicView view(hosted.control.get(), hosted.control->get_canvas(), picture.pic.get());
    view.resize(128, 128);
    view.set_view(64, 64, 1, 0);
    view.add_guide_path(line(0, 40, 120, 40));
    view.mark_all_tiles_dirty();
    view.render_all(0);
    // The cells went straight into the window, the guide over them.
    ASSERT_TRUE(view.back_buffers_behind());
    const QImage* image = platform::window_backing_image(hosted.control->window_handle);
    EXPECT_EQ(image->pixel(60, 40) & 0xFFFFFF, qRgb(67, 67, 185) & 0xFFFFFF);
    const std::array<int, 3> d = picture.display(60, 41);
    EXPECT_EQ(image->pixel(60, 41) & 0xFFFFFF, qRgb(d[2], d[1], d[0]) & 0xFFFFFF);
    view.fill_back_buffers();
    EXPECT_EQ(buffer_pixel(view.back_buffer2, 60, 40), bgr(Rgb(67, 67, 185)));
    EXPECT_EQ(buffer_pixel(view.back_buffer1, 60, 40), picture.display(60, 40));
}

// Whole-window renders keep the overlay pixels of each list and write them again while the list
// and the view stay as they were.  A view wide enough for the render to cut its bands into
// pieces for the pool, each list crossing the others so that the drawing order shows.
struct OverlayKept : ::testing::Test {
    static constexpr int W = 1024, H = 512;
    OverlayKept()
        : picture(256, 256), hosted(W, H), view(hosted.control.get(), hosted.control->get_canvas(), picture.pic.get())
    {
        view.resize(W, H);
        view.set_view(128, 128, 1, 0);
        picture.pools.selected = TOOL_BRUSH;
        view.add_ruler_path(line(0, 20, 250, 20));
        view.add_ui_path(line(10, 0, 200, 240));
        view.add_guide_path(line(0, 200, 250, 30));
        SubPath* curve = line(-300, 100, 500, 110);
        curve->items.at(0)->out = c_dpoint(0, -200);
        curve->items.at(1)->in = c_dpoint(200, 400);
        view.add_cursor_path(curve);
        view.add_cursor_path(line(120, -100, 130, 400));
    }
    ~OverlayKept() override { prm::tool_outline_green = 0; }
    QImage render()
    {
        view.mark_all_tiles_dirty();
        view.render_all(0);
        EXPECT_TRUE(view.back_buffers_behind());
        return platform::window_backing_image(hosted.control->window_handle)->copy();
    }
    // The same render with nothing kept: every list plotted anew.
    QImage fresh_render()
    {
        view.overlay_cache.clear();
        return render();
    }
    view_picture picture;
    qvtest::hosted_control hosted;
    PicView view;
};

TEST_F(OverlayKept, KeptPixelsEqualAFreshPlot)
{
    const QImage first = render();
    EXPECT_EQ(view.overlay_cache.lists_reused(), 0);
    const QImage kept = render();
    EXPECT_EQ(view.overlay_cache.lists_reused(), c_overlay_cache::LISTS);
    EXPECT_TRUE(kept == first);
    EXPECT_TRUE(kept == fresh_render());
    // The overlays are there at all: the ruler's row differs from the plain picture's.
    view.clear_ruler_paths();
    view.clear_ui_paths();
    view.clear_guide_paths();
    view.clear_cursor_paths();
    EXPECT_FALSE(kept == render());
}

TEST_F(OverlayKept, ChangesNobodyReportsArePlottedAnew)
{
    auto edit_point = [](PicView& v) {
        c_path_item* item = v.guide_paths->sub_paths.at(0)->items.at(1);
        item->anchor.y += 15;
        item->in = item->out = item->anchor;
    };
    auto add_curve = [](PicView& v) {
        v.ui_paths->sub_paths.at(0)->add_item(c_dpoint(30, 250), c_dpoint(30, 250), c_dpoint(30, 250), 1, 2);
    };
    auto remove_curve = [](PicView& v) {
        SubPath* s = v.cursor_paths->sub_paths.at(1);
        c_path_item* last = s->items.back();
        s->items.remove(last);
        delete last;
    };
    // `in_place`: nothing tells the view, which renders first when told here; its own renders
    // after a change of the view are fresh plots as much as the test's next one is.
    const struct {
        const char* name;
        bool in_place;
        std::function<void(PicView&)> change;
    } cases[] = {
        {"point edited in place", true, edit_point},
        {"curve added", true, add_curve},
        {"curve removed", true, remove_curve},
        {"zoom", false, [](PicView& v) { v.set_view(128, 128, 0.5, 0); }},
        {"scroll", false, [](PicView& v) { v.set_view(131, 125, 1, 0); }},
        {"mirror", false, [](PicView& v) { v.set_hflip(true); }},
        {"rotated and back, a point moved meanwhile", false,
         [&](PicView& v) {
             v.set_view(128, 128, 1, 30);
             v.mark_all_tiles_dirty();
             v.render_all(0);
             edit_point(v);
             v.set_view(128, 128, 1, 0);
         }},
        {"outline colour", true, [](PicView&) { prm::tool_outline_green = 77; }},
        {"brush outline gone with the tool", true, [&](PicView&) { picture.pools.selected = TOOL_MOVE; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render();
        const QImage before = render();
        ASSERT_EQ(view.overlay_cache.lists_reused(), c_overlay_cache::LISTS);
        c.change(view);
        const QImage after = render();
        if (c.in_place) {
            EXPECT_EQ(view.overlay_cache.lists_reused(), c_overlay_cache::LISTS - 1);
        }
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(after == fresh_render());
        // Kept again from here.
        EXPECT_TRUE(render() == after);
        EXPECT_EQ(view.overlay_cache.lists_reused(), c_overlay_cache::LISTS);
    }
}

// Kept pixels written into pieces cut otherwise than those that kept them (a render on another
// number of processors), in windows stored top down and bottom up: the pixels a fresh plot of
// the new pieces sets.
TEST(OverlayKeptPieces, CutAnewGetTheKeptPixelsOfTheirClip)
{
    constexpr int W = 96, H = 64, BAND = 16, BANDS = H / BAND;
    c_view_transform t;
    t.width = W;
    t.height = H;
    t.center_x = W / 2;
    t.center_y = H / 2;
    std::unique_ptr<SubPath> zig(line(0, 60, 90, 2));
    zig->add_item(c_dpoint(10, 30), c_dpoint(40, 70), c_dpoint(60, 0), 1, 2);
    std::unique_ptr<SubPath> bar(line(45, 0, 45, 63));
    c_overlay_source sources[c_overlay_cache::LISTS];
    sources[1] = c_overlay_source{zig.get(), nullptr, Rgb(10, 20, 30)};
    sources[4] = c_overlay_source{bar.get(), nullptr, Rgb(200, 100, 0)};

    // The pieces of each band: whole, its rows in three, its columns in two.
    auto pieces_of = [&](int how) {
        std::vector<std::pair<int, TRect>> out;
        for (int b = 0; b < BANDS; ++b) {
            const int top = b * BAND;
            if (how == 0)
                out.push_back({b, TRect{0, top, W, top + BAND}});
            else if (how == 1)
                for (const auto& r : {std::pair<int, int>{0, 5}, {5, 11}, {11, 16}})
                    out.push_back({b, TRect{0, top + r.first, W, top + r.second}});
            else
                for (const auto& c : {std::pair<int, int>{0, 41}, {41, W}})
                    out.push_back({b, TRect{c.first, top, c.second, top + BAND}});
        }
        return out;
    };
    auto draw = [&](c_overlay_cache& cache, std::vector<uint32_t>& pixels, bool bottom_up, int how) {
        std::fill(pixels.begin(), pixels.end(), 0u);
        c_pixels32 window;
        window.stride = bottom_up ? -W * 4 : W * 4;
        window.row0 = reinterpret_cast<unsigned char*>(pixels.data() + (bottom_up ? (H - 1) * W : 0));
        window.clip_right = W;
        window.clip_bottom = H;
        const auto pieces = pieces_of(how);
        cache.prepare(t, window, sources, BAND, BANDS, static_cast<int>(pieces.size()));
        for (size_t u = 0; u < pieces.size(); ++u)
            cache.draw_piece(window, static_cast<int>(u), pieces[u].first, pieces[u].second);
        cache.finish();
    };
    for (bool bottom_up : {false, true})
        for (int kept_how = 0; kept_how < 3; ++kept_how)
            for (int how = 0; how < 3; ++how) {
                SCOPED_TRACE(::testing::Message() << "bottom up " << bottom_up << ", kept " << kept_how << ", now " << how);
                std::vector<uint32_t> fresh(W * H), kept(W * H);
                c_overlay_cache fresh_cache, cache;
                draw(fresh_cache, fresh, bottom_up, how);
                draw(cache, kept, bottom_up, kept_how);
                draw(cache, kept, bottom_up, how);
                EXPECT_EQ(cache.lists_reused(), c_overlay_cache::LISTS);
                EXPECT_EQ(kept, fresh);
                EXPECT_GT(std::count(fresh.begin(), fresh.end(), 0x00C86400u), 40);
            }
}
