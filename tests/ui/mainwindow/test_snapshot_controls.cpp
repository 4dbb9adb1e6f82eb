/*
 * Checks the text that snapshot_control_lines() gives for a window: one line per widget or entry,
 * with its kind as the first word. A test builds a window, shows it, takes the text, picks the
 * lines of one kind with lines_of() and compares them whole. The expected coordinates come from
 * the live widgets through rect_in(), so the tests hold the line format and the choice of widgets
 * fixed while the style may place things where it likes. Widgets must therefore be shown and laid
 * out before either side is read.
 */
#include "tests/support/dialog_support.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/snapshot_controls.h"
#include "ui/widgets/base/buttons.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/dialogs/dialog.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/controls/spline_ctrl.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The kind is compared together with the space after it, so "menu" does not pick up "menuitem"
// lines, nor "dialog" the "dialog_field" ones. A line shorter than that simply compares unequal.
// The order of the text is kept, and the tests rely on it.
std::vector<std::string> lines_of(const std::string& text, const std::string& kind)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, kind.size() + 1, kind + " ") == 0)
            lines.push_back(line);
    return lines;
}

std::string rect_in(const QWidget& window, const QWidget* widget, const QRect& r)
{
    // Goes through global coordinates because the widget may sit in a popup or dialog, a top-level
    // window of its own. With the window's origin at global (100, 50) and the widget's corner at
    // (110, 75), the line gets "10 25"; width and height are taken over unchanged.
    const QPoint at = window.mapFromGlobal(widget->mapToGlobal(r.topLeft()));
    return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

CSlider* slider_in(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    auto* slider = new CSlider;
    // The parent owns the slider from here. Both are set up before the window is shown, so the
    // slider appears along with it unless hidden explicitly.
    slider->setParent(parent);
    slider->setObjectName(name);
    slider->caption_text = QString::fromUtf8(caption);
    slider->setGeometry(place);
    return slider;
}

// A dock of the name in the area, holding a panel of the width and 100 pixels high.
QWidget* dock_panel(QMainWindow& window, const char* name, int width, Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(name);
    dock->setObjectName(name);
    auto* panel = new QWidget;
    // The fixed height decides the clipping cases: a child at y 90 that is 20 high ends at 110, 10
    // pixels below the panel.
    panel->setFixedSize(width, 100);
    dock->setWidget(panel);
    window.addDockWidget(area, dock);
    return panel;
}

} // namespace

TEST(SnapshotControls, ListsTheSlidersShownWholeTheMenuTitlesAndTheOpenMenusEntries)
{
    // Qt needs its application object before the first widget is made, so this precedes the
    // window.
    qvtest::widget_app();
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&Open");
    // The separator is an action too and takes index 1, which is why the last entry is entries[2]
    // below.
    file->addSeparator();
    // A doubled ampersand stands for a literal one, so the line must read "Save & quit", while the
    // single one in "&Open" disappears.
    file->addAction("Save && quit");
    // Only the ampersand is dropped from a title; the brackets and the letter stay, giving "(W)".
    window.menuBar()->addMenu(QString::fromUtf8("ウィンドウ(&W)"));
    QWidget* panel = dock_panel(window, "brush_panel", 120, Qt::LeftDockWidgetArea);
    window.setCentralWidget(new QWidget);
    CSlider* size = slider_in(panel, "brush_param_1", "ｻｲｽﾞ", QRect(3, 3, 100, 20));
    // The line gives the value first and then the limits, "21.25 0.5 400". All three are exact in
    // binary, so the text has no rounding digits.
    size->minimum = 0.5;
    size->maximum = 400;
    size->set_value(21.25);
    // Half of it below the panel's bottom, and one hidden: neither is listed.
    slider_in(panel, "brush_param_2", "濃度", QRect(3, 90, 100, 20));
    // Qt keeps an explicitly hidden child hidden when its parent is shown. At y 27 to 47 this one
    // fits inside the panel, so being hidden is all that keeps it off the list.
    slider_in(panel, "brush_param_3", "間隔", QRect(3, 27, 100, 20))->hide();
    window.resize(500, 400);
    window.show();
    qvtest::settle_events();

    std::string text = snapshot_control_lines(&window);
    EXPECT_EQ(lines_of(text, "slider"),
              std::vector<std::string>{"slider brush_panel brush_param_1 " + rect_in(window, size, size->rect()) +
                                       " 21.25 0.5 400 ｻｲｽﾞ"});
    QMenuBar* bar = window.menuBar();
    const QList<QAction*> titles = bar->actions();
    EXPECT_EQ(lines_of(text, "menu"),
              (std::vector<std::string>{"menu " + rect_in(window, bar, bar->actionGeometry(titles[0])) + " File",
                                        "menu " + rect_in(window, bar, bar->actionGeometry(titles[1])) +
                                            " ウィンドウ(W)"}));
    // The menu and its entries exist already, but a closed menu contributes only its title.
    EXPECT_TRUE(lines_of(text, "menuitem").empty());

    // An open menu lists its entries, separators left out, in window coordinates.
    file->popup(window.mapToGlobal(QPoint(40, 60)));
    // popup() returns at once, unlike exec(), so the events have to run before the menu's geometry
    // is read.
    qvtest::settle_events();
    ASSERT_TRUE(file->isVisible());
    text = snapshot_control_lines(&window);
    const QList<QAction*> entries = file->actions();
    EXPECT_EQ(lines_of(text, "menuitem"),
              (std::vector<std::string>{"menuitem " + rect_in(window, file, file->actionGeometry(entries[0])) + " Open",
                                        "menuitem " + rect_in(window, file, file->actionGeometry(entries[2])) +
                                            " Save & quit"}));
    file->close();
    qvtest::settle_events();
    EXPECT_TRUE(lines_of(snapshot_control_lines(&window), "menuitem").empty());
}

TEST(SnapshotControls, ListsTheDocksListsCheckBoxesButtonsAndCurvesShownWhole)
{
    qvtest::widget_app();
    QMainWindow window;
    QWidget* panel = dock_panel(window, "layer_panel", 160, Qt::RightDockWidgetArea);
    auto* central = new QWidget;
    window.setCentralWidget(central);
    auto* combo = new QComboBox(panel);
    combo->addItems({QString::fromUtf8("通常"), QString::fromUtf8("乗算")});
    combo->setCurrentIndex(1);
    combo->setGeometry(3, 3, 100, 20);
    auto* check = new QCheckBox(QString::fromUtf8("ｸﾞﾙｰﾌﾟ化"), panel);
    check->setChecked(true);
    check->setGeometry(3, 27, 100, 20);
    auto* button = new CCmdButton(34051);
    button->setParent(panel);
    button->move(120, 80);
    // A disabled button is still listed; the 0 that ends its line, after the number given to the
    // constructor, is this state.
    button->setEnabled(false);
    auto* popup = new QPopupButton;
    popup->setParent(panel);
    popup->move(130, 3);
    // A curve editor, with its current curve's points.
    auto* curve = new CSplineCtrl;
    curve->setParent(dock_panel(window, "brush_prs_curve_panel", 200, Qt::LeftDockWidgetArea));
    curve->setObjectName("brush_curve_201");
    // The expected line repeats this string after the object name and one further 0.
    curve->set_curve_string("0 0 4096 2048");
    curve->setEnabled(false);
    // Clipped by the panel's bottom, and outside any dock: neither is listed.
    (new QCheckBox("low", panel))->setGeometry(3, 90, 100, 20);
    (new QCheckBox("central", central))->setGeometry(3, 3, 100, 20);
    window.resize(500, 400);
    window.show();
    qvtest::settle_events();

    const std::string text = snapshot_control_lines(&window);
    EXPECT_EQ(lines_of(text, "dock_combo"),
              std::vector<std::string>{"dock_combo layer_panel " + rect_in(window, combo, combo->rect()) + " 1 乗算"});
    EXPECT_EQ(lines_of(text, "dock_check"),
              std::vector<std::string>{"dock_check layer_panel " + rect_in(window, check, check->rect()) +
                                       " 1 ｸﾞﾙｰﾌﾟ化"});
    EXPECT_EQ(lines_of(text, "dock_button"),
              std::vector<std::string>{"dock_button layer_panel " + rect_in(window, button, button->rect()) +
                                       " 34051 0"});
    EXPECT_EQ(lines_of(text, "dock_popup"),
              std::vector<std::string>{"dock_popup layer_panel " + rect_in(window, popup, popup->rect())});
    EXPECT_EQ(lines_of(text, "dock_curve"),
              std::vector<std::string>{"dock_curve brush_prs_curve_panel " + rect_in(window, curve, curve->rect()) +
                                       " brush_curve_201 0 0 0 4096 2048"});
    EXPECT_TRUE(lines_of(text, "comboitem").empty());

    // The open list of the combo box gives its items' shown places.
    combo->showPopup();
    qvtest::settle_events();
    ASSERT_TRUE(combo->view()->isVisible());
    QWidget* rows = combo->view()->viewport();
    // visualRect() is relative to the list's viewport, so the viewport is the widget handed to
    // rect_in(). The intersection cuts a partly scrolled row to what shows: a row from 30 to 50 in
    // a viewport 40 high counts as 10 high.
    auto item = [&](int row) {
        return rect_in(window, rows, combo->view()->visualRect(combo->model()->index(row, 0)).intersected(rows->rect()));
    };
    EXPECT_EQ(lines_of(snapshot_control_lines(&window), "comboitem"),
              (std::vector<std::string>{"comboitem " + item(0) + " 通常", "comboitem " + item(1) + " 乗算"}));
    combo->hidePopup();
    qvtest::settle_events();
    EXPECT_TRUE(lines_of(snapshot_control_lines(&window), "comboitem").empty());
}

TEST(SnapshotControls, ListsTheTabsOfADockShownWhole)
{
    qvtest::widget_app();
    QMainWindow window;
    QWidget* panel = dock_panel(window, "html1_panel", 300, Qt::LeftDockWidgetArea);
    window.setCentralWidget(new QWidget);
    auto* tabs = new QTabWidget(panel);
    tabs->addTab(new QWidget, "Page one");
    tabs->addTab(new QWidget, "P&age two");
    // Each tab line carries its index and then 1 for the current tab, hence "0 0 Page one" and "1
    // 1 Page two".
    tabs->setCurrentIndex(1);
    // Exactly the size of the panel, so the tabs count as shown whole.
    tabs->setGeometry(0, 0, 300, 100);
    // Tabs outside the docks are not listed.
    (new QTabWidget(window.centralWidget()))->addTab(new QWidget, "central");
    window.resize(600, 400);
    window.show();
    qvtest::settle_events();

    // The tab widget makes its bar itself, and tabRect() is relative to that bar, not to the tab
    // widget.
    QTabBar* bar = tabs->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(lines_of(snapshot_control_lines(&window), "dock_tab"),
              (std::vector<std::string>{"dock_tab html1_panel " + rect_in(window, bar, bar->tabRect(0)) + " 0 0 Page one",
                                        "dock_tab html1_panel " + rect_in(window, bar, bar->tabRect(1)) + " 1 1 Page two"}));
}

TEST(SnapshotControls, ListsTheOpenDialogsWidgets)
{
    qvtest::widget_app();
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(500, 400);
    window.show();
    qvtest::settle_events();
    QVDialog dialog;
    dialog.add_ok_cancel();
    auto* field = new CNumEdit(800);
    dialog.add_labeled(QString::fromUtf8("幅:"), field);
    auto* check = new QCheckBox("&use");
    check->setChecked(true);
    dialog.add_widget(check);
    dialog.resize(300, 120);
    // The dialog exists with all its widgets but is not open yet, so it gives no line.
    EXPECT_TRUE(lines_of(snapshot_control_lines(&window), "dialog").empty());
    std::string text;
    // Registered before run(), which blocks until the dialog ends. The snapshot must be taken
    // inside the callback while the dialog is open, and reject() then lets run() return.
    qvtest::when_modal([&](QDialog* d) {
        text = snapshot_control_lines(&window);
        d->reject();
    });
    dialog.run();
    // The dialog is closed by now but still alive on the stack, so its rectangles can still be
    // mapped for the comparison.
    EXPECT_EQ(lines_of(text, "dialog"), std::vector<std::string>{"dialog " + rect_in(window, &dialog, dialog.rect())});
    EXPECT_EQ(lines_of(text, "dialog_field"),
              std::vector<std::string>{"dialog_field " + rect_in(window, field, field->rect()) + " 800"});
    EXPECT_EQ(lines_of(text, "dialog_check"),
              std::vector<std::string>{"dialog_check " + rect_in(window, check, check->rect()) + " 1 use"});
    EXPECT_EQ(lines_of(text, "dialog_label").size(), 1u);
    const std::vector<std::string> buttons = lines_of(text, "dialog_button");
    // Stops the test before buttons[0] is read from a list that may be empty.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], "dialog_button " + rect_in(window, dialog.ok_button, dialog.ok_button->rect()) + " Ok");
}

TEST(SnapshotControls, NamesTheCheckedToolButtonShown)
{
    qvtest::widget_app();
    QWidget window;
    auto button = [&window](const char* name, bool checked, bool shown) {
        auto* b = new QPushButton(&window);
        b->setObjectName(name);
        // Qt ignores setChecked() on a button that is not checkable, so this comes first.
        b->setCheckable(true);
        b->setChecked(checked);
        b->setVisible(shown);
    };
    // Only tool_3 meets all three conditions: tool_2 is not checked, tool_8 is hidden, and "other"
    // lacks the tool name.
    button("tool_2", false, true);
    button("tool_3", true, true);
    button("tool_8", true, false);
    button("other", true, true);
    window.show();
    EXPECT_EQ(lines_of(snapshot_control_lines(&window), "tool_checked"), std::vector<std::string>{"tool_checked tool_3"});
}
