// The foreground and background swatches with the transparency toggle: the layout at the
// default size, raising the active slot's swatch (by a click and by a change made elsewhere),
// transparent mode ended by a swatch click, indices that are no slot, and the drawing.
#include "tests/ui/legacy/color_fixture.h"
#include "tests/ui/legacy/legacy_drawing.h"

#include "ui/legacy/fb_color_control.h"

namespace {

using namespace legacytest;
using FbColorControl = ColorLegacy;

constexpr int TRANSPARENT_COLOR = 36944;

QRgb rgb(const paint::Rgb& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

// The control as the screen shows it, children in their stacking order.
QImage shown(hosted& h)
{
    qvtest::settle();
    return h.host.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Swatch 0 at (4, 4) and swatch 1 at (16, 16), both 20 square, the toggle 10 square at (4, 26),
// in an image of the control placed at (0, 0); `top` is the slot on top.
Mismatches drawing(const QImage& image, const paint::Rgb (&colours)[2], int top, bool transparent)
{
    Mismatches out;
    const view v{image, QPoint(0, 0)};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in0 = x >= 4 && x < 24 && y >= 4 && y < 24;
            const bool in1 = x >= 16 && x < 36 && y >= 16 && y < 36;
            const bool in_toggle = x >= 4 && x < 14 && y >= 26 && y < 36;
            if (in0 && in1)
                v.expect(out, x, y, rgb(colours[top]), "overlap");
            else if (in0)
                v.expect(out, x, y, rgb(colours[0]), "slot 0");
            else if (in1)
                v.expect(out, x, y, rgb(colours[1]), "slot 1");
            else if (in_toggle) {
                const int tx = x - 4, ty = y - 26;
                const bool frame = tx == 0 || ty == 0 || tx == 9 || ty == 9;
                const bool white = (tx < 5 && ty < 5) || (tx >= 5 && ty >= 5);
                v.expect(out, x, y, transparent && frame ? 0x0000FF : (white ? 0xFFFFFF : 0x808080), "toggle");
            }
        }
    return out;
}

} // namespace

TEST_F(FbColorControl, LaysOutAtTheDefaultSizeAndDrawsBothSlotsAndTheToggle)
{
    mgr->set_rgb(paint::Rgb(200, 30, 40));
    mgr->set_other_rgb(paint::Rgb(20, 120, 250));
    TFBColorControl control;
    EXPECT_EQ(control.width(), 40);
    EXPECT_EQ(control.height(), 40);
    struct Case {
        TControl* c;
        int x, y, w;
    } cases[] = {{control.swatch(0), 4, 4, 20}, {control.swatch(1), 16, 16, 20}, {control.toggle, 4, 26, 10}};
    for (const Case& c : cases) {
        ASSERT_NE(c.c, nullptr);
        EXPECT_EQ(c.c->left(), c.x);
        EXPECT_EQ(c.c->top(), c.y);
        EXPECT_EQ(c.c->width(), c.w);
        EXPECT_EQ(c.c->height(), c.w);
    }
    EXPECT_EQ(control.swatch(0)->slot, 0);
    EXPECT_EQ(control.swatch(1)->slot, 1);
    EXPECT_EQ(control.swatch(2), nullptr);
    EXPECT_EQ(control.swatch(-1), nullptr);

    hosted h(control, 0, 0, 40, 40);
    const paint::Rgb colours[2] = {mgr->get_rgb_at(0), mgr->get_rgb_at(1)};
    EXPECT_EQ(drawing(shown(h), colours, 0, false), Mismatches()) << "slot 0 is active, so on top";
    mgr->set_transparent(true);
    EXPECT_EQ(drawing(shown(h), colours, 0, true), Mismatches());
    // A colour change anywhere ends transparent mode, and the frame goes.
    mgr->set_other_rgb(paint::Rgb(0, 255, 0));
    const paint::Rgb changed[2] = {mgr->get_rgb_at(0), mgr->get_rgb_at(1)};
    EXPECT_EQ(drawing(shown(h), changed, 0, false), Mismatches());

    // The second layout: swatches a/2 + 2 in opposite corners, the toggle at the bottom left.
    control.set_size(60);
    EXPECT_EQ(control.swatch(0)->left(), 0);
    EXPECT_EQ(control.swatch(1)->left(), 28);
    EXPECT_EQ(control.swatch(1)->width(), 32);
    EXPECT_EQ(control.toggle->top(), 34);
    EXPECT_EQ(control.toggle->width(), 26);
}

TEST_F(FbColorControl, TheActiveSlotsSwatchComesToTheFrontHoweverTheSlotChanges)
{
    mgr->set_rgb(paint::Rgb(250, 0, 0));
    mgr->set_other_rgb(paint::Rgb(0, 0, 250));
    mgr->select_index(1);
    TFBColorControl control;
    hosted h(control, 0, 0, 40, 40);
    paint::Rgb colours[2] = {mgr->get_rgb_at(0), mgr->get_rgb_at(1)};
    EXPECT_EQ(drawing(shown(h), colours, 1, false), Mismatches()) << "built with slot 1 on top";

    // A click on the lower swatch (slot 0, outside the overlap) raises it and selects slot 0.
    press(platform::window_widget(control.swatch(0)->window_handle), QPoint(3, 3));
    release(platform::window_widget(control.swatch(0)->window_handle), QPoint(3, 3));
    EXPECT_EQ(mgr->active_index(), 0);
    EXPECT_EQ(drawing(shown(h), colours, 0, false), Mismatches());
    EXPECT_TRUE(seams.commands_run.empty()) << "not transparent: the click only selects";

    // A change of the active slot made elsewhere raises the swatch too.
    mgr->select_index(1);
    EXPECT_EQ(drawing(shown(h), colours, 1, false), Mismatches());
    // Indices that are no slot change nothing.
    control.listener.on_select_index(mgr->get_color(), 0 + 2);
    control.listener.on_color_changed(mgr->get_color(), -1);
    EXPECT_EQ(drawing(shown(h), colours, 1, false), Mismatches());

    // In transparent mode a swatch click selects its slot and runs the transparent switch.
    seams.on_exec_command = [&](int id) {
        if (id == TRANSPARENT_COLOR)
            mgr->set_transparent(!mgr->transparent());
    };
    mgr->set_transparent(true);
    press(platform::window_widget(control.swatch(0)->window_handle), QPoint(3, 3));
    release(platform::window_widget(control.swatch(0)->window_handle), QPoint(3, 3));
    EXPECT_EQ(mgr->active_index(), 0);
    EXPECT_FALSE(mgr->transparent());
    EXPECT_EQ(seams.commands_run, std::vector<int>{TRANSPARENT_COLOR});
    // The toggle runs the switch in either state.
    QWidget* toggle = platform::window_widget(control.toggle->window_handle);
    press(toggle, QPoint(5, 5));
    release(toggle, QPoint(5, 5));
    EXPECT_TRUE(mgr->transparent());
    EXPECT_EQ(drawing(shown(h), colours, 0, true), Mismatches());
    press(toggle, QPoint(5, 5));
    release(toggle, QPoint(5, 5));
    EXPECT_FALSE(mgr->transparent());
    EXPECT_EQ(seams.commands_run.size(), 3u);
}
