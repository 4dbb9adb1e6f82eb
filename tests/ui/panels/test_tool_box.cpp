// The tool box: the flow of its buttons, the checks following the tool in force, the icons.
#include "tests/support/app_fixture.h"
#include "tests/ui/widgets/base/widget_test.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/panels/panels.h"
#include "ui/panels/tool_box.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The application as the tool box sees it: the selected and temporary tools, and a tool
// selection that tells every listener, as the application object's does.
struct ToolApp : qvtest::AppSeams {
    ToolApp()
    {
        qvtest::widget_app();
        app_object = true;
        selected = 2;
    }
    void set_tool(int tool) override
    {
        selected = tool;
        ++selections;
        for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
            l->on_tool_changed(tool);
    }
    int selections = 0;
};

// The tools whose buttons are checked.
std::vector<int> checked(const CToolBox& box)
{
    std::vector<int> out;
    for (CToolBoxButton* b : box.buttons())
        if (b->isChecked())
            out.push_back(b->tool());
    return out;
}

QString resources_dir()
{
    return QStringLiteral(QV_SOURCE_DIR "/resources");
}

struct FlowCase {
    int width;
    std::vector<int> first_row_x;
    int rows;
};

TEST(ToolBox, ButtonsFlowInRowsThatEndBeforeTheRightEdge)
{
    ToolApp app;
    CToolBox box;
    ASSERT_EQ(box.buttons().size(), 15u);
    box.show();
    // At 100 a fifth button would end exactly at the edge; at 101 it fits.
    const FlowCase cases[] = {{100, {0, 20, 40, 60}, 4}, {10, {0, 20}, 8}, {101, {0, 20, 40, 60, 80}, 3}};
    for (const FlowCase& c : cases) {
        box.resize(c.width, 200);
        const auto& b = box.buttons();
        for (size_t i = 0; i < c.first_row_x.size(); ++i)
            EXPECT_EQ(b[i]->geometry(), QRect(c.first_row_x[i], 0, 20, 20)) << c.width << " " << i;
        EXPECT_EQ(b[c.first_row_x.size()]->pos(), QPoint(0, 20)) << c.width;
        EXPECT_EQ(b.back()->y(), (c.rows - 1) * 20) << c.width;
        EXPECT_EQ(box.height_for_width(c.width), c.rows * 20) << c.width;
    }
}

TEST(ToolBox, TheButtonsFollowTheToolInForce)
{
    ToolApp app;
    CToolBox box;
    EXPECT_EQ(checked(box), std::vector<int>{2});
    // A key binding or a script selects through the application.
    app.set_tool(13);
    EXPECT_EQ(checked(box), std::vector<int>{13});
    // A click selects through the application too; a click on the checked button keeps it.
    for (int tool : {8, 8}) {
        CToolBoxButton* button = nullptr;
        for (CToolBoxButton* b : box.buttons())
            if (b->tool() == tool)
                button = b;
        ASSERT_TRUE(button);
        button->click();
        EXPECT_EQ(app.selected, tool);
        EXPECT_EQ(checked(box), std::vector<int>{tool});
    }
    EXPECT_EQ(app.selections, 3);
    // A tool without a button unchecks them all.
    app.set_tool(16);
    EXPECT_TRUE(checked(box).empty());
}

TEST(ToolBox, ATemporaryToolHeldAtConstructionStartsChecked)
{
    ToolApp app;
    app.temporary = 11;
    CToolBox box;
    EXPECT_EQ(checked(box), std::vector<int>{11});
    // The eraser of the selection brush.
    app.selected = 5;
    app.temporary = 40;
    CToolBox box2;
    EXPECT_EQ(checked(box2), std::vector<int>{6});
}

TEST(ToolBox, EveryButtonHasItsIconAndAMissingFileLeavesAWorkingButtonWithout)
{
    ToolApp app;
    app.app_dir_override = resources_dir().toStdString();
    {
        CToolBox box;
        for (CToolBoxButton* b : box.buttons())
            EXPECT_FALSE(b->icon().isNull()) << b->tool() << " " << paint::tool_icon_name(b->tool()).toStdString();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("icon/normal")));
    for (int tool : paint::tool_box_tools())
        if (tool != 2) {
            const QString name = paint::tool_icon_name(tool);
            ASSERT_TRUE(QFile::copy(resources_dir() + "/icon/normal/" + name, dir.path() + "/icon/normal/" + name));
        }
    app.app_dir_override = dir.path().toStdString();
    app.selected = 3;
    CToolBox box;
    EXPECT_TRUE(box.buttons()[0]->icon().isNull());
    EXPECT_FALSE(box.buttons()[1]->icon().isNull());
    box.buttons()[0]->click();
    EXPECT_EQ(app.selected, 2);
    EXPECT_EQ(checked(box), std::vector<int>{2});
    EXPECT_EQ(paint::tool_icon_name(16), QString());
}

// The class of each item (a property check box with its kind) and its stacking mode.
std::vector<std::pair<std::string, int>> items_of(const FeskPanel& panel)
{
    std::vector<std::pair<std::string, int>> out;
    for (const FeskPanel::Item& item : panel.items()) {
        std::string name = item.widget->metaObject()->className();
        if (auto* check = dynamic_cast<LayerPropCheck*>(item.widget))
            name += std::to_string(check->kind);
        out.emplace_back(name, item.mode);
    }
    return out;
}

TEST(ToolBox, RegistrationFillsTheLayerAndToolBoxPanelsAndTheToolbarButtons)
{
    ToolApp app;
    paint::c_panel_registry_guard guard;
    register_layer_tool_panels();
    FeskPanel layers(nullptr);
    const paint::panel_builder* build = paint::find_panel_builder(QStringLiteral("layer_panel"));
    ASSERT_TRUE(build);
    (*build)(&layers);
    // Creation order, each with its stacking mode (1 from the top, 2 from the bottom).
    const std::vector<std::pair<std::string, int>> layer_items = {
        {"CLayerCmdCtrl", 2},  {"LayerBlendModeCtrl", 1}, {"LayerOpacitySlider", 1},
        {"LayerPropCheck5", 1}, {"LayerPropCheck3", 1},     {"LayerCtrls", 1}};
    EXPECT_EQ(items_of(layers), layer_items);
    EXPECT_TRUE(dynamic_cast<LayerPopupButton*>(layers.corner_widget()));
    FeskPanel mask(nullptr);
    build = paint::find_panel_builder(QStringLiteral("layer_mask_panel"));
    ASSERT_TRUE(build);
    (*build)(&mask);
    const std::vector<std::pair<std::string, int>> mask_items = {
        {"PaintLayerMaskCheck", 1}, {"LayerMaskColorSlider", 1}, {"LayerMaskButtons", 1}};
    EXPECT_EQ(items_of(mask), mask_items);
    FeskPanel tools(nullptr);
    build = paint::find_panel_builder(QStringLiteral("tool_box_panel"));
    ASSERT_TRUE(build);
    (*build)(&tools);
    ASSERT_EQ(tools.items().size(), 1u);
    EXPECT_TRUE(dynamic_cast<CToolBox*>(tools.items()[0].widget));
    QWidget* button = paint::make_tool_button(17);
    ASSERT_TRUE(dynamic_cast<CToolBoxButton*>(button));
    EXPECT_EQ(static_cast<CToolBoxButton*>(button)->tool(), 17);
    delete button;
}

} // namespace
