// The page container of a main window with the application: pages made by opening pictures,
// the current page and active view through closes and clicks, the tab texts, the deferred
// close from the tab's button, and the widgets of closed pages going away.
#include "app/app_object.h"
#include "document/picture.h"
#include "platform/memory_status.h"
#include "tests/app/app_test_util.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/widgets/base/win_host.h"
#include "view/c_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Pages : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        app.reset(new paint::c_paint_app(parts));
    }
    void TearDown() override
    {
        app.reset();
        platform::set_meminfo_source({});
    }
    void pass()
    {
        bool done = true;
        app->on_idle(&done);
    }
    paint::Pic* open(int w = 64, int h = 48, const char* name = "")
    {
        return dynamic_cast<paint::Pic*>(app->new_picture(w, h, 72, name));
    }
    TQuorvelForm* form() { return app->ui_mgr()->current(); }
    TQVPages* pages() { return form()->pages(); }

    qvtest::AppTestSeams seams;
    qvtest::ProgramDir dir{false};
    qvtest::RecordingParts parts{dir.program()};
    std::unique_ptr<paint::c_paint_app> app;
};

TEST_F(Pages, ClosingThePageShowsItsNeighbourAndActivatesItsView)
{
    open();
    open();
    open();
    ASSERT_EQ(app->ui_mgr()->forms().size(), 1u);
    ASSERT_EQ(pages()->pages.size(), 3u);
    TQVTab* left = pages()->pages[0];
    TQVTab* middle = pages()->pages[1];
    TQVTab* right = pages()->pages[2];
    // Opening makes the newest page current and its view active.
    EXPECT_EQ(pages()->current_page, right);
    EXPECT_EQ(app->get_active_view(), right->view);

    pages()->set_current_page(middle, false);
    EXPECT_EQ(app->get_active_view(), middle->view);
    app->ui_mgr()->close_view(middle->view);
    EXPECT_EQ(pages()->current_page, right);
    EXPECT_EQ(pages()->current_view, right->view);
    EXPECT_EQ(app->get_active_view(), right->view);

    // The last page: its left neighbour.
    app->ui_mgr()->close_view(right->view);
    EXPECT_EQ(pages()->current_page, left);
    EXPECT_EQ(app->get_active_view(), left->view);

    // The only page: nothing current, no active view, an empty strip.
    app->ui_mgr()->close_view(left->view);
    EXPECT_EQ(pages()->current_page, nullptr);
    EXPECT_EQ(pages()->current_view, nullptr);
    EXPECT_EQ(app->get_active_view(), nullptr);
    EXPECT_TRUE(pages()->tabs->findChildren<TQVTab*>().isEmpty());
    pass();
    EXPECT_TRUE(app->views().empty());
    EXPECT_TRUE(app->pictures().empty());
}

TEST_F(Pages, TabTextsNameTheFileSizeResolutionChangesAndMemoryLoad)
{
    paint::Pic* a = open(100, 50, "");
    a->folder = "\\pics\\";
    a->file_name = "a.psd";
    paint::Pic* untitled = open(640, 480);
    untitled->untitled_number = 2;
    untitled->xres_fix = 350 * 65536;
    auto load = [](int percent) {
        return [percent] {
            return "MemTotal: 1000 kB\nMemAvailable: " + std::to_string(10 * (100 - percent)) + " kB\n";
        };
    };
    platform::set_meminfo_source(load(75));
    pass();
    ASSERT_EQ(pages()->pages.size(), 2u);
    TQVTab* tab_a = pages()->pages[0];
    EXPECT_EQ(tab_a->title, "a.psd w=100 h=50 72dpi");
    EXPECT_EQ(pages()->pages[1]->title, "(名前はまだない。 2) w=640 h=480 350dpi");
    EXPECT_EQ(document_title(a, true), "/pics/a.psd w=100 h=50 72dpi");
    EXPECT_EQ(document_title(nullptr, false), "");

    // A change: the modified mark at the next pass.
    a->new_layer(1);
    pass();
    EXPECT_EQ(tab_a->title, "a.psd w=100 h=50 72dpi *");

    platform::set_meminfo_source(load(80));
    pass();
    EXPECT_EQ(tab_a->title, "a.psd w=100 h=50 72dpi * memory_load 80");
    EXPECT_EQ(pages()->pages[1]->title, "(名前はまだない。 2) w=640 h=480 350dpi memory_load 80");

    // The strip gives each tab its text's width, 16 more and the close button with its gap.
    const int text = QFontMetrics(pages()->font()).horizontalAdvance(QString::fromLocal8Bit(tab_a->title.c_str()));
    EXPECT_EQ(tab_a->width(), text + 16 + 10 + 2);
    EXPECT_EQ(pages()->pages[1]->x(), tab_a->width());
}

TEST_F(Pages, AClickedTabActivatesAtOnceANewPageShowsAtTheNextPass)
{
    open();
    TQVTab* first = pages()->pages[0];
    pass();
    ASSERT_TRUE(first->content);
    EXPECT_TRUE(first->content->isVisibleTo(pages()));
    open();
    TQVTab* second = pages()->pages[1];
    // The new page is current, its host still hidden until the pass.
    EXPECT_EQ(pages()->current_page, second);
    EXPECT_FALSE(second->content->isVisibleTo(pages()));
    pass();
    EXPECT_TRUE(second->content->isVisibleTo(pages()));
    EXPECT_FALSE(first->content->isVisibleTo(pages()));
    // Its host covers the page under the strip.
    EXPECT_EQ(second->content->geometry(), QRect(0, 18, pages()->width(), pages()->height() - 18));

    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(pages()->current_page, first);
    EXPECT_EQ(app->get_active_view(), first->view);
    EXPECT_TRUE(first->content->isVisibleTo(pages()));
}

TEST_F(Pages, TheCloseButtonClosesAtTheNextPassOnlyWhenReleasedOverIt)
{
    open();
    open();
    form()->show();
    TQVTab* tab = pages()->pages[0];
    QWidget* button = tab->close_button;
    ASSERT_EQ(button->geometry(), QRect(tab->width() - 12, 3, 10, 10));
    // Pressed, dragged off and released outside: nothing.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    pass();
    EXPECT_EQ(pages()->pages.size(), 2u);

    // Released over it: the page goes at the next pass, not in the click.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(pages()->pages.size(), 2u);
    pass();
    ASSERT_EQ(pages()->pages.size(), 1u);
    EXPECT_NE(pages()->pages[0], tab);
}

TEST_F(Pages, OpeningAndClosingAHundredDocumentsLeavesNoWidgetsBehind)
{
    open();
    pass();
    // The count with one window and its first page, after everything settled.
    const int start = QApplication::allWidgets().size();
    for (int i = 0; i < 100; ++i) {
        open();
        pass();
        app->ui_mgr()->close_view(app->get_active_view());
        pass();
        pass();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), start);
    EXPECT_EQ(app->views().size(), 1u);
}

TEST_F(Pages, SpecialPagesAreFoundAndRemovedWithTheirWidget)
{
    open();
    paint::c_view* view = pages()->current_view;
    QPointer<QWidget> widget = new QWidget;
    TQVTab* special = pages()->add_special_page("start", widget, 36224);
    EXPECT_EQ(pages()->find_special_page(36224), 1);
    EXPECT_EQ(pages()->find_special_page(36225), -1);
    EXPECT_TRUE(current_form_has_special_page(36224));
    EXPECT_EQ(pages()->document_page_count(), 1);
    // The special page is current; the document view stays the container's view.
    EXPECT_EQ(pages()->current_page, special);
    EXPECT_EQ(pages()->current_view, view);
    // Its close message removes it; the widget goes at the end of the pass.
    app_post_message(new c_am_close_tab(special));
    pass();
    EXPECT_EQ(pages()->find_special_page(36224), -1);
    EXPECT_TRUE(widget.isNull());
}

} // namespace

namespace {

TEST_F(Pages, EveryNewWindowIsAnnouncedToThePlugins)
{
    std::vector<int> heard;
    seams.on_form_create = [&] { heard.push_back(static_cast<int>(app->ui_mgr()->forms().size())); };
    app->ui_mgr()->create_form(-1);
    app->ui_mgr()->create_form(-1);
    seams.on_form_create = nullptr;
    // Once a window, after the window joined the open windows.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

} // namespace
