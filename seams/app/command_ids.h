// The command ids, listed once.  Everything that depends on the set of commands is generated
// from this list: the constants paint::CMD_<name>, the built-in entries of the shortcut table
// and their default keys (app/cmd_info.cpp), the dispatcher's vector-layer and bracket
// exceptions (app/commands.cpp), the names of the command objects (app/registered_commands.cpp),
// the menu items' texts (ui/mainwindow/feskora_menus.cpp), the display names and check marks of
// the interface (ui/mainwindow/cmd_mgr.cpp), the command buttons' icons
// (ui/mainwindow/cmd_icons.cpp), the command sounds (app/command_sounds.cpp) and the command
// names of the HTML panels (scripting/panel_commands.cpp).  Where a command's work is done is
// its block's business: the view block's handlers are the table of
// view/canvas_view_commands.cpp, the command objects those of app/registered_commands.cpp and
// its neighbours.  Every other file names a command by its constant paint::CMD_<name>; a test
// (tests/layering/test_id_literals.cpp) finds a command id written as a number anywhere else.
//
// QV_COMMANDS(X) calls X(name, id, label, keys, menu Japanese, menu English, name Japanese,
// name English, object, icon, sound, page, flags):
//  - name: the constant is paint::CMD_<name>; id: 0x8000 + n, its high byte the block;
//  - label: the command's entry in the shortcut table, nullptr for a command without one ("" for
//    an entry the shortcut file does not write); the table and the file list the entries in the
//    order of these rows;
//  - keys: the entry's default shortcut in the notation of the shortcut file, nullptr for none;
//  - menu Japanese, menu English: the texts of the command's menu item, nullptr for a command
//    that no menu lists by id;
//  - name Japanese, name English: the short display name of tool tips, window actions and items
//    made from an id alone, nullptr for a command shown as "???";
//  - object: the English name of the command's object (paint::Command), nullptr for a command
//    without one;
//  - icon: the command button's picture in "icon\", nullptr for none;
//  - sound: the sound the command plays when sounds are on, "<sound>.wav" in the sound folder,
//    nullptr for none; several commands share one;
//  - page: the name HTML panel pages run the command by, nullptr for none;
//  - flags: the CMD_IS_CHECKABLE .. CMD_BRACKETED bits below.
#pragma once

namespace paint {

// Bits that a row of the list combines with |, so a new flag needs the next free power of two.
// FLIP_VIEW_V, for example, carries 1 | 4 = 5: it has a check mark and is disabled on a
// vector-edit layer. The two vector-layer bits are exceptions to what the command's block does, so
// a row whose block already behaves as wanted needs neither. The fixed unsigned type matches the
// `flags` field of command_row, so combined values go into the table without a sign change.
enum : unsigned {
    // Menu items and actions of the command carry a check mark.
    CMD_IS_CHECKABLE = 1u,
    // Stays enabled on a vector-edit layer although its block does not.
    CMD_ON_VECTOR_LAYER = 2u,
    // Disabled on a vector-edit layer although its block stays enabled there.
    CMD_NOT_ON_VECTOR_LAYER = 4u,
    // Runs inside the picture's command bracket although its block does not.
    CMD_BRACKETED = 8u,
};

} // namespace paint

// clang-format off
#define QV_COMMANDS(X) \
    /*  name, id, shortcut label, default keys, menu item (Japanese, English), display name (Japanese, English), object, icon, sound, page, flags */ \
    /* Files and pages. */ \
    X(NEW, 33281, "新規作成...", "Ctrl + N", "新規(&N)...", "new(&N)...", "新規", "new", "new", nullptr, "new_image", "new", 0) \
    X(OPEN, 33282, "開く...", "Ctrl + O", "開く(&O)...", "open(&O)...", "開く", "open", "open", nullptr, "open_image", "open", 0) \
    X(SAVE, 33283, "保存", "Ctrl + S", "保存(&S)", "save(&S)", "保存", "save", "save", nullptr, "save_image", "save", 0) \
    X(SAVE_AS, 33284, "名前を付けて保存...", "Ctrl + Shift + S", "別名で保存(&A)...", "save as(&A)...", "名前を付けて保存", "save as", "save as", nullptr, "save_image_as", "save_as", 0) \
    X(NEW_PRESET, 33285, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "new2", nullptr, "new_image2", nullptr, 0) \
    X(SAVE_WEB_AS, 33286, nullptr, nullptr, "web用に保存...", "save web as...", nullptr, nullptr, "save web as", nullptr, nullptr, nullptr, 0) \
    X(NEXT_PAGE, 33298, "次のページ", "Ctrl + PageDown", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(PREVIOUS_PAGE, 33299, "前のページ", "Ctrl + PageUp", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SAVE2, 33300, nullptr, nullptr, "保存", "save", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(START_PAGE, 36224, "スタート", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LAYOUT_PAGE, 36225, "レイアウト", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(PREFERENCES, 33297, "環境設定", "Ctrl + K", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "option", 0) \
    X(CLOSE, 33288, "閉じる", "Ctrl + W", "閉じる(&C)", "close(&C)", nullptr, nullptr, nullptr, nullptr, "close", "close", 0) \
    /* Editing; the picture's size and filters. */ \
    X(UNDO, 33537, "取り消し", "Ctrl + Z", "取り消し", "undo", "取り消し", "undo", "undo", "cmd/undo.png", "undo", "undo", CMD_ON_VECTOR_LAYER) \
    X(REDO, 33538, "やり直し", "Ctrl + Shift + Z", "やり直し", "redo", "やり直し", "redo", "redo", "cmd/redo.png", "redo", "redo", CMD_ON_VECTOR_LAYER) \
    X(CLEAR_UNDO, 33539, nullptr, nullptr, "メモリ開放 Undo", "clear undo", nullptr, nullptr, nullptr, nullptr, nullptr, "clear_undo", 0) \
    X(CUT, 33554, "切り取り", "Ctrl + X", "カット(&T)", "cut(&T)", "カット", "cut", "cut", nullptr, "cut", "cut", 0) \
    X(COPY, 33553, "コピー", "Ctrl + C", "コピー(&P)", "copy(&C)", "コピー", "copy", "copy clipboard", nullptr, "copy", "copy", 0) \
    X(COPY_WITH_ALPHA, 33574, "コピー 透明度付き", nullptr, "コピー(透明度付き)", "copy with alpha", "コピー(透明度付き)", "copy with alpha", "copy clipboard with alpha", nullptr, "copy", "copy_with_alpha", 0) \
    X(PASTE, 33555, "貼り付け", "Ctrl + V", "ペースト(&P)", "paste(&P)", "ペースト", "paste", "paste clipboard", nullptr, "paste", "paste", 0) \
    X(PASTE_WITH_ALPHA, 33573, "貼り付け 透明度付き", nullptr, "ペースト(透明度付き)", "paste with alpha", "ペースト(透明度付き)", "paste with alpha", "paste clipboard with alpha", nullptr, "paste", "paste_with_alpha", 0) \
    X(ERASE, 33556, "消去", "Delete", "消去(&E)", "erase(&E)", "消去", "erase", "erase", nullptr, "erase", "erase", 0) \
    X(TRANSFORM, 33572, "変形 拡大縮小回転", nullptr, "変形 拡大縮小回転", "transform", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The pages' "transform"; enabled with a selection, no handler acts on it. */ \
    X(RESERVED_TRANSFORM, 33568, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "transform", 0) \
    X(CANVAS_SIZE, 33793, nullptr, nullptr, "キャンバスサイズ(&C)...", "canvas size(&C)...", nullptr, nullptr, nullptr, nullptr, "canvas_size", "canvas_size", 0) \
    X(TONE_CURVE, 33794, nullptr, nullptr, "トーンカーブ(&V)...", "tone curve(&V)", nullptr, nullptr, nullptr, nullptr, "tone_curve", "tone_curve", 0) \
    X(TONE_CURVE_HSV, 33795, nullptr, nullptr, "トーンカーブ HSV...", "tone curve HSV", nullptr, nullptr, nullptr, nullptr, "tone_curve_hsv", "tone_curve_hsv", 0) \
    X(CROP_TO_SELECTION, 33796, nullptr, nullptr, "選択範囲でキャンバスをトリミング", "canvas size select", nullptr, nullptr, nullptr, nullptr, nullptr, "canvas_size_select", 0) \
    /* Selecting, filling and the alpha channels. */ \
    X(SELECT_ALL, 34305, "すべて選択", "Ctrl + A", "すべて選択(&A)", "select all(&A)", "全て選択(&A)", "select all(&A)", "select all", nullptr, "select_all", "select_all", 0) \
    X(DESELECT, 34306, "選択解除", "Ctrl + D", "選択解除(&D)", "deselect(&D)", "選択解除(&D)", "deselect(&D)", "deselect", nullptr, "deselect", "deselect", 0) \
    X(SELECT_INVERSE, 34307, "選択範囲を反転", "Ctrl + Shift + I", "選択範囲を反転(&I)", "invert select(&I)", nullptr, nullptr, "select inverse", nullptr, nullptr, "select_inverse", 0) \
    X(FILL, 33546, "塗りつぶし", "Ctrl + F", "塗りつぶし(&L)", "fill(&f)", "塗りつぶし", "fill", "fill", nullptr, "fill", "fill", 0) \
    X(SHOW_SELECTION, 34323, "選択範囲表示", "Ctrl + H", "選択範囲表示", "show select", nullptr, nullptr, "show select", nullptr, nullptr, "toggle_select_visible", CMD_IS_CHECKABLE) \
    X(NEW_ALPHA_CHANNEL, 34326, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "new_layer.bmp", nullptr, nullptr, 0) \
    X(DELETE_ALPHA_CHANNEL, 34327, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "del_layer.bmp", nullptr, nullptr, 0) \
    X(SELECT_EXPAND, 34320, "選択範囲を拡張", nullptr, "選択範囲を拡張...", "modify expand...", nullptr, nullptr, "select expand", nullptr, "select_modify_expand", "select_modify_expand", 0) \
    X(SELECT_CONTRACT, 34321, "選択範囲を縮小", nullptr, "選択範囲を縮小...", "modify contract...", nullptr, nullptr, "select contract", nullptr, "select_modify_contract", "select_modify_contract", 0) \
    X(SELECT_LAYER_ALPHA, 34322, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "select_layer_alpha", 0) \
    X(SELECT_EXPAND_1PX, 34352, "選択範囲を拡張1pixel", nullptr, "選択範囲を拡張 1pixel", "modify expand 1pixel", nullptr, nullptr, "select expand 1px", nullptr, nullptr, "select_modify_expand_1px", 0) \
    X(SELECT_CONTRACT_1PX, 34353, "選択範囲を縮小1pixel", nullptr, "選択範囲を縮小 1pixel", "modify contract 1pixel", nullptr, nullptr, "select contract 1px", nullptr, nullptr, nullptr, 0) \
    X(CHANNEL_TO_SELECTION, 34324, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SELECTION_TO_CHANNEL, 34325, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(RENAME_CHANNEL, 34328, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The channel the channel panel chose for loading, into the selection. */ \
    X(CHOSEN_CHANNEL_TO_SELECTION, 34329, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ADD_CHANNEL_TO_SELECTION, 34336, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ADD_SELECTION_TO_CHANNEL, 34337, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* Paths. */ \
    X(NEW_PATH, 34561, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DELETE_PATH, 34562, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(STROKE_PATH, 34563, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(FILL_PATH, 34564, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The built-in brush presets. */ \
    X(PRESET_QUOR_PEN4_WEAK, 35073, nullptr, nullptr, "サンプル クオーペン4 補正弱", "sample quor-pen4 correct weak", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(PRESET_QUOR_PEN4, 35074, nullptr, nullptr, "サンプル クオーペン4", "sample quor-pen4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* Brush size and colour picking. */ \
    X(BRUSH_SIZE_DOWN, 36882, "ブラシサイズ 縮小", "[", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_ON_VECTOR_LAYER) \
    X(BRUSH_SIZE_UP, 36881, "ブラシサイズ 拡大", "]", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_ON_VECTOR_LAYER) \
    X(SPUIT_SCREEN, 36898, "スポイト スクリーン", "@", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "spuit_screen", nullptr, 0) \
    X(SPUIT_LAYER, 36905, "スポイト アクティブレイヤ", "Ctrl + @", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SPUIT_BACK_SCREEN, 36888, "スポイト 背景色 スクリーン", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SPUIT_BACK_LAYER, 36889, "スポイト 背景色 アクティブレイヤ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The legacy colour controls' style and option. */ \
    X(HSV_CONTROL_STYLE, 36883, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(HSV_CONTROL_OPTION, 36904, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* Docks, pages and layouts; the sound switch. */ \
    X(TOGGLE_BRUSH_SET_DOCKS, 36103, "ブラシセット表示切り替え", "F4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_BRUSH_DOCKS, 36097, "ブラシ表示切り替え", "F5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_COLOR_DOCKS, 36099, "色表示切り替え", "F6", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_LAYER_DOCKS, 36098, "レイヤー表示切り替え", "F7", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_NAVIGATOR_DOCKS, 36100, "ナビゲーター表示切り替え", "F8", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_TOOL_DOCKS, 36102, "ツールパネル表示切り替え", "Tab", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_CUSTOM1, 36113, "custom1表示切り替え", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_CUSTOM2, 36114, "custom2表示切り替え", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_CUSTOM3, 36115, "custom3表示切り替え", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TOGGLE_CUSTOM4, 36116, "custom4表示切り替え", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(KEY_SETTINGS, 36129, "key設定表示", nullptr, "キー設定2", "key", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SAVE_LAYOUT1, 36145, "レイアウト保存1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "save_layout1", 0) \
    X(SAVE_LAYOUT2, 36146, "レイアウト保存2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "save_layout2", 0) \
    X(SAVE_LAYOUT3, 36147, "レイアウト保存3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "save_layout3", 0) \
    X(SAVE_LAYOUT4, 36148, "レイアウト保存4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "save_layout4", 0) \
    X(SAVE_LAYOUT5, 36149, "レイアウト保存5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SAVE_LAYOUT6, 36150, "レイアウト保存6", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LOAD_LAYOUT1, 36161, "レイアウト読み込み1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "load_layout1", 0) \
    X(LOAD_LAYOUT2, 36162, "レイアウト読み込み2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "load_layout2", 0) \
    X(LOAD_LAYOUT3, 36163, "レイアウト読み込み3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "load_layout3", 0) \
    X(LOAD_LAYOUT4, 36164, "レイアウト読み込み4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "load_layotu4", 0) \
    X(LOAD_LAYOUT5, 36165, "レイアウト読み込み5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LOAD_LAYOUT6, 36166, "レイアウト読み込み6", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The sections of the simple panel, shown or hidden. */ \
    X(SIMPLE_PANEL_COLOR_SECTION, 36208, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SIMPLE_PANEL_BRUSH_BLOCK, 36209, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SIMPLE_PANEL_BRUSH_PAGES, 36210, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The current main window's special page. */ \
    X(SPECIAL_PAGE, 36218, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(VERSION, 36368, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "version", nullptr, 0) \
    X(HELP, 36369, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SOUND_OFF, 36373, nullptr, nullptr, "音声OFF", "sound off", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SOUND_ON, 36374, nullptr, nullptr, "音声ON", "sound on", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* Views: new views, scrolling, zoom, rotation, rulers and vanishing points. */ \
    X(NEW_VIEW, 35585, nullptr, nullptr, "新規ﾋﾞｭｰ(&V)", "new view(&V)", nullptr, nullptr, nullptr, nullptr, "new_view", "new_view", 0) \
    X(NEW_MIRROR_VIEW, 35586, nullptr, nullptr, "左右反転ﾋﾞｭｰ", "mirror vie", nullptr, nullptr, nullptr, nullptr, nullptr, "new_view_hreverse", 0) \
    X(NEW_TAB, 35587, "新規タブ", nullptr, "新規ﾀﾌﾞ", "new tab", nullptr, nullptr, nullptr, nullptr, "new_tab", "new_tab", 0) \
    X(NEW_QT_VIEW, 35588, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(NEW_QT_TAB, 35589, "新規タブ2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(RESET_VIEW, 35601, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "view_reset", 0) \
    X(SCROLL_LEFT, 35632, "スクロール ←", "←", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "scroll_left", 0) \
    X(SCROLL_RIGHT, 35633, "スクロール →", "→", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "scroll_right", 0) \
    X(SCROLL_UP, 35634, "スクロール ↑", "↑", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "scroll_up", 0) \
    X(SCROLL_DOWN, 35635, "スクロール ↓", "↓", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "scroll_down", 0) \
    X(ROTATE_STEP_CW, 35640, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "rotate_cw.bmp", nullptr, nullptr, 0) \
    X(ROTATE_STEP_CCW, 35641, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "rotate_ccw.bmp", nullptr, nullptr, 0) \
    /* Nudging the selection by the arrow keys (entries without a label). */ \
    X(NUDGE_LEFT, 33560, "", "Ctrl + ←", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "move_left1", 0) \
    X(NUDGE_RIGHT, 33561, "", "Ctrl + →", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "move_right1", 0) \
    X(NUDGE_UP, 33558, "", "Ctrl + ↑", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "move_up1", 0) \
    X(NUDGE_DOWN, 33559, "", "Ctrl + ↓", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "move_down1", 0) \
    /* More of the views. */ \
    X(ZOOM_IN, 35602, "ズームイン", "PageUp", "ズームイン(&I)", "zoom in(&I)", "ズームイン", "zoomin", nullptr, "zoomin_s.bmp", "zoomin", "zoomin", 0) \
    X(ZOOM_OUT, 35603, "ズームアウト", "PageDown", "ズームアウト(&O)", "zoom out(&O)", "ズームアウト", "zoomout", nullptr, "zoomout_s.bmp", "zoomout", "zoomout", 0) \
    X(ZOOM_IN_AT_CURSOR, 35608, "カーソルを中心にズームイン", nullptr, nullptr, nullptr, "カーソルを中心にズームイン", "zoomin cursor", nullptr, nullptr, nullptr, "view_zoomin_cursor", 0) \
    X(ZOOM_OUT_AT_CURSOR, 35609, "カーソルを中心にズームアウト", nullptr, nullptr, nullptr, "カーソルを中心にズームアウト", "zoomout cursor", nullptr, nullptr, nullptr, "view_zoomout_cursor", 0) \
    X(FLIP_VIEW_H_AT_CURSOR, 35624, "カーソルを中心に左右反転", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "hreverse", "hreverse_cursor", 0) \
    X(FLIP_VIEW_V_AT_CURSOR, 35625, "カーソルを中心に上下反転", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "vreverse", "vreverse_cursor", 0) \
    X(ROTATE_HALF_AT_CURSOR, 35656, "カーソルを中心に180°回転", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ZOOM_100, 35604, "等倍", "num1", "等倍(&A)", "100%(&A)", "等倍", "100%", nullptr, "scale1.bmp", nullptr, "zoom_reset", 0) \
    X(ROTATE_CCW, 35649, "回転 CCW", "/", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "rotate_ccw", 0) \
    X(ROTATE_CW, 35648, "回転 CW", "＼", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "rotate_cw", 0) \
    X(ROTATE_LARGE_CCW, 35651, "回転 大 CCW", "Shift + /", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ROTATE_LARGE_CW, 35650, "回転 大 CW", "Shift + ＼", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ROTATE_CCW_AT_CURSOR, 35653, "カーソルを中心に回転 CCW", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "rotate_ccw_cursor", 0) \
    X(ROTATE_CW_AT_CURSOR, 35652, "カーソルを中心に回転 CW", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "rotate_cw_cursor", 0) \
    X(ROTATE_LARGE_CCW_AT_CURSOR, 35655, "カーソルを中心に回転 大 CCW", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ROTATE_LARGE_CW_AT_CURSOR, 35654, "カーソルを中心に回転 大 CW", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(FIT_ROTATED, 35605, "全体表示", "Shift + Home", "全体表示", "view whole", "全体表示", "show whole", nullptr, nullptr, nullptr, "view_whole", 0) \
    X(FIT, 35606, "全体表示 0°", "Home", "全体表示 0°", "view whole rotate reset", "全体表示 0°", "show whole rot0", nullptr, nullptr, nullptr, "view_whole_rot0", 0) \
    X(RESET_ROTATION, 35607, "回転リセット", nullptr, "回転リセット", "rotate reset", "回転リセット", "reset rotate", nullptr, "rotate_reset.bmp", nullptr, "view_rot0", 0) \
    X(RULER, 35620, "定規", "Ctrl + R", "定規", "ruler", nullptr, nullptr, nullptr, nullptr, nullptr, "toggle_ruler", CMD_IS_CHECKABLE) \
    X(RULER_CHANGE_AXIS, 35621, "定規 軸変更", "S", "定規 軸変更", "ruler change axis", nullptr, nullptr, nullptr, nullptr, nullptr, "ruler_change_axis", 0) \
    X(SAVE_VANISHING_POINTS1, 35697, "保存 消失点1", nullptr, "保存 消失点1", "save vp1", nullptr, nullptr, nullptr, nullptr, nullptr, "save_vp1", 0) \
    X(SAVE_VANISHING_POINTS2, 35698, "保存 消失点2", nullptr, "保存 消失点2", "save vp2", nullptr, nullptr, nullptr, nullptr, nullptr, "save_vp2", 0) \
    X(SAVE_VANISHING_POINTS3, 35699, "保存 消失点3", nullptr, "保存 消失点3", "save vp3", nullptr, nullptr, nullptr, nullptr, nullptr, "save_vp3", 0) \
    X(SAVE_VANISHING_POINTS4, 35700, "保存 消失点4", nullptr, "保存 消失点4", "save vp4", nullptr, nullptr, nullptr, nullptr, nullptr, "save_vp4", 0) \
    X(SAVE_VANISHING_POINTS5, 35701, "保存 消失点5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "save_vp5", 0) \
    X(SAVE_VANISHING_POINTS6, 35702, "保存 消失点6", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "save_vp6", 0) \
    X(LOAD_VANISHING_POINTS1, 35681, "読み込み 消失点1", nullptr, "読み込み 消失点1", "load vp1", nullptr, nullptr, nullptr, nullptr, nullptr, "load_vp1", 0) \
    X(LOAD_VANISHING_POINTS2, 35682, "読み込み 消失点2", nullptr, "読み込み 消失点2", "load vp2", nullptr, nullptr, nullptr, nullptr, nullptr, "load_vp2", 0) \
    X(LOAD_VANISHING_POINTS3, 35683, "読み込み 消失点3", nullptr, "読み込み 消失点3", "load vp3", nullptr, nullptr, nullptr, nullptr, nullptr, "load_vp3", 0) \
    X(LOAD_VANISHING_POINTS4, 35684, "読み込み 消失点4", nullptr, "読み込み 消失点4", "load vp4", nullptr, nullptr, nullptr, nullptr, nullptr, "load_vp4", 0) \
    X(LOAD_VANISHING_POINTS5, 35685, "読み込み 消失点5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "load_vp5", 0) \
    X(LOAD_VANISHING_POINTS6, 35686, "読み込み 消失点6", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "load_vp6", 0) \
    /* Layers and layer masks. */ \
    X(NEW_LAYER, 34049, "新規レイヤー", "Ctrl + Shift + N", "新規ﾚｲﾔｰ(&N)", "new layer(&N)", "新規ﾚｲﾔｰ(&N)", "new layer(&N)", "new layer", "new_layer.bmp", "new_layer", "new_layer", 0) \
    X(NEW_LAYER_1BIT, 34067, "新規レイヤー(1bit)", nullptr, "新規ﾚｲﾔｰ 1bit(test)", "new layer 1bit", nullptr, nullptr, nullptr, nullptr, "new_1bit_layer", "new_layer_1bit", 0) \
    X(NEW_LAYER_8BIT, 34068, "新規レイヤー(8bit)", nullptr, "新規ﾚｲﾔｰ 8bit(test)", "new layer 8bit", nullptr, nullptr, nullptr, nullptr, "new_8bit_layer", "new_layer_8bit", 0) \
    X(CHANGE_LAYER_COLOR, 34070, "レイヤー色変更", nullptr, "レイヤー色変更", "change layer color", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(CLIP_TO_LAYER_BELOW, 34080, "下のレイヤーとグループ化", "Ctrl + G", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(RELEASE_CLIPPING, 34081, "グループ解除", "Ctrl + Shift + G", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SAVE_LAYER, 34103, nullptr, nullptr, "ﾚｲﾔｰを保存...", "save layer...", nullptr, nullptr, nullptr, nullptr, nullptr, "save_layer", 0) \
    X(MERGE_DOWN, 34052, "下のレイヤーと結合", "Ctrl + E", "下のﾚｲﾔｰと結合(&E)", "merge down(&E)", "下のﾚｲﾔｰと結合(&E)", "merge down(&E)", "merge down layer", nullptr, "merge_down_layer", "merge_down_layer", 0) \
    X(NEW_VECTOR_LAYER, 34053, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "new_vector_layer", 0) \
    X(NEW_VECTOR_EDIT_LAYER, 34055, nullptr, nullptr, "新規ﾍﾞｸﾀﾚｲﾔｰ(test)", "new vector layer", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DRY_LAYER, 34130, "乾燥", "A", "乾燥", "dry", "乾燥", "dry", "dry layer", nullptr, "dry_layer", "dry_layer", 0) \
    X(DUPLICATE_LAYER, 34050, "レイヤーを複製", "Ctrl + J", "ﾚｲﾔｰを複製(&D)", "duplicate layer(&D)", "ﾚｲﾔｰを複製(&D)", "duplicate layer(&D)", "duplicate layer", nullptr, "duplicate_layer", "duplicate_layer", 0) \
    X(DELETE_LAYER, 34051, nullptr, nullptr, "ﾚｲﾔｰを削除(&L)", "delete layer(&L)", "ﾚｲﾔｰを削除(&L)", "delete layer(&L)", "delete layer", "del_layer.bmp", "delete_layer", "delete_layer", 0) \
    X(DUPLICATE_FOLDER, 34071, "フォルダを複製", nullptr, "フォルダを複製", "duplicate folder", "フォルダを複製", "dupliate folder", "duplicate folder", nullptr, "duplicate_folder", "duplicate_folder", 0) \
    X(DUPLICATE_FOLDER_VISIBLE, 34072, "フォルダを複製(表示レイヤーのみ)", nullptr, "フォルダを複製(表示レイヤーのみ)", "duplicate folder (visible layer only)", "フォルダを複製(表示レイヤーのみ)", "duplicate folder(visible layer only)", "duplicate folder visible", nullptr, "duplicate_folder", "duplicate_folder_visible_layer_only", 0) \
    X(SHOW_CURRENT_LAYER_ONLY, 34104, "現在のレイヤーのみ表示", "N", "アクティブレイヤーのみ表示", "show active layer", nullptr, nullptr, nullptr, nullptr, "display_current_layer", "toggle_display_current_layer", CMD_IS_CHECKABLE) \
    X(NEW_GROUP, 34105, nullptr, nullptr, "新規ｸﾞﾙｰﾌﾟﾌｫﾙﾀﾞ", "new group folder", "新規ｸﾞﾙｰﾌﾟ", "new group", "new group", "new_folder.bmp", "new_folder", "new_group", 0) \
    X(LOAD_VECTOR_LAYER, 34112, nullptr, nullptr, "ﾍﾞｸﾀｰﾚｲﾔ読み込み...", "load vector layer...", nullptr, nullptr, nullptr, nullptr, nullptr, "load_vector_layer", 0) \
    X(SAVE_VECTOR_LAYER, 34113, nullptr, nullptr, "ﾍﾞｸﾀｰﾚｲﾔ保存...", "save vector layer...", nullptr, nullptr, nullptr, nullptr, nullptr, "save_vector_layer", 0) \
    X(EDIT_LAYER_MASK, 34160, "編集 レイヤーマスク", nullptr, "編集 レイヤーマスク", "paint layer mask", nullptr, nullptr, nullptr, nullptr, nullptr, "paint_layer_mask", CMD_IS_CHECKABLE) \
    X(LAYER_MASK_TO_SELECTION, 34161, "レイヤーマスクを選択範囲にコピー", nullptr, "レイヤーマスクを選択範囲にコピー", "layer mask to select", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SELECTION_TO_LAYER_MASK, 34162, "選択範囲をレイヤーマスクにコピー", nullptr, "選択範囲をレイヤーマスクにコピー", "select to layer mask", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ADD_LAYER_MASK_TO_SELECTION, 34163, "レイヤーマスクを選択範囲に追加", nullptr, "レイヤーマスクを選択範囲に追加", "add layer mask to selection", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SUBTRACT_LAYER_MASK_FROM_SELECTION, 34164, "レイヤーマスクを選択範囲から削除", nullptr, "レイヤーマスクを選択範囲から削除", "subtract layer mask form selection", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ADD_SELECTION_TO_LAYER_MASK, 34165, "選択範囲をレイヤーマスクに追加", nullptr, "選択範囲をレイヤーマスクに追加", "add selection to layer mask", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(SUBTRACT_SELECTION_FROM_LAYER_MASK, 34166, "選択範囲をレイヤーマスクから削除", nullptr, "選択範囲をレイヤーマスクから削除", "subtract selection from layer mask", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LAYER_ABOVE, 34129, "上のレイヤー", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "next_layer", 0) \
    X(LAYER_BELOW, 34128, "下のレイヤー", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "prev_layer", 0) \
    X(CLEAR_LAYER, 34058, "レイヤー消去", "Backspace", nullptr, nullptr, nullptr, nullptr, "clear layer", "cmd/clear_layer.png", nullptr, "clear_layer", 0) \
    X(CLEAR_LAYER_ALL, 34059, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "clear_layer_all", 0) \
    /* The brackets of the layer panels' single changes and of the layer name dialog. */ \
    X(TOGGLE_LAYER_VISIBLE, 34096, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(MOVE_LAYER, 34097, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LAYER_CLIPPING, 34098, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LAYER_LOCK_ALPHA, 34099, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LAYER_OPACITY, 34100, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LAYER_BLEND_MODE, 34101, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(RENAME_LAYER, 34102, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(EXTRACT_LINE, 34064, nullptr, nullptr, "線画抽出", "extract line", nullptr, nullptr, "extract line", nullptr, "extract_line", "extract_line", 0) \
    X(FLIP_LAYER_H, 34065, nullptr, nullptr, "左右反転", "invert h", nullptr, nullptr, "h reverse layer", nullptr, nullptr, "hreverse_layer", 0) \
    X(FLIP_LAYER_V, 34066, nullptr, nullptr, "上下反転", "invert v", nullptr, nullptr, "v reverse layer", nullptr, nullptr, "vreverse_layer", 0) \
    /* Tools and the brush stroke modes. */ \
    X(BRUSH_TOOL, 35841, "ブラシツール", "B", nullptr, nullptr, "ブラシツール", "brush tool", nullptr, nullptr, "brush_tool", "brush_tool", CMD_ON_VECTOR_LAYER) \
    X(ERASER_TOOL, 35842, "消しゴムツール", "E", nullptr, nullptr, "消しゴムツール", "erase tool", nullptr, nullptr, "erase_tool", "erase_tool", 0) \
    X(SELECT_BRUSH_TOOL, 35843, "選択ブラシツール", "C", nullptr, nullptr, "選択ブラシツール", "select brush tool", nullptr, nullptr, "sel_brush_tool", "select_brush_tool", 0) \
    X(SELECT_ERASER_TOOL, 35844, "選択消しゴムツール", "Q", nullptr, nullptr, "選択消しゴムツール", "select erase tool", nullptr, nullptr, "sel_erase_tool", "select_erase_tool", 0) \
    X(SPUIT_TOOL, 35856, "スポイトツール", "I", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "spuit_tool", "spuit_tool", 0) \
    X(BUCKET_TOOL, 35872, "バケツツール", "K", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "bucket_tool", "bucket_tool", 0) \
    X(MAGIC_WAND_TOOL, 35873, "自動選択ツール", "W", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "magic_wand_tool", 0) \
    X(LASSO_TOOL, 35874, "投げ縄ツール", "L", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "lasso_tool", "lasso_tool", 0) \
    X(LASSO_FILL_TOOL, 35877, "投げ縄塗りつぶしツール", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "lasso_fill_tool", "lasso_fill_tool", 0) \
    X(GRADATION_TOOL, 35876, "グラデーションツール", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "gradation_tool", "grad_tool", 0) \
    X(SHAPE_TOOL, 35875, "矩形選択ツール", "M", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "shape_tool", 0) \
    X(BRUSH_FREEHAND, 36001, "ブラシ フリーハンド", "Shift + F", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "brush_freehand", CMD_ON_VECTOR_LAYER) \
    X(BRUSH_LINE, 36002, "ブラシ 直線", "Shift + L", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "brush_line", 0) \
    X(BRUSH_POLYLINE, 36003, "ブラシ 連続直線", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_CURVE, 36004, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "brush_curve", CMD_ON_VECTOR_LAYER) \
    X(BRUSH_ELLIPSE, 36005, "ブラシ 楕円", "Shift + E", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "brush_circle", 0) \
    X(BRUSH_RECTANGLE, 36006, "ブラシ 矩形", "Shift + R", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "brush_rect", 0) \
    X(BRUSH_BEZIER, 36007, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(HAND_TOOL, 35888, "手のひらツール", nullptr, nullptr, nullptr, "手のひらツール", "hand tool", nullptr, nullptr, "hand_tool", "hand_tool", 0) \
    X(ZOOM_TOOL, 35889, "ズームツール", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "zoom_tool", "zoom_tool", 0) \
    X(ROTATE_TOOL, 35890, "回転ツール", "R", nullptr, nullptr, "回転ツール", "rotate tool", nullptr, nullptr, "rotate_tool", "rotate_tool", 0) \
    X(MOVE_TOOL, 35904, "移動ツール", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "move_tool", "move_tool", 0) \
    X(PANEL_GUIDE_TOOL, 35936, "コマ割りガイドツール", nullptr, "コマ割りガイドツール", "koma guide", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(PATH_TOOL, 35920, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(VECTOR_TOOL, 35921, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* Colours. */ \
    X(SWAP_COLORS, 36897, "描画色・背景色切り替え", "X", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DEFAULT_COLORS, 36899, "描画色を黒・背景色を白に変更", "D", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(TRANSPARENT_COLOR, 36944, "透明色切り替え", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LINK_COLORS, 36945, "前景色 背景色 リンク", nullptr, nullptr, nullptr, "前景色、背景色 連動", "link color", nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(LINK_HUE, 36946, nullptr, nullptr, nullptr, nullptr, "連動 H", "link H", nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(LINK_SATURATION, 36947, nullptr, nullptr, nullptr, nullptr, "連動 S", "link S", nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(LINK_VALUE, 36948, nullptr, nullptr, nullptr, nullptr, "連動 V", "link V", nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    /* View switches and symmetry. */ \
    X(FLIP_VIEW_H, 35616, "左右反転", "H", "左右反転", "mirror", "左右反転", "invert horizontal", nullptr, "cmd/hreverse.png", "hreverse", "view_hreverse", CMD_IS_CHECKABLE) \
    X(FLIP_VIEW_V, 35617, "上下反転", "V", "上下反転", "mirror vert", "上下反転", "invert vertical", nullptr, nullptr, "vreverse", "view_vreverse", CMD_IS_CHECKABLE | CMD_NOT_ON_VECTOR_LAYER) \
    X(VIEW_ANTIALIAS, 35618, "キャンバス アンチエイリアス ON/OFF", "Shift + A", "アンチエイリアス", "antialias", nullptr, nullptr, nullptr, nullptr, nullptr, "view_toggle_aa", CMD_IS_CHECKABLE) \
    X(VIEW_HQ_A, 35622, "キャンバス 高画質 ON/OFF", nullptr, "高画質A(高速なPC向け)", "HQ A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(VIEW_HQ_B, 35623, "キャンバス 高画質2 ON/OFF", nullptr, "高画質B", "HQ B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(NEXT_VIEW, 35619, "次のビュー", nullptr, "次のﾋﾞｭｰ", "next view", nullptr, nullptr, nullptr, nullptr, nullptr, "next_view", 0) \
    X(ROTATION_SYMMETRY_CENTER, 35664, "回転対称 中心", nullptr, "回転対称 中心", "brush rotate center", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(MIRROR_SYMMETRY_AXIS, 35665, "左右対称 軸", nullptr, "左右対称 軸", "mirror axis", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(ROTATION_SYMMETRY_CENTER_AT_CURSOR, 35666, "カーソルの位置を回転対称の中心に設定", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(MIRROR_SYMMETRY_AXIS_AT_CURSOR, 35667, "カーソルの位置を左右対称の軸に設定", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* Settings. */ \
    X(BRUSH_DENSITY_10, 36913, "ブラシ濃度10%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_20, 36914, "ブラシ濃度20%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_30, 36915, "ブラシ濃度30%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_40, 36916, "ブラシ濃度40%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_50, 36917, "ブラシ濃度50%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_60, 36918, "ブラシ濃度60%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_70, 36919, "ブラシ濃度70%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_80, 36920, "ブラシ濃度80%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_90, 36921, "ブラシ濃度90%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_DENSITY_100, 36928, "ブラシ濃度100%", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(VECTOR_AUTO_DESELECT, 36954, "ベクター 自動選択解除ON/OFF", "Ctrl + Shift + V", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_ON_VECTOR_LAYER) \
    X(REMOTE_SERVER, 36938, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(CORRECTION_INTERVAL, 36976, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(REPLAY_RECORDING, 37100, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    /* The bracket of the scripts' line drawing. */ \
    X(SCRIPT_DRAW_LINE, 37104, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(HAND_MULTI_TOUCH, 36949, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(TRANSFORM_VECTOR_STROKE, 36900, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(REDO_VECTOR_STROKE, 36901, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DIVIDE_CROP, 36960, nullptr, nullptr, "分割 切り抜き", "div crop", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_BRACKETED) \
    X(DIVIDE_NONE, 36961, nullptr, nullptr, "分割 なし", "div none", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DIVIDE_2X2, 36962, nullptr, nullptr, "分割 2x2", "div 2x2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DIVIDE_4X4, 36963, nullptr, nullptr, "分割 4x4", "div 4x4", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DIVIDE_4X4_B, 36964, nullptr, nullptr, "分割 4x4 B", "div 4x4 B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(EXPORT_DRESS_UP, 36968, nullptr, nullptr, "着せ替え書きだし", "output kisekae", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(DRESS_UP_ASSIST, 36969, nullptr, nullptr, "着せ替え補助", "support kisekae", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_QUALITY_LOW, 36977, nullptr, nullptr, "クオー補正 品質 低", "quor correct LQ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_QUALITY_MEDIUM, 36981, nullptr, nullptr, "クオー補正 品質 中", "quor correct MQ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_QUALITY_HIGH, 36986, nullptr, nullptr, "クオー補正 品質 高", "quor correct HQ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(TEMP_DIR, 36993, nullptr, nullptr, "temp dir(要再起動)", "temp dir", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(LINE_ERASER, 36994, nullptr, nullptr, "線消しゴムを使用する", "use line eraser", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(BRUSH_STAMP, 36995, nullptr, nullptr, "ブラシをスタンプ風に利用する", "brush stamp", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CLEAR_PANEL_GUIDES, 36997, nullptr, nullptr, "コマ割りガイド 削除", "clear koma guide", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(PASTE_BRUSH_PARAMS, 37010, nullptr, nullptr, "ブラシ設定を貼り付け", "paste brush param", "ブラシ設定を貼り付け", "paste brush param", nullptr, nullptr, nullptr, nullptr, 0) \
    X(COPY_BRUSH_PARAMS, 37011, nullptr, nullptr, "ブラシ設定をコピー", "copy brush param", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) \
    X(BRUSH_PRESSURE_JITTER, 37024, nullptr, nullptr, "ブラシ 筆圧 ジッター", "brush prs jitter", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(BRUSH_PRESSURE_LATTICE, 37025, nullptr, nullptr, "ブラシ 筆圧 格子", "brush prs lattice", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(BRUSH_PRESSURE_SUPPLEMENT, 37026, nullptr, nullptr, "ブラシ 筆圧 補充", "brush prs supplement", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(BRUSH_PRESSURE_SPACING, 37027, nullptr, nullptr, "ブラシ 筆圧 間隔", "brush prs spacing", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(BRUSH_LAYER_ALPHA_JITTER, 37040, nullptr, nullptr, "ブラシ レイヤー透明度 ジッター", "brush layer-alpha jitter", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE, 37043, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_60S, 37044, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_120S, 37045, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_180S, 37046, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_300S, 37047, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_600S, 37048, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_900S, 37049, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(DIFF_AUTO_SAVE_1200S, 37050, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(AUTO_SAVE_OFF, 37056, nullptr, nullptr, "なし", "none", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(AUTO_SAVE_5MIN, 37057, nullptr, nullptr, "5分", "5min", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(AUTO_SAVE_10MIN, 37058, nullptr, nullptr, "10分", "10min", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(AUTO_SAVE_15MIN, 37059, nullptr, nullptr, "15分", "15min", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(AUTO_SAVE_20MIN, 37060, nullptr, nullptr, "20分", "20min", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(PSD_SAVE_EX, 37063, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(TEMP_TOOL_OFF, 37066, nullptr, nullptr, "なし", "none", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(TEMP_TOOL_300MS, 37067, nullptr, nullptr, "300", "300", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(TEMP_TOOL_500MS, 37068, nullptr, nullptr, "500", "500", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_0, 37072, nullptr, nullptr, "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_5, 37073, nullptr, nullptr, "5", "5", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_10, 37074, nullptr, nullptr, "10", "10", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_15, 37075, nullptr, nullptr, "15", "15", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(CORRECTION_20, 37076, nullptr, nullptr, "20", "20", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(FEATURES_BASIC, 37088, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(FEATURES_FULL, 37092, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE) \
    X(SKIP_ERASED, 37101, nullptr, nullptr, nullptr, nullptr, "消去された絵を再生しない", "skip erased", nullptr, nullptr, nullptr, nullptr, CMD_IS_CHECKABLE)


// clang-format on

namespace paint {

// Turns a row into a constant: X(NEW, 33281, ...) becomes CMD_NEW = 33281. The "..." takes in the
// columns after the id, which are not needed here. Because the name is joined by ##, it is pasted
// as written even where a macro of the same name exists. A name used twice stops the build as a
// redefinition, but an id used twice does not, and lookups by id would then find the earlier row
// alone. The constants share the CMD_ prefix with the flag bits above, so a command cannot be
// called IS_CHECKABLE or BRACKETED.
#define QV_COMMAND_CONSTANT(name, id, ...) constexpr int CMD_##name = id;
QV_COMMANDS(QV_COMMAND_CONSTANT)
#undef QV_COMMAND_CONSTANT

// Ids without a row of their own: the dispatcher reports them enabled, but no handler acts on
// them (they reach the plug-ins only) and what they mean is open.  Single ids, and ranges from
// _FIRST to _LAST that may hold commands with rows.
constexpr int CMD_RESERVED_FILE_WITH_PICTURE = 33287; // enabled with a picture
// This id lies directly below CMD_PREFERENCES (33297), which has a row, as do 33298 to 33300. It
// is therefore a single id and not the start of a range reaching to the next constant: a range
// test from here to 33312 would take in the preferences, the two page commands and CMD_SAVE2.
constexpr int CMD_RESERVED_FILE_IDLE = 33296;         // enabled when idle, as the next one
// Shares its condition with the id above but lies 16 further on, after the last file command with
// a row (CMD_SAVE2, 33300). Code that checks for one of the two has to name the other as well.
constexpr int CMD_RESERVED_FILE_IDLE2 = 33312;
// Start of a range of 32 ids, 0x8240 to 0x825F. None of them has a row, so command_row_index gives
// -1 throughout the range and the enabled state has to come from a comparison with these two
// constants.
constexpr int CMD_RESERVED_FILE_FIRST = 33344; // always enabled
// The last id that belongs to the range, not the one after it, so a test reads id >= FIRST && id
// <= LAST. The same holds for the other _LAST constants here. A new file command given an id up to
// this one would fall under the range's rule as well as having its own row.
constexpr int CMD_RESERVED_FILE_LAST = 33375;
// Defined by the command's constant and not by its number, so the range follows if the row's id
// changes. The first id (33568) is the one in this range that does have a row, which gives it the
// page name "transform"; the three after it have none.
constexpr int CMD_RESERVED_EDIT_FIRST = CMD_RESERVED_TRANSFORM; // with a selection on a visible layer
// Ends directly below CMD_TRANSFORM (33572). That command has a menu text and a shortcut entry of
// its own and must stay outside, so the range cannot grow upwards without taking it in.
constexpr int CMD_RESERVED_EDIT_LAST = 33571;
// The range covers ten ids, six of which have rows: the toggles of the brush (36097), layer
// (36098), colour (36099), navigator (36100), tool (36102) and brush-set (36103) docks. The other
// four, 36096, 36101, 36104 and 36105, have none. A check against this range therefore decides for
// real commands too, and changing its ends changes when these are enabled.
constexpr int CMD_DOCK_TOGGLES_FIRST = 36096; // always enabled, the dock toggles among them
// The toggles CMD_TOGGLE_CUSTOM1 to CMD_TOGGLE_CUSTOM4 (36113 to 36116) lie beyond this end and
// are not covered by the range, although their names look alike.
constexpr int CMD_DOCK_TOGGLES_LAST = 36105;
// Three ids without rows, 36122 to 36124, between the last custom toggle (36116) and the key
// settings ids (36128 and 36129). They are kept apart from the dock toggles above because the ids
// in between, the custom toggles among them, do not belong to either range.
constexpr int CMD_RESERVED_WINDOW_FIRST = 36122; // always enabled, as the ones below
// With this end included the range holds 36122, 36123 and 36124. The ids 36125 to 36127 are in
// neither this range nor the table.
constexpr int CMD_RESERVED_WINDOW_LAST = 36124;
// A single id, 36128. Its neighbour CMD_KEY_SETTINGS (36129) has a row with a shortcut label and a
// menu text; this one has neither, so a lookup of its row gives null.
constexpr int CMD_RESERVED_KEY_SETTINGS = 36128; // beside the key settings window's
// Three more ids without rows, 36192 to 36194. They lie between the last layout command
// (CMD_LOAD_LAYOUT6, 36166) and the first section of the simple panel
// (CMD_SIMPLE_PANEL_COLOR_SECTION, 36208), so the range touches no command of the list.
constexpr int CMD_RESERVED_WINDOW2_FIRST = 36192;
// Inclusive like the other ends, so 36194 still belongs to the range. There is room up to 36207
// before the next command with a row.
constexpr int CMD_RESERVED_WINDOW2_LAST = 36194;
// The two ids 36902 and 36903 fill the gap between CMD_REDO_VECTOR_STROKE (36901) and
// CMD_HSV_CONTROL_OPTION (36904). Both neighbours have rows, so moving either end by one would put
// a listed command under the rule for reserved ids.
constexpr int CMD_RESERVED_SETTING_FIRST = 36902; // always enabled, as the ones below
// The range is just the first id and this one. It is still written as a pair, so it can be tested
// in the same way as the longer ranges.
constexpr int CMD_RESERVED_SETTING_LAST = 36903;
// The two ids 37008 and 37009 lie directly before CMD_PASTE_BRUSH_PARAMS (37010) and
// CMD_COPY_BRUSH_PARAMS (37011). Those two have rows with menu texts, so they are commands in
// their own right and no part of this range.
constexpr int CMD_RESERVED_SETTING2_FIRST = 37008;
// Must stay below 37010: one more would take in CMD_PASTE_BRUSH_PARAMS. Downwards there is more
// room, since the nearest command with a row is CMD_CLEAR_PANEL_GUIDES (36997).
constexpr int CMD_RESERVED_SETTING2_LAST = 37009;

// The tool key commands, which remember the tool in force while their key is down: from
// CMD_BRUSH_TOOL to this id.
constexpr int CMD_TOOL_KEYS_LAST = 35999;
// The script menu's entries: entry i runs the command CMD_SCRIPT_FIRST + i.
constexpr int CMD_SCRIPT_FIRST = 0x9100;

// One row of the list as data, with the constant's name left out. The fields are filled by
// position, and ten of the twelve are `const char*`, so two text columns swapped in a row, or two
// fields swapped here, still compile and show up only as wrong texts. A change to the columns has
// to be made in the list, in QV_COMMAND_ROW and here, in the same order. The texts are string
// literals, so rows own nothing and can be compile-time constants.
struct command_row {
    // 0x8000 plus a number whose high byte picks the block: 33281 is 0x8201, so CMD_NEW is number
    // 1 of block 0x82. The rows are not sorted by id: CMD_BRUSH_SIZE_DOWN (36882) comes before
    // CMD_BRUSH_SIZE_UP (36881), for example. A binary search over the table would therefore miss
    // rows.
    int id;
    // Null and "" mean different things, so test the pointer before the text. The four nudge
    // commands have "" together with default keys such as "Ctrl + ←": they do have an entry in the
    // shortcut table, but one that is not written to the file. CMD_PATH_TOOL has null and thus no
    // entry at all.
    const char* label;
    // Modifiers come first, joined to the key by " + ", as in "Ctrl + Shift + S". Arrow keys are
    // written as arrow characters, and the keypad's 1 as "num1". The backslash of the rotation
    // keys is the full-width character, so typing the ordinary one in its place gives a different
    // text. Null beside a label is a normal case: CMD_NEW_TAB has an entry in the shortcut table
    // without a default key.
    const char* keys;
    // An "&" marks the letter after it as the item's access key, as in "新規(&N)...". The text does
    // not identify a command: CMD_AUTO_SAVE_OFF and CMD_TEMP_TOOL_OFF both read "なし", and the
    // numbers of the correction commands are bare digits that make sense only inside their own
    // submenu. In the list this field and the English one are either both set or both null.
    const char* menu_japanese;
    // The access key may differ from the Japanese one: CMD_COPY uses P in "コピー(&P)" and C in
    // "copy(&C)". A letter changed in one language therefore has to be checked against the
    // neighbouring items of that language's menu, not against the other text.
    const char* menu_english;
    const char* name_japanese;
    // Set and null together with the Japanese name. It can be worded differently from the menu's
    // English text: CMD_ZOOM_IN is "zoom in(&I)" in the menu and "zoomin" here, and
    // CMD_FLIP_VIEW_H is "mirror" there and "invert horizontal" here. A change of wording may thus
    // be needed in both fields.
    const char* name_english;
    // Not derived from the other names: CMD_COPY is "copy" on display and "copy clipboard" as an
    // object. A command may have an object and nothing to show for it, as CMD_NEW_PRESET does with
    // "new2" while its label, menu texts and names are null. So a null name does not mean that no
    // object exists.
    const char* object;
    // Includes the file extension and, where there is one, the subfolder with a forward slash, as
    // in "cmd/undo.png". Pictures may be shared: CMD_NEW_ALPHA_CHANNEL and CMD_NEW_LAYER both use
    // "new_layer.bmp", so replacing that file changes both buttons.
    const char* icon;
    // Written without the extension, unlike the icon: "copy" stands for copy.wav. CMD_COPY and
    // CMD_COPY_WITH_ALPHA share it, so the sound cannot be traced back to one command. It need not
    // match the other names either: CMD_NEW plays "new_image".
    const char* sound;
    // Pages refer to a command by this text, so changing it breaks the pages that use it, even
    // when the constant keeps its name. It often differs from the constant: CMD_PREFERENCES is
    // "option" and CMD_CROP_TO_SELECTION is "canvas_size_select". The name "transform" belongs to
    // CMD_RESERVED_TRANSFORM, while CMD_TRANSFORM has null here and cannot be run from a page by
    // name.
    const char* page;
    // A combination of the bits in the enum at the top, tested with &. Comparing with == would
    // fail for a row with two bits: CMD_FLIP_VIEW_V holds 5, which equals neither CMD_IS_CHECKABLE
    // (1) nor CMD_NOT_ON_VECTOR_LAYER (4).
    unsigned flags;
};

// Turns a row of the list into one braced initializer of command_row and drops the name. The
// columns are spelled out here instead of being taken by "...", so a row with one column too few
// or too many fails to compile at this table, although the constant macro above would accept it.
// The trailing comma separates the rows and is allowed after the last one. Flags joined by | hold
// no comma and so count as a single argument.
#define QV_COMMAND_ROW(name, id, label, keys, menu_ja, menu_en, name_ja, name_en, object, icon, sound, page, flags) \
    {id, label, keys, menu_ja, menu_en, name_ja, name_en, object, icon, sound, page, flags},
// The position in this array is the position in the list: CMD_NEW is 0, CMD_OPEN 1, CMD_SAVE 2. A
// row inserted in the middle shifts the ones after it, so an index should not be stored beyond the
// run; the id is the lasting key. Being inline, the table is one object for the whole program, so
// a row's address is the same in whichever source file it is taken. The array length follows from
// the number of rows and needs no upkeep.
inline constexpr command_row COMMAND_ROWS[] = {QV_COMMANDS(QV_COMMAND_ROW)};
#undef QV_COMMAND_ROW

// The index of the command id's row, -1 for an id not in the table.  Checks made while
// compiling go by index: a sanitizing compiler does not take the comparison of a table row's
// address with null for a constant.
constexpr int command_row_index(int id)
{
    // A linear search from the front, so the cost grows with the row's position and an id outside
    // the table costs a full pass. If two rows had the same id, the first would hide the second.
    // The bound is computed from the table itself and cast to int, so the comparison with the
    // signed index does not mix signed and unsigned values.
    for (int i = 0; i < static_cast<int>(sizeof(COMMAND_ROWS) / sizeof(COMMAND_ROWS[0])); ++i)
        if (COMMAND_ROWS[i].id == id)
            return i;
    // Reached for ids that are valid but have no row, such as the reserved 33287 or the script
    // entries from 0x9100 on, so -1 does not mean that an id is wrong. Callers must test for a
    // negative value, not for zero: 0 is the index of CMD_NEW.
    return -1;
}

// The row of the command id, null for an id not in the table.
constexpr const command_row* find_command_row(int id)
{
    // The lookup goes through the index, so both functions agree on which row an id belongs to.
    const int i = command_row_index(id);
    // The pointer leads into the constant table: it stays valid for the whole run and must not be
    // freed. A row that was found can still hold null texts. For CMD_SAVE2 (33300) the result is
    // not null, but its label, keys and names are, so a caller has to check the row first and then
    // the field it wants to use.
    return i < 0 ? nullptr : &COMMAND_ROWS[i];
}

// The CMD_IS_CHECKABLE .. CMD_BRACKETED bits of the command id, 0 for an id not in the table.
constexpr unsigned command_flags(int id)
{
    // Kept in a variable because the index is needed twice, for the test and for the access, and
    // the search should run once.
    const int i = command_row_index(id);
    // The result 0 has two meanings: CMD_NEW has a row without flags, and 0x9100 has no row, yet
    // both give 0. Whether an id is in the table has to be asked of command_row_index. For a row
    // with flags the bits come back combined: CMD_UNDO gives 2, CMD_DIVIDE_CROP gives 8 and
    // CMD_FLIP_VIEW_V gives 5. The function is constexpr, so such facts can also be checked while
    // compiling.
    return i < 0 ? 0u : COMMAND_ROWS[i].flags;
}

} // namespace paint
