// A Qt-native view (kind 1) in a page of a main window, with the real application object: the
// page shows the view's own widget, no canvas view is active while it is current, commands that
// need only the picture act on it and show in it, and closing its page or its picture leaves no
// listener and no widget behind.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/document_dialogs.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/config_files.h"
#include "foundation/params.h"
#include "platform/winuser.h"
#include "seams/app/command_ids.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/c_view.h"
#include "view/qv2/q_canvas_view.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace paint;

namespace {

class QtCanvasPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        NSettings::set_folder(QString::fromLocal8Bit(dir.system_path.c_str()));
        platform::set_message_box_handler([](const std::string&, const std::string&, UINT) { return IDNO; });
        prm::first_window_stays = true;
        saved_view_block = command_block(CMD_BLOCK_VIEW);
        install_view_command_block();
        app.reset(new c_paint_app(parts));
        mgr = app->ui_mgr();
    }
    void TearDown() override
    {
        app.reset();
        set_command_block(CMD_BLOCK_VIEW, saved_view_block);
        platform::set_message_box_handler(nullptr);
        NSettings::set_folder(QString());
    }
    void idle_pass()
    {
        bool done = true;
        app->on_idle(&done);
        QCoreApplication::processEvents();
    }
    static void paint_square(Pic* p, int x, int y, int side, int value)
    {
        p->begin_edit(nullptr, 2);
        p->commit_area(x, y, side, side);
        for (int j = y; j < y + side; ++j)
            for (int i = x; i < x + side; ++i) {
                std::uint16_t* px = p->paper->bitmap->pixel(i, j);
                px[PAPER_ALPHA] = 65280;
                px[PAPER_BLUE] = px[PAPER_GREEN] = px[PAPER_RED] = static_cast<std::uint16_t>(value << 8);
            }
        p->end_edit();
    }
    // How many Qt-native views exist.
    static int qt_views()
    {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += dynamic_cast<qv2::QCanvasView*>(w) != nullptr;
        return n;
    }
    // The view's pixel at the picture point (zoom 1, centred on the picture).
    static QRgb shown(qv2::QCanvasView* view, int x, int y)
    {
        const c_dpoint v = view->canvas_to_view(x + 0.5, y + 0.5);
        return view->grab().toImage().pixel(static_cast<int>(v.x), static_cast<int>(v.y));
    }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir;
    qvtest::RecordingParts parts{dir.program()};
    qvtest::installed_blocks blocks;
    c_command_block* saved_view_block = nullptr;
    std::unique_ptr<c_paint_app> app;
    c_ui_mgr* mgr = nullptr;
};

} // namespace

TEST_F(QtCanvasPages, TheTabShowsTheViewAndFollowsCommandsOnThePicture)
{
    auto* p = static_cast<Pic*>(app->new_picture(160, 120, 72, ""));
    ASSERT_TRUE(p);
    c_view* classic = app->get_active_view();
    app->open_view(p, 1);
    c_view* view = app->get_active_view();
    ASSERT_NE(view, classic);
    ASSERT_NE(view->qt_view(), nullptr);
    EXPECT_EQ(view->kind(), 1);
    EXPECT_EQ(view->canvas_view(), nullptr);
    TQuorvelForm* form = mgr->find_form_of_view(view);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->page_of_view(view)->content, view->qt_widget());
    EXPECT_EQ(view->qt_widget()->parentWidget(), form->pages());

    // No canvas view is active: the view commands are off, the picture's commands are on.
    EXPECT_EQ(app->active_canvas_view(), nullptr);
    EXPECT_EQ(app->active_pic(), p);
    EXPECT_FALSE(is_command_enabled(CMD_NEW_QT_TAB));
    EXPECT_FALSE(is_command_enabled(33537));
    idle_pass();

    // An edit made on the picture (as a script makes one) shows at the next paint after the
    // idle pass noticed it; so does its undo by command.
    qv2::QCanvasView* qt = view->qt_view();
    EXPECT_EQ(shown(qt, 40, 40), qRgb(255, 255, 255));
    paint_square(p, 30, 30, 20, 180);
    idle_pass();
    EXPECT_EQ(shown(qt, 40, 40), qRgb(180, 180, 180));
    EXPECT_EQ(shown(qt, 20, 20), qRgb(255, 255, 255));
    ASSERT_TRUE(is_command_enabled(33537));
    exec_command(33537);
    idle_pass();
    EXPECT_EQ(shown(qt, 40, 40), qRgb(255, 255, 255));
}

TEST_F(QtCanvasPages, ClosingTheTabOrThePictureLeavesNoListenerAndNoWidget)
{
    auto* p = static_cast<Pic*>(app->new_picture(64, 48, 72, ""));
    const int listeners = p->listener_count();
    app->open_view(p, 1);
    c_view* view = app->get_active_view();
    QPointer<QWidget> widget = view->qt_widget();
    EXPECT_EQ(p->listener_count(), listeners + 1);
    EXPECT_EQ(qt_views(), 1);
    mgr->close_view(view);
    idle_pass();
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(qt_views(), 0);
    EXPECT_EQ(p->listener_count(), listeners);

    // A picture closed with its Qt-native tab open: every view goes, the widget before the
    // picture.
    app->open_view(p, 1);
    EXPECT_EQ(qt_views(), 1);
    TQuorvelForm* form = mgr->find_form_of_view(app->get_active_view());
    ASSERT_TRUE(form);
    mgr->close_form_pages(form);
    idle_pass();
    EXPECT_EQ(qt_views(), 0);
    EXPECT_TRUE(app->pictures().empty());
}

TEST_F(QtCanvasPages, ANewWindowHoldsTheViewWhenTheApplicationEndsWithIt)
{
    auto* p = static_cast<Pic*>(app->new_picture(64, 48, 72, ""));
    (void)p;
    ASSERT_TRUE(is_command_enabled(CMD_NEW_QT_VIEW));
    exec_command(CMD_NEW_QT_VIEW);
    c_view* view = app->get_active_view();
    ASSERT_TRUE(view && view->qt_view());
    TQuorvelForm* form = mgr->find_form_of_view(view);
    ASSERT_TRUE(form);
    EXPECT_NE(form, mgr->find_form_of_view(app->views().front()));
    // The application ends with the view open: its window, then the view, then the picture.
    app.reset();
    EXPECT_EQ(qt_views(), 0);
}
