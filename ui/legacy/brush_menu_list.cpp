/*
 * Keeps a menu list and one integer parameter of the current brush in step. The embedded listener
 * passes brush notifications to the virtual refresh and param_changed, then updates the enabled
 * state; a pick travels the other way, from on_changed to the brush manager. A derived constructor
 * sets brush_param_id and adds its items first, then calls param_changed itself for the initial
 * selection.
 */
#include "ui/legacy/brush_menu_list.h"

#include "brush/brush_vocabulary.h"

namespace paint {

namespace {

// Red, green and blue 30.
constexpr int32_t BRUSH_LIST_TEXT = 0x1E1E1E;

} // namespace

const char* brush_ui_text(const char* english, const char* japanese)
{
    return ui_english_names ? english : japanese;
}

s_brush_menu_list::s_brush_menu_list(void* owner) : TMenuList(owner)
{
    font_color = BRUSH_LIST_TEXT;
    // brush_param_id is still 0 here; the derived constructor's body sets it after this one has
    // run.
    add_brush_ui(&listener);
}

s_brush_menu_list::~s_brush_menu_list()
{
    remove_brush_ui(&listener);
}

void s_brush_menu_list::on_changed()
{
    if (c_brush_mgr* mgr = get_brush_mgr())
        if (c_brush* brush = mgr->get_current_brush())
            mgr->set_int_param(brush, brush_param_id, value);
}

void s_brush_menu_list::refresh(c_brush* brush, c_brush*)
{
    param_changed(brush, BP_ALL);
}

void s_brush_menu_list::param_changed(c_brush* brush, int id)
{
    if (id != brush_param_id && id != BP_ALL)
        return;
    c_brush_mgr* mgr = get_brush_mgr();
    if (mgr && brush)
        select_value(mgr->get_int_param(brush, brush_param_id));
}

void s_brush_menu_list::update_enabled()
{
    if (c_brush* brush = current_brush())
        set_enabled(brush->is_param_enabled(brush_param_id));
}

void s_brush_menu_list::c_brush_ctrl_ui::on_brush_switched(c_brush* brush, c_brush* old)
{
    list->refresh(brush, old);
    // Judged by current_brush(), not by the brush passed in.
    list->update_enabled();
}

void s_brush_menu_list::c_brush_ctrl_ui::on_param_changed(c_brush* brush, int id)
{
    list->param_changed(brush, id);
    list->update_enabled();
}

TBrushTextureEffectList::TBrushTextureEffectList(void* owner) : s_brush_menu_list(owner)
{
    brush_param_id = BP_TEXTURE_EFFECT;
    add_item(brush_ui_text("brush opacity", "ブラシ 濃度"), 0);
    add_item(brush_ui_text("layer opacity", "ﾚｲﾔｰ 透明度"), 1);
    add_item(brush_ui_text("foreground color・background color", "前景色・背景色"), 2);
    set_label(brush_ui_text("texture effect", "テクスチャ効果"));
    // -1 is no item's tag, while 0 is one.
    value = -1;
    param_changed(current_brush(), BP_TEXTURE_EFFECT);
    update_enabled();
}

} // namespace paint
