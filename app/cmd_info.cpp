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

void c_cmd_info_list::build()
{
    const c_key_combo e = empty;
    const c_key_mods ctrl_shift = combine_key_mods(ctrl, shift);
    set_command(33281, "新規作成...", make_key_combo(ctrl, 'N'), e, e);
    set_command(33282, "開く...", make_key_combo(ctrl, 'O'), e, e);
    set_command(33283, "保存", make_key_combo(ctrl, 'S'), e, e);
    set_command(33284, "名前を付けて保存...", make_key_combo(ctrl_shift, 'S'), e, e);
    set_command(33298, "次のページ", make_key_combo(ctrl, 34), e, e);
    set_command(33299, "前のページ", make_key_combo(ctrl, 33), e, e);
    set_command(36224, "スタート", e, e, e);
    set_command(36225, "レイアウト", e, e, e);
    set_command(33297, "環境設定", make_key_combo(ctrl, 'K'), e, e);
    set_command(33288, "閉じる", make_key_combo(ctrl, 'W'), e, e);
    set_command(33537, "取り消し", make_key_combo(ctrl, 'Z'), e, e);
    set_command(33538, "やり直し", make_key_combo(ctrl_shift, 'Z'), e, e);
    set_command(33554, "切り取り", make_key_combo(ctrl, 'X'), e, e);
    set_command(33553, "コピー", make_key_combo(ctrl, 'C'), e, e);
    set_command(33574, "コピー 透明度付き", e, e, e);
    set_command(33555, "貼り付け", make_key_combo(ctrl, 'V'), e, e);
    set_command(33573, "貼り付け 透明度付き", e, e, e);
    set_command(33556, "消去", c_key_combo(46), e, e);
    set_command(33572, "変形 拡大縮小回転", e, e, e);
    set_command(34305, "すべて選択", make_key_combo(ctrl, 'A'), e, e);
    set_command(34306, "選択解除", make_key_combo(ctrl, 'D'), e, e);
    set_command(34307, "選択範囲を反転", make_key_combo(ctrl_shift, 'I'), e, e);
    set_command(33546, "塗りつぶし", make_key_combo(ctrl, 'F'), e, e);
    set_command(34323, "選択範囲表示", make_key_combo(ctrl, 'H'), e, e);
    set_command(34320, "選択範囲を拡張", e, e, e);
    set_command(34321, "選択範囲を縮小", e, e, e);
    set_command(34352, "選択範囲を拡張1pixel", e, e, e);
    set_command(34353, "選択範囲を縮小1pixel", e, e, e);
    set_command(36882, "ブラシサイズ 縮小", plain_key_combo_from_name("["), e, e);
    set_command(36881, "ブラシサイズ 拡大", plain_key_combo_from_name("]"), e, e);
    set_command(36898, "スポイト スクリーン", plain_key_combo_from_name("@"), e, e);
    set_command(36905, "スポイト アクティブレイヤ", key_combo_from_name(ctrl, "@"), e, e);
    set_command(36888, "スポイト 背景色 スクリーン", e, e, e);
    set_command(36889, "スポイト 背景色 アクティブレイヤ", e, e, e);
    set_command(36103, "ブラシセット表示切り替え", c_key_combo(115), e, e);
    set_command(36097, "ブラシ表示切り替え", c_key_combo(116), e, e);
    set_command(36099, "色表示切り替え", c_key_combo(117), e, e);
    set_command(36098, "レイヤー表示切り替え", c_key_combo(118), e, e);
    set_command(36100, "ナビゲーター表示切り替え", c_key_combo(119), e, e);
    set_command(36102, "ツールパネル表示切り替え", c_key_combo(9), e, e);
    set_command(36113, "custom1表示切り替え", e, e, e);
    set_command(36114, "custom2表示切り替え", e, e, e);
    set_command(36115, "custom3表示切り替え", e, e, e);
    set_command(36116, "custom4表示切り替え", e, e, e);
    set_command(36129, "key設定表示", e, e, e);
    set_command(36145, "レイアウト保存1", e, e, e);
    set_command(36146, "レイアウト保存2", e, e, e);
    set_command(36147, "レイアウト保存3", e, e, e);
    set_command(36148, "レイアウト保存4", e, e, e);
    set_command(36149, "レイアウト保存5", e, e, e);
    set_command(36150, "レイアウト保存6", e, e, e);
    set_command(36161, "レイアウト読み込み1", e, e, e);
    set_command(36162, "レイアウト読み込み2", e, e, e);
    set_command(36163, "レイアウト読み込み3", e, e, e);
    set_command(36164, "レイアウト読み込み4", e, e, e);
    set_command(36165, "レイアウト読み込み5", e, e, e);
    set_command(36166, "レイアウト読み込み6", e, e, e);
    set_command(35587, "新規タブ", e, e, e);
    set_command(35589, "新規タブ2", e, e, e);
    set_command(35632, "スクロール ←", c_key_combo(37), e, e);
    set_command(35633, "スクロール →", c_key_combo(39), e, e);
    set_command(35634, "スクロール ↑", c_key_combo(38), e, e);
    set_command(35635, "スクロール ↓", c_key_combo(40), e, e);
    set_command(33560, "", make_key_combo(ctrl, 37), e, e);
    set_command(33561, "", make_key_combo(ctrl, 39), e, e);
    set_command(33558, "", make_key_combo(ctrl, 38), e, e);
    set_command(33559, "", make_key_combo(ctrl, 40), e, e);
    set_command(35602, "ズームイン", c_key_combo(33), e, e);
    set_command(35603, "ズームアウト", c_key_combo(34), e, e);
    set_command(35608, "カーソルを中心にズームイン", e, e, e);
    set_command(35609, "カーソルを中心にズームアウト", e, e, e);
    set_command(35624, "カーソルを中心に左右反転", e, e, e);
    set_command(35625, "カーソルを中心に上下反転", e, e, e);
    set_command(35656, "カーソルを中心に180°回転", e, e, e);
    set_command(35604, "等倍", c_key_combo(97), e, e);
    set_command(35649, "回転 CCW", plain_key_combo_from_name("/"), e, e);
    set_command(35648, "回転 CW", plain_key_combo_from_name("＼"), e, e);
    set_command(35651, "回転 大 CCW", key_combo_from_name(shift, "/"), e, e);
    set_command(35650, "回転 大 CW", key_combo_from_name(shift, "＼"), e, e);
    set_command(35653, "カーソルを中心に回転 CCW", e, e, e);
    set_command(35652, "カーソルを中心に回転 CW", e, e, e);
    set_command(35655, "カーソルを中心に回転 大 CCW", e, e, e);
    set_command(35654, "カーソルを中心に回転 大 CW", e, e, e);
    set_command(35605, "全体表示", make_key_combo(shift, 36), e, e);
    set_command(35606, "全体表示 0°", c_key_combo(36), e, e);
    set_command(35607, "回転リセット", e, e, e);
    set_command(35620, "定規", make_key_combo(ctrl, 'R'), e, e);
    set_command(35621, "定規 軸変更", c_key_combo('S'), e, e);
    set_command(35697, "保存 消失点1", e, e, e);
    set_command(35698, "保存 消失点2", e, e, e);
    set_command(35699, "保存 消失点3", e, e, e);
    set_command(35700, "保存 消失点4", e, e, e);
    set_command(35701, "保存 消失点5", e, e, e);
    set_command(35702, "保存 消失点6", e, e, e);
    set_command(35681, "読み込み 消失点1", e, e, e);
    set_command(35682, "読み込み 消失点2", e, e, e);
    set_command(35683, "読み込み 消失点3", e, e, e);
    set_command(35684, "読み込み 消失点4", e, e, e);
    set_command(35685, "読み込み 消失点5", e, e, e);
    set_command(35686, "読み込み 消失点6", e, e, e);
    set_command(34049, "新規レイヤー", make_key_combo(ctrl_shift, 'N'), e, e);
    set_command(34067, "新規レイヤー(1bit)", e, e, e);
    set_command(34068, "新規レイヤー(8bit)", e, e, e);
    set_command(34070, "レイヤー色変更", e, e, e);
    set_command(34080, "下のレイヤーとグループ化", make_key_combo(ctrl, 'G'), e, e);
    set_command(34081, "グループ解除", make_key_combo(ctrl_shift, 'G'), e, e);
    set_command(34052, "下のレイヤーと結合", make_key_combo(ctrl, 'E'), e, e);
    set_command(34130, "乾燥", c_key_combo('A'), e, e);
    set_command(34050, "レイヤーを複製", make_key_combo(ctrl, 'J'), e, e);
    set_command(34071, "フォルダを複製", e, e, e);
    set_command(34072, "フォルダを複製(表示レイヤーのみ)", e, e, e);
    set_command(34104, "現在のレイヤーのみ表示", c_key_combo('N'), e, e);
    set_command(34160, "編集 レイヤーマスク", e, e, e);
    set_command(34161, "レイヤーマスクを選択範囲にコピー", e, e, e);
    set_command(34162, "選択範囲をレイヤーマスクにコピー", e, e, e);
    set_command(34163, "レイヤーマスクを選択範囲に追加", e, e, e);
    set_command(34164, "レイヤーマスクを選択範囲から削除", e, e, e);
    set_command(34165, "選択範囲をレイヤーマスクに追加", e, e, e);
    set_command(34166, "選択範囲をレイヤーマスクから削除", e, e, e);
    set_command(34129, "上のレイヤー", e, e, e);
    set_command(34128, "下のレイヤー", e, e, e);
    set_command(34058, "レイヤー消去", c_key_combo(8), e, e);
    set_command(35841, "ブラシツール", c_key_combo('B'), e, e);
    set_command(35842, "消しゴムツール", c_key_combo('E'), e, e);
    set_command(35843, "選択ブラシツール", c_key_combo('C'), e, e);
    set_command(35844, "選択消しゴムツール", c_key_combo('Q'), e, e);
    set_command(35856, "スポイトツール", c_key_combo('I'), e, e);
    set_command(35872, "バケツツール", c_key_combo('K'), e, e);
    set_command(35873, "自動選択ツール", c_key_combo('W'), e, e);
    set_command(35874, "投げ縄ツール", c_key_combo('L'), e, e);
    set_command(35877, "投げ縄塗りつぶしツール", e, e, e);
    set_command(35876, "グラデーションツール", e, e, e);
    set_command(35875, "矩形選択ツール", c_key_combo('M'), e, e);
    set_command(36001, "ブラシ フリーハンド", make_key_combo(shift, 'F'), e, e);
    set_command(36002, "ブラシ 直線", make_key_combo(shift, 'L'), e, e);
    set_command(36003, "ブラシ 連続直線", e, e, e);
    set_command(36005, "ブラシ 楕円", make_key_combo(shift, 'E'), e, e);
    set_command(36006, "ブラシ 矩形", make_key_combo(shift, 'R'), e, e);
    set_command(35888, "手のひらツール", e, e, e);
    set_command(35889, "ズームツール", e, e, e);
    set_command(35890, "回転ツール", c_key_combo('R'), e, e);
    set_command(35904, "移動ツール", e, e, e);
    set_command(35936, "コマ割りガイドツール", e, e, e);
    set_command(36897, "描画色・背景色切り替え", c_key_combo('X'), e, e);
    set_command(36899, "描画色を黒・背景色を白に変更", c_key_combo('D'), e, e);
    set_command(36944, "透明色切り替え", e, e, e);
    set_command(36945, "前景色 背景色 リンク", e, e, e);
    set_command(35616, "左右反転", c_key_combo('H'), e, e);
    set_command(35617, "上下反転", c_key_combo('V'), e, e);
    set_command(35618, "キャンバス アンチエイリアス ON/OFF", make_key_combo(shift, 'A'), e, e);
    set_command(35622, "キャンバス 高画質 ON/OFF", e, e, e);
    set_command(35623, "キャンバス 高画質2 ON/OFF", e, e, e);
    set_command(35619, "次のビュー", e, e, e);
    set_command(35664, "回転対称 中心", e, e, e);
    set_command(35665, "左右対称 軸", e, e, e);
    set_command(35666, "カーソルの位置を回転対称の中心に設定", e, e, e);
    set_command(35667, "カーソルの位置を左右対称の軸に設定", e, e, e);
    set_command(36913, "ブラシ濃度10%", e, e, e);
    set_command(36914, "ブラシ濃度20%", e, e, e);
    set_command(36915, "ブラシ濃度30%", e, e, e);
    set_command(36916, "ブラシ濃度40%", e, e, e);
    set_command(36917, "ブラシ濃度50%", e, e, e);
    set_command(36918, "ブラシ濃度60%", e, e, e);
    set_command(36919, "ブラシ濃度70%", e, e, e);
    set_command(36920, "ブラシ濃度80%", e, e, e);
    set_command(36921, "ブラシ濃度90%", e, e, e);
    set_command(36928, "ブラシ濃度100%", e, e, e);
    set_command(36954, "ベクター 自動選択解除ON/OFF", make_key_combo(ctrl_shift, 'V'), e, e);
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

const c_command_table_ops k_ops = {create_table, destroy_table, find_id};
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
