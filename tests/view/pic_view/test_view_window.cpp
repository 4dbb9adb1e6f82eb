// What reaches the window: a view hosted in a toolkit control under a shown widget draws into the
// control's backing image; the platform's ScrollWindowEx and regions that scrolling uses.
#include "tests/view/pic_view/view_test_util.h"
#include "tests/support/angles.h"
#include "tests/support/gui_app.h"

#include "platform/cursor.h"
#include "platform/window.h"
#include "tests/support/processors.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstring>

using namespace paint;
using qvtest::view_picture;

namespace {

using qvtest::PI;

using qvtest::gui_app;
using qvtest::settle;

// A toolkit control of w x h under a shown widget, with a view over the picture.
struct hosted_view : ::testing::Test {
    void host(int w, int h, CPicture* picture)
    {
        gui_app();
        sgui_init(nullptr);
        widget_ = std::make_unique<QWidget>();
        widget_->resize(w + 20, h + 20);
        widget_->show();
        control_ = std::make_unique<sgui::TWinControl2>();
        control_->set_bounds(0, 0, w, h);
        control_->create_handle_under(platform::window_of_widget(widget_.get()));
        settle();
        view = std::make_unique<PicView>(control_.get(), control_->get_canvas(), picture);
        view->resize(w, h);
    }
    void TearDown() override
    {
        view.reset();
        if (!control_)
            return;
        if (control_->window_handle)
            DestroyWindow(control_->window_handle);
        control_->window_handle = nullptr;
        control_.reset();
        widget_.reset();
        settle();
        sgui_shutdown();
    }
    // The window pixel as B, G, R.
    std::array<int, 3> window_pixel(int x, int y)
    {
        const QImage* image = platform::window_backing_image(window());
        const QRgb c = image->pixel(x, y);
        return {qBlue(c), qGreen(c), qRed(c)};
    }
    // The window shows what a render into the back buffers gives (the cells that straight
    // copies drew into the window alone are rendered there first).
    bool window_equals_back_buffer()
    {
        view->fill_back_buffers();
        const QImage* image = platform::window_backing_image(window());
        for (int y = 0; y < view->height; ++y)
            for (int x = 0; x < view->width; ++x) {
                const unsigned char* p = view->back_buffer2->pixel(x, y);
                if (image->pixel(x, y) != qRgb(p[2], p[1], p[0]))
                    return false;
            }
        return true;
    }

    HWND window() const { return control_->window_handle; }
    // A picture that outlives the view.
    view_picture& make_picture(int w, int h, int layers = 1)
    {
        picture_ = std::make_unique<view_picture>(w, h, layers);
        return *picture_;
    }

    std::unique_ptr<view_picture> picture_;

    std::unique_ptr<QWidget> widget_;
    std::unique_ptr<sgui::TWinControl2> control_;
    std::unique_ptr<PicView> view;
};

using ViewWindow = hosted_view;

} // namespace

TEST_F(ViewWindow, AtZoomOneTheWindowShowsTheDisplayPixels)
{
    view_picture& picture = make_picture(400, 300, 2);
    host(200, 150, picture.pic.get());
    view->set_view(150, 120, 1, 0);
    view->update_changed_tiles();
    // Window (0, 0) shows canvas (150 - 100, 120 - 75).
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(window_pixel(x, y), picture.display(50 + x, 45 + y)) << x << "," << y;
}

// A window large enough to be copied in bands by the worker pool, with one processor and all.
TEST_F(ViewWindow, ALargeWindowShowsTheDisplayPixelsWithEveryProcessorCount)
{
    view_picture& picture = make_picture(900, 700);
    host(700, 500, picture.pic.get());
    qvtest::Processors processors;
    const struct {
        int processors;
        double cx, cy;
    } rows[] = {{1, 400, 300}, {0, 500, 350}, {3, 380, 310}};
    for (const auto& r : rows) {
        processors.use(r.processors);
        view->set_view(r.cx, r.cy, 1, 0);
        view->update_changed_tiles();
        const int x0 = int(r.cx) - 350, y0 = int(r.cy) - 250;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 700; ++x)
                ASSERT_EQ(window_pixel(x, y), picture.display(x0 + x, y0 + y)) << r.processors << ": " << x << "," << y;
    }
}

TEST_F(ViewWindow, AtFortyFiveDegreesTheWindowShowsTheNearestSamples)
{
    view_picture& picture = make_picture(400, 300);
    host(200, 150, picture.pic.get());
    view->antialias = 0;
    view->set_view(200, 150, 1.3, PI / 4);
    view->update_changed_tiles();
    const c_dib24* d = picture.pic->display;
    // Per cell: the corner's canvas position, then 16.16 steps along the rotated axes.
    const double step = 1 / 1.3;
    const int32_t dxc = int32_t(step * std::cos(PI / 4) * 65536), dyc = int32_t(step * std::sin(PI / 4) * 65536);
    const int32_t dxr = int32_t(step * std::cos(PI / 4 + PI / 2) * 65536), dyr = int32_t(step * std::sin(PI / 4 + PI / 2) * 65536);
    int inside = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const int cx = x / 64 * 64, cy = y / 64 * 64;
            const c_dpoint p0 = view->screen_to_canvas(cx, cy);
            const int32_t X = int32_t((p0.x + 1) * 65536) + (x - cx) * dxc + (y - cy) * dxr;
            const int32_t Y = int32_t((p0.y + 1) * 65536) + (x - cx) * dyc + (y - cy) * dyr;
            const int xi = X >> 16, yi = Y >> 16;
            std::array<int, 3> want = {117, 117, 117};
            if (unsigned(xi) < unsigned(d->width - 1) && unsigned(yi) < unsigned(d->height - 1)) {
                const unsigned char* p = d->pixel(xi, yi);
                want = {p[0], p[1], p[2]};
                ++inside;
            }
            ASSERT_EQ(window_pixel(x, y), want) << x << "," << y;
        }
    EXPECT_GT(inside, 1000);
}

TEST_F(ViewWindow, WithoutAPictureTheWindowIsLightGrey)
{
    host(120, 80, nullptr);
    view->repaint();
    EXPECT_EQ(window_pixel(0, 0), (std::array<int, 3>{0xBB, 0xBB, 0xBB}));
    EXPECT_EQ(window_pixel(119, 79), (std::array<int, 3>{0xBB, 0xBB, 0xBB}));
}

TEST_F(ViewWindow, SuspendedNothingReachesTheWindow)
{
    view_picture& picture = make_picture(300, 300);
    host(128, 128, picture.pic.get());
    view->update_changed_tiles();
    const QImage before = platform::window_backing_image(window())->copy();
    view->suspended = 1;
    view->set_view(10, 10, 2, 1);
    view->repaint();
    view->scroll_by(30, 30);
    view->present_band(0, 0, 128, 100);
    EXPECT_TRUE(*platform::window_backing_image(window()) == before);
}

// Scrolling keeps both back buffers in step with the window: a repaint after a clamped scroll
// shows the scrolled picture, and a scroll by pixels shows what a fresh render shows.
TEST_F(ViewWindow, ScrollingShowsTheScrolledPicture)
{
    view_picture& picture = make_picture(600, 500, 2);
    host(256, 192, picture.pic.get());
    view->set_view(300, 250, 1, 0);
    view->update_changed_tiles();
    const struct {
        double dx, dy;
        bool clamped;
    } rows[] = {{-37, 0, true}, {20, -45, true}, {-70, 33, false}, {5, 9, false}};
    for (const auto& r : rows) {
        if (r.clamped)
            view->scroll_clamped(r.dx, r.dy);
        else
            view->scroll_by(r.dx, r.dy);
        EXPECT_TRUE(window_equals_back_buffer()) << r.dx << "," << r.dy;
        view->repaint();
        EXPECT_TRUE(window_equals_back_buffer()) << r.dx << "," << r.dy;
        // A fresh view at the same centre shows the same pixels.
        const c_dpoint c = view->screen_to_canvas(128, 96);
        ASSERT_EQ(c.x, std::floor(c.x));
        const QImage* image = platform::window_backing_image(window());
        for (int y = 0; y < 192; y += 7)
            for (int x = 0; x < 256; x += 5) {
                const std::array<int, 3> want = picture.display(int(c.x) - 128 + x, int(c.y) - 96 + y);
                ASSERT_EQ(image->pixel(x, y), qRgb(want[2], want[1], want[0])) << x << "," << y << " after " << r.dx;
            }
    }
}

namespace {

// A view whose overlay marks the top left pixel of back buffer 2 while `on`.
class overlay_view : public PicView {
public:
    using PicView::PicView;
    bool has_overlay() override { return on; }
    void draw_overlay(c_dib24* bitmap) override
    {
        if (on)
            std::memset(bitmap->pixel(0, 0), 0xEE, 3);
    }
    bool on = false;
};

} // namespace

// Unrotated views at the simple zooms draw their straight copies into the window alone, every
// mirror alike, only the cells flagged; the back buffers get those cells when something reads
// them, and a view with an overlay goes through them again.
TEST_F(ViewWindow, StraightCopiesReachTheWindowAloneAndTheBuffersCatchUp)
{
    view_picture& picture = make_picture(600, 500, 2);
    host(256, 192, picture.pic.get());
    const struct {
        double zoom;
        bool h, v;
    } rows[] = {{1, false, false}, {1, true, true}, {0.5, true, false}, {0.25, false, true}};
    for (const auto& r : rows) {
        view->hflip = r.h;
        view->vflip = r.v;
        view->set_view(290.5, 240.25, r.zoom, 0);
        view->mark_all_tiles_dirty();
        view->render_all(0);
        EXPECT_TRUE(view->back_buffers_behind()) << r.zoom;
        const QImage shown = platform::window_backing_image(window())->copy();
        EXPECT_TRUE(window_equals_back_buffer()) << r.zoom << " " << r.h << r.v;
        EXPECT_FALSE(view->back_buffers_behind());
        EXPECT_TRUE(*platform::window_backing_image(window()) == shown);
    }
    // Only flagged cells are drawn: a cell to redraw and one to recompose get their pixels back,
    // an unflagged one keeps what was drawn over it.
    HDC dc = GetDC(window());
    for (const POINT& p : {POINT{70, 70}, POINT{200, 130}, POINT{10, 150}})
        SetPixel(dc, p.x, p.y, RGB(1, 2, 3));
    ReleaseDC(window(), dc);
    view->mark_rect_dirty(70, 70, 1, 1);
    view->mark_rect_recompose(200, 130, 1, 1);
    EXPECT_NE(window_pixel(70, 70), (std::array<int, 3>{3, 2, 1}));
    EXPECT_NE(window_pixel(200, 130), (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(window_pixel(10, 150), (std::array<int, 3>{3, 2, 1}));
    EXPECT_TRUE(view->back_buffers_behind());

    // With an overlay the render goes through the buffers, which first get what they missed.
    auto* overlay = new overlay_view(control_.get(), control_->get_canvas(), picture.pic.get());
    view.reset(overlay);
    view->resize(256, 192);
    view->set_view(300, 250, 1, 0);
    view->update_changed_tiles();
    EXPECT_TRUE(view->back_buffers_behind());
    overlay->on = true;
    view->mark_rect_dirty(0, 0, 1, 1);
    view->render_all(0);
    EXPECT_FALSE(view->back_buffers_behind());
    EXPECT_EQ(window_pixel(0, 0), (std::array<int, 3>{0xEE, 0xEE, 0xEE}));
    EXPECT_TRUE(window_equals_back_buffer());
    EXPECT_EQ(window_pixel(200, 100), picture.display(300 - 128 + 200, 250 - 96 + 100));
}

// Turned and zoomed views draw their fast pass into the window alone: the same pixels as a
// render through the back buffers, for each kernel of that pass (2 x 2 supersampling, bilinear
// above zoom 2, nearest while moving or without antialiasing), under mirrors, over the picture's
// edges and corners, inline and by the pool.  So does the high-quality pass that follows, a
// budget cut short leaving its rows fast, by way of back buffer 1: the buffers catch up, back
// buffer 2 by a copy of its cells.  With an overlay both passes go through the buffers.
TEST_F(ViewWindow, TurnedFastPassesReachTheWindowAloneAndTheBuffersCatchUp)
{
    view_picture& picture = make_picture(300, 260, 2);
    host(200, 150, picture.pic.get());
    qvtest::test_clock clock;
    qvtest::Processors processors;
    const struct {
        double cx, cy, zoom, angle;
        bool h, v, antialias, moving;
        int processors;
    } rows[] = {
        {150, 130, 1, PI / 6, false, false, true, false, 1},  {150.25, 130.5, 1, PI / 6, true, false, true, false, 3},
        {10, 250, 0.7, 2.2, false, true, true, false, 1},     {290, 5, 1.6, 4.1, true, true, true, false, 3},
        {150, 130, 2.6, 0.4, false, false, true, false, 1},   {295, 255, 0.45, 5.5, false, false, true, false, 3},
        {150, 130, 1.3, PI / 4, false, true, false, false, 1}, {0, 0, 0.8, 1.0, true, false, true, true, 3},
    };
    for (const auto& r : rows) {
        processors.use(r.processors);
        view->hflip = r.h;
        view->vflip = r.v;
        view->antialias = r.antialias;
        view->moving = r.moving;
        view->set_view(r.cx, r.cy, r.zoom, r.angle);
        view->mark_all_tiles_dirty();
        view->last_change_ms = clock.now;
        view->render_all(1);
        const std::string where = std::to_string(r.cx) + "," + std::to_string(r.cy) + " zoom " + std::to_string(r.zoom);
        EXPECT_TRUE(view->back_buffers_behind()) << where;
        const QImage fast = platform::window_backing_image(window())->copy();
        EXPECT_TRUE(window_equals_back_buffer()) << where;
        EXPECT_TRUE(*platform::window_backing_image(window()) == fast) << where;
        // Drawn into the window again, then the high-quality pass (where it differs) with no
        // budget left (every row fast) and with one: each ends with the window showing back
        // buffer 2.
        if (!r.antialias || r.moving)
            continue;
        view->mark_all_tiles_dirty();
        view->render_all(1);
        ASSERT_TRUE(view->back_buffers_behind()) << where;
        view->last_change_ms = clock.now - 1000;
        view->render_all(0);
        EXPECT_TRUE(view->back_buffers_behind()) << where;
        EXPECT_TRUE(*platform::window_backing_image(window()) == fast) << where;
        EXPECT_TRUE(window_equals_back_buffer()) << where;
        view->render_all(1);
        EXPECT_TRUE(view->back_buffers_behind()) << where;
        EXPECT_TRUE(window_equals_back_buffer()) << where;
        if (r.zoom < 2) {
            EXPECT_FALSE(*platform::window_backing_image(window()) == fast) << where;
        }
    }
    view->moving = 0;

    // With an overlay, the fast pass and the high-quality one through the buffers.
    processors.use(1);
    auto* overlay = new overlay_view(control_.get(), control_->get_canvas(), picture.pic.get());
    view.reset(overlay);
    view->resize(200, 150);
    overlay->on = true;
    view->set_view(150, 130, 1, PI / 6);
    view->mark_all_tiles_dirty();
    view->last_change_ms = clock.now;
    view->render_all(1);
    EXPECT_FALSE(view->back_buffers_behind());
    EXPECT_TRUE(window_equals_back_buffer());
    const QImage fast = platform::window_backing_image(window())->copy();
    view->last_change_ms = clock.now - 1000;
    view->render_all(1000);
    EXPECT_FALSE(view->back_buffers_behind());
    EXPECT_TRUE(window_equals_back_buffer());
    EXPECT_FALSE(*platform::window_backing_image(window()) == fast);
    EXPECT_EQ(window_pixel(0, 0), (std::array<int, 3>{0xEE, 0xEE, 0xEE}));
}

TEST_F(ViewWindow, ScrollWindowExMovesPixelsAndReportsTheUncoveredStrips)
{
    host(100, 80, nullptr);
    HDC dc = GetDC(window());
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            SetPixel(dc, x, y, RGB(x, y, 7));
    ReleaseDC(window(), dc);
    const int objects = platform::gdi_object_count();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    EXPECT_EQ(ScrollWindowEx(window(), -10, 6, nullptr, nullptr, region, &box, 0),
              COMPLEX_REGION_RESULT);
    EXPECT_EQ(window_pixel(0, 6), (std::array<int, 3>{7, 0, 10}));
    EXPECT_EQ(window_pixel(89, 79), (std::array<int, 3>{7, 73, 99}));
    const RECT right{90, 10, 100, 20}, top{20, 0, 30, 6}, moved{20, 10, 89, 79}, edge{89, 6, 90, 7};
    EXPECT_TRUE(RectInRegion(region, &right));
    EXPECT_TRUE(RectInRegion(region, &top));
    EXPECT_FALSE(RectInRegion(region, &moved));
    EXPECT_FALSE(RectInRegion(region, &edge));
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 80);
    EXPECT_EQ(ScrollWindowEx(window(), 0, 0, nullptr, nullptr, region, nullptr, 0), NULLREGION);
    EXPECT_FALSE(RectInRegion(region, &right));
    EXPECT_TRUE(DeleteObject(region));
    EXPECT_FALSE(RectInRegion(region, &right));
    EXPECT_EQ(platform::gdi_object_count(), objects);
}

TEST_F(ViewWindow, TheCursorInClientCoordinates)
{
    host(100, 80, nullptr);
    const POINT origin = control_->client_origin();
    platform::set_cursor_pos_source([origin] { return POINT{origin.x + 12, origin.y + 34}; });
    const c_dpoint p = view->cursor_pos();
    platform::set_cursor_pos_source(nullptr);
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 34);
}
