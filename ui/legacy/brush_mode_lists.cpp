/*
 * Fills five brush drop-downs from fixed tables and ties each to its parameter. Every constructor
 * sets the parameter id, adds the items and then calls param_changed, so the current brush's value
 * is looked up before the first notification. Rotation, mix and type items carry the parameter's
 * value as their tag. Pressure and blend items all carry 0, so those two lists override on_changed
 * and param_changed to work by caption.
 */
#include "ui/legacy/brush_mode_lists.h"

#include "brush/brush_type_ids.h"
#include "foundation/config.h"

#include <string>

namespace paint {

namespace {

struct mode_item {
    int value;
    const char* english;
    const char* japanese;
    bool developer; // only in developer mode
};

const mode_item ROTATION_MODES[] = {
    {0, "none", "なし", false},
    {1, "traveling direction", "進行方向", false},
    {2, "traveling direction R", "進行方向 逆", false},
    {3, "constant", "一定", false},
    {4, "tilt", "傾き", false},
};

const mode_item MIX_MODES[] = {
    {1, "rough", "粗く", false},
    {2, "fine", "細かく", false},
    {3, "rough2", "粗く2", false},
    {5, "fine2", "細かく2", false},
};


// With every tag 0, only the text tells the items apart. It is what on_changed hands to the brush,
// so rewording an entry changes what is stored.
const mode_item BLEND_MODES[] = {
    {0, "normal", "通常", false},
    {0, "multiply", "乗算", false},
    {0, "screen", "スクリーン", false},
    {0, "border", "境界", false},
    {0, "add", "加算", false},
    {0, "linear burn", "焼き込み(リニア)", false},
    {0, "hardlight", "ハードライト", false},
    {0, "linearlight", "リニアライト", false},
    {0, "pinlight", "ピンライト", false},
    {0, "overlay", "オーバーレイ", false},
    {0, "darken", "比較(暗)", false},
    {0, "lighten", "比較(明)", false},
    {0, "diff", "差の絶対値", false},
    {0, "beta", "beta", false},
    {0, "add α", "α加算", true},
    {0, "hsv", "hsv", false},
    {0, "none", "なし", false},
};

template <std::size_t N>
void add_items(s_brush_menu_list& list, const mode_item (&table)[N])
{
    // g_dev_mode is read while the list is built; switching it later leaves an existing list as it
    // is.
    for (const mode_item& item : table)
        if (!item.developer || g_dev_mode)
            list.add_item(brush_ui_text(item.english, item.japanese), item.value);
}

} // namespace

s_brush_rot_mode_list::s_brush_rot_mode_list(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_ROTATION_MODE;
    add_items(*this, ROTATION_MODES);
    value = -1;
    param_changed(current_brush(), brush_param_id);
}

void s_brush_rot_mode_list::param_changed(c_brush* brush, int)
{
    // Reads the slot directly and ignores the id, so a change of some other parameter also selects
    // the stored mode again.
    if (brush)
        select_value(brush->param_slots[BP_ROTATION_MODE].i);
}

s_brush_mix_mode_list::s_brush_mix_mode_list(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_MIX_MODE;
    add_items(*this, MIX_MODES);
    param_changed(current_brush(), brush_param_id);
}

s_brush_prs_mode_list::s_brush_prs_mode_list(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_PRESSURE_MODE;
    add_item(PRESSURE_NONE_NAME, 0);
    add_item(PRESSURE_SIZE_NAME, 0);
    add_item(PRESSURE_OPACITY_NAME, 0);
    // Joined from the same constants as the single names, because this caption is both what
    // set_pressure_mode receives and what select_text is asked to match.
    add_item(std::string(PRESSURE_SIZE_NAME) + "+" + PRESSURE_OPACITY_NAME, 0);
    param_changed(current_brush(), brush_param_id);
}

void s_brush_prs_mode_list::on_changed()
{
    if (c_brush* brush = current_brush())
        brush->set_pressure_mode(caption, true);
}

void s_brush_prs_mode_list::param_changed(c_brush* brush, int id)
{
    if ((id == BP_PRESSURE_MODE || id == BP_ALL) && brush)
        select_text(brush->pressure_mode_name());
}

s_brush_type_list::s_brush_type_list(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_BRUSH_TYPE;
    set_label("種類");
    // A row needs the legacy-list bit; one that has the developer bit as well is left out while
    // g_dev_mode is off.
    for (const brush_type_row& row : BRUSH_TYPE_ROWS)
        if ((row.lists & BRUSH_TYPE_IN_LEGACY_LIST) && (!(row.lists & BRUSH_TYPE_DEVELOPER) || g_dev_mode))
            add_item(brush_ui_text(row.english, row.japanese), row.id);
    param_changed(current_brush(), brush_param_id);
}

s_brush_blend_mode_list::s_brush_blend_mode_list(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_BLEND;
    set_label("描画");
    add_items(*this, BLEND_MODES);
    param_changed(current_brush(), brush_param_id);
}

void s_brush_blend_mode_list::on_changed()
{
    if (c_brush* brush = current_brush())
        brush->set_blend_name(caption, true);
}

void s_brush_blend_mode_list::param_changed(c_brush* brush, int id)
{
    if ((id == BP_BLEND || id == BP_ALL) && brush)
        select_text(brush->blend_name);
}

} // namespace paint
