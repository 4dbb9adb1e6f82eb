// The fixed menus of the menu bar: one table of items per menu, id 0 standing for a separator.
#include "ui/mainwindow/feskora.h"

#include "foundation/interface_language.h"
#include "ui/mainwindow/dock_frame.h"

#include <QMenu>
#include <QMenuBar>

namespace {

struct c_menu_item {
    int id; // 0: a separator
    const char* japanese;
    const char* english;
};

constexpr c_menu_item SEPARATOR = {0, "", ""};

template <std::size_t N>
void add_items(FeskMenu& wrapper, const c_menu_item (&items)[N])
{
    for (const c_menu_item& item : items) {
        if (item.id == 0)
            wrapper.add_separator();
        else
            wrapper.add_item(item.japanese, item.english, item.id);
    }
}

// clang-format off
const c_menu_item k_edit[] = {
    {33537, "取り消し", "undo"},
    {33538, "やり直し", "redo"},
    SEPARATOR,
    {33554, "カット(&T)", "cut(&T)"},
    {33553, "コピー(&P)", "copy(&C)"},
    {33574, "コピー(透明度付き)", "copy with alpha"},
    {33555, "ペースト(&P)", "paste(&P)"},
    {33573, "ペースト(透明度付き)", "paste with alpha"},
    {33556, "消去(&E)", "erase(&E)"},
    SEPARATOR,
    {33546, "塗りつぶし(&L)", "fill(&f)"},
    SEPARATOR,
    {33572, "変形 拡大縮小回転", "transform"},
    SEPARATOR,
    {33539, "メモリ開放 Undo", "clear undo"},
};

const c_menu_item k_image[] = {
    {33793, "キャンバスサイズ(&C)...", "canvas size(&C)..."},
    {33796, "選択範囲でキャンバスをトリミング", "canvas size select"},
    SEPARATOR,
    {33794, "トーンカーブ(&V)...", "tone curve(&V)"},
    {33795, "トーンカーブ HSV...", "tone curve HSV"},
};

const c_menu_item k_layer_top[] = {
    {34049, "新規ﾚｲﾔｰ(&N)", "new layer(&N)"},
    {34055, "新規ﾍﾞｸﾀﾚｲﾔｰ(test)", "new vector layer"},
    {34070, "レイヤー色変更", "change layer color"},
    {34067, "新規ﾚｲﾔｰ 1bit(test)", "new layer 1bit"},
    {34068, "新規ﾚｲﾔｰ 8bit(test)", "new layer 8bit"},
    {34105, "新規ｸﾞﾙｰﾌﾟﾌｫﾙﾀﾞ", "new group folder"},
    {34050, "ﾚｲﾔｰを複製(&D)", "duplicate layer(&D)"},
    {34071, "フォルダを複製", "duplicate folder"},
    {34072, "フォルダを複製(表示レイヤーのみ)", "duplicate folder (visible layer only)"},
    {34051, "ﾚｲﾔｰを削除(&L)", "delete layer(&L)"},
    SEPARATOR,
    {34052, "下のﾚｲﾔｰと結合(&E)", "merge down(&E)"},
    {34130, "乾燥", "dry"},
    SEPARATOR,
};

const c_menu_item k_layer_mask[] = {
    {34160, "編集 レイヤーマスク", "paint layer mask"},
    {34162, "選択範囲をレイヤーマスクにコピー", "select to layer mask"},
    {34165, "選択範囲をレイヤーマスクに追加", "add selection to layer mask"},
    {34166, "選択範囲をレイヤーマスクから削除", "subtract selection from layer mask"},
    {34161, "レイヤーマスクを選択範囲にコピー", "layer mask to select"},
    {34163, "レイヤーマスクを選択範囲に追加", "add layer mask to selection"},
    {34164, "レイヤーマスクを選択範囲から削除", "subtract layer mask form selection"},
};

const c_menu_item k_layer_bottom[] = {
    SEPARATOR,
    {34103, "ﾚｲﾔｰを保存...", "save layer..."},
    {34112, "ﾍﾞｸﾀｰﾚｲﾔ読み込み...", "load vector layer..."},
    {34113, "ﾍﾞｸﾀｰﾚｲﾔ保存...", "save vector layer..."},
    SEPARATOR,
    {34064, "線画抽出", "extract line"},
    {34065, "左右反転", "invert h"},
    {34066, "上下反転", "invert v"},
    {34104, "アクティブレイヤーのみ表示", "show active layer"},
};

const c_menu_item k_select[] = {
    {34305, "すべて選択(&A)", "select all(&A)"},
    {34306, "選択解除(&D)", "deselect(&D)"},
    {34307, "選択範囲を反転(&I)", "invert select(&I)"},
    {34320, "選択範囲を拡張...", "modify expand..."},
    {34321, "選択範囲を縮小...", "modify contract..."},
    {34352, "選択範囲を拡張 1pixel", "modify expand 1pixel"},
    {34353, "選択範囲を縮小 1pixel", "modify contract 1pixel"},
    SEPARATOR,
    {34323, "選択範囲表示", "show select"},
};

const c_menu_item k_view[] = {
    {35585, "新規ﾋﾞｭｰ(&V)", "new view(&V)"},
    {35587, "新規ﾀﾌﾞ", "new tab"},
    {35586, "左右反転ﾋﾞｭｰ", "mirror vie"},
    SEPARATOR,
    {35602, "ズームイン(&I)", "zoom in(&I)"},
    {35603, "ズームアウト(&O)", "zoom out(&O)"},
    {35604, "等倍(&A)", "100%(&A)"},
    {35606, "全体表示 0°", "view whole rotate reset"},
    {35605, "全体表示", "view whole"},
    {35607, "回転リセット", "rotate reset"},
    SEPARATOR,
    {35616, "左右反転", "mirror"},
    {35617, "上下反転", "mirror vert"},
    SEPARATOR,
    {35618, "アンチエイリアス", "antialias"},
    {35622, "高画質A(高速なPC向け)", "HQ A"},
    {35623, "高画質B", "HQ B"},
    SEPARATOR,
    {35620, "定規", "ruler"},
    {35621, "定規 軸変更", "ruler change axis"},
    {35697, "保存 消失点1", "save vp1"},
    {35698, "保存 消失点2", "save vp2"},
    {35699, "保存 消失点3", "save vp3"},
    {35700, "保存 消失点4", "save vp4"},
    {35681, "読み込み 消失点1", "load vp1"},
    {35682, "読み込み 消失点2", "load vp2"},
    {35683, "読み込み 消失点3", "load vp3"},
    {35684, "読み込み 消失点4", "load vp4"},
    SEPARATOR,
    {35665, "左右対称 軸", "mirror axis"},
    {35664, "回転対称 中心", "brush rotate center"},
    SEPARATOR,
    {35619, "次のﾋﾞｭｰ", "next view"},
};

const c_menu_item k_brush[] = {
    {36977, "クオー補正 品質 低", "quor correct LQ"},
    {36981, "クオー補正 品質 中", "quor correct MQ"},
    {36986, "クオー補正 品質 高", "quor correct HQ"},
    SEPARATOR,
    {37027, "ブラシ 筆圧 間隔", "brush prs spacing"},
    {37026, "ブラシ 筆圧 補充", "brush prs supplement"},
    {37024, "ブラシ 筆圧 ジッター", "brush prs jitter"},
    {37025, "ブラシ 筆圧 格子", "brush prs lattice"},
    SEPARATOR,
    {37040, "ブラシ レイヤー透明度 ジッター", "brush layer-alpha jitter"},
    SEPARATOR,
    {37011, "ブラシ設定をコピー", "copy brush param"},
    {37010, "ブラシ設定を貼り付け", "paste brush param"},
    SEPARATOR,
    {35073, "サンプル クオーペン4 補正弱", "sample quor-pen4 correct weak"},
    {35074, "サンプル クオーペン4", "sample quor-pen4"},
};

const c_menu_item k_alpha_top[] = {
    {36994, "線消しゴムを使用する", "use line eraser"},
    {36995, "ブラシをスタンプ風に利用する", "brush stamp"},
    SEPARATOR,
    {35936, "コマ割りガイドツール", "koma guide"},
    {36997, "コマ割りガイド 削除", "clear koma guide"},
    SEPARATOR,
};

const c_menu_item k_auto_save[] = {
    {37056, "なし", "none"}, {37057, "5分", "5min"}, {37058, "10分", "10min"},
    {37059, "15分", "15min"}, {37060, "20分", "20min"},
};

const c_menu_item k_correction[] = {
    {37072, "0", "0"}, {37073, "5", "5"}, {37074, "10", "10"}, {37075, "15", "15"}, {37076, "20", "20"},
};

const c_menu_item k_temp_tool[] = {
    {37066, "なし", "none"}, {37067, "300", "300"}, {37068, "500", "500"},
};

const c_menu_item k_alpha_bottom[] = {
    SEPARATOR,
    {36961, "分割 なし", "div none"},
    {36962, "分割 2x2", "div 2x2"},
    {36963, "分割 4x4", "div 4x4"},
    {36964, "分割 4x4 B", "div 4x4 B"},
    {36960, "分割 切り抜き", "div crop"},
    {36968, "着せ替え書きだし", "output kisekae"},
    {36969, "着せ替え補助", "support kisekae"},
    SEPARATOR,
    {36993, "temp dir(要再起動)", "temp dir"},
    SEPARATOR,
    SEPARATOR,
};

// The window menu's dock toggles by panel name, null ending a group (a separator follows it).
const char* const k_window_docks[] = {
    "color_panel", "color_list_panel", "rgb_slider_panel", "hsv_slider_panel", "swatch_panel", nullptr,
    "brush_panel", "brush_mix_panel", "brush_rot_panel", "brush_prs_panel", "brush_prs_curve_panel",
    "brush_ex_panel", nullptr,
    "brush_set_panel", "sample_brush_panel", "brush_bitmap", "texture_bitmap", nullptr,
    "layer_panel", "layer_mask_panel", "channel_panel", "navi_panel", "navi_panel2", "layer_view_panel",
    "tool_box_panel", "tool_option_panel", "ruler_panel", "key1_panel", nullptr,
};
// clang-format on

QString title_text(const char* japanese, const char* english, bool translated)
{
    if (paint::interface_is_japanese())
        return QString::fromUtf8(japanese);
    return translated ? Feskora::tr(english) : QString::fromUtf8(english);
}

} // namespace

QMenu* Feskora::add_menu(FeskMenu& wrapper, const QString& title)
{
    QMenu* menu = menuBar()->addMenu(title);
    wrapper.attach(menu);
    return menu;
}

void Feskora::build_edit_menu()
{
    add_menu(edit_menu_, title_text("編集(&E)", "&edit", true));
    add_items(edit_menu_, k_edit);
}

void Feskora::build_image_menu()
{
    add_menu(image_menu_, title_text("ｲﾒｰｼﾞ(&I)", "image(&I)", false));
    add_items(image_menu_, k_image);
}

void Feskora::build_layer_menu()
{
    add_menu(layer_menu_, title_text("ﾚｲﾔｰ(&L)", "&layer", true));
    add_items(layer_menu_, k_layer_top);
    layer_mask_menu_.attach(layer_menu_.add_submenu("レイヤーマスク", "layer mask"));
    add_items(layer_mask_menu_, k_layer_mask);
    add_items(layer_menu_, k_layer_bottom);
}

void Feskora::build_select_menu()
{
    add_menu(select_menu_, title_text("選択範囲(&S)", "&select", true));
    add_items(select_menu_, k_select);
}

void Feskora::build_view_menu()
{
    add_menu(view_menu_, title_text("ビュー(&V)", "&view", true));
    add_items(view_menu_, k_view);
}

void Feskora::build_window_menu()
{
    QMenu* menu = add_menu(window_menu_, title_text("ウィンドウ(&W)", "&window", true));
    window_menu_.add_item("キー設定2", "key", 36129);
    window_menu_.add_separator();
    add_dock_toggles(menu, [this](const char* name) -> QAction* {
        NDockWidget* dock = find_dock(QString::fromLatin1(name));
        return dock ? dock->toggle_action : nullptr;
    });
    connect(menu, &QMenu::aboutToShow, this, &Feskora::window_menu_show);
}

void add_dock_toggles(QMenu* menu, const std::function<QAction*(const char* panel_name)>& toggle_of)
{
    for (const char* name : k_window_docks) {
        if (!name) {
            menu->addSeparator();
            continue;
        }
        if (QAction* toggle = toggle_of(name))
            menu->addAction(toggle);
    }
}

void Feskora::build_script_menu()
{
    QMenu* menu = add_menu(script_menu_, title_text("スクリプト", "script", true));
    script_menu_.add_separator();
    // After the wrapper's own refresh, so that new entries are refreshed from the next opening.
    connect(menu, &QMenu::aboutToShow, this, &Feskora::script_menu_show);
}

void Feskora::build_color_menu()
{
    add_menu(color_menu_, title_text("色(&C)", "&color", true));
    for (int id : {36945, 36946, 36947, 36948})
        color_menu_.add_command(id);
}

void Feskora::build_brush_menu()
{
    add_menu(brush_menu_, title_text("ブラシ", "brush", false));
    add_items(brush_menu_, k_brush);
}

void Feskora::build_config_menu()
{
    QMenu* menu = menuBar()->addMenu(title_text("設定", "config", true));
    menu->addAction(ui_text("レイヤー", "layer"), this, &Feskora::config_layer);
    menu->addAction(ui_text("ブラシセット", "brushset"), this, &Feskora::config_brush_set);
    menu->addAction(ui_text("タブレット", "tablet"), this, &Feskora::config_tablet);
    menu->addAction(ui_text("ツールウィンドウ折りたたみ", "tool window fold"), this, &Feskora::config_tool_window_fold);
}

void Feskora::build_help_menu()
{
    QMenu* menu = add_menu(help_menu_, title_text("ヘルプ(&H)", "&help", true));
    menu->addAction(ui_text("Qtについて", "about Qt"), this, &Feskora::about_qt);
    menu->addAction(ui_text("Quorvelについて", "about Quorvel"), this, &Feskora::about);
    help_menu_.add_separator();
    help_menu_.add_item("音声OFF", "sound off", 36373);
    help_menu_.add_item("音声ON", "sound on", 36374);
    help_menu_.add_item("保存", "save", 33300);
}

void Feskora::build_alpha_menu()
{
    add_menu(alpha_menu_, title_text("α", "alpha", false));
    add_items(alpha_menu_, k_alpha_top);
    auto_save_menu_.attach(alpha_menu_.add_submenu("自動保存", "auto save"));
    add_items(auto_save_menu_, k_auto_save);
    correction_menu_.attach(alpha_menu_.add_submenu("補正S", "Correct S"));
    add_items(correction_menu_, k_correction);
    temp_tool_menu_.attach(alpha_menu_.add_submenu("ツール一時切り替え", "temp tool change"));
    add_items(temp_tool_menu_, k_temp_tool);
    add_items(alpha_menu_, k_alpha_bottom);
}

void Feskora::build_test_menu()
{
    QMenu* menu = add_menu(test_menu_, QStringLiteral("test"));
    menu->addAction(QStringLiteral("test"), this, &Feskora::test);
}
