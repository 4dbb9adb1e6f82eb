// The tools mapped to the plug-in, in-process through the canvas view on a raster layer: the
// test plug-in named "sample" takes the hand, rotate and zoom tools' presses, drags and releases
// and the built-in tool does nothing; the brush tool and a vector layer's press are never routed.
#include "tests/scripting/plugin_test_util.h"
#include "tests/view/canvas/canvas_test_util.h"

#include "app/app_state.h"
#include "raster/layer.h"
#include "scripting/plugin.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::canvas_fixture;
using qvtest::plugin_folder;
using qvtest::plugin_log;
using lines = std::vector<std::string>;

namespace {

class PluginRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        c_seams table = seams();
        table.scripts = &app_state();
        install_seams(table);
        mgr.reset(new c_plugin_mgr(dir.program()));
        ASSERT_EQ(routed_plugin_for_tool("zoom"), "sample");
        gestures_start = log.lines().size();
    }
    void TearDown() override { mgr.reset(); }

    // Press at (50, 40), drag to (60, 45), release there.
    void gesture()
    {
        f.view->on_mouse_down(0, 50, 40);
        f.view->on_mouse_move(60, 45);
        f.view->on_mouse_up(0, 60, 45);
    }
    lines tool_lines() const
    {
        const lines all = log.lines();
        return lines(all.begin() + static_cast<long>(gestures_start), all.end());
    }

    canvas_fixture f;
    plugin_folder dir{QV_TEST_PLUGIN};
    plugin_log log{QV_TEST_PLUGIN};
    std::unique_ptr<c_plugin_mgr> mgr;
    std::size_t gestures_start = 0;
};

TEST_F(PluginRouting, TheMappedToolsReachThePluginAndTheBuiltInToolDoesNotAct)
{
    struct row {
        int tool;
        const char* name;
    };
    for (const row& r : {row{1, "hand"}, row{10, "rotate"}, row{9, "zoom"}}) {
        const double zoom = f.view->zoom, angle = f.view->angle, cx = f.view->center.x, cy = f.view->center.y;
        f.tool_data.set_selected_tool(r.tool);
        gestures_start = log.lines().size();
        gesture();
        const std::string n = r.name;
        EXPECT_EQ(tool_lines(), (lines{"tool_lbdown " + n + " 50 40 0", "tool_lbdrag " + n + " 60 45 0",
                                       "tool_lbup " + n + " 60 45 0"}));
        EXPECT_EQ(f.view->zoom, zoom) << n;
        EXPECT_EQ(f.view->angle, angle) << n;
        EXPECT_EQ(f.view->center.x, cx) << n;
        EXPECT_EQ(f.view->center.y, cy) << n;
        EXPECT_EQ(f.view->plugin_name, "sample");
    }
}

TEST_F(PluginRouting, TheBrushAndAVectorLayerAreNeverRouted)
{
    f.tool_data.set_selected_tool(2);
    gesture();
    EXPECT_TRUE(tool_lines().empty());
    EXPECT_EQ(f.view->plugin_name, "");

    f.tool_data.set_selected_tool(9);
    f.layer()->vector_restricted = 1;
    gesture();
    EXPECT_TRUE(tool_lines().empty());
    f.layer()->vector_restricted = 0;
}

} // namespace
