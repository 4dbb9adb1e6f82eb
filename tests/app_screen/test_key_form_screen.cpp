// The key settings window of the program on a real X11 screen, opened through the command
// dispatcher: its title and the texts of its check boxes and buttons are drawn on the screen,
// and a key pressed while it has the keyboard titles it and selects that key's record.  Runs
// under xvfb-run with the X11 platform.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/key_form.h"
#include "app/qv_application.h"
#include "tests/app/app_test_util.h"
#include "tests/app_screen/screen_app.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using qvtest::wait_until;

// Dark pixels of the screen inside the rectangle of the widget's own coordinates.
int dark_pixels(const QWidget* w, const QRect& r)
{
    const QPoint at = w->mapToGlobal(r.topLeft());
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), r.width(), r.height()).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    return dark;
}

} // namespace

TEST(KeyFormScreen, TheWindowDrawsItsTextsAndAKeyTitlesIt)
{
    ASSERT_TRUE(qvtest::start_screen_application()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    qvtest::ProgramDir dir;
    ASSERT_FALSE(dir.system_path.empty());
    qvtest::RecordingParts parts(dir.program());
    paint::c_seam_guard guard;
    paint::install_app_seams();
    int result = -1;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        TQuorvelForm* form = app->ui_mgr()->current();
        ASSERT_NE(form, nullptr);
        wait_until([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }, 20000);

        app->exec_command(36129);
        QKeyForm* keys = app->key_form();
        ASSERT_NE(keys, nullptr);
        wait_until([&] { return keys->windowHandle() && keys->windowHandle()->isExposed(); }, 20000);
        qvtest::settled_screen_over(keys);
        EXPECT_EQ(keys->windowHandle()->title(), QString::fromUtf8("キー設定2 設定するキーを押してください"));
        // Each text right of its box (the boxes' frames are not counted), and inside each button.
        struct area {
            QWidget* widget;
            const char* text;
        };
        const area texts[] = {
            {keys->effective_check, "有効"},    {keys->temp_check, "一時的に変更"},
            {keys->color_page->check, "色"},    {keys->brush_page->check, "ﾌﾞﾗｼ"},
            {keys->layer_page->check, "ﾚｲﾔｰ"},  {keys->tool_page->check, "ﾂｰﾙ"},
        };
        for (const area& a : texts)
            EXPECT_GT(dark_pixels(a.widget, QRect(20, 0, 24, a.widget->height())), 10) << a.text;
        for (QKeyWidget* row : {static_cast<QKeyWidget*>(keys->color_page), static_cast<QKeyWidget*>(keys->tool_page)})
            EXPECT_GT(dark_pixels(row->button, QRect(6, 5, 28, 15)), 10) << "更新";

        keys->activateWindow();
        wait_until([&] { return keys->isActiveWindow(); }, 20000);
        QTest::keyClick(keys->windowHandle(), Qt::Key_Q);
        wait_until([&] { return keys->windowTitle() == QString("Q"); }, 20000);
        EXPECT_EQ(keys->windowTitle(), QString("Q"));
        EXPECT_EQ(keys->record, app->key_cmd(0, 'Q'));

        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
}
