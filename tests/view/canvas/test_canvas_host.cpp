// A canvas view hosted in a toolkit control under a shown widget: the right button captures the
// mouse to the host's window until its release, the fit commands use the host's size, and the
// rubber bands of the line and box tools come and go on the window's backing image.
#include "tests/view/canvas/canvas_test_util.h"
#include "tests/view/canvas/hosted_control.h"

#include "color/color_mgr.h"
#include "platform/window.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace paint;

namespace {


struct HostedCanvas : ::testing::Test {
    HostedCanvas() : picture(301, 201), host(320, 240), control(host.control)
    {
        c_seams table = seams();
        table.canvas = &canvas_view_services();
        install_seams(table);
        view = std::make_unique<CanvasView>(control.get(), control->get_canvas(), picture.pic.get());
        view->resize(320, 240);
    }
    ~HostedCanvas() override { view.reset(); }

    qvtest::view_picture picture;
    c_tool_data tool_data;
    qvtest::hosted_control host;
    std::unique_ptr<sgui::TWinControl2>& control;
    std::unique_ptr<CanvasView> view;
};

TEST_F(HostedCanvas, TheRightButtonCapturesTheMouseUntilItsRelease)
{
    ASSERT_NE(control->window_handle, nullptr);
    ReleaseCapture();
    ColorMgr colors;
    qvtest::debug_lines out;
    view->on_mouse_down(1, 30, 40);
    EXPECT_EQ(GetCapture(), control->window_handle);
    EXPECT_EQ(view->right_is_down, 1);
    view->on_mouse_move(35, 45);
    view->on_mouse_up(1, 35, 45);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(view->right_is_down, 0);
    // Without ctrl the right button picks colours, following the pointer.
    const c_dpoint p = view->screen_to_canvas(35, 45);
    const Rgb want = picture.pic->get_display_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    const Rgb picked = get_color();
    EXPECT_EQ((std::vector<int>{picked.r, picked.g, picked.b}), (std::vector<int>{want.r, want.g, want.b}));
    EXPECT_TRUE(out.take().empty());

    // With ctrl and no rulers the press clears its flag: the moves that follow are hovers.
    key_state.ctrl = 1;
    view->on_mouse_down(1, 30, 40);
    EXPECT_EQ(view->right_is_down, 0);
    view->on_mouse_move(35, 45);
    view->on_mouse_up(1, 35, 45);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(out.take().empty());
    key_state = c_key_state();
}

TEST_F(HostedCanvas, TheFitCommandsFitTheHostAndAreThenDisabled)
{
    view->set_view(10, 10, 3, 0.4);
    for (int id : {35605, 35606}) {
        EXPECT_TRUE(CanvasView::is_view_command_enabled(view.get(), id)) << id;
        view->view_command(id);
        EXPECT_FALSE(CanvasView::is_view_command_enabled(view.get(), id)) << id;
    }
    EXPECT_TRUE(view->is_fit());
    EXPECT_EQ(view->angle, 0.0);
    EXPECT_DOUBLE_EQ(view->zoom, std::min(320.0 / 301, 240.0 / 201));
}

// The rubber band of the rectangle, the ellipse and the straight line (the brush in stroke
// modes 6, 5 and 2; no brush is loaded, so the release paints nothing): after each drag the
// window differs from the window before the press exactly by the current band, every such pixel
// inverted; after the release nothing differs.  Also when an earlier drawing left the canvas
// with a pen record or a selected pen that is not black.
TEST_F(HostedCanvas, TheRubberBandInvertsTheWindowAndLeavesNothingBehind)
{
    struct row {
        const char* name;
        int brush_mode;
        std::function<void(TCanvas&)> left_over;
    } rows[] = {
        {"rectangle", 6, [](TCanvas&) {}},
        {"ellipse", 5, [](TCanvas&) {}},
        {"line", 2, [](TCanvas&) {}},
        {"rectangle after a red pen record", 6, [](TCanvas& c) { c.pen().set_color(0xFF0000); }},
        {"ellipse after the edge pens", 5, [](TCanvas& c) { c.draw_raised_edge(250, 150, 260, 160); }},
        {"line after the edge pens", 2, [](TCanvas& c) { c.draw_raised_edge(250, 150, 260, 160); }},
    };
    view->set_view(160, 120, 1, 0); // view point = canvas point
    view->update_changed_tiles();
    TCanvas& canvas = *control->get_canvas();
    const auto backing = [&] { return platform::window_backing_image(control->window_handle)->copy(); };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        tool_data.set_selected_tool(2);
        tool_data.set_brush_mode(r.brush_mode);
        r.left_over(canvas);
        const QImage before = backing();
        // Whether view pixel (x, y) lies on the band from (x0, y0) to (x1, y1).
        const auto on_band = [&](int x, int y, int x0, int y0, int x1, int y1) {
            const int l = std::min(x0, x1), rr = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
            if (r.brush_mode == 6)
                return x >= l && x <= rr && y >= t && y <= b && (x == l || x == rr || y == t || y == b);
            if (r.brush_mode == 5) {
                // Near the inscribed ellipse's outline.
                const double ex = (x + 0.5 - (x0 + x1) / 2.0) / ((rr - l) / 2.0);
                const double ey = (y + 0.5 - (y0 + y1) / 2.0) / ((b - t) / 2.0);
                return std::abs(std::hypot(ex, ey) - 1) < 0.08;
            }
            const double len = std::hypot(x1 - x0, y1 - y0);
            return x >= l - 1 && x <= rr + 1 && y >= t - 1 && y <= b + 1 &&
                   std::abs((x - x0) * (y1 - y0) - (y - y0) * (x1 - x0)) / len <= 1.0;
        };
        const auto expect_band = [&](int x0, int y0, int x1, int y1) {
            const QImage now = backing();
            int changed = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x) {
                    const QRgb was = before.pixel(x, y) & 0xFFFFFF, is = now.pixel(x, y) & 0xFFFFFF;
                    if (was == is)
                        continue;
                    ++changed;
                    ASSERT_EQ(is, ~was & 0xFFFFFF) << "not inverted: " << x << "," << y;
                    ASSERT_TRUE(on_band(x, y, x0, y0, x1, y1)) << "off the band: " << x << "," << y;
                }
            const int w = std::abs(x1 - x0), h = std::abs(y1 - y0);
            if (r.brush_mode == 6)
                EXPECT_EQ(changed, 2 * (w + h)) << "every pixel of the rectangle's outline once";
            else
                EXPECT_GE(changed, std::max(w, h)) << "a band shows";
        };
        view->on_mouse_down(0, 40, 30);
        view->on_mouse_move(120, 90);
        expect_band(40, 30, 120, 90);
        view->on_mouse_move(90, 110);
        expect_band(40, 30, 90, 110);
        view->on_mouse_up(0, 90, 110);
        EXPECT_TRUE(backing() == before) << "the release leaves no band";
        EXPECT_EQ(canvas.pen().mode(), 0) << "the pen mode is restored";
    }
}

} // namespace
