// The program on a real X11 screen, started through its own start-up code: a picture named on
// the command line shows in window 0 exactly as its canvas view rendered it, a second one adds
// a tab, tabs switch and close, and closing window 0 ends the event loop with 0 after the
// window settings are written.  Runs under xvfb-run with the X11 platform.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/qv_application.h"
#include "foundation/dib.h"
#include "tests/app/app_test_util.h"
#include "tests/app_screen/screen_app.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/widgets/controls/control_panels.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using qvtest::wait_until;

// The canvas view of the form's current page once it has rendered everything and shows.
paint::CanvasView* shown_canvas(TQuorvelForm* form)
{
    TQVTab* page = form->pages()->current_page;
    paint::CanvasView* canvas = page ? get_view_canvas_view(page->view) : nullptr;
    if (!canvas || !page->content->isVisible() || !canvas->is_up_to_date() || !canvas->back_buffer2)
        return nullptr;
    return canvas;
}

// Pixels of the screen over the canvas host that differ from the view's second back buffer.
int screen_differences(TQuorvelForm* form, paint::CanvasView* canvas, int* grey)
{
    QWidget* host = form->pages()->current_page->content;
    const QPoint at = host->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), host->width(), host->height()).toImage();
    const paint::c_dib24* buffer = canvas->back_buffer2;
    EXPECT_EQ(shot.width(), canvas->width);
    EXPECT_EQ(buffer->width, canvas->width);
    int different = 0;
    *grey = 0;
    for (int y = 0; y < std::min(shot.height(), buffer->height); ++y)
        for (int x = 0; x < std::min(shot.width(), buffer->width); ++x) {
            const unsigned char* p = buffer->pixel(x, y);
            const QRgb mine = qRgb(p[2], p[1], p[0]) & 0xFFFFFF;
            const QRgb screen = shot.pixel(x, y) & 0xFFFFFF;
            different += screen != mine;
            *grey += screen == 0xBBBBBB;
        }
    return different;
}

std::string copy_of(const char* corpus, const qvtest::ProgramDir& dir, const char* name)
{
    const std::string path = dir.file(name);
    QFile::remove(QString::fromStdString(path));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(corpus), QString::fromStdString(path)));
    return path;
}

} // namespace

TEST(ProgramScreen, APictureShowsInATabAndTheWindowClosesCleanly)
{
    ASSERT_TRUE(qvtest::start_screen_application()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    qvtest::ProgramDir dir;
    ASSERT_FALSE(dir.system_path.empty());
    const std::string first = copy_of(QV_GRAY ? "../shared/testdata/psd/gray8/pt_gray0.psd"
                                              : "../shared/testdata/psd/rgb8/basic/pt_hidden-layer.psd",
                                      dir, "first.psd");
    const std::string second = copy_of("../shared/testdata/psd/generated/gen_ja-names_rgb8.psd", dir, "second.psd");
    qvtest::RecordingParts parts(dir.program());
    paint::c_seam_guard guard;
    paint::install_app_seams();
    register_control_panels();
    int result = -1;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        const char name[] = "test";
        std::vector<char> a0(name, name + 5), a1(first.begin(), first.end()), a2(second.begin(), second.end());
        a1.push_back(0);
        a2.push_back(0);
        char* args[] = {a0.data(), a1.data(), nullptr};
        app->open_files(command_line_files(2, args));

        TQuorvelForm* form = app->ui_mgr()->current();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->number(), 0);
        wait_until([&] { return form->windowHandle() && form->windowHandle()->isExposed() && shown_canvas(form); }, 20000);
        paint::CanvasView* canvas = shown_canvas(form);
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(form->pages()->pages.size(), 1u);
        EXPECT_EQ(form->pages()->pages[0]->title.rfind("first.psd w=", 0), 0u) << form->pages()->pages[0]->title;
        qvtest::settled_screen_over(form->pages()->current_page->content);
        // An unrotated view at zoom 1 draws straight into the window; bring the back buffers
        // level with it before comparing.
        canvas->fill_back_buffers();
        int grey = 0;
        EXPECT_EQ(screen_differences(form, canvas, &grey), 0);
        EXPECT_LT(grey, canvas->width * canvas->height / 2);

        // A second picture through the command-line path: a second tab, current.
        char* more[] = {a0.data(), a2.data(), nullptr};
        app->open_files(command_line_files(2, more));
        ASSERT_EQ(form->pages()->pages.size(), 2u);
        TQVTab* tab1 = form->pages()->pages[0];
        TQVTab* tab2 = form->pages()->pages[1];
        EXPECT_EQ(app->get_active_view(), tab2->view);
        wait_until([&] { return shown_canvas(form) == get_view_canvas_view(tab2->view); }, 20000);
        EXPECT_TRUE(tab2->content->isVisible());
        EXPECT_FALSE(tab1->content->isVisible());

        // Back to the first tab by a click; then its page closes from its button.
        form->pages()->set_current_page(tab1, false);
        EXPECT_EQ(app->get_active_view(), tab1->view);
        wait_until([&] { return shown_canvas(form) == get_view_canvas_view(tab1->view); }, 20000);
        app_post_message(new c_am_close_tab(tab1));
        wait_until([&] { return form->pages()->pages.size() == 1; }, 20000);
        ASSERT_EQ(form->pages()->pages.size(), 1u);
        EXPECT_EQ(form->pages()->current_page, tab2);
        EXPECT_EQ(app->get_active_view(), tab2->view);

        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
    QFile ini(QString::fromStdString(dir.file("qqv2.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[Quorvel0]"));
}
