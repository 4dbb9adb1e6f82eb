// A picture view's rendering as it reaches a real X11 screen: a view hosted in a top-level
// widget renders a rotated picture and then scrolls it, then the same unrotated at zoom 1; the
// screen must show exactly the control's backing image.  Runs under xvfb-run with the X11 platform.
#include "tests/support/app_pools.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"

#include "document/picture.h"
#include "platform/window.h"
#include "raster/layer.h"
#include "view/pic_view.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qvtest::wait_until;

} // namespace

TEST(ViewScreen, TheRenderedViewReachesTheScreen)
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    qvtest::AppFixture pools;
    sgui_init(nullptr);
    {
        paint::Pic pic(&pools.tiles, 300, 260);
        paint::Layer* layer = pic.layers->insert_new_layer(0);
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                layer->image->raster->ensure_tile(tx, ty);
                fill_tile(layer->raster_tile(tx, ty), 40 * tx, 200 - 30 * ty, (tx * ty * 50) & 255, 255);
                layer->set_tile_dirty(tx, ty, true);
            }
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.invalidate_layer(layer);
        pic.update_tiles(3);

        QWidget top;
        top.setWindowFlags(Qt::FramelessWindowHint);
        top.setGeometry(30, 30, 240, 200);
        top.show();
        wait_until([&] { return top.windowHandle() && top.windowHandle()->isExposed(); }, 20000);
        ASSERT_TRUE(top.windowHandle()->isExposed());

        sgui::TWinControl2 control;
        control.set_bounds(10, 10, 200, 160);
        control.create_handle_under(platform::window_of_widget(&top));
        paint::PicView view(&control, control.get_canvas(), &pic);
        view.resize(200, 160);
        // Rotated and scrolled (through the back buffers), then unrotated at zoom 1 (straight
        // copies into the window's pixels).
        const struct {
            double zoom, angle;
            bool rotated;
        } rows[] = {{0.8, 0.6, true}, {1, 0, false}};
        for (const auto& r : rows) {
            view.set_view(150, 130, r.zoom, r.angle);
            view.update_changed_tiles();
            view.scroll_by(17, -9);

            const QImage backing = *platform::window_backing_image(control.window_handle);
            const QPoint at = platform::window_widget(control.window_handle)->mapTo(&top, QPoint(0, 0));
            const QImage shot = qvtest::settled(
                [&] { return top.screen()->grabWindow(top.winId()).toImage().convertToFormat(QImage::Format_RGB32); });
            ASSERT_GE(shot.width(), at.x() + backing.width());
            ASSERT_GE(shot.height(), at.y() + backing.height());
            int different = 0, grey = 0;
            for (int y = 0; y < backing.height(); ++y)
                for (int x = 0; x < backing.width(); ++x) {
                    const QRgb screen = shot.pixel(at.x() + x, at.y() + y) & 0xFFFFFF;
                    different += screen != (backing.pixel(x, y) & 0xFFFFFF);
                    grey += screen == 0x757575;
                }
            EXPECT_EQ(different, 0) << r.zoom;
            // The rotated picture leaves frame grey in the corners, and shows the picture
            // elsewhere; the unrotated one covers the window.
            if (r.rotated) {
                EXPECT_GT(grey, 100);
                EXPECT_LT(grey, 200 * 160 / 2);
            } else {
                EXPECT_EQ(grey, 0);
            }
        }
        DestroyWindow(control.window_handle);
    }
    sgui_shutdown();
}
