#include "ui/mainwindow/cmd_mgr.h"

#include "app/services/app_seam.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "ui/widgets/services/color_mgr.h"
#include "view/canvas_view.h"

#include <algorithm>
#include <iterator>

namespace {

struct c_cmd_name {
    int id;
    const char* japanese;
    const char* english;
};

// Sorted by id.
const c_cmd_name k_names[] = {
    {33281, "新規", "new"},
    {33282, "開く", "open"},
    {33283, "保存", "save"},
    {33284, "名前を付けて保存", "save as"},
    {33537, "取り消し", "undo"},
    {33538, "やり直し", "redo"},
    {33546, "塗りつぶし", "fill"},
    {33553, "コピー", "copy"},
    {33554, "カット", "cut"},
    {33555, "ペースト", "paste"},
    {33556, "消去", "erase"},
    {33573, "ペースト(透明度付き)", "paste with alpha"},
    {33574, "コピー(透明度付き)", "copy with alpha"},
    {34049, "新規ﾚｲﾔｰ(&N)", "new layer(&N)"},
    {34050, "ﾚｲﾔｰを複製(&D)", "duplicate layer(&D)"},
    {34051, "ﾚｲﾔｰを削除(&L)", "delete layer(&L)"},
    {34052, "下のﾚｲﾔｰと結合(&E)", "merge down(&E)"},
    {34071, "フォルダを複製", "dupliate folder"},
    {34072, "フォルダを複製(表示レイヤーのみ)", "duplicate folder(visible layer only)"},
    {34105, "新規ｸﾞﾙｰﾌﾟ", "new group"},
    {34130, "乾燥", "dry"},
    {34305, "全て選択(&A)", "select all(&A)"},
    {34306, "選択解除(&D)", "deselect(&D)"},
    {35602, "ズームイン", "zoomin"},
    {35603, "ズームアウト", "zoomout"},
    {35604, "等倍", "100%"},
    {35605, "全体表示", "show whole"},
    {35606, "全体表示 0°", "show whole rot0"},
    {35607, "回転リセット", "reset rotate"},
    {35608, "カーソルを中心にズームイン", "zoomin cursor"},
    {35609, "カーソルを中心にズームアウト", "zoomout cursor"},
    {35616, "左右反転", "invert horizontal"},
    {35617, "上下反転", "invert vertical"},
    {35841, "ブラシツール", "brush tool"},
    {35842, "消しゴムツール", "erase tool"},
    {35843, "選択ブラシツール", "select brush tool"},
    {35844, "選択消しゴムツール", "select erase tool"},
    {35888, "手のひらツール", "hand tool"},
    {35890, "回転ツール", "rotate tool"},
    {36945, "前景色、背景色 連動", "link color"},
    {36946, "連動 H", "link H"},
    {36947, "連動 S", "link S"},
    {36948, "連動 V", "link V"},
    {37010, "ブラシ設定を貼り付け", "paste brush param"},
    {37101, "消去された絵を再生しない", "skip erased"},
};

// Single ids and inclusive ranges of the checkable commands.
struct c_id_range {
    int first;
    int last;
};
const c_id_range k_checkable[] = {
    {34104, 34104}, {34160, 34160}, {34323, 34323}, {35616, 35617}, {35618, 35618},
    {35620, 35620}, {35622, 35623}, {36945, 36949}, {36969, 36969}, {36977, 36977},
    {36981, 36981}, {36986, 36986}, {36994, 36995}, {37024, 37027}, {37040, 37040},
    {37043, 37050}, {37056, 37060}, {37063, 37063}, {37066, 37068}, {37072, 37076},
    {37088, 37088}, {37092, 37092}, {37101, 37101},
};

// A setting equals the value that the command of a group stands for: the group's first id
// stands for values[0], the next for values[1] ...
struct c_value_group {
    int first_id;
    const int* setting;
    int values[7];
    int count;
};

bool value_group_checked(int id, bool& checked)
{
    const c_value_group groups[] = {
        {37044, &paint::prm::diff_auto_save_seconds, {60, 120, 180, 300, 600, 900, 1200}, 7},
        {37056, &paint::prm::auto_save_minutes, {0, 5, 10, 15, 20}, 5},
        {37066, &paint::prm::tool_switch_hold_ms, {1000000, 300, 500}, 3},
        {37072, &paint::prm::stroke_correction_strength, {0, 5, 10, 15, 20}, 5},
    };
    for (const c_value_group& g : groups) {
        if (id >= g.first_id && id < g.first_id + g.count) {
            checked = *g.setting == g.values[id - g.first_id];
            return true;
        }
    }
    return false;
}

bool brush_int_param_is(int param, int value)
{
    return paint::current_brush() && static_cast<int>(paint::get_brush_param(param)) == value;
}

bool brush_param_set(int param)
{
    return paint::current_brush() && paint::get_brush_param(param) != 0.0;
}

bool setting_on(const bool& flag)
{
    return flag;
}

} // namespace

c_cmd_mgr* c_cmd_mgr::instance()
{
    static c_cmd_mgr* manager = new c_cmd_mgr;
    return manager;
}

QString c_cmd_mgr::command_name(int id) const
{
    auto it = std::lower_bound(std::begin(k_names), std::end(k_names), id,
                               [](const c_cmd_name& n, int key) { return n.id < key; });
    if (it == std::end(k_names) || it->id != id)
        return QStringLiteral("???");
    return QString::fromUtf8(paint::interface_is_japanese() ? it->japanese : it->english);
}

bool c_cmd_mgr::is_checkable(int id) const
{
    for (const c_id_range& r : k_checkable) {
        if (id >= r.first && id <= r.last)
            return true;
    }
    return false;
}

bool c_cmd_mgr::is_checked(int id) const
{
    using namespace paint::prm;
    bool grouped = false;
    if (value_group_checked(id, grouped))
        return grouped;
    paint::Pic* picture = get_active_pic();
    paint::CanvasView* view = get_active_canvas_view2();
    paint::ColorMgr* colors = paint::get_color_mgr();
    switch (id) {
    case 34104: return picture && picture->show_current_layer_only;
    case 34160: return layer_mask_editing();
    case 34323: return setting_on(show_selection_outline);
    case 35616: return view && view->is_hflipped();
    case 35617: return view && view->is_vflipped();
    case 35618: return view && view->antialias;
    case 35620: return picture && picture->rulers_shown;
    case 35622: return view && view->hq_a;
    case 35623: return view && view->hq_b;
    case 36945: return colors && colors->linked();
    case 36946: return colors && colors->link_hue;
    case 36947: return colors && colors->link_saturation;
    case 36948: return colors && colors->link_value;
    case 36949: return setting_on(hand_multi_touch);
    case 36969: return setting_on(dress_up_assist);
    case 36977: return brush_int_param_is(44, 1);
    case 36981: return brush_int_param_is(44, 5);
    case 36986: return brush_int_param_is(44, 10);
    case 36994: return setting_on(line_eraser);
    case 36995: return paint::command_host().brush_stamp_mode();
    case 37024: return brush_param_set(39);
    case 37025: return brush_param_set(40);
    case 37026: return brush_param_set(41);
    case 37027: return brush_param_set(42);
    case 37040: return brush_param_set(46);
    case 37043: return setting_on(diff_auto_save_on);
    case 37063: return setting_on(psd_save_ex);
    case 37088: return feature_setting == 0;
    case 37092: return feature_setting >= 4;
    default: return false;
    }
}

void c_cmd_mgr::shortcuts(QList<QKeySequence>& list, int id) const
{
    const paint::c_key_combo* keys = paint::command_keys(id);
    if (!keys)
        return;
    for (int slot = 0; slot < 3; ++slot) {
        if (!paint::key_combo_is_empty(keys[slot]))
            list.append(QKeySequence(key_combo_text(keys[slot])));
    }
}

QString cmd_name(int id)
{
    return c_cmd_mgr::instance()->command_name(id);
}

void cmd_shortcuts(QList<QKeySequence>& list, int id)
{
    c_cmd_mgr::instance()->shortcuts(list, id);
}

bool cmd_checkable(int id)
{
    return c_cmd_mgr::instance()->is_checkable(id);
}

bool cmd_checked(int id)
{
    return c_cmd_mgr::instance()->is_checked(id);
}

bool cmd_visible(int)
{
    return true;
}

QString key_combo_text(const paint::c_key_combo& combo)
{
    QString text;
    QString separator;
    auto append = [&](const QString& part) {
        text += separator + part;
        separator = QStringLiteral("+");
    };
    if (combo.ctrl)
        append(QStringLiteral("Ctrl"));
    if (combo.shift)
        append(QStringLiteral("Shift"));
    if (combo.alt)
        append(QStringLiteral("Alt"));
    text += separator + key_name(combo.key);
    return text;
}

QString key_name(int vk)
{
    struct c_key_text {
        int vk;
        const char* text;
    };
    static const c_key_text names[] = {
        {38, "↑"}, {40, "↓"}, {37, "←"}, {39, "→"},
        {33, "PgUp"}, {34, "PgDown"}, {36, "Home"}, {35, "End"},
        {8, "Backspace"}, {46, "Delete"}, {45, "Insert"},
        {32, "Space"}, {9, "Tab"}, {27, "Esc"}, {13, "Enter"},
        {107, "numplus"}, {109, "num-"}, {106, "num*"}, {110, "num."}, {111, "num/"},
        {192, "@"}, {187, ";"}, {186, ":"}, {188, ","}, {190, "."},
        {219, "["}, {221, "]"}, {191, "/"}, {222, "^"}, {189, "-"},
        {226, "＼"}, {220, "\\"},
    };
    if (vk >= 112 && vk <= 123)
        return QStringLiteral("F%1").arg(vk - 111);
    if (vk >= 96 && vk <= 105)
        return QStringLiteral("num%1").arg(vk - 96);
    for (const c_key_text& n : names) {
        if (n.vk == vk)
            return QString::fromUtf8(n.text);
    }
    return QString(QChar(static_cast<char16_t>(vk)));
}
