// The plug-in host: loading the plug-in of the program folder, its reports, the command offer,
// the tool map and its routing, the tool names, and the exports' order over a whole run of the
// application object (the test plug-in of tests/scripting/plugins keeps the log).
#include "tests/app/app_test_util.h"
#include "tests/scripting/plugin_test_util.h"
#include "tests/view/canvas/canvas_test_util.h"

#include "app/app_install.h"
#include "foundation/interface_language.h"
#include "raster/layer.h"
#include "scripting/plugin.h"
#include "tools/tool_data.h"
#include "view/canvas_view.h"
#include "seams/app/app_commands.h"
#include "seams/scripting/tool_names.h"
#include "ui/mainwindow/ui_mgr.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::debug_lines;
using qvtest::env_var;
using qvtest::plugin_folder;
using qvtest::plugin_log;
using lines = std::vector<std::string>;

namespace {

TEST(PluginHost, WithoutTheLibraryThreeLinesAndNoToolIsTaken)
{
    plugin_folder dir(nullptr);
    debug_lines out;
    c_plugin_mgr mgr(dir.program());
    const lines reported = out.take();
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0], dir.plugin_path());
    EXPECT_EQ(reported[1], "error: " + dir.plugin_path() + " not found");
    EXPECT_EQ(reported[2].rfind("error: " + dir.plugin_path() + " cannot load", 0), 0u) << reported[2];
    // The plug-in stays listed, unloaded; nothing is mapped and no command is taken.
    ASSERT_EQ(mgr.plugins.size(), 1);
    EXPECT_FALSE(mgr.plugins.at(0)->is_loaded());
    EXPECT_TRUE(mgr.tool_map.empty());
    EXPECT_FALSE(plugins_on_cmd_exec(0x8202));
    for (const char* tool : {"hand", "zoom", "brush"})
        EXPECT_EQ(routed_plugin_for_tool(tool), "") << tool;
    routed_form_create();
    EXPECT_TRUE(out.take().empty());
}

TEST(PluginHost, ALibraryWithoutInitDllStillRunsInitAndBindsTheToolEntries)
{
    plugin_folder dir(QV_TEST_PLUGIN_NO_INIT);
    plugin_log log(QV_TEST_PLUGIN_NO_INIT);
    debug_lines out;
    c_plugin_mgr mgr(dir.program());
    EXPECT_EQ(out.take(), (lines{dir.plugin_path(), "error: init_dll not found"}));
    EXPECT_EQ(log.lines(), lines{"init"});
    c_plugin* p = mgr.plugins.at(0);
    ASSERT_TRUE(p->is_loaded());
    EXPECT_TRUE(p->lbdown && p->lbdrag && p->lbup);
    // Mapped to "sample", but without its tables it never named itself: the built-in tools
    // keep their events.
    EXPECT_EQ(mgr.plugin_for_tool("zoom"), "sample");
    EXPECT_EQ(routed_plugin_for_tool("zoom"), "");
    p->tool_lbdown("zoom", 3, 4, 0);
    EXPECT_EQ(log.lines().back(), "tool_lbdown zoom 3 4 0");
}

TEST(PluginHost, ThePluginNamesItselfAndHearsCommandsAndWindows)
{
    plugin_folder dir(QV_TEST_PLUGIN);
    plugin_log log(QV_TEST_PLUGIN);
    {
        c_plugin_mgr mgr(dir.program());
        c_plugin* p = mgr.plugins.at(0);
        ASSERT_TRUE(p->is_loaded());
        EXPECT_EQ(p->name, "sample");
        EXPECT_EQ(p->values, (std::map<std::string, std::intptr_t>{{"answer", 42}}));
        EXPECT_EQ(find_plugin("sample"), p);
        EXPECT_EQ(mgr.tool_map, (std::map<std::string, std::string>{{"hand", "sample"}, {"rotate", "sample"},
                                                                     {"zoom", "sample"}}));
        EXPECT_EQ(routed_plugin_for_tool("rotate"), "sample");
        EXPECT_EQ(routed_plugin_for_tool("brush"), "");

        // Before any view exists every entry on the empty handles is neutral.
        const std::string empty = " image=empty name='' layers=0 size=0x0 current=empty reference=empty "
                                  "bottom=empty index=-1 canvas=empty canvas_size=0x0 canvas_picture=empty";
        EXPECT_EQ(log.lines(), (lines{"init_dll" + empty, "init" + empty}));

        // The open command arrives as 0x202; the plug-in's false answer is the manager's.
        EXPECT_FALSE(plugins_on_cmd_exec(0x8202));
        EXPECT_EQ(log.lines().back(), "on_cmd_exec 0x202 layers=0");
        {
            env_var answer("QV_PLUGIN_CMD_ANSWER", "1");
            EXPECT_TRUE(plugins_on_cmd_exec(0x8501));
        }
        routed_form_create();
        routed_tool_lbdrag("hand", 10, 20, 0);
        EXPECT_EQ(log.words(), (lines{"init_dll", "init", "on_cmd_exec", "on_cmd_exec", "on_form_create", "tool_lbdrag"}));
    }
    // Deleting the manager cleans up, and the manager is gone.
    const lines words = log.words();
    EXPECT_EQ(lines(words.end() - 2, words.end()), (lines{"cleanup", "cleanup_dll"}));
    EXPECT_EQ(get_plugin_mgr(), nullptr);
    EXPECT_FALSE(plugins_on_cmd_exec(0x8202));
}

TEST(PluginHost, APluginOfAnotherNameLeavesTheMappedToolsBuiltIn)
{
    env_var name("QV_PLUGIN_NAME", "painter");
    plugin_folder dir(QV_TEST_PLUGIN);
    plugin_log log(QV_TEST_PLUGIN);
    c_plugin_mgr mgr(dir.program());
    EXPECT_EQ(mgr.plugins.at(0)->name, "painter");
    EXPECT_EQ(mgr.plugin_for_tool("hand"), "sample");
    EXPECT_EQ(routed_plugin_for_tool("hand"), "");
    routed_tool_lbdown("hand", 1, 2, 0);
    EXPECT_TRUE(log.lines_of("tool_lbdown").empty());
}

TEST(ToolNames, EveryNamedToolAndTheUnknownOnes)
{
    struct row {
        int tool;
        const char* en;
        const char* ja;
    };
    const row rows[] = {{1, "hand", "手のひら"},   {2, "brush", "ブラシ"},     {9, "zoom", "ズーム"},
                        {10, "rotate", "回転"},    {33, "lasso fill", "投げ縄塗りつぶし"},
                        {14, "unknown", "不明"},   {0, "unknown", "不明"}, {-1, "unknown", "不明"}};
    for (const row& r : rows) {
        EXPECT_EQ(tool_name_en(r.tool), r.en) << r.tool;
        EXPECT_EQ(tool_name_ja(r.tool), r.ja) << r.tool;
    }
}

// ---- Over a whole run of the application object --------------------------------------------

// The application object over a program folder holding the test plug-in, with the application
// state answering the application's and the script slots.
class PluginRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvtest::ensure_qapp();
        c_seams table = seams();
        table.scripts = &app_state();
        table.colors = &app_state();
        install_seams(table);
    }
    void TearDown() override { app.reset(); }

    qvtest::AppTestSeams seams_;
    plugin_folder dir{QV_TEST_PLUGIN};
    plugin_log log{QV_TEST_PLUGIN};
    // The application's listener joins the colour model as in the program, so that the brush
    // engine paints in the colour the plug-in sets.
    struct listening_parts : qvtest::RecordingParts {
        using RecordingParts::RecordingParts;
        void attach_color_listener(c_app_impl* l) override { c_app_parts::attach_color_listener(l); }
        void detach_color_listener(c_app_impl* l) override { c_app_parts::detach_color_listener(l); }
    };
    listening_parts parts{dir.program()};
    qvtest::installed_blocks blocks;
    std::unique_ptr<c_paint_app> app;
};

TEST_F(PluginRun, TheCallsOfARunInOrderWithCleanupBeforeTheWindowsGo)
{
    app.reset(new c_paint_app(parts));
    app->ui_mgr()->create_form(-1);
    Pic* picture = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(picture, nullptr);
    // A window made after start-up is announced too.
    app->ui_mgr()->create_form(-1);
    exec_command(0x8501);
    EXPECT_EQ(picture->layer_count(), 2);
    app.reset();

    EXPECT_EQ(log.words(), (lines{"init_dll", "init", "on_form_create", "on_form_create", "on_cmd_exec", "cleanup",
                                  "cleanup_dll"}));
    // The command heard the picture before its new layer; the clean-up still saw the picture
    // in its view.
    EXPECT_EQ(log.lines_of("on_cmd_exec"), lines{"on_cmd_exec 0x501 layers=1"});
    const std::string cleanup = log.lines_of("cleanup").at(0);
    EXPECT_NE(cleanup.find("image=set name='p' layers=2 size=64x48"), std::string::npos) << cleanup;
    EXPECT_NE(cleanup.find("canvas=set"), std::string::npos) << cleanup;
}

TEST_F(PluginRun, ATrueAnswerDoesNotStopTheCommand)
{
    env_var answer("QV_PLUGIN_CMD_ANSWER", "1");
    app.reset(new c_paint_app(parts));
    Pic* picture = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    ASSERT_NE(picture, nullptr);
    exec_command(0x8501);
    EXPECT_EQ(picture->layer_count(), 2);
    EXPECT_EQ(log.lines_of("on_cmd_exec"), lines{"on_cmd_exec 0x501 layers=1"});
}

TEST_F(PluginRun, AZoomClickMakesThePluginFillTheLayerThroughTheTables)
{
    env_var fill("QV_PLUGIN_ZOOM_FILL", "1");
    app.reset(new c_paint_app(parts));
    Pic* picture = static_cast<Pic*>(app->new_picture(64, 48, 72, "p"));
    CanvasView* view = get_active_canvas_view2();
    ASSERT_TRUE(picture && view);
    const double zoom = view->zoom;
    get_tool_data()->set_selected_tool(9);
    const c_dpoint at = view->canvas_to_screen(32, 24);
    view->on_mouse_down(0, static_cast<int>(at.x), static_cast<int>(at.y));
    view->on_mouse_up(0, static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_EQ(log.lines_of("on_cmd_exec"), (lines{"on_cmd_exec 0x601 layers=1", "on_cmd_exec 0x30a layers=1"}));
    unsigned char px[4];
    picture->get_current_layer()->get_pixel(px, 10, 40);
    if (QV_GRAY) {
        EXPECT_EQ(px[0], px[1]);
        EXPECT_EQ(px[3], 255);
    } else {
        EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{255, 0, 0, 255}));
    }
    EXPECT_EQ(view->zoom, zoom);
}

} // namespace
