/*
 * Answers, for a command id, what a button or menu shows: name, check mark, visibility and
 * shortcuts. The free functions forward to the single c_cmd_mgr, which stores nothing, apart from
 * cmd_visible and the key texts. A check mark is looked up source by source, in the settings
 * tables, then the brush tables, then a switch over the active picture, view and colour model, and
 * the first source that knows the id decides. Shortcuts run from the command's key slots through
 * key_combo_text and key_name into a QKeySequence.
 */
#include "ui/mainwindow/cmd_mgr.h"

#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "brush/brush_mgr.h"
#include "brush/brush_options.h"
#include "brush/brush_setting_commands.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/params.h"
#include "foundation/setting_choices.h"
#include "color/color_mgr.h"
#include "view/canvas_view.h"
#include "ui/widgets/base/cmd_icons.h"

namespace {

// The brush commands' marks: a value command while the parameter holds its value, a switch
// while the parameter is not 0; none without a current brush.
bool brush_command_checked(int id, bool& checked)
{
    // The return value says whether the id is a brush command at all; the mark itself goes out
    // through checked. A brush command without a current brush therefore returns true with checked
    // false, and the caller looks no further.
    if (const paint::brush_value_command* c = paint::find_brush_value_command(id)) {
        // The cast drops the fraction, so a parameter of 2.7 marks the command whose value is 2.
        // Testing the brush first keeps the parameter from being read without one.
        checked = paint::current_brush() && static_cast<int>(paint::get_brush_param(c->param)) == c->value;
        return true;
    }
    if (const paint::brush_switch_command* c = paint::find_brush_switch_command(id)) {
        checked = paint::current_brush() && paint::get_brush_param(c->param) != 0.0;
        return true;
    }
    return false;
}

} // namespace

c_cmd_mgr* c_cmd_mgr::instance()
{
    // Created on the heap and not deleted, so no static destructor takes it away while other
    // objects are still being torn down at exit.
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
    // Features: 37092 stands for every level from 4 up.
    if (id == paint::CMD_FEATURES_FULL)
        return feature_setting >= 4;
    // Receives the value the id stands for within its group. Choices match by equality, which a
    // command marked for a range of levels could not use, so that one is answered before this
    // lookup.
    int value = 0;
    if (const paint::setting_choice_group* group = paint::find_setting_choice(id, value))
        return *group->setting == value;
    if (const paint::setting_switch* s = paint::find_setting_switch(id))
        return *s->setting;
    bool checked = false;
    // Tests whether the id was recognised, not whether it is marked; an unmarked brush command
    // must not fall through to the switch.
    if (brush_command_checked(id, checked))
        return checked;
    paint::Pic* picture = get_active_pic();
    paint::CanvasView* view = get_active_canvas_view2();
    paint::ColorMgr* colors = paint::get_color_mgr();
    // Picture, view and colour model may each be null here; the guards in the cases then give an
    // unmarked command.
    switch (id) {
    case paint::CMD_SHOW_CURRENT_LAYER_ONLY: return picture && picture->show_current_layer_only;
    case paint::CMD_EDIT_LAYER_MASK: return layer_mask_editing();
    case paint::CMD_SHOW_SELECTION: return show_selection_outline;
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
    case paint::CMD_BRUSH_STAMP: return paint::brush_stamp != 0;
    case paint::CMD_TRANSPARENT_COLOR: return colors && colors->transparent();
    default: return false;
    }
}

void c_cmd_mgr::shortcuts(QList<QKeySequence>& list, int id) const
{
    const paint::c_key_combo* keys = paint::command_keys(id);
    if (!keys)
        return;
    // An empty slot is skipped and does not end the loop, so a command with only its third slot
    // filled still gets that shortcut.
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
    // The separator is empty until the first part has been added, so a key without modifiers gets
    // no leading "+".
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
    // The function keys are consecutive: 112 - 111 gives "F1" and 123 - 111 gives "F12".
    if (vk >= 112 && vk <= 123)
        return QStringLiteral("F%1").arg(vk - 111);
    // Keypad digits count from 96, so 96 gives "num0" and 105 gives "num9".
    if (vk >= 96 && vk <= 105)
        return QStringLiteral("num%1").arg(vk - 96);
    for (const c_key_text& n : names) {
        if (n.vk == vk)
            return QString::fromUtf8(n.text);
    }
    // Letters and digits need no table entry because their key codes equal their character codes:
    // 65 becomes "A".
    return QString(QChar(static_cast<char16_t>(vk)));
}
