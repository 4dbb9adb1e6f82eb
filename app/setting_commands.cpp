/*
 * Runs the small setting commands and tells which of them are enabled. Execution passes an id
 * through a chain: setting switches, choice groups, the opacity range, the brush value and switch
 * tables, the division modes, then the commands with code of their own, and last the eyedropper.
 * The first stage that knows the id ends the chain. Enabling is a separate lookup in a range table
 * whose rules are tested against the current picture, colours, brush or clipboard. The two sides
 * share no data, so a new command needs an entry in both.
 */
#include "app/setting_commands.h"

#include "app/brush_text.h"
#include "app/document_commands.h"
#include "app/kisekae_export.h"
#include "app/layer_commands.h"
#include "app/line_lists.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_options.h"
#include "brush/brush_params.h"
#include "brush/brush_setting_commands.h"
#include "scripting/remote_server.h"
#include "color/color_mgr.h"
#include "document/anime_logger.h"
#include "document/picture.h"
#include "foundation/setting_choices.h"
#include "ui/legacy/hsv_host.h"
#include "tools/ctools.h"
#include "view/canvas_view.h"
#include "view/color_pick.h"

namespace paint {

namespace {

// What an id needs to be enabled.
enum class enable_rule {
    always,
    picture,       // an active picture
    linked_colors, // linked colours on
    division,      // an active picture and a division mode other than 0
    correction,    // the current brush's correction style is 1
    clipboard_text,
    recording,     // an active picture with a painting recorder
};

// Both ends belong to the range; a single id is written as first and last alike.
struct enable_range {
    int first;
    int last;
    enable_rule rule;
};

// The first row that holds an id decides its rule, so an id with a stricter rule must not also lie
// inside an earlier, looser range. An id in no row is disabled.
const enable_range k_enabled[] = {
    {CMD_BRUSH_SIZE_UP, CMD_HSV_CONTROL_STYLE, enable_rule::always},
    {CMD_SPUIT_BACK_SCREEN, CMD_SPUIT_BACK_SCREEN, enable_rule::always},
    {CMD_SPUIT_BACK_LAYER, CMD_SPUIT_BACK_LAYER, enable_rule::picture},
    {CMD_SWAP_COLORS, CMD_DEFAULT_COLORS, enable_rule::always},
    {CMD_RESERVED_SETTING_FIRST, CMD_HSV_CONTROL_OPTION, enable_rule::always},
    {CMD_SPUIT_LAYER, CMD_SPUIT_LAYER, enable_rule::picture},
    {OPACITY_TENTHS_FIRST, OPACITY_TENTHS_LAST, enable_rule::always},
    {CMD_BRUSH_DENSITY_100, CMD_BRUSH_DENSITY_100, enable_rule::always},
    {CMD_REMOTE_SERVER, CMD_REMOTE_SERVER, enable_rule::always},
    {CMD_TRANSPARENT_COLOR, CMD_LINK_COLORS, enable_rule::always},
    {CMD_LINK_HUE, CMD_LINK_VALUE, enable_rule::linked_colors},
    {CMD_HAND_MULTI_TOUCH, CMD_HAND_MULTI_TOUCH, enable_rule::always},
    {CMD_VECTOR_AUTO_DESELECT, CMD_VECTOR_AUTO_DESELECT, enable_rule::always},
    {CMD_DIVIDE_CROP, CMD_DIVIDE_CROP, enable_rule::division},
    {CMD_DIVIDE_NONE, CMD_DIVIDE_4X4_B, enable_rule::always},
    {CMD_EXPORT_DRESS_UP, CMD_EXPORT_DRESS_UP, enable_rule::picture},
    {CMD_DRESS_UP_ASSIST, CMD_DRESS_UP_ASSIST, enable_rule::always},
    {CMD_CORRECTION_INTERVAL, CMD_CORRECTION_INTERVAL, enable_rule::always},
    {CMD_CORRECTION_QUALITY_LOW, CMD_CORRECTION_QUALITY_LOW, enable_rule::correction},
    {CMD_CORRECTION_QUALITY_MEDIUM, CMD_CORRECTION_QUALITY_MEDIUM, enable_rule::correction},
    {CMD_CORRECTION_QUALITY_HIGH, CMD_CORRECTION_QUALITY_HIGH, enable_rule::correction},
    {CMD_TEMP_DIR, CMD_BRUSH_STAMP, enable_rule::always},
    {CMD_CLEAR_PANEL_GUIDES, CMD_CLEAR_PANEL_GUIDES, enable_rule::picture},
    {CMD_RESERVED_SETTING2_FIRST, CMD_RESERVED_SETTING2_LAST, enable_rule::always},
    {CMD_PASTE_BRUSH_PARAMS, CMD_PASTE_BRUSH_PARAMS, enable_rule::clipboard_text},
    {CMD_COPY_BRUSH_PARAMS, CMD_COPY_BRUSH_PARAMS, enable_rule::always},
    {CMD_BRUSH_PRESSURE_JITTER, CMD_BRUSH_PRESSURE_SPACING, enable_rule::always},
    {CMD_BRUSH_LAYER_ALPHA_JITTER, CMD_BRUSH_LAYER_ALPHA_JITTER, enable_rule::always},
    {CMD_DIFF_AUTO_SAVE, CMD_DIFF_AUTO_SAVE_1200S, enable_rule::always},
    {CMD_AUTO_SAVE_OFF, CMD_AUTO_SAVE_20MIN, enable_rule::always},
    {CMD_PSD_SAVE_EX, CMD_PSD_SAVE_EX, enable_rule::always},
    {CMD_TEMP_TOOL_OFF, CMD_TEMP_TOOL_500MS, enable_rule::always},
    {CMD_CORRECTION_0, CMD_CORRECTION_20, enable_rule::always},
    {CMD_FEATURES_BASIC, CMD_FEATURES_BASIC, enable_rule::always},
    {CMD_FEATURES_FULL, CMD_FEATURES_FULL, enable_rule::always},
    {CMD_REPLAY_RECORDING, CMD_REPLAY_RECORDING, enable_rule::recording},
};

// Evaluated afresh at each query, so the answer follows the active picture, the brush and the
// clipboard without any notification. A new rule needs a case here, or its ids stay disabled.
bool rule_holds(enable_rule rule)
{
    Pic* picture = get_active_pic();
    switch (rule) {
    case enable_rule::always:
        return true;
    case enable_rule::picture:
        return picture != nullptr;
    case enable_rule::linked_colors: {
        ColorMgr* colors = get_color_mgr();
        return colors && colors->linked();
    }
    case enable_rule::division:
        return picture && pattern_tiling_mode != 0;
    case enable_rule::correction:
        // The brush is tested first, so the parameter is read only when there is one. The cast
        // drops any fraction before the comparison.
        return current_brush() && static_cast<int>(get_brush_param(BP_CORRECTION_STYLE)) == 1;
    case enable_rule::clipboard_text:
        return clipboard_has_text();
    case enable_rule::recording:
        return picture && picture->recorder;
    }
    return false;
}

// The common path for opacity, value and switch commands: the change goes through the brush
// manager, and without a current brush nothing is written.
void set_brush_int(int param, int value)
{
    c_brush_mgr* mgr = get_brush_mgr();
    if (c_brush* brush = current_brush())
        mgr->set_int_param(brush, param, value);
}

void step_brush_size(bool up)
{
    c_brush* brush = current_brush();
    if (!brush)
        return;
    // The next size comes from the brush's present size, and the preview below reads the size
    // again after the change, so it shows what the brush ended up with.
    brush->set_size(up ? brush_size_step_up(brush->size) : brush_size_step_down(brush->size), true);
    // Shown also when the size stays at an end of the list.
    CanvasView::flash_brush_size_preview(get_active_canvas_view2(), brush->size);
}

// Cuts the same margin from opposite sides, so the middle of the picture remains. A 1000 x 800
// picture in mode 2 loses 375 columns left and right and 200 rows top and bottom, which leaves 250
// x 400.
void crop_by_division(Pic* picture)
{
    if (!picture)
        return;
    const division_margins cut = division_crop_margins(pattern_tiling_mode, picture->width, picture->height);
    // Mode 0 and pictures too small to give a margin stop here, before an undo step is opened for
    // a crop that changes nothing.
    if (cut.columns == 0 && cut.rows == 0)
        return;
    // Lives until the function returns, so the resize below falls inside its scope.
    c_one_undo_step step(picture);
    // Negative amounts shrink the canvas; positive ones would extend it.
    picture->resize_canvas(-cut.columns, -cut.rows, -cut.columns, -cut.rows);
}

// The ids with work of their own; false for an id that is none of them.
bool exec_special(int id)
{
    Pic* picture = get_active_pic();
    ColorMgr* colors = get_color_mgr();
    // A known id returns true even when its picture, colour model or view is absent and nothing
    // was done; returning false would pass it on to the eyedropper commands.
    switch (id) {
    case CMD_BRUSH_SIZE_UP:
    case CMD_BRUSH_SIZE_DOWN:
        step_brush_size(id == CMD_BRUSH_SIZE_UP);
        return true;
    case CMD_HSV_CONTROL_STYLE:
        toggle_hsv_control_style();
        return true;
    case CMD_SWAP_COLORS:
        swap_color_index();
        return true;
    case CMD_DEFAULT_COLORS:
        reset_colors();
        return true;
    case CMD_TRANSPARENT_COLOR:
        if (colors)
            colors->set_transparent(!colors->transparent());
        return true;
    case CMD_LINK_COLORS:
        if (colors)
            colors->set_linked(!colors->linked());
        return true;
    case CMD_LINK_HUE:
        if (colors)
            colors->link_hue = !colors->link_hue;
        return true;
    case CMD_LINK_SATURATION:
        if (colors)
            colors->link_saturation = !colors->link_saturation;
        return true;
    case CMD_LINK_VALUE:
        if (colors)
            colors->link_value = !colors->link_value;
        return true;
    case CMD_DIVIDE_CROP:
        crop_by_division(picture);
        return true;
    case CMD_EXPORT_DRESS_UP:
        if (picture)
            export_kisekae(picture);
        return true;
    case CMD_TEMP_DIR:
        choose_temp_dir();
        return true;
    case CMD_BRUSH_STAMP:
        // Any non-zero value turns to 0, so the stamp only ever becomes 0 or 1 here.
        brush_stamp = brush_stamp ? 0 : 1;
        return true;
    case CMD_CLEAR_PANEL_GUIDES:
        if (CanvasView* view = get_active_canvas_view2())
            if (view->tools)
                view->tools->clear_panel_guides();
        return true;
    case CMD_PASTE_BRUSH_PARAMS:
        paste_brush_params_from_clipboard();
        return true;
    case CMD_COPY_BRUSH_PARAMS:
        copy_brush_params_to_clipboard();
        return true;
    case CMD_REPLAY_RECORDING:
        if (picture)
            replay_recording(picture);
        return true;
    case CMD_REMOTE_SERVER:
        start_server();
        return true;
    default:
        return false;
    }
}

} // namespace

// Each result is the margin for one side, so twice the value is lost in that direction. Mode 1
// keeps about half of each side, mode 2 a quarter of the width and half of the height, mode 3 half
// of both.
division_margins division_crop_margins(int mode, int w, int h)
{
    switch (mode) {
    case 1:
        return {w / 4, h / 4};
    case 2:
        // The division comes before the multiplication, so margins are whole multiples of the
        // truncated eighth: a width of 1001 gives 3 x 125 = 375. A side under 8 pixels gives 0.
        return {3 * (w / 8), 2 * (h / 8)};
    case 3:
        return {2 * (w / 8), 2 * (h / 8)};
    default:
        return {0, 0};
    }
}

// Does not ask whether the id is enabled, so each stage has to cope with an absent brush, picture
// or colour model itself.
void exec_setting_command(int id)
{
    if (const setting_switch* s = find_setting_switch(id)) {
        *s->setting = !*s->setting;
        return;
    }
    int value = 0;
    // The lookup fills in value with the choice that belongs to the id, and value is used only
    // when a group was found.
    if (const setting_choice_group* group = find_setting_choice(id, value)) {
        *group->setting = value;
        return;
    }
    if (id >= OPACITY_TENTHS_FIRST && id <= OPACITY_TENTHS_LAST) {
        // Integer arithmetic rounds down: the first id gives 1 x 255 / 10 = 25, the fifth 127 and
        // the ninth 229.
        set_brush_int(BP_OPACITY, (id - OPACITY_TENTHS_FIRST + 1) * 255 / 10);
        return;
    }
    if (const brush_value_command* c = find_brush_value_command(id)) {
        set_brush_int(c->param, c->value);
        return;
    }
    if (const brush_switch_command* c = find_brush_switch_command(id)) {
        // Tested before the parameter is read, since the new value depends on the old one: 0
        // becomes 1, anything else becomes 0.
        if (current_brush())
            set_brush_int(c->param, get_brush_param(c->param) == 0.0 ? 1 : 0);
        return;
    }
    if (id >= CMD_DIVIDE_NONE && id <= CMD_DIVIDE_4X4_B) {
        // The mode is the offset from the first id, so the division ids must stay consecutive and
        // in mode order.
        pattern_tiling_mode = id - CMD_DIVIDE_NONE;
        return;
    }
    if (exec_special(id))
        return;
    // Takes whatever no earlier stage claimed, including ids that are no setting command at all.
    exec_spuit_command(id);
}

bool is_setting_command_enabled(int id)
{
    for (const enable_range& r : k_enabled)
        if (id >= r.first && id <= r.last)
            return rule_holds(r.rule);
    return false;
}

} // namespace paint
