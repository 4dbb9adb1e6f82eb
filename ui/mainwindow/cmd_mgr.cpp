#include "ui/mainwindow/cmd_mgr.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "color/color_mgr.h"
#include "view/canvas_view.h"
#include "ui/widgets/base/cmd_icons.h"

namespace {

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
        {paint::CMD_DIFF_AUTO_SAVE_60S, &paint::prm::diff_auto_save_seconds, {60, 120, 180, 300, 600, 900, 1200}, 7},
        {paint::CMD_AUTO_SAVE_OFF, &paint::prm::auto_save_minutes, {0, 5, 10, 15, 20}, 5},
        {paint::CMD_TEMP_TOOL_OFF, &paint::prm::tool_switch_hold_ms, {1000000, 300, 500}, 3},
        {paint::CMD_CORRECTION_0, &paint::prm::stroke_correction_strength, {0, 5, 10, 15, 20}, 5},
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
    return cmd_display_name(id);
}

bool c_cmd_mgr::is_checkable(int id) const
{
    return (paint::command_flags(id) & paint::CMD_IS_CHECKABLE) != 0;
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
    case paint::CMD_SHOW_CURRENT_LAYER_ONLY: return picture && picture->show_current_layer_only;
    case paint::CMD_EDIT_LAYER_MASK: return layer_mask_editing();
    case paint::CMD_SHOW_SELECTION: return setting_on(show_selection_outline);
    case paint::CMD_FLIP_VIEW_H: return view && view->is_hflipped();
    case paint::CMD_FLIP_VIEW_V: return view && view->is_vflipped();
    case paint::CMD_VIEW_ANTIALIAS: return view && view->antialias;
    case paint::CMD_RULER: return picture && picture->rulers_shown;
    case paint::CMD_VIEW_HQ_A: return view && view->hq_a;
    case paint::CMD_VIEW_HQ_B: return view && view->hq_b;
    case paint::CMD_LINK_COLORS: return colors && colors->linked();
    case paint::CMD_LINK_HUE: return colors && colors->link_hue;
    case paint::CMD_LINK_SATURATION: return colors && colors->link_saturation;
    case paint::CMD_LINK_VALUE: return colors && colors->link_value;
    case paint::CMD_HAND_MULTI_TOUCH: return setting_on(hand_multi_touch);
    case paint::CMD_DRESS_UP_ASSIST: return setting_on(dress_up_assist);
    case paint::CMD_CORRECTION_QUALITY_LOW: return brush_int_param_is(44, 1);
    case paint::CMD_CORRECTION_QUALITY_MEDIUM: return brush_int_param_is(44, 5);
    case paint::CMD_CORRECTION_QUALITY_HIGH: return brush_int_param_is(44, 10);
    case paint::CMD_LINE_ERASER: return setting_on(line_eraser);
    case paint::CMD_BRUSH_STAMP: return paint::command_host().brush_stamp_mode();
    case paint::CMD_BRUSH_PRESSURE_JITTER: return brush_param_set(39);
    case paint::CMD_BRUSH_PRESSURE_LATTICE: return brush_param_set(40);
    case paint::CMD_BRUSH_PRESSURE_SUPPLEMENT: return brush_param_set(41);
    case paint::CMD_BRUSH_PRESSURE_SPACING: return brush_param_set(42);
    case paint::CMD_BRUSH_LAYER_ALPHA_JITTER: return brush_param_set(46);
    case paint::CMD_DIFF_AUTO_SAVE: return setting_on(diff_auto_save_on);
    case paint::CMD_PSD_SAVE_EX: return setting_on(psd_save_ex);
    case paint::CMD_FEATURES_BASIC: return feature_setting == 0;
    case paint::CMD_FEATURES_FULL: return feature_setting >= 4;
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
