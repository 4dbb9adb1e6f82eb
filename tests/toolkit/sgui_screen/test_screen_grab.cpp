// The toolkit's drawing as it reaches a real X11 screen: a control hosted in a top-level widget
// paints, then draws a band from a timer (outside WM_PAINT, as the views do); the screen must
// show exactly the control's backing image.  Runs under xvfb-run with the X11 platform.
#include "tests/toolkit/sgui/toolkit_test.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

using qvtest::wait_until;

// Paints edges, pattern rows, a filled rectangle and text, and leaves behind what the test needs:
// a count that proves painting happened and the measured box of the text.
struct drawn_panel : sgui::TWinControl2 {
    RECT text_box{0, 0, 0, 0};
    int paints = 0;
    void paint() override
    {
        TCanvas& c = *canvas;
        c.draw_sunken_edge(0, 0, width(), height());
        c.draw_pattern_row(4, 4, "1121", false);
        c.draw_pattern_row_dark(4, 5, "2 12");
        c.brush().set_color(0x3366CC);
        c.fill_rect(RECT{20, 4, 60, 30});
        c.text_out(4, 34, "テスト");
        text_box = RECT{4, 34, 4 + c.text_width("テスト"), 34 + c.text_height("テスト")};
        ++paints;
    }
};

} // namespace

TEST(SguiScreen, DrawingInsideAndOutsidePaintReachesTheScreen)
{
    // The platform name is empty until an application object exists, so this creates one on the
    // first use; the assertion then rejects any platform other than X11.
    if (QGuiApplication::platformName() != "xcb")
        qvtest::gui_app();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    sgui_init(nullptr);
    {
        QWidget top;
        top.setWindowFlags(Qt::FramelessWindowHint);
        top.setGeometry(40, 40, 170, 100);
        top.show();
        wait_until([&] { return top.windowHandle() && top.windowHandle()->isExposed(); }, 20000);
        ASSERT_TRUE(top.windowHandle()->isExposed());

        drawn_panel p;
        p.set_bounds(10, 10, 140, 70);
        p.create_handle_under(platform::window_of_widget(&top));
        wait_until([&] { return p.paints > 0; }, 20000);
        ASSERT_GT(p.paints, 0);

        bool band_drawn = false;
        // The timer fires from the event loop that the wait below runs, so this drawing happens
        // after paint() has returned. The lambda captures locals by reference, which is why the
        // test must wait for it before leaving the block.
        QTimer::singleShot(30, [&] {
            c_canvas borrowed(p.get_canvas());
            TCanvas& c = *p.get_canvas();
            // Inverting twice restores a pixel, so each corner must be touched once. A line leaves
            // out its end point: the first starts on (70, 10) and the last stops just short of it,
            // leaving that corner black. The band begins at x = 70, clear of the rectangle that
            // ends at 60.
            c.pen().set_mode(PEN_MODE_INVERT);
            c.move_to(70, 10);
            c.line_to(130, 10);
            c.line_to(130, 50);
            c.line_to(70, 50);
            c.line_to(70, 10);
            band_drawn = true;
        });
        wait_until([&] { return band_drawn; }, 20000);
        ASSERT_TRUE(band_drawn);

        const QImage backing = *platform::window_backing_image(p.window_handle);
        // The band inverted the white background.
        EXPECT_EQ(backing.pixel(70, 10) & 0xFFFFFF, 0u);
        EXPECT_EQ(backing.pixel(100, 50) & 0xFFFFFF, 0u);
        // The grab starts at the top-level widget's corner, so control coordinates need this
        // offset to find the same pixel in it.
        const QPoint at = platform::window_widget(p.window_handle)->mapTo(&top, QPoint(0, 0));
        const QImage shot = qvtest::settled(
            [&] { return top.screen()->grabWindow(top.winId()).toImage().convertToFormat(QImage::Format_RGB32); });
        // These bounds keep every pixel read in the loop inside the grab.
        ASSERT_GE(shot.width(), at.x() + backing.width());
        ASSERT_GE(shot.height(), at.y() + backing.height());

        int different = 0, dark_text = 0;
        const RECT& t = p.text_box;
        for (int y = 0; y < backing.height(); ++y)
            for (int x = 0; x < backing.width(); ++x) {
                const QRgb screen = shot.pixel(at.x() + x, at.y() + y) & 0xFFFFFF;
                // Text pixels are left out of the exact comparison and only counted when darker
                // than grey level 96; more than 10 of them must turn up. Right and bottom edges
                // are exclusive, as in the rectangle itself.
                if (x >= t.left && x < t.right && y >= t.top && y < t.bottom) {
                    dark_text += qGray(screen) < 96;
                    continue;
                }
                // The mask drops the alpha byte, so only the colour is compared.
                if (screen != (backing.pixel(x, y) & 0xFFFFFF))
                    ++different;
            }
        EXPECT_EQ(different, 0);
        EXPECT_GT(dark_text, 10);
        DestroyWindow(p.window_handle);
    }
    sgui_shutdown();
}
