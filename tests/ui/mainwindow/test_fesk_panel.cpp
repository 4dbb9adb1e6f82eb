#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/services/fesk_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
#include <QRect>
#include <QScrollBar>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QStringListModel>
#include <QWheelEvent>

#include <functional>

#include <vector>

namespace {

// A panel control whose preferred height depends on the width it is given.
class WidthDependent : public CWidget {
public:
    int height_for_width(int width) override { return width / 2; }
};

struct LayoutCase {
    const char* what;
    std::vector<int> modes;   // one plain widget of height 20 per item (a negative mode: a
                              // width-dependent control of that mode's absolute value)
    bool fill;
    int corner_width;         // 0: no corner widget
    std::vector<QRect> expected;
    QRect corner;
};

// The panel is 106 x 200: items are 100 wide, 3 from each side.
const LayoutCase k_cases[] = {
    {"top items 4 apart below a 3 pixel margin", {1, 1, 1}, false, 0,
     {QRect(3, 3, 100, 20), QRect(3, 27, 100, 20), QRect(3, 51, 100, 20)}, QRect()},
    {"a corner widget narrows only the first top item", {1, 1}, false, 30,
     {QRect(3, 3, 70, 20), QRect(3, 27, 100, 20)}, QRect(73, 3, 30, 20)},
    {"the corner goes beside the first top item, after bottom items", {2, 1, 1}, false, 30,
     {QRect(3, 180, 100, 20), QRect(3, 3, 70, 20), QRect(3, 27, 100, 20)}, QRect(73, 3, 30, 20)},
    {"bottom items stack from the bottom edge", {2, 2, 1}, false, 0,
     {QRect(3, 180, 100, 20), QRect(3, 160, 100, 20), QRect(3, 3, 100, 20)}, QRect()},
    {"fill: the last top item takes the room above the bottom items", {2, 1, 1}, true, 0,
     {QRect(3, 180, 100, 20), QRect(3, 3, 100, 20), QRect(3, 27, 100, 153)}, QRect()},
    {"fill stretches nothing when the last item is a bottom item", {1, 1, 2}, true, 0,
     {QRect(3, 3, 100, 20), QRect(3, 27, 100, 20), QRect(3, 180, 100, 20)}, QRect()},
    {"without fill the last item keeps its height", {1, 1}, false, 0,
     {QRect(3, 3, 100, 20), QRect(3, 27, 100, 20)}, QRect()},
    {"other modes stay where they are", {0, 1}, false, 0,
     {QRect(7, 9, 11, 20), QRect(3, 3, 100, 20)}, QRect()},
    {"a panel control gets its height for the item width", {-1, 1}, false, 0,
     {QRect(3, 3, 100, 50), QRect(3, 57, 100, 20)}, QRect()},
    {"a panel control is measured at the full item width, also beside the corner", {-1, 1}, false, 20,
     {QRect(3, 3, 80, 50), QRect(3, 57, 100, 20)}, QRect(83, 3, 20, 20)},
};

} // namespace

TEST(FeskPanelLayout, PlacesItemsByMode)
{
    qvtest::widget_app();
    for (const LayoutCase& c : k_cases) {
        SCOPED_TRACE(c.what);
        FeskPanel panel(nullptr);
        panel.set_fill(c.fill);
        std::vector<QWidget*> widgets;
        for (int mode : c.modes) {
            QWidget* w = mode < 0 ? new WidthDependent : new QWidget;
            w->setGeometry(7, 9, 11, 20);
            panel.add(w, mode < 0 ? -mode : mode);
            widgets.push_back(w);
        }
        if (c.corner_width) {
            auto* corner = new QWidget;
            corner->resize(c.corner_width, 20);
            panel.set_corner_widget(corner);
        }
        panel.resize(106, 200);
        panel.layout();
        for (size_t i = 0; i < widgets.size(); ++i) {
            EXPECT_EQ(widgets[i]->parentWidget(), &panel);
            EXPECT_EQ(widgets[i]->geometry(), c.expected[i]) << "item " << i;
        }
        if (c.corner_width) {
            EXPECT_EQ(panel.corner_widget()->geometry(), c.corner);
        }
    }
}

TEST(FeskPanelLayout, EveryResizeLaysTheItemsOutAgain)
{
    qvtest::widget_app();
    FeskPanel panel(nullptr);
    panel.set_fill(true);
    auto* bottom = new QWidget;
    bottom->resize(10, 30);
    auto* list = new QWidget;
    list->resize(10, 20);
    panel.add(bottom, 2);
    panel.add(list, 1);
    panel.resize(106, 200);
    panel.show();
    qvtest::settle_events();
    EXPECT_EQ(list->geometry(), QRect(3, 3, 100, 167));
    panel.resize(56, 300);
    qvtest::settle_events();
    EXPECT_EQ(bottom->geometry(), QRect(3, 270, 50, 30));
    EXPECT_EQ(list->geometry(), QRect(3, 3, 50, 267));
}

TEST(FeskPanelLayout, TheSizeHintStacksTheItemsAtTheirPreferredHeights)
{
    qvtest::widget_app();
    // Without placed items the panel asks for no width.
    FeskPanel empty(nullptr);
    empty.add(new QWidget, 0);
    EXPECT_EQ(empty.sizeHint(), QSize(-1, 3));
    FeskPanel panel(nullptr);
    auto* top = new QWidget;
    top->resize(10, 20);
    auto* bottom = new QWidget;
    bottom->resize(10, 30);
    auto* free_item = new QWidget;
    free_item->resize(10, 500);
    panel.add(top, 1);
    panel.add(new WidthDependent, 1);
    panel.add(bottom, 2);
    panel.add(free_item, 0);
    panel.resize(106, 40);
    // 3 + (20 + 4) + (100 / 2 + 4) + 30, whatever the panel's own height; the item left where
    // it is takes no room.
    // Its width is the items' 100 pixels and the margins, however wide it is.
    EXPECT_EQ(panel.sizeHint(), QSize(106, 111));
    panel.resize(206, 40);
    EXPECT_EQ(panel.sizeHint(), QSize(106, 161));
}

namespace {

// Both corners of the item can be scrolled into the panel's view (the panel less its scroll
// bars), so every part of it can be reached.
bool reachable(FeskPanel& panel, QWidget* item)
{
    QScrollBar* v = panel.vertical_bar();
    QScrollBar* h = panel.horizontal_bar();
    const int view_w = panel.width() - (v->isVisibleTo(&panel) ? v->width() : 0);
    const int view_h = panel.height() - (h->isVisibleTo(&panel) ? h->height() : 0);
    // The item's place on the content area.
    const QRect at = item->geometry().translated(h->value(), v->value());
    const QRect view(0, 0, view_w, view_h);
    h->setValue(at.left());
    v->setValue(at.top());
    if (!view.contains(item->geometry().topLeft()))
        return false;
    h->setValue(at.right() - view_w + 1);
    v->setValue(at.bottom() - view_h + 1);
    return view.contains(item->geometry().bottomRight());
}

} // namespace

// Items that do not fit are laid out on a larger area and reached with the panel's scroll bars;
// a panel whose items fit shows none.
TEST(FeskPanelLayout, ItemsThatDoNotFitScrollIntoView)
{
    qvtest::widget_app();
    struct ScrollCase {
        const char* what;
        int width, height;
        std::vector<int> heights;  // one top item each (0: a filling list last)
        int wide;                  // the minimum width an item sets, 0 for none
        bool fill;
        bool vertical, horizontal;
    } cases[] = {
        {"seventeen rows in a short panel", 106, 200, std::vector<int>(17, 20), 0, false, true, false},
        {"a row wider than the panel", 106, 200, {20, 20}, 150, false, false, true},
        {"both", 106, 100, std::vector<int>(8, 20), 150, false, true, true},
        {"a filling list under two rows keeps its minimum", 106, 30, {20, 20, 0}, 0, true, true, false},
        {"everything fits", 106, 400, std::vector<int>(10, 20), 100, true, false, false},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.what);
        FeskPanel panel(nullptr);
        panel.set_fill(c.fill);
        std::vector<QWidget*> items;
        for (int h : c.heights) {
            QWidget* w = new QWidget;
            w->resize(10, h ? h : 5);
            if (!h)
                w->setMinimumHeight(60);
            panel.add(w, 1);
            items.push_back(w);
        }
        if (c.wide)
            items.front()->setMinimumWidth(c.wide);
        panel.resize(c.width, c.height);
        panel.layout();
        EXPECT_EQ(panel.vertical_bar()->isVisibleTo(&panel), c.vertical);
        EXPECT_EQ(panel.horizontal_bar()->isVisibleTo(&panel), c.horizontal);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_TRUE(reachable(panel, items[i])) << "item " << i;
        if (c.fill) {
            EXPECT_GE(items.back()->height(), 60);
        }
        if (c.wide) {
            EXPECT_GE(items.front()->width(), c.wide);
        }
    }
}

// Bottom items stay below a filling item that keeps its minimum height, and a wheel turned over
// the panel scrolls it.
TEST(FeskPanelLayout, BottomItemsStayBelowTheFillingItemAndTheWheelScrolls)
{
    qvtest::widget_app();
    FeskPanel panel(nullptr);
    panel.set_fill(true);
    auto* zoom = new QWidget;
    zoom->resize(10, 20);
    auto* rotate = new QWidget;
    rotate->resize(10, 20);
    auto* preview = new QWidget;
    panel.add(zoom, 2);
    panel.add(rotate, 2);
    panel.add(preview, 1);
    panel.resize(106, 30);
    panel.show();
    qvtest::settle_events();
    // 3 + the 40-pixel minimum of the preview + the two rows.
    ASSERT_TRUE(panel.vertical_bar()->isVisible());
    EXPECT_EQ(panel.vertical_bar()->maximum(), 83 - 30);
    EXPECT_EQ(preview->geometry(), QRect(3, 3, 100 - panel.vertical_bar()->width(), 40));
    EXPECT_EQ(rotate->geometry().top(), 43);
    EXPECT_EQ(zoom->geometry().top(), 63);
    QWheelEvent wheel(QPointF(50, 15), panel.mapToGlobal(QPoint(50, 15)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel, &wheel);
    EXPECT_GT(panel.vertical_bar()->value(), 0);
    EXPECT_EQ(zoom->geometry().top(), 63 - panel.vertical_bar()->value());
}

// The panel keeps room for its tallest item (a filling one at its minimum) up to a row of
// controls, and for its sideways bar when the items need more width than it has.
TEST(FeskPanelLayout, TheMinimumHeightKeepsRoomForTheTallestItemUpToARow)
{
    qvtest::widget_app();
    const int bar = FeskPanel(nullptr).style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct MinimumCase {
        const char* what;
        std::vector<int> heights;  // top items; the last fills when `fill` is set
        bool fill;
        int fill_minimum;          // the filling item's own minimum height
        int wide;                  // the minimum width of the first item, 0 for none
        int expected;              // -1: no minimum
    } cases[] = {
        {"no placed item", {}, false, 0, 0, -1},
        {"rows of 12 and 16", {12, 16, 12}, false, 0, 0, 3 + 16 + 3},
        {"a filling item at its minimum, not its height", {12, 300}, true, 14, 0, 3 + 14 + 3},
        {"items taller than a row", {12, 200}, false, 0, 0, 3 + FeskPanel::ROW_HEIGHT + 3},
        {"a filling list taller than a row", {12, 300}, true, 60, 0, 3 + FeskPanel::ROW_HEIGHT + 3},
        {"a row wider than the panel", {16}, false, 0, 150, 3 + 16 + 3 + bar},
    };
    for (const MinimumCase& c : cases) {
        SCOPED_TRACE(c.what);
        FeskPanel panel(nullptr);
        panel.set_fill(c.fill);
        panel.add(new QWidget, 0);
        for (int h : c.heights) {
            auto* w = new QWidget;
            w->resize(10, h);
            panel.add(w, 1);
        }
        if (c.fill)
            panel.items().back().widget->setMinimumHeight(c.fill_minimum);
        if (c.wide)
            panel.items()[1].widget->setMinimumWidth(c.wide);
        panel.resize(106, 100);
        EXPECT_EQ(panel.minimumSizeHint(), QSize(-1, c.expected));
    }
}

namespace {

// A panel shown as a window: two plain rows, a combo box and a slider that take no focus (as
// the docks' controls), a combo box that takes it when clicked, a list of twenty rows in a
// 60-pixel view and ten more rows, scrolled down by a row so that it can move either way.
struct WheelPanel {
    WheelPanel()
    {
        add_rows(2);
        for (QComboBox* box : {combo, focus_combo}) {
            box->addItems({"none", "paper", "canvas"});
            box->resize(10, 20);
            panel.add(box, 1);
        }
        combo->setFocusPolicy(Qt::NoFocus);
        focus_combo->setFocusPolicy(Qt::StrongFocus);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setValue(50);
        slider->resize(10, 20);
        panel.add(slider, 1);
        QStringList rows;
        for (int i = 0; i < 20; ++i)
            rows << QString::number(i);
        model.setStringList(rows);
        list->setModel(&model);
        list->setFocusPolicy(Qt::NoFocus);
        list->resize(10, 60);
        panel.add(list, 1);
        add_rows(10);
        panel.resize(106, 180);
        panel.show();
        QApplication::setActiveWindow(&panel);
        qvtest::settle_events();
        panel.vertical_bar()->setValue(START);
    }
    void add_rows(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto* row = new QWidget;
            row->resize(10, 20);
            panel.add(row, 1);
            rows.push_back(row);
        }
    }

    // A click in the middle of the widget, as the window system hands it over (to the widget,
    // and on to its parents until one takes it); the slider's value after it is kept.
    void click(QWidget* on)
    {
        const QPoint at = on->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(on->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::instance()->notify(on, &event);
        }
        value_after_click = slider->value();
    }

    // A wheel turned by `notches` (positive away from the user) with the pointer over the
    // middle of the widget, as the window system hands it over: to the widget under the
    // pointer, and on to its parents until one takes it.
    void turn(QWidget* over, int notches)
    {
        const QPoint in_panel = over->mapTo(&panel, over->rect().center());
        QWidget* under = panel.childAt(in_panel);
        ASSERT_NE(under, nullptr);
        QWheelEvent wheel(QPointF(under->mapFrom(&panel, in_panel)), QPointF(panel.mapToGlobal(in_panel)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(under, &wheel);
    }

    static constexpr int START = 20;
    bool app = (qvtest::widget_app(), true);
    FeskPanel panel{nullptr};
    QComboBox* combo = new QComboBox;
    QComboBox* focus_combo = new QComboBox;
    QSlider* slider = new QSlider(Qt::Horizontal);
    QStringListModel model;
    QListView* list = new QListView;
    std::vector<QWidget*> rows;
    int value_after_click = 0;
};

} // namespace

// The wheel over a control that has not the focus scrolls the panel and leaves the control's
// value; a control clicked into takes it, and so does one that takes no focus while it is the
// one clicked last; a list scrolls itself until its end, then the panel.
TEST(FeskPanelWheel, ControlsTakeTheWheelOnlyWithTheFocusAndListsUntilTheirEnd)
{
    auto bar = [](QListView* list) { return list->verticalScrollBar(); };
    struct WheelCase {
        const char* what;
        std::function<QWidget*(WheelPanel&)> prepare;  // the widget the pointer is over
        int notches;
        bool panel_moves;
        std::function<bool(WheelPanel&)> control_as_expected;
    } cases[] = {
        {"a combo box without the focus, down", [](WheelPanel& p) { return p.combo; }, -1, true,
         [](WheelPanel& p) { return p.combo->currentIndex() == 0; }},
        {"a combo box without the focus, up", [](WheelPanel& p) { return p.combo; }, 1, true,
         [](WheelPanel& p) { return p.combo->currentIndex() == 0; }},
        {"a slider without the focus", [](WheelPanel& p) { return p.slider; }, -1, true,
         [](WheelPanel& p) { return p.slider->value() == 50; }},
        {"a combo box clicked into",
         [](WheelPanel& p) {
             p.focus_combo->setFocus(Qt::MouseFocusReason);
             return p.focus_combo;
         },
         -1, false, [](WheelPanel& p) { return p.focus_combo->currentIndex() == 1; }},
        {"a combo box beside the one with the focus",
         [](WheelPanel& p) {
             p.focus_combo->setFocus(Qt::MouseFocusReason);
             return p.combo;
         },
         -1, true, [](WheelPanel& p) { return p.combo->currentIndex() == 0 && p.focus_combo->currentIndex() == 0; }},
        {"a list that can scroll", [](WheelPanel& p) { return p.list; }, -1, false,
         [&](WheelPanel& p) { return bar(p.list)->value() > 0; }},
        {"a list at its end",
         [&](WheelPanel& p) {
             bar(p.list)->setValue(bar(p.list)->maximum());
             return p.list;
         },
         -1, true, [&](WheelPanel& p) { return bar(p.list)->value() == bar(p.list)->maximum(); }},
        {"a list at its start, up", [](WheelPanel& p) { return p.list; }, 1, true,
         [&](WheelPanel& p) { return bar(p.list)->value() == 0; }},
        {"the panel's own scroll bar", [](WheelPanel& p) { return p.panel.vertical_bar(); }, -1, true,
         [](WheelPanel&) { return true; }},
        {"a slider that takes no focus, clicked last",
         [](WheelPanel& p) {
             p.click(p.slider);
             return p.slider;
         },
         -1, false, [](WheelPanel& p) { return p.slider->value() != p.value_after_click; }},
        {"a slider clicked, then a plain row of the panel",
         [](WheelPanel& p) {
             p.click(p.slider);
             p.click(p.rows.front());
             return p.slider;
         },
         -1, true, [](WheelPanel& p) { return p.slider->value() == p.value_after_click; }},
        {"a slider clicked, then a popup's list",
         [](WheelPanel& p) {
             p.click(p.slider);
             QWidget popup(nullptr, Qt::Popup);
             popup.resize(40, 40);
             popup.show();
             p.click(&popup);
             return p.slider;
         },
         -1, false, [](WheelPanel& p) { return p.slider->value() != p.value_after_click; }},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.what);
        WheelPanel p;
        ASSERT_EQ(p.panel.vertical_bar()->value(), WheelPanel::START);
        ASSERT_GT(bar(p.list)->maximum(), 0);
        p.turn(c.prepare(p), c.notches);
        const int moved = p.panel.vertical_bar()->value() - WheelPanel::START;
        EXPECT_EQ(moved != 0, c.panel_moves);
        if (c.panel_moves) {
            EXPECT_EQ(moved < 0, c.notches > 0) << "the panel moved the other way";
        }
        EXPECT_TRUE(c.control_as_expected(p));
    }
}
