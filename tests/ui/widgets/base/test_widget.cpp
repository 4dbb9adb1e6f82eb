// The widget base: the mouse and resize hooks from real Qt events, the layout widget's sender
// slots, the metrics, the painter helpers' pixels and the check-box base.
#include "tests/ui/widgets/base/widget_test.h"

#include "ui/widgets/base/check_box.h"
#include "ui/widgets/base/painter.h"
#include "ui/widgets/base/ui_metrics.h"
#include "ui/widgets/base/widget.h"

#include <QAction>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvtest::send_mouse_event;

// Records the hooks that the defaults forward to, so that the forwarding is checked too.
class recorder : public CWidget {
public:
    void left_down2(int x, int y, int f) override { log("left_down2", x, y, f); }
    void left_drag2(int x, int y, int f) override { log("left_drag2", x, y, f); }
    void left_up2(int x, int y, int f) override { log("left_up2", x, y, f); }
    void left_double_click2(int x, int y, int f) override { log("left_double_click2", x, y, f); }
    void mouse_hover2(int x, int y, int f) override { log("mouse_hover2", x, y, f); }
    void right_down(int x, int y) override { log("right_down", x, y); }
    void right_drag(int x, int y) override { log("right_drag", x, y); }
    void right_up(int x, int y) override { log("right_up", x, y); }
    void on_layout() override { log("on_layout", width(), height()); }

    // Builds one text line for a hook call: left_down2 at 3,4 with flags 0 gives "left_down2
    // 3,4,0", while a hook without flags gives "right_down 1,1".
    void log(const char* hook, int x, int y, int flags = -1)
    {
        std::string s = std::string(hook) + " " + std::to_string(x) + "," + std::to_string(y);
        // The default of -1 marks a hook that has no flags argument; a flag value of 0 is still
        // written out.
        if (flags >= 0)
            s += "," + std::to_string(flags);
        calls.push_back(s);
    }
    // Holds the calls in the order they came. on_layout is logged here too, so the tests clear the
    // list after set-up.
    std::vector<std::string> calls;
};

// One mouse event as Qt describes it: button is the one that changed, buttons are those down after
// the event. A press of L therefore carries L in both, its release carries None in buttons, and a
// move has None as button.
struct mouse_step {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    QPoint pos;
    Qt::KeyboardModifiers modifiers;
};

constexpr auto Press = QEvent::MouseButtonPress;
constexpr auto Release = QEvent::MouseButtonRelease;
constexpr auto Double = QEvent::MouseButtonDblClick;
constexpr auto Move = QEvent::MouseMove;
constexpr auto L = Qt::LeftButton;
constexpr auto R = Qt::RightButton;
constexpr auto M = Qt::MiddleButton;
constexpr auto None = Qt::NoButton;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto NoMod = Qt::NoModifier;

// Plays each row's events on a new widget, then compares the logged calls and the held and shift
// flags left after the last step.
TEST(Widget, MouseEventsBecomeTheHooksWithTheirDefaults)
{
    qvtest::widget_app();
    struct row {
        const char* name;
        std::vector<mouse_step> steps;
        std::vector<std::string> calls;
        bool left_held, right_held, shift_held;
        // Qt sends moves without a button only to widgets that track the mouse.
        bool tracking = false;
    };
    // With both buttons down, the move carries L | R and gives left_drag2 alone, so the left
    // button wins over the right. The release at 30,-5 lies above the widget and must still arrive
    // with its coordinates unclamped.
    const std::vector<row> rows = {
        {"left click",
         {{Press, L, L, {3, 4}, NoMod}, {Release, L, None, {3, 4}, NoMod}},
         {"left_down2 3,4,0", "left_up2 3,4,0"}, false, false, false},
        {"left drag",
         {{Press, L, L, {3, 4}, NoMod}, {Move, None, L, {9, 2}, NoMod}, {Release, L, None, {30, -5}, NoMod}},
         {"left_down2 3,4,0", "left_drag2 9,2,0", "left_up2 30,-5,0"}, false, false, false},
        {"right drag",
         {{Press, R, R, {1, 1}, NoMod}, {Move, None, R, {2, 3}, NoMod}, {Release, R, None, {2, 3}, NoMod}},
         {"right_down 1,1", "right_drag 2,3", "right_up 2,3"}, false, false, false},
        {"both held drag the left button",
         {{Press, R, R, {1, 1}, NoMod}, {Press, L, L | R, {1, 1}, NoMod}, {Move, None, L | R, {5, 5}, NoMod}},
         {"right_down 1,1", "left_down2 1,1,0", "left_drag2 5,5,0"}, true, true, false},
        {"hover", {{Move, None, None, {7, 8}, NoMod}}, {"mouse_hover2 7,8,0"}, false, false, false, true},
        {"hover without tracking", {{Move, None, None, {7, 8}, NoMod}}, {}, false, false, false},
        {"release without a press", {{Release, L, None, {4, 4}, NoMod}}, {"left_up2 4,4,0"}, false, false, false},
        {"double click",
         {{Press, L, L, {5, 6}, NoMod}, {Release, L, None, {5, 6}, NoMod}, {Double, L, L, {5, 6}, NoMod},
          {Release, L, None, {5, 6}, NoMod}},
         {"left_down2 5,6,0", "left_up2 5,6,0", "left_double_click2 5,6,0", "left_up2 5,6,0"}, false, false, false},
        // The double click leaves the held flags and Shift as they were.
        {"double click alone", {{Double, L, L, {5, 6}, Shift}}, {"left_double_click2 5,6,0"}, false, false, false},
        {"right double click", {{Double, R, R, {5, 6}, NoMod}}, {}, false, false, false},
        {"middle button", {{Press, M, M, {5, 6}, Shift}, {Release, M, None, {5, 6}, Shift}}, {}, false, false, true},
        {"shift stays until a mouse event without it",
         {{Press, L, L, {1, 2}, Shift}, {Release, L, None, {1, 2}, Shift}},
         {"left_down2 1,2,0", "left_up2 1,2,0"}, false, false, true},
        {"shift cleared by a move without it",
         {{Press, L, L, {1, 2}, Shift}, {Release, L, None, {1, 2}, Shift}, {Move, None, None, {3, 3}, NoMod}},
         {"left_down2 1,2,0", "left_up2 1,2,0", "mouse_hover2 3,3,0"}, false, false, false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The parent is declared before the recorder so that the recorder is destroyed first and
        // leaves its parent. In the other order the parent would delete a child that lives on the
        // stack.
        QWidget parent;
        recorder w;
        w.setParent(&parent);
        w.setGeometry(0, 0, 40, 30);
        w.setMouseTracking(r.tracking);
        parent.show();
        // Drops the on_layout calls that setGeometry and show can cause, leaving the mouse hooks
        // alone to be compared.
        w.calls.clear();
        for (const mouse_step& s : r.steps)
            // Accepted: mouse events stop at the control.
            EXPECT_TRUE(send_mouse_event(&w, s.type, s.button, s.buttons, s.pos, s.modifiers));
        EXPECT_EQ(w.calls, r.calls);
        EXPECT_EQ(w.left_held, r.left_held);
        EXPECT_EQ(w.right_held, r.right_held);
        EXPECT_EQ(w.shift_held, r.shift_held);
    }
}

TEST(Widget, ResizeLaysOutAtTheNewSizeAndTheWidgetTakesNoFocus)
{
    qvtest::widget_app();
    QWidget parent;
    // Declared after its parent so that it is destroyed before it, as in the mouse test.
    recorder w;
    EXPECT_EQ(w.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(w.hasMouseTracking());
    w.setParent(&parent);
    parent.show();
    w.calls.clear();
    // The widget is visible by now, so Qt sends the resize event inside this call and on_layout
    // has run when it returns. For a hidden widget Qt would put the event off until it is shown.
    w.resize(33, 17);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"on_layout 33,17"}));
    // Without an override the height for any width is the current height.
    EXPECT_EQ(w.height_for_width(500), 17);
    EXPECT_EQ(w.height_for_width(0), 17);
    // The side panels' width setter keeps the position and the height.
    w.move(4, 6);
    w.set_width(50);
    EXPECT_EQ(w.geometry(), QRect(4, 6, 50, 17));
    // The free functions change one half of the geometry and keep the other: first the position
    // with 50 x 17 kept, then the size with 9,1 kept.
    set_widget_pos(&w, 9, 1);
    EXPECT_EQ(w.geometry(), QRect(9, 1, 50, 17));
    set_widget_size(&w, 12, 13);
    EXPECT_EQ(w.geometry(), QRect(9, 1, 12, 13));
    // Qt enlarges a widget that is smaller than its new minimum, here 12 x 13 against 15 x 25, so
    // a check for the old size would fail after this line.
    w.set_minimum_size(15, 25);
    EXPECT_EQ(w.minimumSize(), QSize(15, 25));
}

TEST(Widget, RepaintRequestsBeforeTheEventLoopRunsMakeOnePaint)
{
    qvtest::widget_app();
    struct counter : CWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } w;
    w.resize(20, 20);
    w.show();
    qvtest::settle_events();
    // Forgets the paints caused by showing the window, which settle_events has already let
    // through.
    w.paints = 0;
    w.redraw();
    w.redraw();
    // redraw only schedules a paint. A helper that painted at once would have counted two here.
    EXPECT_EQ(w.paints, 0);
    qvtest::settle_events();
    EXPECT_EQ(w.paints, 1);
}

TEST(LayoutWidget, ItsSlotsHandTheSenderToTheHook)
{
    qvtest::widget_app();
    struct layout : CLayoutWidget {
        std::vector<QObject*> senders;
        void sender_hook(QObject* s) override { senders.push_back(s); }
    } w;
    EXPECT_EQ(w.parent(), nullptr);
    EXPECT_EQ(w.default_size, QSize(30, 20));
    EXPECT_EQ(w.default_size2, QSize(40, 20));
    QPushButton button;
    QAction action(nullptr);
    // These connections are looked up by text at run time, so a wrong name compiles and merely
    // returns false. The slot names must match their declarations letter for letter.
    ASSERT_TRUE(QObject::connect(&button, SIGNAL(clicked()), &w, SLOT(btn_clicked())));
    ASSERT_TRUE(QObject::connect(&action, SIGNAL(triggered()), &w, SLOT(action_triggerd())));
    button.resize(30, 20);
    button.show();
    // Without a position the click lands in the middle of the button, so the button is given a
    // size and shown first.
    QTest::mouseClick(&button, Qt::LeftButton);
    action.trigger();
    EXPECT_EQ(w.senders, (std::vector<QObject*>{&button, &action}));
    // The local struct has no Q_OBJECT, so metaObject() answers for the nearest base that has one.
    EXPECT_STREQ(w.metaObject()->className(), "CLayoutWidget");
    EXPECT_STREQ(w.metaObject()->superClass()->className(), "CWidget");
}

// Reads the shared ui_metrics object directly, so a test in the same program that changes it has
// to put the start values back.
TEST(UiMetrics, StartValuesSetNoStyleAndKeepTheFont)
{
    EXPECT_EQ(ui_metrics.slider_height, 20);
    EXPECT_EQ(ui_metrics.check_box_height, 20);
    EXPECT_EQ(ui_metrics.combo_height, 20);
    EXPECT_EQ(ui_metrics.slider_font_size, -1);
    EXPECT_EQ(ui_metrics.check_box_font_size, -1);
    EXPECT_EQ(ui_metrics.combo_font_size, -1);
    // A size of -1 means no size of its own: the style text stays empty and the widget keeps its
    // font.
    EXPECT_TRUE(font_size_style(ui_metrics.check_box_font_size).isEmpty());
    EXPECT_EQ(font_size_style(9), QString("font-size:9pt"));
}

// A 20 x 20 widget drawn with the helpers on a plain background.
struct boxes : CWidget {
    void paintEvent(QPaintEvent*) override
    {
        CPainter p(this);
        // The background has to come first, since it covers all 20 x 20 pixels and would wipe out
        // the frames.
        fill_rect_rgb(p, 0, 0, 20, 20, paint::Rgb(100, 150, 200));
        draw_sunken_box(p, 0, 0, width(), height());
        // Takes a width and a height: 3 and 2 from 4,5 cover x 4..6 and y 5..6.
        fill_rect_rgb(p, 4, 5, 3, 2, paint::Rgb(255, 0, 0));
        // Takes the right and bottom edges, both exclusive, not a size: 14 and 13 make the last
        // column 13 and the last row 12.
        draw_raised_box(p, 8, 8, 14, 13);
    }
};

TEST(Painter, FramesAndFillsDrawTheirPixels)
{
    qvtest::widget_app();
    boxes w;
    w.resize(20, 20);
    // Grabbing renders the widget without showing it, so the test needs no event loop.
    const QImage got = qvtest::painted(w);
    ASSERT_EQ(got.size(), QSize(20, 20));

    const QRgb back = qRgb(100, 150, 200), dark = qRgb(20, 20, 20), light = qRgb(240, 240, 240), red = qRgb(255, 0, 0);
    QImage want(20, 20, QImage::Format_RGB32);
    want.fill(back);
    // Sunken frame: left and top dark, then right and bottom light, each line with both ends,
    // so the light lines take the top-right and bottom-left corners.
    for (int i = 0; i < 20; ++i) {
        want.setPixel(0, i, dark);
        want.setPixel(i, 0, dark);
    }
    for (int i = 0; i < 20; ++i) {
        want.setPixel(19, i, light);
        want.setPixel(i, 19, light);
    }
    for (int y = 5; y < 7; ++y)
        for (int x = 4; x < 7; ++x)
            want.setPixel(x, y, red);
    // Raised frame over x 8..13, y 8..12: left and top light, right and bottom dark.
    for (int y = 8; y <= 12; ++y)
        want.setPixel(8, y, light);
    for (int x = 8; x <= 13; ++x)
        want.setPixel(x, 8, light);
    // The dark lines come after the light ones and take the shared corners 13,8 and 8,12.
    for (int y = 8; y <= 12; ++y)
        want.setPixel(13, y, dark);
    for (int x = 8; x <= 13; ++x)
        want.setPixel(x, 12, dark);

    int wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) {
                // Counts all the wrong pixels but reports the first ten only, so that a shifted
                // frame doesn't flood the output with up to 400 failures.
                if (++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got.pixel(x, y) << " want "
                                  << want.pixel(x, y);
            }
    EXPECT_EQ(wrong, 0);
}

// Glyph shapes depend on the installed font, so the test bounds the dark area by the font's own
// measurements instead of comparing exact pixels.
TEST(Painter, TextHasItsTopAtTheGivenY)
{
    qvtest::widget_app();
    struct text : CWidget {
        int font_height = 0;
        int width_of_text = 0;
        void paintEvent(QPaintEvent*) override
        {
            CPainter p(this);
            fill_rect_rgb(p, 0, 0, width(), height(), paint::Rgb(255, 255, 255));
            p.set_pen(Qt::black);
            draw_text_at(p, 2, 6, "HW");
            // Measured while painting, because the painter and the font it draws with exist only
            // inside paintEvent.
            font_height = QFontMetrics(p.font()).height();
            width_of_text = text_width(p, "HW");
        }
    } w;
    w.resize(60, 60);
    const QImage got = qvtest::painted(w);
    ASSERT_GT(w.font_height, 0);
    // The start values lie outside the image, so bottom stays -1 when no dark pixel is found, and
    // the assertion below stops the test there.
    int top = 1000, bottom = -1, right = -1;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (qGray(got.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "no text drawn";
    // Capitals stand on the baseline at 6 + the font height, below the given top.
    const int baseline = 6 + w.font_height;
    EXPECT_GT(top, 6);
    EXPECT_LE(bottom, baseline);
    // With a font height of 15 the baseline is 21, and the lowest dark row must be 18 to 21. Text
    // drawn with its baseline at y 6 would end far above that.
    EXPECT_GE(bottom, baseline - 3);
    EXPECT_LE(right, 2 + w.width_of_text);
    // For a text width of 20 the last dark column must be 13 to 22, so the text starts near x 2
    // and text_width roughly agrees with what is drawn.
    EXPECT_GT(right, 2 + w.width_of_text / 2);
}

TEST(CheckBox, EveryStateChangeCallsTheHookAlsoFromCode)
{
    qvtest::widget_app();
    struct check : CCheckBox {
        std::vector<bool> seen;
        // Reads the state inside the hook, which shows that the new value is already set when the
        // hook runs.
        void check_changed() override { seen.push_back(isChecked()); }
    } c;
    EXPECT_EQ(c.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(c.geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(c.parent(), nullptr);
    c.setChecked(true);
    c.setChecked(true);  // no change, no call
    c.show();
    // The point is near the left edge of the 100 x 20 box, not at its centre. The click turns true
    // into false, which makes the setChecked(true) after it a real change.
    QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
    c.setChecked(true);
    // Four actions give three calls: set to true, the repeat is silent, the click gives false, and
    // the last set gives true again.
    EXPECT_EQ(c.seen, (std::vector<bool>{true, false, true}));
    EXPECT_STREQ(c.metaObject()->className(), "CCheckBox");
}

} // namespace
