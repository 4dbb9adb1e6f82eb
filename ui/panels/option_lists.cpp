/*
 * Fills combo boxes from constant tables, shows the row of the stored setting and writes later
 * choices back. Construction runs fill_list first and select_current second, because a row can
 * only be selected once it exists. Integer lists reach their storage through the virtual pair
 * stored_value and store, which lead to the settings registry or to the tool state; pattern lists
 * compare and store text instead.
 */
#include "ui/panels/option_lists.h"

#include "foundation/config.h"
#include "foundation/config_file.h"
#include "foundation/tool_option_settings.h"
#include "tools/tool_data.h"
#include "ui/panels/panel_text.h"


namespace {

// clang-format off
const c_option_entry k_grad_blend[] = {{1, "通常", "normal"}, {2, "乗算", "multi"}, {3, "スクリーン", "screen"}};
const c_option_entry k_grad_color[] = {{1, "描画色から背景色", "fore color to back color"},
                                       {2, "描画色から透明", "fore color to transparent"}};
// No entry has the value 3.
const c_option_entry k_spuit_target[] = {{1, "すべてのレイヤー", "all layer"}, {2, "アクティブレイヤー", "active layer"},
                                         {4, "スクリーン", "screen"}};
// Shared by the magic wand and the bucket, each with its own setting.
const c_option_entry k_fill_target[] = {{0, "レイヤー", "layer"}, {1, "チャンネル", "channel"}};

// The pattern lists: their Japanese texts are what the tools read back, byte for byte.
const c_option_entry k_wand_pattern[] = {{0, "なし", "none"}, {1, "ﾌﾞﾗｼﾃｸｽﾁｬ", "brush texture"}};
const c_option_entry k_lasso_pattern[] = {{0, "なし", "none"}, {1, "ﾌﾞﾗｼﾃｸｽﾁｬ", "brush texture"},
                                          {2, "投げ縄ﾃｽｸﾁｬ", "lasso texture"}};
const c_option_entry k_shape_pattern[] = {{0, "なし", "none"}, {1, "ﾌﾞﾗｼﾃｸｽﾁｬ", "brush texture"},
                                          {2, "矩形選択ﾃｸｽﾁｬ", "shape texture"}};
const c_option_entry k_bucket_pattern[] = {{0, "なし", "none"}, {1, "ﾌﾞﾗｼﾃｸｽﾁｬ", "brush texture"},
                                           {2, "ﾊﾞｹﾂﾃｸｽﾁｬ", "bucket texture"}};
// clang-format on

const char* const NO_PATTERN = "なし";

// Takes the length from the array type, so a row added to a table is counted without further
// edits; a plain pointer does not compile here.
template <size_t N>
constexpr int count_of(const c_option_entry (&)[N])
{
    return static_cast<int>(N);
}

// The entries in the interface language, then the model.
void fill_list(QParamMenuList& list, const c_option_entry* entries, int count)
{
    // Rows go in table order, which QParamPatternList::select_current relies on when it uses a
    // table index as a row index.
    for (int i = 0; i < count; ++i)
        list.add_item(panel_text(entries[i].japanese, entries[i].english), entries[i].value);
    list.set_model();
}

} // namespace

void QParamValueList::select_current()
{
    bool found = false;
    // Selection is by value, not by row: a stored eyedropper target of 4 shows the third row.
    const int value = stored_value(found);
    if (found)
        select_value(value);
}

QParamIntList::QParamIntList(int setting, bool bound, const c_option_entry* entries, int count) : setting_(setting)
{
    // Binding only records the id that param_id() reports. Reading and storing use setting_ either
    // way, so an unbound list still saves its choice.
    if (bound)
        bind_param(setting);
    fill_list(*this, entries, count);
    // Inside this constructor the virtual stored_value resolves to the one of QParamIntList, which
    // needs only setting_. The same call from a QParamValueList constructor would meet a pure
    // virtual function.
    select_current();
}

int QParamIntList::stored_value(bool& found) const
{
    const paint::c_i_param* p = paint::g_config ? paint::g_config->find_int_param(setting_) : nullptr;
    // False both without a registry and for an id it does not hold as an int. The flag is needed
    // because the 0 returned then is also a real entry value, as in k_fill_target.
    found = p != nullptr;
    return p ? *p->variable : 0;
}

void QParamIntList::store(int value)
{
    if (paint::g_config)
        paint::g_config->set_param(setting_, value);
}

QGradBlendModeList::QGradBlendModeList() : QParamIntList(paint::GRADATION_OPTIONS.blend_mode, false, k_grad_blend, count_of(k_grad_blend))
{
}

QGradColorList::QGradColorList() : QParamIntList(paint::GRADATION_OPTIONS.colors, false, k_grad_color, count_of(k_grad_color))
{
}

QMagicWandTargetList::QMagicWandTargetList() : QParamIntList(paint::WAND_OPTIONS.target, true, k_fill_target, count_of(k_fill_target))
{
}

QBucketTargetList::QBucketTargetList() : QParamIntList(paint::BUCKET_OPTIONS.target, true, k_fill_target, count_of(k_fill_target))
{
}

QSpuitTargetList::QSpuitTargetList()
{
    fill_list(*this, k_spuit_target, count_of(k_spuit_target));
    // Called here and not in the base, so that the stored_value of this class is the one that
    // runs.
    select_current();
}

int QSpuitTargetList::stored_value(bool& found) const
{
    const paint::c_tool_data* tools = paint::get_tool_data();
    found = tools != nullptr;
    return tools ? tools->spuit_target() : 0;
}

void QSpuitTargetList::store(int value)
{
    if (paint::c_tool_data* tools = paint::get_tool_data())
        tools->set_spuit_target(value);
}

QParamPatternList::QParamPatternList(int key_id, const c_option_entry* entries, int count)
    : key_id_(key_id), entries_(entries), count_(count)
{
    fill_list(*this, entries, count);
    select_current();
}

void QParamPatternList::select_current()
{
    // A key with no text yields the default, which equals the first entry of the pattern tables,
    // so row 0 is chosen.
    const std::string text = get_param_string(key_id_, NO_PATTERN);
    for (int i = 0; i < count_; ++i)
        if (text == entries_[i].japanese) {
            setCurrentIndex(i);
            return;
        }
}

void QParamPatternList::value_selected(int value)
{
    for (int i = 0; i < count_; ++i)
        if (entries_[i].value == value) {
            // The Japanese text is stored even when the list shows English: picking value 1 writes
            // the text of the entry whose value is 1, not its row number.
            set_param_string(key_id_, entries_[i].japanese);
            return;
        }
}

QMagicWandPatternList::QMagicWandPatternList() : QParamPatternList(paint::WAND_OPTIONS.pattern, k_wand_pattern, count_of(k_wand_pattern))
{
}

QLassoPatternList::QLassoPatternList(int id) : QParamPatternList(id, k_lasso_pattern, count_of(k_lasso_pattern))
{
}

QShapePatternList::QShapePatternList() : QParamPatternList(paint::SHAPE_OPTIONS.pattern, k_shape_pattern, count_of(k_shape_pattern))
{
}

QBucketPatternList::QBucketPatternList() : QParamPatternList(paint::BUCKET_OPTIONS.pattern, k_bucket_pattern, count_of(k_bucket_pattern))
{
}
