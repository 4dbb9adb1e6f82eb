/*
 * Keeps each drop-down list and its setting equal in both directions. on_changed pushes a pick
 * out, and on_idle polls the setting and pulls in a value that differs, so the poll after a stored
 * pick finds nothing to do. Pattern lists work on text under a settings key; value lists go
 * through read_variable and write_variable, which subclasses point at a registered int parameter
 * or at the tool state.
 */
#include "ui/legacy/tool_option_lists.h"

#include "brush/brush_vocabulary.h"
#include "foundation/config.h"
#include "tools/tool_data.h"
#include "ui/legacy/param_binding.h"

namespace paint {

namespace {

// The shown text is also what gets stored, so after a change to either string, settings saved
// earlier no longer match an item.
const char* const NO_PATTERN = "なし";
const char* const BRUSH_TEXTURE = "ﾌﾞﾗｼﾃｸｽﾁｬ";

} // namespace

// ---- Pattern lists ------------------------------------------------------------------------------

TPatternList::TPatternList(int key) : key_id(key)
{
    add_item(NO_PATTERN, 0);
    add_item(BRUSH_TEXTURE, 0);
    select_text(get_param_string(key_id, NO_PATTERN));
}

void TPatternList::on_idle()
{
    entry = find_param_entry(key_id);
    if (entry && entry->value != caption)
        select_text(entry->value);
}

void TPatternList::on_changed()
{
    set_param_string(key_id, caption);
    entry = find_param_entry(key_id);
}

// ---- Value lists --------------------------------------------------------------------------------

void TValueList::add_items(const item* list, int count)
{
    for (int i = 0; i < count; ++i)
        add_item(list[i].text, list[i].value);
}

void TValueList::on_idle()
{
    // v counts only when the read succeeds; while the variable is missing the list keeps what it
    // shows.
    int v = 0;
    if (read_variable(v) && v != value)
        select_value(v);
}

void TValueList::on_changed()
{
    write_variable(value);
}

bool TIntParamList::read_variable(int& v) const
{
    const c_i_param* p = g_config ? g_config->find_int_param(param) : nullptr;
    if (!p || !p->variable)
        return false;
    v = *p->variable;
    return true;
}

void TIntParamList::write_variable(int v)
{
    // A pick made while the parameter is missing is dropped, and the first idle pass that can read
    // it again brings its own value back.
    if (const c_i_param* p = g_config ? g_config->find_int_param(param) : nullptr)
        if (p->variable)
            *p->variable = v;
}

TSpuitTargetList::TSpuitTargetList()
{
    static const item japanese[] = {{1, "すべてのレイヤー"}, {2, "アクティブレイヤー"}, {4, "スクリーン"}};
    static const item english[] = {{1, "all layer"}, {2, "active layer"}, {4, "screen"}};
    // Both tables carry the same values in the same order, so the stored target does not depend on
    // the language; the count 3 must follow either table's length.
    add_items(ui_english_names ? english : japanese, 3);
}

bool TSpuitTargetList::read_variable(int& v) const
{
    const c_tool_data* data = get_tool_data();
    if (!data)
        return false;
    v = data->spuit_target();
    return true;
}

void TSpuitTargetList::write_variable(int v)
{
    if (c_tool_data* data = get_tool_data())
        data->set_spuit_target(v);
}

// Nothing is selected here; the stored mode appears at the first idle pass that finds it different
// from value.
TGradBlendModeList::TGradBlendModeList() : TIntParamList(GRADATION_OPTIONS.blend_mode)
{
    static const item items[] = {{1, "通常"}, {2, "乗算"}, {3, "スクリーン"}};
    add_items(items, 3);
}

TGradColorList::TGradColorList() : TIntParamList(GRADATION_OPTIONS.colors)
{
    static const item items[] = {{1, "描画色から背景色"}, {2, "描画色から透明"}};
    add_items(items, 2);
}

// Call it after add_items, since select_value needs the items in place. No item carries -1, so the
// start value cannot pass for a stored 0 or 1.
void TIntParamList::show_stored_target()
{
    value = -1;
    bind_menu_list_param(this, param);
    int v = 0;
    if (read_variable(v))
        select_value(v);
}

TBucketTargetList::TBucketTargetList() : TIntParamList(BUCKET_OPTIONS.target)
{
    static const item items[] = {{0, "レイヤー"}, {1, "チャンネル"}};
    add_items(items, 2);
    show_stored_target();
}

TMagicWandTargetList::TMagicWandTargetList() : TIntParamList(WAND_OPTIONS.target)
{
    static const item items[] = {{0, "レイヤー"}, {1, "チャンネル"}};
    add_items(items, 2);
    show_stored_target();
}

} // namespace paint
