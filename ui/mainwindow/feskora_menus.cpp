// The fixed menus of the menu bar: one list of command ids per menu, id 0 standing for a
// separator; the items' texts are the commands' menu texts in the command table.
#include "ui/mainwindow/feskora.h"

#include "seams/app/command_ids.h"
#include "foundation/interface_language.h"
#include "ui/mainwindow/dock_frame.h"

#include <QMenu>
#include <QMenuBar>

namespace paint {
namespace {

// Stands for a separator in the lists of menu items.
constexpr int SEPARATOR = 0;

// Every command of a menu list has its item texts in the command table.
template <std::size_t N>
constexpr bool has_menu_texts(const int (&items)[N])
{
    // Evaluated at compile time by the static_assert below, so a bad list stops the build instead
    // of failing when the menu is made.
    for (int id : items) {
        if (id == SEPARATOR)
            continue;
        const int row = command_row_index(id);
        // The row test comes first: a negative row means the table has no such id and must not be
        // used as an index.
        if (row < 0 || !COMMAND_ROWS[row].menu_japanese || !COMMAND_ROWS[row].menu_english)
            return false;
    }
    return true;
}

template <std::size_t N>
void add_items(FeskMenu& wrapper, const int (&items)[N])
{
    for (int id : items) {
        if (id == SEPARATOR) {
            wrapper.add_separator();
        } else {
            // The row is used without a null test. That holds because the static_assert below
            // covers each list given to add_items; a new list has to be added there as well.
            const command_row* row = find_command_row(id);
            wrapper.add_item(row->menu_japanese, row->menu_english, id);
        }
    }
}

// clang-format off
// The file menu's commands; its entries of pictures and folders follow them.
constexpr int k_file[] = {
    CMD_NEW,
    CMD_OPEN,
    SEPARATOR,
    CMD_CLOSE,
    CMD_SAVE,
    CMD_SAVE_AS,
    CMD_SAVE_WEB_AS,
    SEPARATOR,
};

// An entry's place here decides only where it appears; the action carries the id itself, so
// entries can be moved without changing what they run.
constexpr int k_edit[] = {
    CMD_UNDO,
    CMD_REDO,
    SEPARATOR,
    CMD_CUT,
    CMD_COPY,
    CMD_COPY_WITH_ALPHA,
    CMD_PASTE,
    CMD_PASTE_WITH_ALPHA,
    CMD_ERASE,
    SEPARATOR,
    CMD_FILL,
    SEPARATOR,
    CMD_TRANSFORM,
    SEPARATOR,
    CMD_CLEAR_UNDO,
};

constexpr int k_image[] = {
    CMD_CANVAS_SIZE,
    CMD_CROP_TO_SELECTION,
    SEPARATOR,
    CMD_TONE_CURVE,
    CMD_TONE_CURVE_HSV,
};

// The closing separator sets off the layer mask submenu, which build_layer_menu puts between this
// list and k_layer_bottom.
constexpr int k_layer_top[] = {
    CMD_NEW_LAYER,
    CMD_NEW_VECTOR_EDIT_LAYER,
    CMD_CHANGE_LAYER_COLOR,
    CMD_NEW_LAYER_1BIT,
    CMD_NEW_LAYER_8BIT,
    CMD_NEW_GROUP,
    CMD_DUPLICATE_LAYER,
    CMD_DUPLICATE_FOLDER,
    CMD_DUPLICATE_FOLDER_VISIBLE,
    CMD_DELETE_LAYER,
    SEPARATOR,
    CMD_MERGE_DOWN,
    CMD_DRY_LAYER,
    SEPARATOR,
};

// These items belong to layer_mask_menu_, so they are refreshed when the submenu opens, not when
// the layer menu does.
constexpr int k_layer_mask[] = {
    CMD_EDIT_LAYER_MASK,
    CMD_SELECTION_TO_LAYER_MASK,
    CMD_ADD_SELECTION_TO_LAYER_MASK,
    CMD_SUBTRACT_SELECTION_FROM_LAYER_MASK,
    CMD_LAYER_MASK_TO_SELECTION,
    CMD_ADD_LAYER_MASK_TO_SELECTION,
    CMD_SUBTRACT_LAYER_MASK_FROM_SELECTION,
};

constexpr int k_layer_bottom[] = {
    SEPARATOR,
    CMD_SAVE_LAYER,
    CMD_LOAD_VECTOR_LAYER,
    CMD_SAVE_VECTOR_LAYER,
    SEPARATOR,
    CMD_EXTRACT_LINE,
    CMD_FLIP_LAYER_H,
    CMD_FLIP_LAYER_V,
    CMD_SHOW_CURRENT_LAYER_ONLY,
};

constexpr int k_select[] = {
    CMD_SELECT_ALL,
    CMD_DESELECT,
    CMD_SELECT_INVERSE,
    CMD_SELECT_EXPAND,
    CMD_SELECT_CONTRACT,
    CMD_SELECT_EXPAND_1PX,
    CMD_SELECT_CONTRACT_1PX,
    SEPARATOR,
    CMD_SHOW_SELECTION,
};

constexpr int k_view[] = {
    CMD_NEW_VIEW,
    CMD_NEW_TAB,
    CMD_NEW_MIRROR_VIEW,
    SEPARATOR,
    CMD_ZOOM_IN,
    CMD_ZOOM_OUT,
    CMD_ZOOM_100,
    CMD_FIT,
    CMD_FIT_ROTATED,
    CMD_RESET_ROTATION,
    SEPARATOR,
    CMD_FLIP_VIEW_H,
    CMD_FLIP_VIEW_V,
    SEPARATOR,
    CMD_VIEW_ANTIALIAS,
    CMD_VIEW_HQ_A,
    CMD_VIEW_HQ_B,
    SEPARATOR,
    CMD_RULER,
    CMD_RULER_CHANGE_AXIS,
    CMD_SAVE_VANISHING_POINTS1,
    CMD_SAVE_VANISHING_POINTS2,
    CMD_SAVE_VANISHING_POINTS3,
    CMD_SAVE_VANISHING_POINTS4,
    CMD_LOAD_VANISHING_POINTS1,
    CMD_LOAD_VANISHING_POINTS2,
    CMD_LOAD_VANISHING_POINTS3,
    CMD_LOAD_VANISHING_POINTS4,
    SEPARATOR,
    CMD_MIRROR_SYMMETRY_AXIS,
    CMD_ROTATION_SYMMETRY_CENTER,
    SEPARATOR,
    CMD_NEXT_VIEW,
};

constexpr int k_brush[] = {
    CMD_CORRECTION_QUALITY_LOW,
    CMD_CORRECTION_QUALITY_MEDIUM,
    CMD_CORRECTION_QUALITY_HIGH,
    SEPARATOR,
    CMD_BRUSH_PRESSURE_SPACING,
    CMD_BRUSH_PRESSURE_SUPPLEMENT,
    CMD_BRUSH_PRESSURE_JITTER,
    CMD_BRUSH_PRESSURE_LATTICE,
    SEPARATOR,
    CMD_BRUSH_LAYER_ALPHA_JITTER,
    SEPARATOR,
    CMD_COPY_BRUSH_PARAMS,
    CMD_PASTE_BRUSH_PARAMS,
    SEPARATOR,
    CMD_PRESET_QUOR_PEN4_WEAK,
    CMD_PRESET_QUOR_PEN4,
};

// Ends with a separator, as three submenus follow before k_alpha_bottom.
constexpr int k_alpha_top[] = {
    CMD_LINE_ERASER,
    CMD_BRUSH_STAMP,
    SEPARATOR,
    CMD_PANEL_GUIDE_TOOL,
    CMD_CLEAR_PANEL_GUIDES,
    SEPARATOR,
};

// No action group ties the choices of this list or of the next two together: each mark is whatever
// cmd_checked says for its id when the submenu opens.
constexpr int k_auto_save[] = {
    CMD_AUTO_SAVE_OFF, CMD_AUTO_SAVE_5MIN, CMD_AUTO_SAVE_10MIN,
    CMD_AUTO_SAVE_15MIN, CMD_AUTO_SAVE_20MIN,
};

constexpr int k_correction[] = {
    CMD_CORRECTION_0, CMD_CORRECTION_5, CMD_CORRECTION_10, CMD_CORRECTION_15, CMD_CORRECTION_20,
};

constexpr int k_temp_tool[] = {
    CMD_TEMP_TOOL_OFF, CMD_TEMP_TOOL_300MS, CMD_TEMP_TOOL_500MS,
};

constexpr int k_alpha_bottom[] = {
    SEPARATOR,
    CMD_DIVIDE_NONE,
    CMD_DIVIDE_2X2,
    CMD_DIVIDE_4X4,
    CMD_DIVIDE_4X4_B,
    CMD_DIVIDE_CROP,
    CMD_EXPORT_DRESS_UP,
    CMD_DRESS_UP_ASSIST,
    SEPARATOR,
    CMD_TEMP_DIR,
    SEPARATOR,
    SEPARATOR,
};

// The separator divides the key settings item from the dock toggles that build_window_menu adds
// next.
constexpr int k_window[] = {CMD_KEY_SETTINGS, SEPARATOR};

// These go through add_command, which takes the text from cmd_name and not from the item texts, so
// the list is not in the static_assert. It must hold no SEPARATOR: the loop in build_color_menu
// does not test for it and would make an action with id 0.
constexpr int k_color[] = {CMD_LINK_COLORS, CMD_LINK_HUE, CMD_LINK_SATURATION, CMD_LINK_VALUE};

constexpr int k_help[] = {CMD_SOUND_OFF, CMD_SOUND_ON, CMD_SAVE2};

// clang-format on

static_assert(has_menu_texts(k_file) && has_menu_texts(k_edit) && has_menu_texts(k_image) &&
                  has_menu_texts(k_layer_top) && has_menu_texts(k_layer_mask) && has_menu_texts(k_layer_bottom) &&
                  has_menu_texts(k_select) && has_menu_texts(k_view) && has_menu_texts(k_window) &&
                  has_menu_texts(k_help) && has_menu_texts(k_brush) && has_menu_texts(k_alpha_top) &&
                  has_menu_texts(k_auto_save) && has_menu_texts(k_correction) && has_menu_texts(k_temp_tool) &&
                  has_menu_texts(k_alpha_bottom),
              "a menu lists a command without item texts in the command table");

} // namespace
} // namespace paint

namespace {

// clang-format off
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
    // The flag matters for English alone: Japanese titles are used as written.
    if (paint::interface_is_japanese())
        return QString::fromUtf8(japanese);
    // The lookup happens at run time in Feskora's translation context, and tr gives back the text
    // itself when no translation is found. A title passed with false, such as "image(&I)", is not
    // looked up.
    return translated ? Feskora::tr(english) : QString::fromUtf8(english);
}

} // namespace

void Feskora::add_file_menu_commands()
{
    // build_main_menus attaches file_menu_ before this call; without a menu the actions would be
    // placed nowhere and the separators dropped.
    paint::add_items(file_menu_, paint::k_file);
}

QMenu* Feskora::add_menu(FeskMenu& wrapper, const QString& title)
{
    QMenu* menu = menuBar()->addMenu(title);
    // Attached before the caller adds items, since the wrapper appends to the menu it holds at
    // that moment. The menu is returned for callers that add plain entries or connect further
    // slots.
    wrapper.attach(menu);
    return menu;
}

void Feskora::build_edit_menu()
{
    add_menu(edit_menu_, title_text("編集(&E)", "&edit", true));
    paint::add_items(edit_menu_, paint::k_edit);
}

void Feskora::build_image_menu()
{
    add_menu(image_menu_, title_text("ｲﾒｰｼﾞ(&I)", "image(&I)", false));
    paint::add_items(image_menu_, paint::k_image);
}

void Feskora::build_layer_menu()
{
    add_menu(layer_menu_, title_text("ﾚｲﾔｰ(&L)", "&layer", true));
    // Everything is appended, so the steps run in display order: top list, submenu, bottom list.
    paint::add_items(layer_menu_, paint::k_layer_top);
    layer_mask_menu_.attach(layer_menu_.add_submenu("レイヤーマスク", "layer mask"));
    paint::add_items(layer_mask_menu_, paint::k_layer_mask);
    paint::add_items(layer_menu_, paint::k_layer_bottom);
}

void Feskora::build_select_menu()
{
    add_menu(select_menu_, title_text("選択範囲(&S)", "&select", true));
    paint::add_items(select_menu_, paint::k_select);
}

void Feskora::build_view_menu()
{
    add_menu(view_menu_, title_text("ビュー(&V)", "&view", true));
    paint::add_items(view_menu_, paint::k_view);
}

void Feskora::build_window_menu()
{
    QMenu* menu = add_menu(window_menu_, title_text("ウィンドウ(&W)", "&window", true));
    paint::add_items(window_menu_, paint::k_window);
    // Each name is looked up once, now, so the docks must exist by this point; one added later
    // gets no item.
    add_dock_toggles(menu, [this](const char* name) -> QAction* {
        NDockWidget* dock = find_dock(QString::fromLatin1(name));
        return dock ? dock->toggle_action : nullptr;
    });
    // The toggles are not in the wrapper's list, so its refresh passes them by and their marks
    // need this second slot.
    connect(menu, &QMenu::aboutToShow, this, &Feskora::window_menu_show);
}

void add_dock_toggles(QMenu* menu, const std::function<QAction*(const char* panel_name)>& toggle_of)
{
    for (const char* name : k_window_docks) {
        if (!name) {
            // The separator is added even when the whole group is missing; by default Qt shows
            // separators that stand next to each other as one.
            menu->addSeparator();
            continue;
        }
        // For example, without brush_mix_panel the toggle of brush_rot_panel follows that of
        // brush_panel directly.
        if (QAction* toggle = toggle_of(name))
            menu->addAction(toggle);
    }
}

void Feskora::build_script_menu()
{
    QMenu* menu = add_menu(script_menu_, title_text("スクリプト", "script", true));
    // Script entries are appended after this separator at the first successful opening in window
    // 0; in other windows script_menu_show returns at once.
    script_menu_.add_separator();
    // After the wrapper's own refresh, so that new entries are refreshed from the next opening.
    connect(menu, &QMenu::aboutToShow, this, &Feskora::script_menu_show);
}

void Feskora::build_color_menu()
{
    add_menu(color_menu_, title_text("色(&C)", "&color", true));
    for (int id : paint::k_color)
        color_menu_.add_command(id);
}

void Feskora::build_brush_menu()
{
    add_menu(brush_menu_, title_text("ブラシ", "brush", false));
    paint::add_items(brush_menu_, paint::k_brush);
}

void Feskora::build_config_menu()
{
    // No wrapper serves this menu. Its entries have no command id and call their slots directly,
    // so no refresh checks or disables them.
    QMenu* menu = menuBar()->addMenu(title_text("設定", "config", true));
    menu->addAction(ui_text("レイヤー", "layer"), this, &Feskora::config_layer);
    menu->addAction(ui_text("ブラシセット", "brushset"), this, &Feskora::config_brush_set);
    menu->addAction(ui_text("タブレット", "tablet"), this, &Feskora::config_tablet);
    menu->addAction(ui_text("ツールウィンドウ折りたたみ", "tool window fold"), this, &Feskora::config_tool_window_fold);
}

void Feskora::build_help_menu()
{
    QMenu* menu = add_menu(help_menu_, title_text("ヘルプ(&H)", "&help", true));
    // These two entries bypass the wrapper and so stay out of its refresh; the items of k_help
    // below go through it.
    menu->addAction(ui_text("Qtについて", "about Qt"), this, &Feskora::about_qt);
    menu->addAction(ui_text("Quorvelについて", "about Quorvel"), this, &Feskora::about);
    help_menu_.add_separator();
    paint::add_items(help_menu_, paint::k_help);
}

void Feskora::build_alpha_menu()
{
    add_menu(alpha_menu_, title_text("α", "alpha", false));
    paint::add_items(alpha_menu_, paint::k_alpha_top);
    // Each submenu has a wrapper of its own, because a wrapper holds one menu: attaching it again
    // would send later items to the new one.
    auto_save_menu_.attach(alpha_menu_.add_submenu("自動保存", "auto save"));
    paint::add_items(auto_save_menu_, paint::k_auto_save);
    correction_menu_.attach(alpha_menu_.add_submenu("補正S", "Correct S"));
    paint::add_items(correction_menu_, paint::k_correction);
    temp_tool_menu_.attach(alpha_menu_.add_submenu("ツール一時切り替え", "temp tool change"));
    paint::add_items(temp_tool_menu_, paint::k_temp_tool);
    paint::add_items(alpha_menu_, paint::k_alpha_bottom);
}

void Feskora::build_test_menu()
{
    QMenu* menu = add_menu(test_menu_, QStringLiteral("test"));
    // The entry calls its slot directly, without a command id, and reads the same in both
    // languages.
    menu->addAction(QStringLiteral("test"), this, &Feskora::test);
}
