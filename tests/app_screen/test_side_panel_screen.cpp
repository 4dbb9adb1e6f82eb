// A side panel of window 0's page container and the tab widget on a real X11 screen, with the
// program started through its own start-up code.  No menu makes either, so the test does: panel
// 0 at the left shows its default groups with the colour wheel and the brush sliders; a click
// on the "ブラシ" header folds that group; the layout keys saved and loaded into a new window
// show the same panel; the panel's button hides it and the page widens.  A tab widget of three
// pages draws its tabs and frame as Qt's own does.  The grabs stay under "artifacts" beside the
// test program.  Runs under xvfb-run with the X11 platform.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/qv_application.h"
#include "foundation/config_file.h"
#include "foundation/edition.h"
#include "tests/app/app_test_util.h"
#include "tests/app_screen/screen_app.h"
#include "tests/support/drawn_text.h"
#include "tests/support/event_wait.h"
#include "tests/support/screen_wait.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/side_panels.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/widgets/base/tab_widget.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/hsv_ctrl.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

namespace {

using qvtest::wait_until;

// The screen over the widget once it holds still; kept as an artifact.
QImage grab(QWidget* w, const char* artifact)
{
    const QImage image = qvtest::settled_screen_over(w);
    const QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(folder);
    image.save(folder + "/" + artifact + (QV_GRAY ? "_gray.png" : "_color.png"));
    return image;
}

// The rectangle of a widget in another's coordinates.
QRect rect_in(QWidget* w, QWidget* in)
{
    return QRect(w->mapTo(in, QPoint(0, 0)), w->size());
}

// Distinct hues (in steps of 30 degrees) among the saturated pixels of the area.
int hues(const QImage& image, const QRect& r)
{
    std::set<int> seen;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.hsvSaturation() > 120 && c.value() > 80)
                seen.insert(c.hsvHue() / 30);
        }
    return static_cast<int>(seen.size());
}

// Dark pixels of the area and the columns they stand in.
std::pair<int, int> dark(const QImage& image, const QRect& r)
{
    int pixels = 0;
    std::set<int> columns;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 90) {
                ++pixels;
                columns.insert(x);
            }
    return {pixels, static_cast<int>(columns.size())};
}

std::vector<std::string> shown_titles(const TQVPanel* panel)
{
    std::vector<std::string> titles;
    for (const c_ctrl_list* group : panel->groups)
        if (group->visible)
            titles.push_back(group->title);
    return titles;
}

// Each control's place in the panel, for comparing two panels.
std::vector<QRect> control_places(const TQVPanel* panel)
{
    std::vector<QRect> places;
    for (const c_ctrl_list* group : panel->groups)
        for (const c_ctrl_info* info : group->entries)
            places.push_back(info->widget && info->widget->isVisible() ? info->widget->geometry() : QRect());
    return places;
}

template <class W>
void fill_tabs(W& tabs)
{
    for (const char* name : {"カラー", "brush", "レイヤー"})
        tabs.addTab(new QLabel(QString::fromUtf8(name)), QString::fromUtf8(name));
    tabs.setCurrentIndex(1);
    tabs.setGeometry(tabs.x(), 40, 360, 240);
    tabs.show();
}

} // namespace

TEST(SidePanelScreen, APanelShowsFoldsHidesAndComesBackFromItsKeys)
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
        app->new_picture(400, 300, 72, "");
        TQuorvelForm* form = app->ui_mgr()->current();
        ASSERT_NE(form, nullptr);
        form->setGeometry(0, 0, 1400, 950);
        wait_until([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }, 20000);
        TQVPages* pages = form->pages();
        ASSERT_NE(pages->current_page, nullptr);
        wait_until([&] { return pages->current_page->content && pages->current_page->content->isVisible(); }, 20000);
        QWidget* content = pages->current_page->content;
        const int full_width = content->width();

        // Panel 0 at the left with its default groups.
        TQVPanel2* panel = pages->add_side_panel(0, 1, true);
        const std::vector<std::string> titles = {"カラー", "ブラシ", "ブラシ 2", "ブラシ 混色", "ブラシ 筆圧",
                                                 "ブラシ 回転 ジッター", "ブラシ 境界 格子"};
        EXPECT_EQ(shown_titles(panel), titles);
        wait_until([&] { return content->x() == 150; }, 20000);
        EXPECT_EQ(panel->width(), 150);
        EXPECT_EQ(panel->button->size(), QSize(pages->tabs->height(), pages->tabs->height()));
        EXPECT_EQ(content->x(), 150);
        EXPECT_EQ(content->width(), full_width - 150);

        // On the screen: the wheel and the size slider in the panel, left of the page.
        const QImage first = grab(form, "side_panel_shown");
        QWidget* wheel = panel->color.find(3841)->widget;
        QWidget* size = panel->brush.find(2049)->widget;
        ASSERT_NE(wheel, nullptr);
        ASSERT_NE(size, nullptr);
        EXPECT_TRUE(rect_in(panel, form).right() < rect_in(content, form).left());
        EXPECT_GE(hues(first, rect_in(wheel, form)), QV_GRAY ? 0 : 8);
        EXPECT_GT(dark(first, rect_in(wheel, form)).first, 0);
        EXPECT_GT(dark(first, rect_in(size, form)).second, 5);
        // Every title drawn, in fonts that have its characters.
        for (const c_ctrl_list* group : panel->groups) {
            if (!group->visible)
                continue;
            QWidget* header = group->entries.front()->widget;
            ASSERT_NE(header, nullptr) << group->title;
            EXPECT_TRUE(qvtest::draws_every_character(QString::fromStdString(group->title), header->font()));
            const QRect text = rect_in(header, form).adjusted(15, 2, 0, -2);
            const auto [pixels, columns] = dark(first, text);
            EXPECT_GT(columns, 6 * static_cast<int>(QString::fromStdString(group->title).remove(' ').size()) / 2)
                << group->title;
            EXPECT_GT(pixels, 20) << group->title;
        }

        // The "ブラシ" header clicked: only it stays, the groups below move up.
        QWidget* brush_header = panel->brush.entries.front()->widget;
        QWidget* below = panel->brush2.entries.front()->widget;
        const int below_y = below->y();
        QTest::mouseClick(brush_header, Qt::LeftButton, Qt::NoModifier, QPoint(40, 9));
        EXPECT_TRUE(panel->brush.folded);
        EXPECT_FALSE(size->isVisible());
        EXPECT_TRUE(brush_header->isVisible());
        EXPECT_EQ(below->y(), brush_header->geometry().bottom() + 1 + 1 + 2);
        EXPECT_LT(below->y(), below_y);
        const QImage folded = grab(form, "side_panel_folded");
        EXPECT_GT(dark(folded, rect_in(below, form).adjusted(15, 2, 0, -2)).first, 20);
        // Where the size slider stood, the panel's face or another group now.
        EXPECT_TRUE(folded.copy(rect_in(panel, form)) != first.copy(rect_in(panel, form)));

        // The keys, loaded into a new window's panel: the same groups, folding and places.
        paint::c_config_file keys(0);
        pages->save_layout(&keys, form->number());
        TQuorvelForm* second = app->ui_mgr()->create_form(-1);
        ASSERT_NE(second, nullptr);
        second->setGeometry(40, 40, 1400, 950);
        wait_until([&] { return second->windowHandle() && second->windowHandle()->isExposed(); }, 20000);
        TQVPanel2* copy = second->pages()->add_side_panel(0, 1, false);
        second->pages()->load_layout(&keys, form->number());
        wait_until([&] { return copy->isVisible() && copy->brush.folded; }, 20000);
        EXPECT_TRUE(copy->isVisible());
        EXPECT_TRUE(copy->brush.folded);
        EXPECT_EQ(shown_titles(copy), titles);
        copy->resize(panel->size());
        EXPECT_EQ(control_places(copy), control_places(panel));
        const QImage again = grab(second, "side_panel_loaded");
        EXPECT_GT(dark(again, rect_in(copy->brush2.entries.front()->widget, second).adjusted(15, 2, 0, -2)).first, 20);
        // A closed window is deleted at the next idle pass, so it is watched through a guard.
        const QPointer<TQuorvelForm> closed(second);
        second->close();
        form->raise();
        form->activateWindow();
        wait_until([&] { return (!closed || !closed->isVisible()) && form->isActiveWindow(); }, 20000);

        // The panel's button: the panel hides and the page widens.
        QTest::mouseClick(panel->button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(content->x(), 0);
        EXPECT_EQ(content->width(), full_width);
        const QImage hidden = grab(form, "side_panel_hidden");
        EXPECT_EQ(hues(hidden, QRect(rect_in(content, form).topLeft(), QSize(150, 300))), 0);

        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
}

TEST(SidePanelScreen, TheTabWidgetDrawsItsTabsAndFrameAsQtsOwn)
{
    ASSERT_TRUE(qvtest::start_screen_application()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CTabWidget mine;
    QTabWidget qt;
    mine.move(0, 40);
    qt.move(420, 40);
    fill_tabs(mine);
    fill_tabs(qt);
    wait_until([&] { return mine.windowHandle() && mine.windowHandle()->isExposed() && qt.windowHandle() &&
                            qt.windowHandle()->isExposed(); },
               20000);
    const QImage a = grab(&mine, "tab_widget_mine");
    const QImage b = grab(&qt, "tab_widget_qt");
    ASSERT_EQ(a.size(), b.size());
    // The tab area with the frame's top, and the whole frame.
    const QRect tabs(0, 0, a.width(), mine.tabBar()->height() + 4);
    EXPECT_TRUE(a.copy(tabs) == b.copy(tabs));
    EXPECT_TRUE(a == b);
    EXPECT_GT(dark(a, tabs).second, 20);
}
