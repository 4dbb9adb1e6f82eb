// The colour sliders and the foreground/background squares with the real colour model: what
// the sliders store and show, linked mode, the squares' clicks, stacking and repaints.
#include "tests/ui/widgets/controls/controls_test.h"

#include "seams/app/command_ids.h"
#include "foundation/interface_language.h"
#include "tests/support/app_fixture.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "color/color_mgr.h"

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace paint;
using namespace qvtest;

// The application's answer to the transparent-colour command, and the commands run.
class ColorCommands : public AppSeams {
public:
    void exec_command(int id) override
    {
        commands.push_back(id);
        if (id == paint::CMD_TRANSPARENT_COLOR)
            if (ColorMgr* mgr = get_color_mgr())
                mgr->set_transparent(!mgr->transparent());
    }
    std::vector<int> commands;
};

class ColorControls : public ::testing::Test {
protected:
    ColorControls() { widget_app(); }

    ColorCommands seams;
    ColorMgr mgr;
};

// Sets the value as a user's typed digits would: press, keys, release.
void type_value(CSlider& slider, const QString& digits)
{
    slider.resize(200, 20);
    press(&slider, 0);
    for (QChar c : digits)
        type_key(&slider, c.unicode(), QString(c));
    release(&slider, 0);
}

TEST_F(ColorControls, HueAndSaturationStoreWholeNumbers)
{
    CHSlider h;
    CSSlider s;
    EXPECT_EQ(h.caption(), "H");
    EXPECT_EQ(h.maximum, 359);
    EXPECT_EQ(h.scale, 359);
    mgr.set_hsv(Hsv(10, 255, 255));
    // Typed digits are display units: for H value and display agree.
    type_value(h, "358.7");
    EXPECT_EQ(mgr.get_hsv().h, 358);
    EXPECT_DOUBLE_EQ(h.value(), 358);
    // For S the display is value x 100 / 255: 78.7 typed is 200.7.
    type_value(s, "78.7");
    EXPECT_EQ(mgr.get_hsv().s, 200);
    EXPECT_DOUBLE_EQ(s.value(), 200);
    EXPECT_EQ(CSlider::format_value(s.scale * s.value() / s.maximum, s.decimals), "78.4");
    EXPECT_EQ(mgr.get_hsv().h, 358);
}

TEST_F(ColorControls, EverySliderReadsTheActiveSlotWhenBuiltAndOnEveryChange)
{
    mgr.set_rgb(Rgb(10, 20, 30));
    mgr.set_other_rgb(Rgb(200, 100, 50));
    mgr.set_layer_mask_color(77);
    CRSlider r;
    CGSlider g;
    CBSlider b;
    CHSlider h;
    CSSlider s;
    CVSlider v;
    LayerMaskColorSlider lm;
    const Hsv hsv = mgr.get_hsv();
    EXPECT_EQ((std::vector<double>{r.value(), g.value(), b.value(), h.value(), s.value(), v.value(), lm.value()}),
              (std::vector<double>{10, 20, 30, double(hsv.h), double(hsv.s), double(hsv.v), 77}));
    EXPECT_EQ(r.bar_color.r, 255);
    EXPECT_EQ(r.bar_color.g, 100);
    EXPECT_EQ(g.bar_color.g, 255);
    EXPECT_EQ(b.bar_color.b, 255);
    EXPECT_EQ(b.bar_color.r, 100);
    // A change of the other slot reloads every slider from the active one: still 10, 20, 30.
    r.set_value(0);
    mgr.set_other_rgb(Rgb(1, 2, 3));
    EXPECT_DOUBLE_EQ(r.value(), 10);
    // Selecting the other slot shows it.
    mgr.select_index(1);
    EXPECT_EQ((std::vector<double>{r.value(), g.value(), b.value()}), (std::vector<double>{1, 2, 3}));
    // The layer-mask slider follows the mask grey only.
    type_value(lm, "128");
    EXPECT_EQ(mgr.layer_mask_color(), 128);
    EXPECT_DOUBLE_EQ(lm.value(), 128);
    mgr.set_layer_mask_color(5);
    EXPECT_DOUBLE_EQ(lm.value(), 5);
}

TEST_F(ColorControls, LinkedModeMovesTheOtherSlotThroughEverySlider)
{
    mgr.set_hsv(Hsv(100, 200, 200));
    mgr.set_other_hsv(Hsv(80, 150, 100));
    mgr.set_linked(true);
    CHSlider h;
    CVSlider v;
    CRSlider r;
    type_value(h, "120");
    EXPECT_EQ(mgr.get_hsv().h, 120);
    EXPECT_EQ(mgr.get_other_hsv().h, 100);
    type_value(v, "100");
    EXPECT_EQ(mgr.get_hsv().v, 255);
    EXPECT_EQ(mgr.get_other_hsv().v, 155);
    const Hsv other = mgr.get_other_hsv();
    type_value(r, "0");
    EXPECT_EQ(mgr.get_rgb().r, 0);
    EXPECT_NE(mgr.get_other_hsv().h, other.h);
}

TEST_F(ColorControls, ClickingTheBackgroundSquareMakesItActiveOnTopAndOpaque)
{
    CFBColorCtrl ctrl;
    EXPECT_EQ(ctrl.size(), QSize(40, 40));
    EXPECT_EQ(ctrl.squares[0]->geometry(), QRect(4, 4, 20, 20));
    EXPECT_EQ(ctrl.squares[1]->geometry(), QRect(18, 18, 20, 20));
    EXPECT_EQ(ctrl.toggle->geometry(), QRect(0, 26, 12, 12));
    // Slot 0 active: its square lies on top where they overlap.
    EXPECT_EQ(ctrl.childAt(20, 20), ctrl.squares[0]);
    mgr.set_transparent(true);
    click(ctrl.squares[1], 10, 10);
    EXPECT_EQ(mgr.active_index(), 1);
    EXPECT_EQ(ctrl.childAt(20, 20), ctrl.squares[1]);
    EXPECT_FALSE(mgr.transparent());
    EXPECT_EQ(seams.commands, (std::vector<int>{paint::CMD_TRANSPARENT_COLOR}));
    // Without transparency a click only selects.
    click(ctrl.squares[0], 10, 10);
    EXPECT_EQ(mgr.active_index(), 0);
    EXPECT_EQ(seams.commands.size(), 1u);
    // A new control stacks the active slot's square on top.
    mgr.select_index(1);
    CFBColorCtrl second;
    EXPECT_EQ(second.childAt(20, 20), second.squares[1]);
}

TEST_F(ColorControls, TheToggleSwitchesTransparencyAndOutlinesItInRed)
{
    mgr.set_rgb(Rgb(0, 0, 255));
    mgr.set_other_rgb(Rgb(0, 255, 0));
    CFBColorCtrl ctrl;
    QImage image = painted(ctrl);
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 255, 0));
    // The toggle's checker: white quarters top left and bottom right, grey elsewhere.
    EXPECT_EQ(image.pixel(2, 28), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 28), QColor(Qt::gray).rgb());
    EXPECT_EQ(image.pixel(0, 26), qRgb(255, 255, 255));
    for (bool on : {true, false}) {
        click(ctrl.toggle, 5, 5);
        EXPECT_EQ(mgr.transparent(), on);
        image = painted(ctrl);
        EXPECT_EQ(image.pixel(0, 26) == qRgb(255, 0, 0), on);
        EXPECT_EQ(image.pixel(11, 37) == qRgb(255, 0, 0), on);
    }
}

// Counts the paint events of the widgets it watches and gathers their regions.
struct PaintCounter : QObject {
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++counts[object];
            regions[object] += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    std::map<QObject*, int> counts;
    std::map<QObject*, QRegion> regions;
};

TEST_F(ColorControls, ABackgroundChangeRepaintsOnlyItsSquare)
{
    CFBColorCtrl ctrl;
    ctrl.show();
    settle_events();
    PaintCounter counter;
    for (QWidget* w : {static_cast<QWidget*>(ctrl.squares[0]), static_cast<QWidget*>(ctrl.squares[1]),
                       static_cast<QWidget*>(ctrl.toggle)})
        w->installEventFilter(&counter);
    mgr.set_other_rgb(Rgb(9, 9, 9));
    settle_events();
    EXPECT_EQ(counter.counts[ctrl.squares[1]], 1);
    EXPECT_EQ(counter.regions[ctrl.squares[1]], QRegion(0, 0, 20, 20));
    // Square 0 lies on top of square 1's corner, so Qt paints that corner of it again, and no
    // more of it.
    EXPECT_TRUE(QRegion(14, 14, 6, 6).contains(counter.regions[ctrl.squares[0]].boundingRect()));
    EXPECT_EQ(counter.counts[ctrl.toggle], 0);
    EXPECT_EQ(painted(ctrl).pixel(30, 30), qRgb(9, 9, 9));
}

TEST_F(ColorControls, TheLayerMaskCaptionFollowsTheLanguage)
{
    const unsigned char saved = g_interface_language;
    g_interface_language = 1;
    EXPECT_EQ(LayerMaskColorSlider().caption(), "LM色");
    g_interface_language = 0;
    EXPECT_EQ(LayerMaskColorSlider().caption(), "LM color");
    g_interface_language = saved;
}

} // namespace
