/*
 * Supplies, for the file, edit and image commands, one function that runs an id and one that says
 * whether it is enabled, and plugs these and the other blocks' pairs into the dispatcher. The
 * dispatcher asks the enabled function first and calls the exec function only after a yes, so the
 * exec side repeats few of the checks. State is fetched afresh on every call from the active
 * picture, the active canvas view and the application object. Small adapter objects with static
 * lifetime join each pair into the handler interface.
 */
#include "app/command_blocks.h"

#include "app/app_object.h"
#include "app/commands.h"
#include "app/layer_commands.h"
#include "app/selection_commands.h"
#include "app/setting_commands.h"
#include "app/tool_commands.h"
#include "app/window_commands.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "scripting/script_host.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/canvas_view.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

bool canvas_view_exists()
{
    return get_active_canvas_view2() != nullptr;
}

} // namespace

// ---- File ---------------------------------------------------------------------------------------------

void exec_file_command(int id)
{
    // The save needs both the application and an active picture and otherwise does nothing; ids
    // that are enabled but have no case here fall through to the default.
    switch (id) {
    case CMD_CLOSE:
        close_current_view();
        break;
    case CMD_SAVE2:
        if (c_app0* app = get_app())
            if (Pic* picture = get_active_pic())
                app->save(picture);
        break;
    default:
        break;
    }
}

bool is_file_command_enabled(int id)
{
    // The reserved range is answered before the switch, so these ids stay enabled without a
    // picture and while the canvas is busy.
    if (id >= CMD_RESERVED_FILE_FIRST && id <= CMD_RESERVED_FILE_LAST)
        return true;
    switch (id) {
    case CMD_RESERVED_FILE_WITH_PICTURE:
        return get_active_pic() != nullptr;
    case CMD_CLOSE:
    // A save finishes the picture's open edit: not under a stroke whose paint operation is
    // still open, as the other save command.
    case CMD_SAVE2:
        // Closing and saving share this condition: a canvas view must exist and the canvas must be
        // idle.
        return canvas_view_exists() && canvas_idle();
    case CMD_RESERVED_FILE_IDLE:
    case CMD_RESERVED_FILE_IDLE2:
        return canvas_idle();
    case CMD_PREFERENCES:
        return true;
    default:
        // Also the page commands of the shortcut table (33298, 33299).
        return false;
    }
}

// ---- Edit ---------------------------------------------------------------------------------------------

int nudge_step(double zoom)
{
    // Keeps one nudge visible when zoomed out: at zoom 0.25 the step is 4 picture pixels, at 0.3
    // it is 3.33 cut to 3, and at 2 the quotient 0.5 is raised to 1. The zoom must be above 0,
    // since the quotient is converted to int.
    return static_cast<int>(std::max(1.0, 1.0 / zoom));
}

void exec_edit_command(int id)
{
    // Without a view the step falls back to 1 merely to have a value; the nudge cases below then
    // do nothing.
    CanvasView* view = get_active_canvas_view2();
    const int step = view ? nudge_step(view->get_zoom()) : 1;
    switch (id) {
    case CMD_CLEAR_UNDO:
        if (Pic* picture = get_active_pic())
            picture->clear_undo();
        break;
    case CMD_TRANSFORM:
        if (c_app0* app = get_app())
            app->transform_dialog();
        break;
    case CMD_NUDGE_UP:
    case CMD_NUDGE_DOWN:
    case CMD_NUDGE_LEFT:
    case CMD_NUDGE_RIGHT:
        // Left and up are negative, and the axis not concerned gets 0. At zoom 0.25 a nudge to the
        // left passes (-4, 0), a nudge down (0, 4).
        if (view)
            view->nudge_selection(id == CMD_NUDGE_LEFT ? -step : id == CMD_NUDGE_RIGHT ? step : 0,
                                  id == CMD_NUDGE_UP ? -step : id == CMD_NUDGE_DOWN ? step : 0);
        break;
    default:
        break;
    }
}

bool is_edit_command_enabled(int id)
{
    // A busy canvas or a missing picture disables the whole block, and the cases below rely on
    // that when they use the picture without a null test.
    if (!canvas_idle())
        return false;
    Pic* picture = get_active_pic();
    if (!picture)
        return false;
    if (id >= CMD_RESERVED_EDIT_FIRST && id <= CMD_RESERVED_EDIT_LAST)
        return picture->has_selection && is_current_layer_visible(picture);
    switch (id) {
    // One undo record with an empty redo stack gives false; a second record, or anything to redo,
    // gives true.
    case CMD_CLEAR_UNDO:
        // Clearing leaves one empty record: a history of that alone has nothing to clear.
        return picture->history.undo_stack.size() > 1 || !picture->history.redo_stack.empty();
    // No selection is asked for here, so the nudges are enabled whenever a view exists and the
    // checks above pass.
    case CMD_NUDGE_UP:
    case CMD_NUDGE_DOWN:
    case CMD_NUDGE_LEFT:
    case CMD_NUDGE_RIGHT:
        return canvas_view_exists();
    case CMD_TRANSFORM:
        return is_current_layer_visible(picture);
    default:
        return false;
    }
}

// ---- Image --------------------------------------------------------------------------------------------

void exec_image_command(int id)
{
    c_app0* app = get_app();
    if (!app)
        return;
    // May be null; the dialogs receive it as it is, so the test for a picture lies in
    // is_image_command_enabled.
    Pic* picture = get_active_pic();
    switch (id) {
    case CMD_CANVAS_SIZE:
        app->canvas_size_dialog(picture);
        break;
    case CMD_TONE_CURVE:
        app->tone_curve_dialog(picture);
        break;
    case CMD_TONE_CURVE_HSV:
        app->tone_curve_hsv_dialog(picture);
        break;
    case CMD_CROP_TO_SELECTION:
        app->crop_canvas_to_selection(picture);
        break;
    default:
        break;
    }
}

bool is_image_command_enabled(int id)
{
    if (!canvas_idle())
        return false;
    // Unlike in the edit block, a null picture gets as far as the switch, so each case has to deal
    // with it.
    Pic* picture = get_active_pic();
    switch (id) {
    case CMD_CANVAS_SIZE:
        return picture != nullptr;
    case CMD_TONE_CURVE:
        return is_current_layer_visible(picture);
    case CMD_TONE_CURVE_HSV:
        // Hue and saturation mean nothing to grey pixels.
        return !QV_GRAY && is_current_layer_visible(picture);
    case CMD_CROP_TO_SELECTION:
        return picture && picture->has_selection;
    default:
        return false;
    }
}

// ---- Installation -------------------------------------------------------------------------------------

namespace {

// A block's handler made of its two functions.
class function_block : public c_command_block {
public:
    // Plain function pointers are stored, so a lambda passed here must have no captures.
    function_block(void (*exec)(int), bool (*enabled)(int)) : exec_(exec), enabled_(enabled) {}
    void exec(int id) override { exec_(id); }
    bool is_enabled(int id) override { return enabled_(id); }

private:
    void (*exec_)(int);
    bool (*enabled_)(int);
};

} // namespace

// The dispatcher keeps only the raw pointers, so the handlers are static and outlive this call.
// Calling it again installs the same objects. The setting handler also receives the ids that
// belong to no block. The view block gets no handler here, and its ids stay disabled until one is
// set elsewhere.
void install_command_blocks()
{
    static function_block file(exec_file_command, is_file_command_enabled);
    static function_block edit(exec_edit_command, is_edit_command_enabled);
    static function_block image(exec_image_command, is_image_command_enabled);
    static function_block layer(exec_layer_command, is_layer_command_enabled);
    static function_block select(exec_select_command, is_select_command_enabled);
    static function_block path(exec_path_command, is_path_command_enabled);
    static function_block tool(exec_tool_command, is_tool_command_enabled);
    static function_block sound(exec_sound_command, is_sound_command_enabled);
    static function_block preset(exec_brush_preset_command, is_brush_preset_command_enabled);
    static function_block window(exec_window_command, is_window_command_enabled);
    static function_block setting(exec_setting_command, is_setting_command_enabled);
    // The script menu: every id of the block is enabled; the host runs entry id - 0x9100.
    static function_block script(qas::exec_menu_cmd, [](int) { return true; });
    set_command_block(CMD_BLOCK_FILE, &file);
    set_command_block(CMD_BLOCK_EDIT, &edit);
    set_command_block(CMD_BLOCK_IMAGE, &image);
    set_command_block(CMD_BLOCK_LAYER, &layer);
    set_command_block(CMD_BLOCK_SELECT, &select);
    set_command_block(CMD_BLOCK_PATH, &path);
    set_command_block(CMD_BLOCK_TOOL, &tool);
    set_command_block(CMD_BLOCK_SOUND, &sound);
    set_command_block(CMD_BLOCK_BRUSH_PRESET, &preset);
    set_command_block(CMD_BLOCK_WINDOW, &window);
    set_command_block(CMD_BLOCK_SETTING, &setting);
    set_command_block(CMD_BLOCK_SCRIPT, &script);
}

} // namespace paint
