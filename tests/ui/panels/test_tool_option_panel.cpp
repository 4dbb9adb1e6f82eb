// The tool option panel and its controls: which control a tool shows, controls kept with their
// states, sizes following the panel, the controls' places and what their widgets show, the
// kinds of every bound setting, and the panel factory's entry.
#include "foundation/config.h"
#include "foundation/params.h"
#include "tests/ui/panels/option_test_util.h"
#include "tools/tool_data.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/mode_buttons.h"
#include "ui/panels/option_lists.h"
#include "ui/panels/panels.h"
#include "ui/panels/tool_option_ctrls.h"
#include "ui/panels/tool_option_panel.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using optiontest::OptionsApp;
using optiontest::Settings;

QWidget* param_widget(const QWidget& ctrl, int id)
{
    return ctrl.findChild<QWidget*>(QStringLiteral("param_%1").arg(id));
}

struct Panel : ::testing::Test {
    OptionsApp app;
    Settings settings;
};

TEST_F(Panel, EachToolShowsItsControlAndControlsAreKept)
{
    QToolOptionPanel panel;
    panel.resize(220, 300);
    panel.show();
    QToolOptionCtrl* brush = panel.current_ctrl();
    ASSERT_TRUE(dynamic_cast<QBrushOptionCtrl*>(brush));
    EXPECT_TRUE(brush->isVisible());
    EXPECT_EQ(brush->parentWidget(), &panel);
    // The eraser and the two selection brushes keep the same control on screen.
    for (int tool : {3, 5, 6}) {
        app.set_tool(tool);
        EXPECT_EQ(panel.current_ctrl(), brush) << tool;
        EXPECT_TRUE(brush->isVisible()) << tool;
    }
    // The hand has no options: nothing shows.
    app.set_tool(1);
    EXPECT_EQ(panel.current_ctrl(), nullptr);
    EXPECT_FALSE(brush->isVisible());
    app.set_tool(2);
    EXPECT_EQ(panel.current_ctrl(), brush);
    // The wand's control is made once and keeps what its widgets show.
    app.set_tool(7);
    QToolOptionCtrl* wand = panel.current_ctrl();
    ASSERT_TRUE(dynamic_cast<QMagicWandOptionCtrl*>(wand));
    auto* contiguous = static_cast<QParamCheckBox*>(param_widget(*wand, 10107));
    QTest::mouseClick(contiguous, Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    EXPECT_FALSE(paint::prm::wand_contiguous);
    app.set_tool(8);
    EXPECT_FALSE(wand->isVisible());
    app.set_tool(7);
    EXPECT_EQ(panel.current_ctrl(), wand);
    EXPECT_FALSE(contiguous->isChecked());
    // Every tool with options, and a few without.
    const std::pair<int, const char*> tools[] = {
        {11, "QSpuitOptionCtrl"}, {13, "QLassoOptionCtrl"}, {15, "QShapeOptionCtrl"}, {17, "QGradOptionCtrl"},
        {33, "QLassoFillOptionCtrl"}, {8, "QBucketOptionCtrl"}, {4, nullptr}, {9, nullptr}, {16, nullptr},
        {29, nullptr}};
    for (const auto& [tool, name] : tools) {
        app.set_tool(tool);
        QToolOptionCtrl* ctrl = panel.current_ctrl();
        EXPECT_EQ(ctrl ? std::string(ctrl->metaObject()->className()) : "none", name ? name : "none") << tool;
    }
    EXPECT_EQ(panel.findChildren<QToolOptionCtrl*>().size(), 8u);
}

TEST_F(Panel, ResizingGivesOnlyTheCurrentControlThePanel)
{
    QToolOptionPanel panel;
    panel.resize(200, 300);
    panel.show();
    app.set_tool(8);
    QToolOptionCtrl* bucket = panel.current_ctrl();
    EXPECT_EQ(bucket->geometry(), QRect(0, 0, 200, 180));
    app.set_tool(2);
    QToolOptionCtrl* brush = panel.current_ctrl();
    panel.resize(260, 280);
    EXPECT_EQ(brush->geometry(), QRect(0, 0, 260, 280));
    EXPECT_EQ(param_widget(*brush, 10503)->geometry(), QRect(2, 52, 256, 20));
    EXPECT_EQ(bucket->geometry(), QRect(0, 0, 200, 180));
    // Shown again, at the panel's width and the height of its own rows.
    app.set_tool(8);
    EXPECT_EQ(panel.height(), 180);
    EXPECT_EQ(bucket->geometry(), QRect(0, 0, 260, 180));
    EXPECT_EQ(param_widget(*bucket, 10205)->geometry(), QRect(2, 134, 256, 20));
}

TEST_F(Panel, InTheDockThePanelTakesTheHeightOfTheShownControlsRows)
{
    paint::c_panel_registry_guard guard;
    register_layer_tool_panels();
    FeskPanel dock_panel(nullptr);
    (*paint::find_panel_builder(QStringLiteral("tool_option_panel")))(&dock_panel);
    dock_panel.resize(200, 400);
    dock_panel.show();
    auto* panel = static_cast<QToolOptionPanel*>(dock_panel.items()[0].widget);
    // The brush's rows end with the mirror box at 76 + 18, the magic wand's with the gap slider
    // at 176 + 20; the hand keeps what was there.
    const std::pair<int, int> heights[] = {{2, 96}, {7, 198}, {1, 198}, {11, 24}};
    for (const auto& [tool, height] : heights) {
        app.set_tool(tool);
        EXPECT_EQ(panel->geometry(), QRect(3, 3, 194, height)) << tool;
        EXPECT_EQ(dock_panel.sizeHint().height(), 3 + height + 4) << tool;
        if (panel->current_ctrl()) {
            EXPECT_EQ(panel->current_ctrl()->geometry(), QRect(0, 0, 194, height)) << tool;
        }
    }
}

// In a dock of the 100-pixel controls the brush's six mode buttons (112 pixels with their
// margins) do not fit: the dock scrolls sideways to the sixth, and to the magic wand's lowest
// rows in a short dock.  The shape's buttons fit: no scroll bar.
TEST_F(Panel, InANarrowDockEveryModeButtonAndRowCanBeScrolledTo)
{
    paint::c_panel_registry_guard guard;
    register_layer_tool_panels();
    FeskPanel dock_panel(nullptr);
    (*paint::find_panel_builder(QStringLiteral("tool_option_panel")))(&dock_panel);
    dock_panel.resize(106, 120);
    dock_panel.show();
    QScrollBar* across = dock_panel.horizontal_bar();
    QScrollBar* down = dock_panel.vertical_bar();
    // Scrolled to the far end, the widget's right and bottom edges lie inside the view.
    auto in_view = [&](QWidget* widget) {
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        const QRect r(widget->mapTo(&dock_panel, QPoint(0, 0)), widget->size());
        const int view_w = dock_panel.width() - (down->isVisible() ? down->width() : 0);
        const int view_h = dock_panel.height() - (across->isVisible() ? across->height() : 0);
        return r.right() < view_w && r.bottom() < view_h;
    };
    app.set_tool(2);
    auto* panel = static_cast<QToolOptionPanel*>(dock_panel.items()[0].widget);
    std::vector<QPushButton*> buttons;
    for (QWidget* w : panel->current_ctrl()->option_widgets())
        if (auto* b = qobject_cast<QPushButton*>(w))
            buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 6u);
    EXPECT_TRUE(across->isVisible());
    EXPECT_TRUE(in_view(buttons.back()));
    app.set_tool(7);
    EXPECT_TRUE(down->isVisible());
    EXPECT_TRUE(in_view(param_widget(*panel->current_ctrl(), 10110)));
    app.set_tool(15);
    dock_panel.resize(106, 400);
    EXPECT_FALSE(across->isVisible());
    EXPECT_FALSE(down->isVisible());
}

TEST_F(Panel, ATemporaryToolHeldAtCreationIsShownAndLaterOnesAreNot)
{
    app.temporary = 11;
    QToolOptionPanel panel;
    EXPECT_TRUE(dynamic_cast<QSpuitOptionCtrl*>(panel.current_ctrl()));
    // A binding's temporary tool raises no tool selection: the panel stays.
    app.temporary = 8;
    EXPECT_TRUE(dynamic_cast<QSpuitOptionCtrl*>(panel.current_ctrl()));
    app.set_tool(17);
    EXPECT_TRUE(dynamic_cast<QGradOptionCtrl*>(panel.current_ctrl()));
}

TEST_F(Panel, TheControlsPlaceTheirRowsForTheWidth)
{
    QWidget parent;
    QMagicWandOptionCtrl wand(&parent);
    QBrushOptionCtrl brush(&parent);
    QBucketOptionCtrl bucket(&parent);
    for (QToolOptionCtrl* c : {static_cast<QToolOptionCtrl*>(&wand), static_cast<QToolOptionCtrl*>(&brush),
                               static_cast<QToolOptionCtrl*>(&bucket)}) {
        EXPECT_TRUE(c->isHidden());
        c->show();
    }
    parent.show();
    wand.resize(200, 220);
    EXPECT_EQ(param_widget(wand, 10102)->geometry(), QRect(4, 46, 120, 18));
    EXPECT_EQ(param_widget(wand, 10107)->geometry(), QRect(120, 46, 80, 18));
    EXPECT_EQ(param_widget(wand, 10106)->geometry(), QRect(4, 114, 15, 18));
    EXPECT_EQ(param_widget(wand, 10105)->geometry(), QRect(16, 112, 178, 20));
    EXPECT_EQ(param_widget(wand, 10110)->geometry(), QRect(16, 176, 178, 20));
    EXPECT_EQ(wand.findChild<QMagicWandPatternList*>()->geometry(), QRect(2, 134, 196, 20));
    // Wider: the full rows and the sliders beside the small boxes grow, the rest stays.
    wand.resize(300, 220);
    EXPECT_EQ(param_widget(wand, 10104)->geometry(), QRect(2, 66, 296, 20));
    EXPECT_EQ(param_widget(wand, 10105)->geometry(), QRect(16, 112, 278, 20));
    EXPECT_EQ(param_widget(wand, 10106)->geometry(), QRect(4, 114, 15, 18));
    EXPECT_EQ(param_widget(wand, 10107)->geometry(), QRect(180, 46, 120, 18));
    brush.resize(150, 100);
    const QRect ellipse = brush.findChild<QWidget*>(QStringLiteral("mode_0_5"))->geometry();
    EXPECT_EQ(ellipse, QRect(38, 2, 18, 18));
    brush.resize(400, 100);
    EXPECT_EQ(brush.findChild<QWidget*>(QStringLiteral("mode_0_5"))->geometry(), ellipse);
    EXPECT_EQ(param_widget(brush, 10502)->geometry(), QRect(4, 76, 396, 18));
    bucket.resize(200, 200);
    EXPECT_EQ(bucket.findChild<QBucketPatternList*>()->geometry(), QRect(2, 158, 196, 20));
}

TEST_F(Panel, TheSlidersShowTheirSettingsInDisplayUnits)
{
    QWidget parent;
    QBrushOptionCtrl brush(&parent);
    QShapeOptionCtrl shape(&parent);
    QGradOptionCtrl grad(&parent);
    EXPECT_EQ(brush.param_slider(10501)->caption(), QStringLiteral("図形 筆圧"));
    EXPECT_EQ(brush.param_slider(10501)->value_text(), QStringLiteral("50%"));
    EXPECT_EQ(shape.param_slider(10601)->value_text(), QStringLiteral("256"));
    EXPECT_EQ(shape.param_slider(10605)->value_text(), QStringLiteral("100"));
    EXPECT_EQ(grad.param_slider(10701)->value_text(), QStringLiteral("100"));
    EXPECT_EQ(brush.param_slider(10503)->value_text(), QStringLiteral("1"));
}

TEST(PanelSettings, TheBucketsOpacityComesFromQvCfg)
{
    OptionsApp app;
    Settings settings("n10205=128\r\n");
    QWidget parent;
    QBucketOptionCtrl bucket(&parent);
    EXPECT_EQ(bucket.param_slider(10205)->value_text(), QStringLiteral("50"));
}

// Every setting the eight controls bind is registered with the kind its widget writes: a wrong
// id would throw "error" at the first change.
TEST_F(Panel, EveryBoundIdIsRegisteredWithItsWidgetsKind)
{
    QToolOptionPanel panel;
    for (int tool : {2, 7, 8, 11, 13, 15, 17, 33})
        app.set_tool(tool);
    std::set<int> ints, bools;
    for (CSlider* s : panel.findChildren<CSlider*>()) {
        ASSERT_NE(paint::g_config->find_int_param(s->user_value), nullptr) << s->user_value;
        EXPECT_FALSE(s->caption().isEmpty()) << s->user_value;
        ints.insert(s->user_value);
    }
    for (QParamCheckBox* b : panel.findChildren<QParamCheckBox*>()) {
        ASSERT_NE(paint::g_config->find_bool_param(b->param_id()), nullptr) << b->param_id();
        EXPECT_FALSE(b->text().isEmpty()) << b->param_id();
        bools.insert(b->param_id());
    }
    for (QParamIntList* l : panel.findChildren<QParamIntList*>()) {
        bool found = false;
        l->stored_value(found);
        EXPECT_TRUE(found);
    }
    const std::set<int> want_ints = {10501, 10503, 10104, 10103, 10105, 10110, 10204, 10203, 10207, 10205,
                                     10301, 10302, 10311, 10312, 10601, 10605, 10701};
    const std::set<int> want_bools = {10502, 10101, 10102, 10107, 10106, 10111, 10109, 10201, 10202,
                                      10206, 10208, 10303, 10305, 10313, 10602};
    EXPECT_EQ(ints, want_ints);
    EXPECT_EQ(bools, want_bools);
    EXPECT_EQ(panel.findChildren<QParamIntList*>().size(), 4u);
    EXPECT_EQ(panel.findChildren<QParamPatternList*>().size(), 5u);
    EXPECT_EQ(panel.findChildren<QSpuitTargetList*>().size(), 1u);
}

TEST_F(Panel, ThePanelFactoryStacksOnePanelFromTheTop)
{
    paint::c_panel_registry_guard guard;
    register_layer_tool_panels();
    const paint::panel_builder* build = paint::find_panel_builder(QStringLiteral("tool_option_panel"));
    ASSERT_TRUE(build);
    FeskPanel panel(nullptr);
    (*build)(&panel);
    ASSERT_EQ(panel.items().size(), 1u);
    EXPECT_TRUE(dynamic_cast<QToolOptionPanel*>(panel.items()[0].widget));
    EXPECT_EQ(panel.items()[0].mode, 1);
}

} // namespace
