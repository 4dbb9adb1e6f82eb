// The stroke mode buttons: checked exactly when their mode is current, clicks setting the tool
// state's mode of their kind, every button of a kind following a change however it was made,
// and the icons.
#include "tests/ui/panels/option_test_util.h"
#include "tools/tool_data.h"
#include "ui/panels/mode_buttons.h"
#include "ui/panels/tool_option_ctrls.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using optiontest::OptionsApp;
using optiontest::Settings;

// The names of the checked mode buttons among the widget's children, in creation order.
std::vector<std::string> checked_modes(const QWidget& w)
{
    std::vector<std::string> out;
    // The child search goes through every level, so the name prefix keeps out any push button that
    // is not a mode button.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("mode_")) && b->isChecked())
            out.push_back(b->objectName().toStdString());
    return out;
}

// Looks the button up by its object name, kind first and mode second: kind 0 with mode 5 gives
// "mode_0_5". The result is null when the control has no such button, and most callers dereference
// it unchecked.
QPushButton* mode_button(const QWidget& w, int kind, int mode)
{
    return w.findChild<QPushButton*>(QStringLiteral("mode_%1_%2").arg(kind).arg(mode));
}

// A test's controls are locals parented to the fixture's widget, so they are destroyed before it
// and it never deletes them itself. The tool state exists before any control is built.
struct ModeButtons : ::testing::Test {
    ModeButtons()
    {
        app.app_dir_override = QV_SOURCE_DIR "/resources";
        // A fixed starting mode lets the tests name the checked brush button without relying on a
        // default.
        tools.set_brush_mode(5);
        // Cleared after the setup call, so a later count covers only the test's own changes. The
        // five in the click test are lasso 1, two clicks on lasso 2, shape 8 and gradation 2: a
        // click on the current mode is counted too.
        app.tool_modes.clear();
    }
    OptionsApp app;
    Settings settings;
    paint::c_tool_data tools;
    QWidget parent;
};

TEST_F(ModeButtons, TheBrushControlStartsWithOnlyTheCurrentModeChecked)
{
    QBrushOptionCtrl brush(&parent);
    EXPECT_EQ(checked_modes(brush), std::vector<std::string>{"mode_0_5"});
    // Left to right: freehand, line, ellipse, rectangle, continuous lines, curve.
    std::vector<int> order;
    // The cast gives null for option widgets of other types, which leaves just the brush mode
    // buttons in layout order.
    for (QWidget* w : brush.option_widgets())
        if (auto* b = qobject_cast<QBrushModeButton*>(w))
            order.push_back(b->mode_id());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 5, 6, 3, 4}));
    EXPECT_EQ(mode_icon_file(MODE_KIND_BRUSH, 5), QStringLiteral("circle.bmp"));
    EXPECT_FALSE(mode_button(brush, MODE_KIND_BRUSH, 5)->icon().isNull());
}

TEST_F(ModeButtons, AClickChangesOnlyTheButtonsOfItsKindInEveryControl)
{
    QLassoOptionCtrl lasso(&parent);
    QLassoOptionCtrl lasso2(&parent);
    QShapeOptionCtrl shape(&parent);
    QGradOptionCtrl grad(&parent);
    QBrushOptionCtrl brush(&parent);
    // QTest clicks the centre of a widget by default, so the controls are shown and sized before
    // the first mouse event.
    parent.resize(300, 300);
    lasso.show();
    parent.show();
    lasso.resize(200, 200);
    // The fixture sets no shape or gradation mode, so whatever is checked now serves as the
    // reference.
    const std::vector<std::string> shapes = checked_modes(shape), grads = checked_modes(grad);
    // Starting from mode 1 makes the click on mode 2 a real change.
    tools.set_lasso_mode(1);
    EXPECT_EQ(checked_modes(lasso), std::vector<std::string>{"mode_1_1"});
    // A click on the select button with real mouse events.
    QTest::mouseClick(mode_button(lasso, MODE_KIND_LASSO, 2), Qt::LeftButton);
    EXPECT_EQ(tools.lasso_mode(), 2);
    EXPECT_EQ(checked_modes(lasso), std::vector<std::string>{"mode_1_2"});
    EXPECT_EQ(checked_modes(lasso2), std::vector<std::string>{"mode_1_2"}) << "a hidden control follows";
    EXPECT_EQ(checked_modes(shape), shapes);
    EXPECT_EQ(checked_modes(grad), grads);
    EXPECT_EQ(checked_modes(brush), std::vector<std::string>{"mode_0_5"});
    // The button already checked stays checked.
    QTest::mouseClick(mode_button(lasso, MODE_KIND_LASSO, 2), Qt::LeftButton);
    // A plain checkable button would toggle itself off on the second click; this one must keep
    // matching the mode, which is still 2.
    EXPECT_TRUE(mode_button(lasso, MODE_KIND_LASSO, 2)->isChecked());
    // The shape mode set from elsewhere; a gradation change leaves the other kinds alone.
    tools.set_shape_mode(8);
    EXPECT_EQ(checked_modes(shape), std::vector<std::string>{"mode_2_8"});
    tools.set_gradation_mode(2);
    EXPECT_EQ(checked_modes(grad), std::vector<std::string>{"mode_3_2"});
    EXPECT_EQ(checked_modes(shape), std::vector<std::string>{"mode_2_8"});
    EXPECT_EQ(checked_modes(lasso), std::vector<std::string>{"mode_1_2"});
    EXPECT_EQ(checked_modes(brush), std::vector<std::string>{"mode_0_5"});
    // Every click went through the tool state's notification.
    EXPECT_EQ(app.tool_modes.size(), 5u);
}

TEST_F(ModeButtons, WithoutTheIconFolderTheButtonsAreBlankAndStillSwitch)
{
    {
        QShapeOptionCtrl shape(&parent);
        QGradOptionCtrl grad(&parent);
        QLassoOptionCtrl lasso(&parent);
        QBrushOptionCtrl brush(&parent);
        int icons = 0;
        for (const QWidget* c : {static_cast<QWidget*>(&shape), static_cast<QWidget*>(&grad),
                                 static_cast<QWidget*>(&lasso), static_cast<QWidget*>(&brush)})
            for (QPushButton* b : c->findChildren<QPushButton*>()) {
                EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
                EXPECT_TRUE(b->text().isEmpty());
                ++icons;
            }
        // Counts every push button of the four controls, six of them the brush modes, so an empty
        // search cannot pass unnoticed.
        EXPECT_EQ(icons, 20);
    }
    QTemporaryDir empty;
    // Changed before the next control is built, so that its buttons find a folder without icon
    // files.
    app.app_dir_override = empty.path().toStdString();
    QBrushOptionCtrl brush(&parent);
    QPushButton* line = mode_button(brush, MODE_KIND_BRUSH, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->icon().isNull());
    // An explicit size gives the click a target that does not depend on an icon.
    line->setGeometry(0, 0, 18, 18);
    brush.show();
    parent.show();
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(tools.brush_mode(), 2);
    EXPECT_EQ(checked_modes(brush), std::vector<std::string>{"mode_0_2"});
}

// Uses no fixture, because the fixture would create a tool state.
TEST(ModeButtonsWithoutToolState, StartUncheckedAndClicksChangeNothing)
{
    OptionsApp app;
    QWidget parent;
    QShapeModeButton* b = new_shape_mode_button(&parent, 3, QStringLiteral("rect_sel.bmp"));
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    b->click();
    // Called directly, since no tool state is there to send it; the mode comes first here, then
    // the kind.
    b->on_tool_mode_changed(2, MODE_KIND_SHAPE);
    EXPECT_TRUE(app.tool_modes.empty());
}

} // namespace
