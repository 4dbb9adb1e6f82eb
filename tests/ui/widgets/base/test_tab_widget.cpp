// The tab widget on the widget base against Qt's own tab widget, both driven the same way in the
// same test: the parts it is made of, the pages and their tabs through inserts, removals and
// moves, the current-changed signal, the Ctrl+Tab keys, the size hints and the pixels drawn.
#include "tests/ui/widgets/base/widget_test.h"

#include "ui/widgets/base/tab_widget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the hooks with the page count each one saw.
class hooked_tabs : public CTabWidget {
public:
    // The count is read inside the hook, so the entry shows whether the page was already in:
    // "+0/1" is an insert at 0 that sees one page.
    void page_inserted(int index) override { log.push_back("+" + std::to_string(index) + "/" + std::to_string(count())); }
    void page_removed(int index) override { log.push_back("-" + std::to_string(index) + "/" + std::to_string(count())); }
    std::vector<std::string> log;
};

// Pages named by their text, so that both widgets can be compared page by page.
template <class W>
QWidget* add_page(W& w, const QString& name)
{
    // The object name repeats the tab text; page_order() and current_of() identify pages by it,
    // and a mismatch between the two betrays a tab parted from its page.
    auto* page = new QLabel(name);
    page->setObjectName(name);
    w.addTab(page, name);
    return page;
}

// Lists the page names in index order, each followed by a space, with a "!" after a name whose tab
// text differs. A move that shifted the tabs but not the pages would therefore show up as marks.
template <class W>
std::string page_order(W& w)
{
    std::string text;
    for (int i = 0; i < w.count(); ++i)
        text += w.widget(i)->objectName().toStdString() + (w.tabText(i) == w.widget(i)->objectName() ? "" : "!") + " ";
    return text;
}

// Gives "index:name", with "-" for the name when there is no current page, so an empty widget
// reads "-1:-".
template <class W>
std::string current_of(W& w)
{
    return std::to_string(w.currentIndex()) + ":" + (w.currentWidget() ? w.currentWidget()->objectName().toStdString() : "-");
}

// The same series of changes on either widget: what currentChanged carried, and the current
// index and page after each step.
template <class W>
std::vector<std::string> drive(W& w)
{
    std::vector<std::string> log;
    // The connection ends with this object when drive() returns. The widget outlives the call, and
    // without the context a later currentChanged would write to a log that is gone.
    QObject context;
    QObject::connect(&w, &W::currentChanged, &context, [&](int i) { log.push_back("signal " + std::to_string(i)); });
    const auto step = [&](const char* what) { log.push_back(std::string(what) + " " + current_of(w)); };
    add_page(w, "a");
    step("add a");
    add_page(w, "b");
    add_page(w, "c");
    add_page(w, "d");
    step("add b c d");
    w.setCurrentIndex(2);
    step("current 2");
    w.insertTab(0, new QLabel("z"), "z");
    w.widget(0)->setObjectName("z");
    step("insert z at 0");
    // With z in front the order is z a b c d and the current page c has moved from 2 to 3, so this
    // removes the current one.
    w.removeTab(3);
    step("remove current");
    w.setCurrentIndex(w.count() - 1);
    w.removeTab(w.count() - 1);
    step("remove last current");
    // The page is destroyed directly instead of through removeTab(), so the widget has to notice
    // the loss itself and drop the tab. Here it is a, at index 1 of z a b.
    delete w.widget(1);
    step("delete a page");
    w.setCurrentWidget(w.widget(0));
    step("current widget 0");
    w.clear();
    step("clear");
    return log;
}

TEST(TabWidget, IsMadeLikeQtsTabWidget)
{
    qvtest::widget_app();
    CTabWidget mine;
    QTabWidget qt;
    EXPECT_STREQ(mine.metaObject()->className(), "CTabWidget");
    // These are the object names Qt gives the parts of its own tab widget, so code that finds them
    // by name works with either widget.
    QTabBar* bar = mine.findChild<QTabBar*>("qt_tabwidget_tabbar");
    auto* stack = mine.findChild<QStackedWidget*>("qt_tabwidget_stackedwidget");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(bar, mine.tabBar());
    EXPECT_EQ(bar->parentWidget(), &mine);
    EXPECT_EQ(stack->parentWidget(), &mine);
    EXPECT_FALSE(bar->drawBase());
    EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
    EXPECT_EQ(stack->lineWidth(), 0);
    EXPECT_EQ(stack->sizePolicy(), QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::TabWidget));
    EXPECT_EQ(mine.sizePolicy(), qt.sizePolicy());
    EXPECT_EQ(mine.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(mine.focusProxy(), bar);
    EXPECT_EQ(mine.tabPosition(), qt.tabPosition());
    EXPECT_EQ(bar->shape(), qt.tabBar()->shape());

    // Position and shape give the bar's shape as they do in Qt's.
    for (auto shape : {QTabWidget::Rounded, QTabWidget::Triangular})
        for (auto position : {QTabWidget::North, QTabWidget::South, QTabWidget::West, QTabWidget::East}) {
            // Both widgets go through the eight combinations in the same order. The bar's shape
            // depends on both values together: Rounded with South gives the rounded south shape.
            mine.setTabShape(shape);
            mine.setTabPosition(position);
            qt.setTabShape(shape);
            qt.setTabPosition(position);
            EXPECT_EQ(bar->shape(), qt.tabBar()->shape()) << shape << " " << position;
        }
}

TEST(TabWidget, PagesTabsAndCurrentChangedFollowQtsTabWidget)
{
    qvtest::widget_app();
    hooked_tabs mine;
    QTabWidget qt;
    const std::vector<std::string> mine_log = drive(mine);
    const std::vector<std::string> qt_log = drive(qt);
    EXPECT_EQ(mine_log, qt_log);
    // The hooks run after each change, the count already changed.
    const std::vector<std::string> hooks = {"+0/1", "+1/2", "+2/3", "+3/4", "+0/5", "-3/4", "-3/3", "-1/2", "-0/1", "-0/0"};
    // After the five inserts come c removed at 3 leaving four, d at 3 leaving three, and the
    // deleted a at 1 leaving two. The last two entries are from clear(), which takes the remaining
    // pages from the front.
    EXPECT_EQ(mine.log, hooks);
}

TEST(TabWidget, RemovingTheCurrentPageMakesTheBarsNewCurrentOneTheStacks)
{
    qvtest::widget_app();
    CTabWidget mine;
    for (const char* name : {"a", "b", "c"})
        add_page(mine, name);
    mine.setCurrentIndex(1);
    mine.removeTab(1);
    // The index stays 1 although the page changes, because c slides into the place of b. Bar and
    // stack each keep a current index of their own, so both are checked, and the name proves which
    // page it is.
    EXPECT_EQ(mine.tabBar()->currentIndex(), 1);
    EXPECT_EQ(mine.stack()->currentIndex(), 1);
    EXPECT_EQ(mine.currentWidget()->objectName(), "c");
    // The last one current and removed: its left neighbour, in both.
    mine.removeTab(1);
    EXPECT_EQ(mine.tabBar()->currentIndex(), 0);
    EXPECT_EQ(mine.currentWidget()->objectName(), "a");
}

TEST(TabWidget, ADraggedTabMovesItsPageWithoutTheStacksSignals)
{
    qvtest::widget_app();
    hooked_tabs mine;
    QTabWidget qt;
    for (const char* name : {"a", "b", "c", "d"}) {
        add_page(mine, name);
        add_page(qt, name);
    }
    mine.setCurrentIndex(1);
    qt.setCurrentIndex(1);
    // Emptied after the setup, and the spies are made after it too, so what they hold comes from
    // the move alone.
    mine.log.clear();
    QSignalSpy stack_removed(mine.stack(), &QStackedWidget::widgetRemoved);
    QSignalSpy stack_current(mine.stack(), &QStackedWidget::currentChanged);
    QSignalSpy mine_current(&mine, &CTabWidget::currentChanged);
    QSignalSpy qt_current(&qt, &QTabWidget::currentChanged);
    // Tab a goes from 0 to 2, which turns a b c d into b c a d. The current page b stays current
    // but its index falls from 1 to 0.
    mine.tabBar()->moveTab(0, 2);
    qt.tabBar()->moveTab(0, 2);
    EXPECT_EQ(page_order(mine), "b c a d ");
    EXPECT_EQ(page_order(mine), page_order(qt));
    EXPECT_EQ(current_of(mine), current_of(qt));
    EXPECT_EQ(stack_removed.count(), 0);
    EXPECT_EQ(stack_current.count(), 0);
    EXPECT_EQ(mine.count(), 4);
    EXPECT_TRUE(mine.log.empty());
    // The counts must agree before the loop, which uses the same index into both spies.
    ASSERT_EQ(mine_current.count(), qt_current.count());
    for (int i = 0; i < mine_current.count(); ++i)
        EXPECT_EQ(mine_current.at(i), qt_current.at(i));
}

// Makes the key handler callable from the test, so that its answer can be read without the focus
// handling that an event sent to the widget passes through first.
struct key_probe : CTabWidget {
    using CTabWidget::keyPressEvent;
};

// One key press on a fresh widget: how many pages it has, which is current, which tabs are
// disabled, and the current index expected afterwards.
struct key_case {
    const char* name;
    int pages;
    int current;
    std::vector<int> disabled;
    int key;
    Qt::KeyboardModifiers modifiers;
    int expected;
};

// Builds the pages, sends the key through the widget's whole event handling and returns the
// current index with the accepted flag. None of the cases disables its current tab, so disabling
// does not move the starting point before the key arrives.
template <class W>
std::pair<int, bool> press(W& w, const key_case& c)
{
    for (int i = 0; i < c.pages; ++i)
        add_page(w, QString("p%1").arg(i));
    w.setCurrentIndex(c.current);
    for (int i : c.disabled)
        w.setTabEnabled(i, false);
    QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    QCoreApplication::sendEvent(&w, &event);
    return {w.currentIndex(), event.isAccepted()};
}

TEST(TabWidget, CtrlTabStepsThroughTheEnabledTabsAsQtsTabWidgetDoes)
{
    qvtest::widget_app();
    const auto ctrl = Qt::ControlModifier;
    const auto ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    const std::vector<key_case> cases = {
        {"next", 3, 0, {}, Qt::Key_Tab, ctrl, 1},
        {"the last wraps to the first", 3, 2, {}, Qt::Key_Tab, ctrl, 0},
        {"the last wraps past a disabled first", 4, 3, {0}, Qt::Key_Tab, ctrl, 1},
        {"disabled ones are skipped", 4, 0, {1, 2}, Qt::Key_Tab, ctrl, 3},
        {"shift goes back", 3, 1, {}, Qt::Key_Tab, ctrl_shift, 0},
        {"shift on the first wraps to the last", 3, 0, {}, Qt::Key_Tab, ctrl_shift, 2},
        {"backtab goes back", 3, 0, {2}, Qt::Key_Backtab, ctrl, 1},
        {"one tab: ignored", 1, 0, {}, Qt::Key_Tab, ctrl, 0},
        {"no Ctrl: ignored", 3, 0, {}, Qt::Key_Tab, Qt::NoModifier, 0},
        {"another key: ignored", 3, 0, {}, Qt::Key_A, ctrl, 0},
    };
    // Two of the rows combine wrapping and skipping. With four tabs, current 3 and 0 disabled, the
    // step wraps to 0 and goes on to 1. Backtab from 0 of three with 2 disabled wraps to 2 and
    // goes on to 1, without Shift being held.
    for (const key_case& c : cases) {
        CTabWidget mine;
        QTabWidget qt;
        const auto got = press(mine, c);
        const auto want = press(qt, c);
        // The fixed number pins the index itself; the comparison with Qt's widget below also
        // covers whether the event was accepted.
        EXPECT_EQ(got.first, c.expected) << c.name;
        EXPECT_EQ(got, want) << c.name;
        // The widget's own key handling takes only Ctrl+Tab and Ctrl+Backtab with two tabs or
        // more (without Ctrl, Tab moves the focus before the widget sees it).
        key_probe probe;
        for (int i = 0; i < c.pages; ++i)
            add_page(probe, QString("p%1").arg(i));
        // A new event starts out accepted, so a key the handler does not want shows only if the
        // handler ignores it explicitly.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        probe.keyPressEvent(&event);
        const bool taken = c.pages >= 2 && (c.modifiers & Qt::ControlModifier) && c.key != Qt::Key_A;
        EXPECT_EQ(event.isAccepted(), taken) << c.name;
    }
}

TEST(TabWidget, SizesAndPixelsAreQtsTabWidgets)
{
    qvtest::widget_app();
    // One horizontal and one vertical bar, as the two lay out and draw their tabs differently.
    for (auto position : {QTabWidget::North, QTabWidget::West}) {
        CTabWidget mine;
        QTabWidget qt;
        for (const char* name : {"first", "second page", "3"}) {
            add_page(mine, name);
            add_page(qt, name);
        }
        mine.setTabPosition(position);
        qt.setTabPosition(position);
        // A disabled tab beside a current and an ordinary one brings all three looks into the
        // pixel comparison.
        mine.setTabEnabled(2, false);
        qt.setTabEnabled(2, false);
        mine.setCurrentIndex(1);
        qt.setCurrentIndex(1);
        EXPECT_EQ(mine.sizeHint(), qt.sizeHint()) << position;
        EXPECT_EQ(mine.minimumSizeHint(), qt.minimumSizeHint()) << position;
        mine.resize(320, 200);
        qt.resize(320, 200);
        mine.show();
        qt.show();
        // Layout and show events have to be handled before the geometries and pixels are read.
        qvtest::settle_events();
        EXPECT_EQ(mine.tabBar()->geometry(), qt.tabBar()->geometry()) << position;
        EXPECT_EQ(mine.currentWidget()->geometry(), qt.currentWidget()->geometry()) << position;
        EXPECT_TRUE(qvtest::painted(mine) == qvtest::painted(qt)) << position;
    }
}

TEST(TabWidget, DeletingTheWidgetWithItsPagesIsQuiet)
{
    qvtest::widget_app();
    // A QPointer turns null when its object is destroyed, so it can be asked after the widget has
    // gone whether the page went with it.
    QPointer<QWidget> page;
    {
        // The log belongs to the derived class and is destroyed before the base class's destructor
        // runs. From then on virtual calls no longer reach the overriding hooks, so pages that go
        // during that stage are not logged.
        hooked_tabs mine;
        page = add_page(mine, "a");
        add_page(mine, "b");
        mine.show();
        qvtest::settle_events();
    }
    EXPECT_TRUE(page.isNull());
}

} // namespace
