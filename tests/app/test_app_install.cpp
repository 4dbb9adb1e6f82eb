#include "app/app_install.h"
#include "app/cmd_info.h"
#include "app/services/app_clients.h"
#include "app/services/show_message.h"
#include "brush/brush_mgr.h"
#include "formats/psd_progress.h"
#include "foundation/config.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"
#include "tools/tool_data.h"
#include "ui/widgets/services/color_mgr.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(AppInstall, FillsEverySeam)
{
    paint::c_seam_guard guard;
    paint::install_seams(paint::c_seams());
    ASSERT_EQ(paint::missing_seams().size(), 7u);
    paint::psd_progress* before = paint::set_psd_progress(nullptr);

    paint::install_app_seams();
    EXPECT_TRUE(paint::missing_seams().empty());
    // The PSD reader and writer report to the application's progress window.
    EXPECT_NE(paint::installed_psd_progress(), nullptr);
    paint::set_psd_progress(before);
    paint::c_app_state& state = paint::app_state();
    EXPECT_EQ(&paint::app_seam(), static_cast<paint::c_app_seam*>(&state));
    EXPECT_EQ(&paint::tool_seam(), static_cast<paint::c_tool_seam*>(&state));
    EXPECT_EQ(&paint::stroke_source(), static_cast<paint::c_stroke_source*>(&state));
    EXPECT_EQ(&paint::color_source(), static_cast<paint::c_color_source*>(&state));
    EXPECT_EQ(&paint::command_table_ops(), paint::command_table());

    // What the application has so far: its registries, no pools until it makes them, no
    // current brush, the switches off, labels from the command table.
    EXPECT_NE(app_register_pic(nullptr), -1);
    EXPECT_EQ(get_tile_mgr(), nullptr);
    paint::c_stroke_brush brush;
    EXPECT_FALSE(paint::stroke_source().current_brush(brush));
    EXPECT_FALSE(layer_mask_editing());
    EXPECT_FALSE(paint::is_transparent_color());
    EXPECT_EQ(paint::tool_seam().lasso_mode(), 1);
    EXPECT_EQ(paint::command_label_text(0), "");
    EXPECT_EQ(paint::command_label_text(40000), "40000");
    state.set_layer_mask_editing(true);
    EXPECT_TRUE(layer_mask_editing());
    state.set_layer_mask_editing(false);

    // Without a dialog a message is one debug line, answered.
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    EXPECT_TRUE(show_message("hello", 0));
    platform::set_debug_output_hook({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(paint::product_title()) + ": hello\n");
}

TEST(AppInstall, ProgramFolderIsTheExecutablesInProgramForm)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string folder(exe, static_cast<size_t>(n));
    folder = folder.substr(0, folder.rfind('/'));
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    paint::c_app_state state;
    EXPECT_EQ(state.app_dir(), folder);
    EXPECT_NE(state.app_dir().back(), '\\');
    EXPECT_EQ(state.data_dir(), folder);
    state.set_data_dir("\\data");
    EXPECT_EQ(state.data_dir(), "\\data");
    state.set_data_dir("");
    EXPECT_EQ(state.data_dir(), folder);
}

// The picture reads the current brush through the stroke seam: the brush manager's current
// brush answers while there is one.
TEST(AppInstall, StrokeSeamAnswersWithTheCurrentBrush)
{
    paint::c_seam_guard guard;
    paint::psd_progress* before = paint::set_psd_progress(nullptr);
    paint::install_app_seams();
    paint::set_psd_progress(before);

    paint::c_stroke_brush out;
    paint::c_brush brush;
    {
        paint::c_brush_mgr mgr;
        EXPECT_FALSE(paint::stroke_source().current_brush(out));
        mgr.set_param(&brush, 48, 128);
        brush.set_blend_name("乗算");
        mgr.set_current_brush(&brush, false);
        struct Case {
            const char* blend;
            int mix_mode;
            double opacity;
            int answered;
            paint::brush_kernel_kind kind;
        } cases[] = {
            {"乗算", 1, 128, 128, paint::brush_kernel_kind::multiply},
            {"screen", 1, 0, 0, paint::brush_kernel_kind::screen},
            {"スクリーン", 5, 256, 256, paint::brush_kernel_kind::other}, // the mixing kernel
            {"通常", 1, 1000, 256, paint::brush_kernel_kind::other},
            {"乗算", 1, -1, 256, paint::brush_kernel_kind::multiply},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.blend);
            brush.set_blend_name(c.blend, false);
            brush.set_mix_mode(c.mix_mode, false);
            mgr.set_param(&brush, 48, c.opacity);
            ASSERT_TRUE(paint::stroke_source().current_brush(out));
            EXPECT_EQ(out.stroke_opacity, c.answered);
            EXPECT_EQ(out.kernel, c.kind);
        }
    }
    out.stroke_opacity = 7;
    EXPECT_FALSE(paint::stroke_source().current_brush(out));
    EXPECT_EQ(out.stroke_opacity, 7);
}

TEST(AppInstall, ApplicationListenersHearToolChangesInOrder)
{
    struct Listener : paint::AppListener {
        Listener(std::vector<std::string>* l, const char* n) : log(l), name(n) {}
        void on_tool_changed(int tool) override { log->push_back(name + std::to_string(tool)); }
        std::vector<std::string>* log;
        std::string name;
    };
    paint::c_seam_guard guard;
    paint::psd_progress* before = paint::set_psd_progress(nullptr);
    paint::install_app_seams();
    paint::set_psd_progress(before);
    std::vector<std::string> log;
    Listener a(&log, "a"), b(&log, "b");
    app_add_listener(&a);
    app_add_listener(&b);
    app_add_listener(nullptr);
    app_add_listener(&b); // listed already
    paint::app_state().notify_tool_changed(3);
    app_remove_listener(&a);
    app_remove_listener(&a);
    paint::app_state().notify_tool_changed(5);
    app_remove_listener(&b);
    paint::app_state().notify_tool_changed(6);
    EXPECT_EQ(log, (std::vector<std::string>{"a3", "b3", "b5"}));
    EXPECT_EQ(paint::app_state().listeners().size(), 0);
}


// While the tool state and the colour model exist, they answer the tool and colour slots that
// the application installed: the cursor reads the lasso mode and the alternate flag, the picture
// the transparent switch and the layer-mask grey.
TEST(AppInstall, TheToolStateAndTheColourModelAnswerTheirSeams)
{
    paint::c_seam_guard guard;
    paint::psd_progress* before = paint::set_psd_progress(nullptr);
    paint::install_app_seams();
    paint::set_psd_progress(before);
    paint::c_app_state& state = paint::app_state();
    state.set_lasso_mode(1);
    {
        paint::c_tool_data tools;
        paint::ColorMgr colors;
        EXPECT_EQ(paint::tool_seam().lasso_mode(), 2);
        tools.set_lasso_mode(1); // tells the application, which has nothing to do yet
        EXPECT_EQ(paint::tool_seam().lasso_mode(), 1);
        tools.set_lasso_mode(2);
        EXPECT_EQ(paint::tool_seam().lasso_mode(), 2);
        EXPECT_FALSE(paint::tool_seam().alternate_action());
        tools.default_key_bindings();
        tools.set_selected_tool(13);
        platform::set_key_down(VK_MENU, true);
        tools.on_key_down(VK_MENU); // alt with the lasso: deselect
        EXPECT_TRUE(paint::tool_seam().alternate_action());
        platform::set_key_down(VK_MENU, false);
        tools.on_key_up(VK_MENU);
        EXPECT_FALSE(paint::tool_seam().alternate_action());

        EXPECT_FALSE(paint::is_transparent_color());
        paint::set_transparent_color(true);
        EXPECT_TRUE(paint::is_transparent_color());
        paint::set_layer_mask_color(40);
        EXPECT_FALSE(paint::is_transparent_color());
        EXPECT_EQ(paint::get_layer_mask_color(), 40);
    }
    // Without them, the application's own values again.
    EXPECT_EQ(paint::tool_seam().lasso_mode(), 1);
    EXPECT_EQ(paint::get_layer_mask_color(), 255);
    EXPECT_FALSE(paint::is_transparent_color());
}

} // namespace
