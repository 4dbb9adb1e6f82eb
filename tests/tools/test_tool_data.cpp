// The tool state: stroke modes from and back to the main settings file, the effective tool, the
// mode of each tool family, the tool classes and the notifications of the mode setters.
#include "tests/tools/tool_test_util.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "foundation/tool_ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using paint::c_config_file;
using paint::c_tool_data;

// The main settings file of the test, uninstalled when it goes.
struct MainSettings {
    c_config_file file{0};
    // Installs the address of the member, so this object must be declared before the tool state
    // that reads it and must outlive that state. The destructor puts null back, which later tests
    // without settings rely on.
    MainSettings() { paint::set_app_config_files(&file, nullptr); }
    ~MainSettings() { paint::set_app_config_files(nullptr, nullptr); }
};

TEST(ToolData, WithoutSettingsEveryModeTakesItsDefault)
{
    // A settings file left installed by an earlier test could replace the defaults checked below,
    // so the test stops here if there is one.
    ASSERT_EQ(get_main_config_file(), nullptr);
    c_tool_data tools;
    // Constructing the state is enough to make it the current one; nothing here registers it.
    EXPECT_EQ(paint::get_tool_data(), &tools);
    EXPECT_EQ(tools.selected_tool(), 2);
    EXPECT_EQ(tools.temporary_tool(), 0);
    EXPECT_EQ(tools.brush_mode(), 1);
    EXPECT_EQ(tools.lasso_mode(), 2);
    EXPECT_EQ(tools.shape_mode(), 3);
    EXPECT_EQ(tools.vector_mode(), 6);
    EXPECT_EQ(tools.gradation_mode(), 1);
    EXPECT_EQ(tools.spuit_target(), 1);
    EXPECT_FALSE(tools.alternate_action());
    EXPECT_EQ(tools.key_bindings().size(), 0);
    EXPECT_EQ(tools.last_stroke().x, 0.0);
}

TEST(ToolData, ModesComeFromTheSettingsFileAndGoBackToIt)
{
    MainSettings settings;
    settings.file.set_int("n30201", 4);
    settings.file.set_int("n30205", 2);
    settings.file.set("n30202", "garbled"); // not a number: the default stays
    {
        // The state lives in its own block so that it is gone before the file is checked, while
        // the settings are still installed.
        c_tool_data tools;
        EXPECT_EQ(tools.brush_mode(), 4); // the brush tools start in curve mode
        EXPECT_TRUE(paint::tool_draws_curve(2));
        EXPECT_EQ(tools.gradation_mode(), 2);
        EXPECT_EQ(tools.lasso_mode(), 2);
        EXPECT_EQ(tools.shape_mode(), 3);
        tools.set_shape_mode(7);
        tools.set_vector_mode(20);
        tools.set_spuit_target(3);
        tools.set_lasso_mode(1);
    }
    // The keys hold, in order, the brush, lasso, shape, vector and gradation modes and the spuit
    // target. The 4 and the 2 were never set through the tools and must survive, while the garbled
    // lasso entry is replaced by the 1 set above.
    const std::vector<std::pair<std::string, int>> written = {
        {"n30201", 4}, {"n30202", 1}, {"n30203", 7}, {"n30204", 20}, {"n30205", 2}, {"n10401", 3}};
    for (const auto& w : written)
        EXPECT_EQ(settings.file.get_int(w.first, -1), w.second) << w.first;
    // Three keys existed beforehand and three are new (n30203, n30204, n10401), so a stray extra
    // key would show up here.
    EXPECT_EQ(settings.file.size(), 6);
}

TEST(ToolData, EffectiveToolResolvesTheEraserOfTheSelectedTool)
{
    qvtest::CleanKeyboard keys;
    qvtest::Scene scene(qvtest::IDLE_PICTURE, qvtest::RASTER_LAYER);
    // These calls must come before the tools object below is built, because they check what the
    // free functions answer when no state exists.
    EXPECT_EQ(paint::get_effective_tool(), 0); // no tool state
    EXPECT_EQ(paint::get_brush_draw_mode(), 1);
    EXPECT_EQ(paint::last_stroke_point(), nullptr);
    EXPECT_FALSE(paint::tool_draws_curve(2));

    qvtest::RecordingTools tools;
    tools.default_key_bindings();
    // A chooser gives ctrl the tool 40: the eraser that belongs to the selected tool.
    tools.find_key_binding_by_words("ctrl", 0, 0)->target = 40;
    platform::set_key_down(VK_CONTROL, true);
    // Each pair is the selected tool and the eraser expected for it: 5 gives 6, while 2, 1 and 4
    // give 3.
    const int cases[][2] = {{5, 6}, {2, 3}, {1, 3}, {4, 3}};
    for (const auto& c : cases) {
        tools.set_selected_tool(c[0]);
        tools.on_key_down(VK_CONTROL);
        EXPECT_EQ(tools.temporary_tool(), 40);
        EXPECT_EQ(paint::get_effective_tool(), c[1]) << "selected " << c[0];
    }
    platform::set_key_down(VK_CONTROL, false);
    tools.on_key_up(VK_CONTROL);
    // With ctrl up the temporary tool no longer applies, so the tool selected by the last case, 4,
    // is effective again.
    EXPECT_EQ(paint::get_effective_tool(), 4);
}

TEST(ToolData, ToolModeAndDrawingPredicatesFollowTheModes)
{
    c_tool_data tools;
    tools.set_brush_mode(3);
    // Tools 3 and 6 share the brush mode set above, 13, 15, 16 and 17 report the defaults of their
    // own families, and 4 and 29 have no mode and give 0.
    EXPECT_EQ(tools.tool_mode(4), 0);
    EXPECT_EQ(tools.tool_mode(3), 3);
    EXPECT_EQ(tools.tool_mode(6), 3);
    EXPECT_EQ(tools.tool_mode(13), 2);
    EXPECT_EQ(tools.tool_mode(15), 3);
    EXPECT_EQ(tools.tool_mode(16), 6);
    EXPECT_EQ(tools.tool_mode(17), 1);
    EXPECT_EQ(tools.tool_mode(29), 0);
    EXPECT_TRUE(paint::tool_draws_polyline(5));
    EXPECT_FALSE(paint::tool_draws_polyline(13));
    EXPECT_FALSE(paint::tool_draws_curve(3));

    for (int mode = 1; mode <= 10; ++mode) {
        tools.set_shape_mode(mode);
        EXPECT_EQ(paint::tool_draws_curve(15), mode == 5 || mode == 6) << "shape mode " << mode;
    }
    EXPECT_TRUE(paint::tool_draws_curve(16)); // vector mode 6
    tools.set_vector_mode(7);
    EXPECT_FALSE(paint::tool_draws_curve(16));
}

TEST(ToolData, ModeSettersTellTheApplication)
{
    qvtest::AppSeams app;
    c_tool_data tools;
    tools.set_selected_tool(13);
    tools.last_stroke().pending = 1;
    tools.set_brush_mode(4);
    EXPECT_EQ(tools.last_stroke().pending, 0);
    tools.set_lasso_mode(1);
    EXPECT_EQ(app.cursor_refreshes, 1); // the lasso's cursor follows its mode
    tools.set_shape_mode(5);
    tools.set_gradation_mode(2);
    paint::set_brush_mode(&tools, 6);
    paint::set_brush_mode(nullptr, 2); // nothing
    // Each pair is the selected tool, 13 throughout, and the number of the family changed: 0
    // brush, 1 lasso, 2 shape, 3 gradation. The last entry comes from the free function; its call
    // with null adds none.
    const std::vector<std::pair<int, int>> told = {{13, 0}, {13, 1}, {13, 2}, {13, 3}, {13, 0}};
    EXPECT_EQ(app.tool_modes, told);
    EXPECT_EQ(app.cursor_refreshes, 1);
    // Still 6, so the call with null and mode 2 did not fall back to the current state.
    EXPECT_EQ(tools.brush_mode(), 6);

    // Selecting a tool tells nobody and leaves the temporary tool alone.
    tools.last_stroke().pending = 1;
    tools.set_selected_tool(2);
    // Selecting a tool drops the pending stroke just as setting the brush mode does.
    EXPECT_EQ(tools.last_stroke().pending, 0);
    EXPECT_EQ(app.tool_modes.size(), told.size());
}

TEST(ToolIds, ClassesOfTools)
{
    // brush, selection, paint, layer edit, pixel, pixel or colour picker
    struct Row {
        int id;
        bool brush, selection, paint, layer_edit, pixel, pixel_or_spuit;
    };
    // Tool 11 differs from the unclassified tools only in the last column, and 1000 stands for an
    // id outside the known range, which must belong to no class.
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, 0},  {1, 0, 0, 0, 0, 0, 0},  {2, 1, 0, 1, 1, 1, 1},  {3, 1, 0, 1, 1, 1, 1},
        {4, 0, 0, 0, 1, 0, 0},  {5, 1, 1, 0, 0, 1, 1},  {6, 1, 1, 0, 0, 1, 1},  {7, 0, 1, 0, 0, 1, 1},
        {8, 0, 0, 1, 1, 1, 1},  {11, 0, 0, 0, 0, 0, 1}, {13, 0, 0, 0, 0, 0, 0}, {34, 0, 0, 1, 1, 1, 1},
        {35, 0, 1, 0, 0, 1, 1}, {40, 0, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // The expectations do not print the tool, so the trace names the row that failed.
        SCOPED_TRACE(r.id);
        EXPECT_EQ(paint::is_brush_tool(r.id), r.brush);
        EXPECT_EQ(paint::is_selection_tool(r.id), r.selection);
        EXPECT_EQ(paint::is_paint_tool(r.id), r.paint);
        EXPECT_EQ(paint::is_layer_edit_tool(r.id), r.layer_edit);
        EXPECT_EQ(paint::is_pixel_tool(r.id), r.pixel);
        EXPECT_EQ(paint::is_pixel_or_spuit_tool(r.id), r.pixel_or_spuit);
    }
}

TEST(ToolData, ModeCommandLabels)
{
    // The expected texts are Japanese literals, so the encoding this source is saved and compiled
    // in must match that of the labels, or equal text compares as different.
    EXPECT_EQ(paint::tool_command_label(36003), "連続直線");
    EXPECT_EQ(paint::tool_command_label(36004), "曲線");
    EXPECT_EQ(paint::tool_command_label(36001), "");
    EXPECT_EQ(paint::tool_command_hint(36004), "Ctrl+クリック 描画");
    EXPECT_EQ(paint::tool_command_hint(36002), "");
}

} // namespace
