/*
 * Installs the application's implementations into the seam table and checks who answers each slot.
 * Nearly all calls land in one application state, which gives plain defaults while no application
 * object exists and lets the brush manager, the tool state and the colour model answer while those
 * are alive. The tests make these helpers in inner scopes, so leaving the scope shows the defaults
 * coming back. Installing also sets the PSD progress, so each test that installs saves it first
 * and puts it back, next to a guard for the table.
 */
#include "app/app_install.h"
#include "app/cmd_info.h"
#include "seams/app/app_seam.h"
#include "seams/app/pic_registry.h"
#include "seams/app/show_message.h"
#include "brush/brush_mgr.h"
#include "formats/psd_progress.h"
#include "foundation/config.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"
#include "tools/tool_data.h"
#include "color/color_mgr.h"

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
    // An empty table names all twenty slots, so the empty list after the install shows that each
    // one was filled.
    ASSERT_EQ(paint::missing_seams().size(), 20u);
    // Cleared first, so that a progress found after the install must have been set by it.
    paint::psd_progress* before = paint::set_psd_progress(nullptr);

    paint::install_app_seams();
    EXPECT_TRUE(paint::missing_seams().empty());
    // The PSD reader and writer report to the application's progress window.
    EXPECT_NE(paint::installed_psd_progress(), nullptr);
    paint::set_psd_progress(before);
    paint::c_app_state& state = paint::app_state();
    // The application state is the one implementation of every application slot.
    EXPECT_EQ(&paint::tile_pools(), static_cast<paint::c_tile_pools*>(&state));
    EXPECT_EQ(&paint::program_seam(), static_cast<paint::c_program_seam*>(&state));
    EXPECT_EQ(&paint::registries(), static_cast<paint::c_registries*>(&state));
    EXPECT_EQ(&paint::document_host(), static_cast<paint::c_document_host*>(&state));
    EXPECT_EQ(&paint::stroke_replay(), static_cast<paint::c_stroke_replay*>(&state));
    EXPECT_EQ(&paint::tool_host(), static_cast<paint::c_tool_host*>(&state));
    EXPECT_EQ(&paint::client_registry(), static_cast<paint::c_client_registry*>(&state));
    EXPECT_EQ(&paint::view_host(), static_cast<paint::c_view_host*>(&state));
    EXPECT_EQ(&paint::command_host(), static_cast<paint::c_command_host*>(&state));
    EXPECT_EQ(&paint::file_menu_host(), static_cast<paint::c_file_menu_host*>(&state));
    EXPECT_EQ(&paint::main_window_host(), static_cast<paint::c_main_window_host*>(&state));
    EXPECT_EQ(&paint::recorder_link(), static_cast<paint::c_recorder_link*>(&state));
    EXPECT_EQ(&paint::layer_panel_host(), static_cast<paint::c_layer_panel_host*>(&state));
    EXPECT_EQ(&paint::brush_set_host(), static_cast<paint::c_brush_set_host*>(&state));
    EXPECT_EQ(&paint::tool_seam(), static_cast<paint::c_tool_seam*>(&state));
    EXPECT_EQ(&paint::stroke_source(), static_cast<paint::c_stroke_source*>(&state));
    EXPECT_EQ(&paint::color_source(), static_cast<paint::c_color_source*>(&state));
    // The command slot is the exception: it is answered by the command table and not by the state.
    EXPECT_EQ(&paint::command_table_ops(), paint::command_table());

    // Without the application object: no registries, no pools, no current brush, the switches
    // off, labels from the command table.
    EXPECT_EQ(app_register_pic(nullptr), -1);
    EXPECT_EQ(get_tile_mgr(), nullptr);
    paint::c_stroke_brush brush;
    EXPECT_FALSE(paint::stroke_source().current_brush(brush));
    EXPECT_FALSE(layer_mask_editing());
    EXPECT_FALSE(paint::is_transparent_color());
    EXPECT_EQ(paint::tool_seam().lasso_mode(), 1);
    EXPECT_EQ(paint::command_label_text(0), "");
    EXPECT_EQ(paint::command_label_text(40000), "40000");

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
    // The path is expected in program form: /opt/app/bin/test would give \opt\app\bin, with no
    // backslash at the end.
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    paint::c_app_state state;
    EXPECT_EQ(state.app_dir(), folder);
    EXPECT_NE(state.app_dir().back(), '\\');
    EXPECT_EQ(state.data_dir(), folder);
}

// The picture reads the current brush through the stroke seam: the brush manager's current
// brush answers while there is one.
TEST(AppInstall, StrokeSeamAnswersWithTheCurrentBrush)
{
    paint::c_seam_guard guard;
    paint::psd_progress* before = paint::set_psd_progress(nullptr);
    paint::install_app_seams();
    // The progress is put back straight after the install, so this test leaves it as it was even
    // if a later ASSERT ends it early.
    paint::set_psd_progress(before);

    paint::c_stroke_brush out;
    // Declared outside the manager's scope, since the manager is handed a pointer to it and must
    // not outlive it.
    paint::c_brush brush;
    {
        paint::c_brush_mgr mgr;
        EXPECT_FALSE(paint::stroke_source().current_brush(out));
        mgr.set_param(&brush, 48, 128);
        brush.set_blend_name("乗算");
        mgr.set_current_brush(&brush, false);
        // Opacities 0, 128 and 256 come back unchanged, while 1000 and -1 both come back as 256.
        // The kernel follows the blend name, in Japanese or English, but a mix mode of 5 gives
        // other even for スクリーン.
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
            // Parameter 48 is the stroke opacity the seam answers with; it is set through the
            // manager, the blend name and mix mode on the brush itself.
            mgr.set_param(&brush, 48, c.opacity);
            ASSERT_TRUE(paint::stroke_source().current_brush(out));
            EXPECT_EQ(out.stroke_opacity, c.answered);
            EXPECT_EQ(out.kernel, c.kind);
        }
    }
    // A marker value: with the manager gone the call answers false and must leave out untouched,
    // so 7 is still there.
    out.stroke_opacity = 7;
    EXPECT_FALSE(paint::stroke_source().current_brush(out));
    EXPECT_EQ(out.stroke_opacity, 7);
}

// Without the application object the application's slots run nothing and list nothing: a
// posted message is deleted unrun, a stroke cannot be replayed.
TEST(AppInstall, WithoutTheApplicationObjectNothingRuns)
{
    struct Listener : paint::AppListener {
        void on_tool_changed(int) override { ++heard; }
        int heard = 0;
    };
    // The count lives outside the message, since the object itself is gone by the time the test
    // looks at it.
    struct Message : paint::c_app_message {
        explicit Message(int* d) : deleted(d) {}
        ~Message() override { ++*deleted; }
        void execute() override { ADD_FAILURE() << "ran without the application"; }
        int* deleted;
    };
    paint::c_seam_guard guard;
    paint::psd_progress* before = paint::set_psd_progress(nullptr);
    paint::install_app_seams();
    paint::set_psd_progress(before);
    Listener listener;
    EXPECT_FALSE(paint::client_registry().app_object_exists());
    app_add_listener(&listener);
    app_set_tool(3);
    EXPECT_EQ(listener.heard, 0);
    int deleted = 0;
    // The message belongs to the application once posted. With no application object it is deleted
    // at once without execute being called, so the count is 1 on return.
    app_post_message(new Message(&deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(get_active_view(), nullptr);
    EXPECT_EQ(get_temp_files(), nullptr);
    EXPECT_EQ(paint::view_host().document_view_count(), 0);
    EXPECT_FALSE(is_command_enabled(33281));
    EXPECT_EQ(paint::file_menu_host().recent_files_list(), nullptr);
    EXPECT_EQ(app_get_cursor(1), nullptr);
    EXPECT_EQ(app_layer_pixmap(0), nullptr);
    EXPECT_FALSE(paint::recorder_link().recorder_enabled());
    // Unlike the calls above, which answer null, zero or false, a replay throws a plain string.
    EXPECT_THROW(paint::stroke_replay().replay_stroke(nullptr, nullptr, nullptr, nullptr), const char*);
    app_remove_listener(&listener);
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
    // The tool state starts with mode 2, so giving the application's own value 1 shows which of
    // the two answers.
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
        // The bindings and tool 13 have to be in place before the key event, since they decide
        // what Alt does.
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
        // Setting the mask grey also turns the transparent switch off.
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
