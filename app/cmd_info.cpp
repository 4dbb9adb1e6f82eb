#include "app/cmd_info.h"

#include "foundation/config.h"
#include "foundation/string_list.h"
#include "foundation/strings.h"

#include "app/services/app_seam.h"
#include "foundation/key_names.h"

#include <climits>
#include <exception>

namespace paint {

c_cmd_info_list::c_cmd_info_list() : c_cmd_info_list(get_app_dir())
{
}

c_cmd_info_list::c_cmd_info_list(const std::string& app_dir)
{
    alt = {1, 0, 0};
    ctrl = {0, 0, 1};
    shift = {0, 1, 0};
    build();
    path = app_dir + "\\config\\key.txt";
    load();
}

c_cmd_info_list::~c_cmd_info_list()
{
    try {
        save();
    } catch (const std::exception& e) {
        debug_print_line(std::string("key.txt: ") + e.what());
    } catch (const char* text) {
        debug_print_line(std::string("key.txt: ") + text);
    }
    delete_all(items);
}

namespace {

// A built-in command: id, label and its default shortcut in the notation of the shortcut file
// (null for none).  The order is the table's order.
struct builtin_command {
    int id;
    const char* label;
    const char* shortcut;
};

// clang-format off
constexpr builtin_command builtin_commands[] = {
    {33281, "新規作成...", "Ctrl + N"},
    {33282, "開く...", "Ctrl + O"},
    {33283, "保存", "Ctrl + S"},
    {33284, "名前を付けて保存...", "Ctrl + Shift + S"},
    {33298, "次のページ", "Ctrl + PageDown"},
    {33299, "前のページ", "Ctrl + PageUp"},
    {36224, "スタート", nullptr},
    {36225, "レイアウト", nullptr},
    {33297, "環境設定", "Ctrl + K"},
    {33288, "閉じる", "Ctrl + W"},
    {33537, "取り消し", "Ctrl + Z"},
    {33538, "やり直し", "Ctrl + Shift + Z"},
    {33554, "切り取り", "Ctrl + X"},
    {33553, "コピー", "Ctrl + C"},
    {33574, "コピー 透明度付き", nullptr},
    {33555, "貼り付け", "Ctrl + V"},
    {33573, "貼り付け 透明度付き", nullptr},
    {33556, "消去", "Delete"},
    {33572, "変形 拡大縮小回転", nullptr},
    {34305, "すべて選択", "Ctrl + A"},
    {34306, "選択解除", "Ctrl + D"},
    {34307, "選択範囲を反転", "Ctrl + Shift + I"},
    {33546, "塗りつぶし", "Ctrl + F"},
    {34323, "選択範囲表示", "Ctrl + H"},
    {34320, "選択範囲を拡張", nullptr},
    {34321, "選択範囲を縮小", nullptr},
    {34352, "選択範囲を拡張1pixel", nullptr},
    {34353, "選択範囲を縮小1pixel", nullptr},
    {36882, "ブラシサイズ 縮小", "["},
    {36881, "ブラシサイズ 拡大", "]"},
    {36898, "スポイト スクリーン", "@"},
    {36905, "スポイト アクティブレイヤ", "Ctrl + @"},
    {36888, "スポイト 背景色 スクリーン", nullptr},
    {36889, "スポイト 背景色 アクティブレイヤ", nullptr},
    {36103, "ブラシセット表示切り替え", "F4"},
    {36097, "ブラシ表示切り替え", "F5"},
    {36099, "色表示切り替え", "F6"},
    {36098, "レイヤー表示切り替え", "F7"},
    {36100, "ナビゲーター表示切り替え", "F8"},
    {36102, "ツールパネル表示切り替え", "Tab"},
    {36113, "custom1表示切り替え", nullptr},
    {36114, "custom2表示切り替え", nullptr},
    {36115, "custom3表示切り替え", nullptr},
    {36116, "custom4表示切り替え", nullptr},
    {36129, "key設定表示", nullptr},
    {36145, "レイアウト保存1", nullptr},
    {36146, "レイアウト保存2", nullptr},
    {36147, "レイアウト保存3", nullptr},
    {36148, "レイアウト保存4", nullptr},
    {36149, "レイアウト保存5", nullptr},
    {36150, "レイアウト保存6", nullptr},
    {36161, "レイアウト読み込み1", nullptr},
    {36162, "レイアウト読み込み2", nullptr},
    {36163, "レイアウト読み込み3", nullptr},
    {36164, "レイアウト読み込み4", nullptr},
    {36165, "レイアウト読み込み5", nullptr},
    {36166, "レイアウト読み込み6", nullptr},
    {35587, "新規タブ", nullptr},
    {35589, "新規タブ2", nullptr},
    {35632, "スクロール ←", "←"},
    {35633, "スクロール →", "→"},
    {35634, "スクロール ↑", "↑"},
    {35635, "スクロール ↓", "↓"},
    {33560, "", "Ctrl + ←"},
    {33561, "", "Ctrl + →"},
    {33558, "", "Ctrl + ↑"},
    {33559, "", "Ctrl + ↓"},
    {35602, "ズームイン", "PageUp"},
    {35603, "ズームアウト", "PageDown"},
    {35608, "カーソルを中心にズームイン", nullptr},
    {35609, "カーソルを中心にズームアウト", nullptr},
    {35624, "カーソルを中心に左右反転", nullptr},
    {35625, "カーソルを中心に上下反転", nullptr},
    {35656, "カーソルを中心に180°回転", nullptr},
    {35604, "等倍", "num1"},
    {35649, "回転 CCW", "/"},
    {35648, "回転 CW", "＼"},
    {35651, "回転 大 CCW", "Shift + /"},
    {35650, "回転 大 CW", "Shift + ＼"},
    {35653, "カーソルを中心に回転 CCW", nullptr},
    {35652, "カーソルを中心に回転 CW", nullptr},
    {35655, "カーソルを中心に回転 大 CCW", nullptr},
    {35654, "カーソルを中心に回転 大 CW", nullptr},
    {35605, "全体表示", "Shift + Home"},
    {35606, "全体表示 0°", "Home"},
    {35607, "回転リセット", nullptr},
    {35620, "定規", "Ctrl + R"},
    {35621, "定規 軸変更", "S"},
    {35697, "保存 消失点1", nullptr},
    {35698, "保存 消失点2", nullptr},
    {35699, "保存 消失点3", nullptr},
    {35700, "保存 消失点4", nullptr},
    {35701, "保存 消失点5", nullptr},
    {35702, "保存 消失点6", nullptr},
    {35681, "読み込み 消失点1", nullptr},
    {35682, "読み込み 消失点2", nullptr},
    {35683, "読み込み 消失点3", nullptr},
    {35684, "読み込み 消失点4", nullptr},
    {35685, "読み込み 消失点5", nullptr},
    {35686, "読み込み 消失点6", nullptr},
    {34049, "新規レイヤー", "Ctrl + Shift + N"},
    {34067, "新規レイヤー(1bit)", nullptr},
    {34068, "新規レイヤー(8bit)", nullptr},
    {34070, "レイヤー色変更", nullptr},
    {34080, "下のレイヤーとグループ化", "Ctrl + G"},
    {34081, "グループ解除", "Ctrl + Shift + G"},
    {34052, "下のレイヤーと結合", "Ctrl + E"},
    {34130, "乾燥", "A"},
    {34050, "レイヤーを複製", "Ctrl + J"},
    {34071, "フォルダを複製", nullptr},
    {34072, "フォルダを複製(表示レイヤーのみ)", nullptr},
    {34104, "現在のレイヤーのみ表示", "N"},
    {34160, "編集 レイヤーマスク", nullptr},
    {34161, "レイヤーマスクを選択範囲にコピー", nullptr},
    {34162, "選択範囲をレイヤーマスクにコピー", nullptr},
    {34163, "レイヤーマスクを選択範囲に追加", nullptr},
    {34164, "レイヤーマスクを選択範囲から削除", nullptr},
    {34165, "選択範囲をレイヤーマスクに追加", nullptr},
    {34166, "選択範囲をレイヤーマスクから削除", nullptr},
    {34129, "上のレイヤー", nullptr},
    {34128, "下のレイヤー", nullptr},
    {34058, "レイヤー消去", "Backspace"},
    {35841, "ブラシツール", "B"},
    {35842, "消しゴムツール", "E"},
    {35843, "選択ブラシツール", "C"},
    {35844, "選択消しゴムツール", "Q"},
    {35856, "スポイトツール", "I"},
    {35872, "バケツツール", "K"},
    {35873, "自動選択ツール", "W"},
    {35874, "投げ縄ツール", "L"},
    {35877, "投げ縄塗りつぶしツール", nullptr},
    {35876, "グラデーションツール", nullptr},
    {35875, "矩形選択ツール", "M"},
    {36001, "ブラシ フリーハンド", "Shift + F"},
    {36002, "ブラシ 直線", "Shift + L"},
    {36003, "ブラシ 連続直線", nullptr},
    {36005, "ブラシ 楕円", "Shift + E"},
    {36006, "ブラシ 矩形", "Shift + R"},
    {35888, "手のひらツール", nullptr},
    {35889, "ズームツール", nullptr},
    {35890, "回転ツール", "R"},
    {35904, "移動ツール", nullptr},
    {35936, "コマ割りガイドツール", nullptr},
    {36897, "描画色・背景色切り替え", "X"},
    {36899, "描画色を黒・背景色を白に変更", "D"},
    {36944, "透明色切り替え", nullptr},
    {36945, "前景色 背景色 リンク", nullptr},
    {35616, "左右反転", "H"},
    {35617, "上下反転", "V"},
    {35618, "キャンバス アンチエイリアス ON/OFF", "Shift + A"},
    {35622, "キャンバス 高画質 ON/OFF", nullptr},
    {35623, "キャンバス 高画質2 ON/OFF", nullptr},
    {35619, "次のビュー", nullptr},
    {35664, "回転対称 中心", nullptr},
    {35665, "左右対称 軸", nullptr},
    {35666, "カーソルの位置を回転対称の中心に設定", nullptr},
    {35667, "カーソルの位置を左右対称の軸に設定", nullptr},
    {36913, "ブラシ濃度10%", nullptr},
    {36914, "ブラシ濃度20%", nullptr},
    {36915, "ブラシ濃度30%", nullptr},
    {36916, "ブラシ濃度40%", nullptr},
    {36917, "ブラシ濃度50%", nullptr},
    {36918, "ブラシ濃度60%", nullptr},
    {36919, "ブラシ濃度70%", nullptr},
    {36920, "ブラシ濃度80%", nullptr},
    {36921, "ブラシ濃度90%", nullptr},
    {36928, "ブラシ濃度100%", nullptr},
    {36954, "ベクター 自動選択解除ON/OFF", "Ctrl + Shift + V"},
};
// clang-format on

} // namespace

void c_cmd_info_list::build()
{
    const c_key_combo e = empty;
    for (const builtin_command& c : builtin_commands)
        set_command(c.id, c.label, c.shortcut ? parse_key_combo_text(c.shortcut) : e, e, e);
}

c_cmd_info* c_cmd_info_list::find(int id) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->id == id)
            return items[i];
    return nullptr;
}

void c_cmd_info_list::set_command(int id, const std::string& label, c_key_combo k1, c_key_combo k2, c_key_combo k3)
{
    c_cmd_info* info = find(id);
    if (!info) {
        info = new c_cmd_info;
        info->id = id;
        items.push_back(info);
    }
    info->keys[0] = k1;
    info->keys[1] = k2;
    info->keys[2] = k3;
    info->label = label;
}

void c_cmd_info_list::load()
{
    c_string_list lines;
    lines.load(path);
    for (int i = 0; i < lines.size(); ++i)
        read_line(lines.get(i));
}

void c_cmd_info_list::save() const
{
    c_string_list lines;
    for (int i = 0; i < items.size(); ++i) {
        const c_cmd_info* info = items[i];
        if (info->label.empty())
            continue;
        std::string line = int_to_string(info->id - 0x8000) + " " + info->label;
        for (const c_key_combo& k : info->keys)
            if (!key_combo_is_empty(k))
                line += " {" + key_combo_to_text(k) + "} ";
        lines.add(line);
    }
    lines.save(path);
}

void c_cmd_info_list::read_line(const std::string& line)
{
    std::size_t pos = 0;
    while (pos < line.size() && !(line[pos] >= '0' && line[pos] <= '9'))
        ++pos;
    if (pos == line.size())
        return;
    long long number = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        number = number * 10 + (line[pos] - '0');
        if (number > INT_MAX - 0x8000)
            return; // not a command number
        ++pos;
    }
    std::size_t label_start = pos;
    while (pos < line.size() && line[pos] != '{')
        ++pos;
    std::string label = trim(line.substr(label_start, pos - label_start));
    c_key_combo groups[3];
    for (int g = 0; g < 3; ++g) {
        if (g > 0)
            while (pos < line.size() && line[pos] != '{')
                ++pos;
        groups[g] = parse_key_group(line, pos);
    }
    set_command(static_cast<int>(number) + 0x8000, label, groups[0], groups[1], groups[2]);
}

namespace {
c_cmd_info_list* create_table(const std::string& app_dir)
{
    return new c_cmd_info_list(app_dir);
}

void destroy_table(c_cmd_info_list* table)
{
    delete table;
}

int find_id(const c_cmd_info_list* table, const c_key_combo& combo)
{
    c_cmd_info* info = find_cmd_by_key(table, combo);
    return info ? info->id : NO_COMMAND;
}

const c_key_combo* keys_of(const c_cmd_info_list* table, int id)
{
    c_cmd_info* info = table ? table->find(id) : nullptr;
    return info ? info->keys : nullptr;
}

const c_command_table_ops k_ops = {create_table, destroy_table, find_id, keys_of};
} // namespace

const c_command_table_ops* command_table()
{
    return &k_ops;
}

} // namespace paint

paint::c_cmd_info* find_cmd_by_key(const paint::c_cmd_info_list* table, const paint::c_key_combo& combo)
{
    if (!table || combo.key == 0)
        return nullptr;
    for (int i = 0; i < table->items.size(); ++i) {
        paint::c_cmd_info* info = table->items[i];
        for (const paint::c_key_combo& k : info->keys)
            if (k.equals(combo))
                return info;
    }
    return nullptr;
}

paint::c_cmd_info* find_cmd_info(int id)
{
    if (!paint::g_config || !paint::g_config->command_table())
        return nullptr;
    return paint::g_config->command_table()->find(id);
}

std::string command_label(int id)
{
    if (id == 0)
        return std::string();
    if (paint::c_cmd_info* info = find_cmd_info(id))
        return info->label;
    return int_to_string(id);
}

std::string key_combo_to_text(const paint::c_key_combo& combo)
{
    std::string text;
    auto add = [&](const std::string& part) {
        if (!text.empty())
            text += " + ";
        text += part;
    };
    if (combo.ctrl)
        add("Ctrl");
    if (combo.alt)
        add("Alt");
    if (combo.shift)
        add("Shift");
    if (combo.key != 0)
        add(vk_to_key_name(combo.key));
    else if (!text.empty())
        text += " + ";
    return text;
}

paint::c_key_combo parse_key_combo_text(const std::string& text)
{
    paint::c_key_combo combo;
    std::size_t start = 0;
    for (;;) {
        std::size_t plus = text.find('+', start);
        std::string token = to_upper(trim(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
        int code = key_name_to_vk(token);
        if (code == 18)
            combo.alt = 1;
        else if (code == 16)
            combo.shift = 1;
        else if (code == 17)
            combo.ctrl = 1;
        else
            combo.key = code;
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return combo;
}

paint::c_key_combo parse_key_group(const std::string& line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '{')
        return paint::c_key_combo();
    std::size_t close = line.find('}', pos + 1);
    std::size_t end = close == std::string::npos ? line.size() : close;
    std::string text = line.substr(pos + 1, end - pos - 1);
    pos = close == std::string::npos ? line.size() : close + 1;
    return parse_key_combo_text(text);
}

paint::c_key_combo plain_key_combo_from_name(const std::string& name)
{
    paint::c_key_mods none = {0, 0, 0};
    return key_combo_from_name(none, name);
}
