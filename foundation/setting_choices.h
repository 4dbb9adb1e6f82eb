// The settings commands that change one registered parameter, listed once: the switches, each
// of which turns a bool setting over, and the choice groups, whose consecutive ids set an int
// setting to one value each.  The settings block runs them (app/setting_commands.h) and the
// menus' check marks read them (ui/mainwindow/cmd_mgr.cpp).
#pragma once

#include "foundation/params.h"
#include "seams/app/command_ids.h"

namespace paint {

struct setting_switch {
    int id;
    bool* setting;
};

// CMD_HSV_CONTROL_OPTION and CMD_CORRECTION_INTERVAL have no menu item; their settings are read
// by the legacy colour controls and the tablet packet pump.
inline const setting_switch SETTING_SWITCHES[] = {
    {CMD_HSV_CONTROL_OPTION, &prm::hs_control_option},
    {CMD_HAND_MULTI_TOUCH, &prm::hand_multi_touch},
    {CMD_VECTOR_AUTO_DESELECT, &prm::vector_auto_deselect},
    {CMD_DRESS_UP_ASSIST, &prm::dress_up_assist},
    {CMD_CORRECTION_INTERVAL, &prm::stroke_correction_on},
    {CMD_LINE_ERASER, &prm::line_eraser},
    {CMD_DIFF_AUTO_SAVE, &prm::diff_auto_save_on},
    {CMD_PSD_SAVE_EX, &prm::psd_save_ex},
};

struct setting_choice_group {
    int first_id;
    int* setting;
    int values[7];
    int count;
};

inline const setting_choice_group SETTING_CHOICE_GROUPS[] = {
    {CMD_DIFF_AUTO_SAVE_60S, &prm::diff_auto_save_seconds, {60, 120, 180, 300, 600, 900, 1200}, 7},
    {CMD_AUTO_SAVE_OFF, &prm::auto_save_minutes, {0, 5, 10, 15, 20}, 5},
    {CMD_TEMP_TOOL_OFF, &prm::tool_switch_hold_ms, {1000000, 300, 500}, 3},
    {CMD_CORRECTION_0, &prm::stroke_correction_strength, {0, 5, 10, 15, 20}, 5},
    {CMD_FEATURES_BASIC, &prm::feature_setting, {0}, 1},
    {CMD_FEATURES_FULL, &prm::feature_setting, {4}, 1},
};

// The switch of the id, null for an id that is none.
inline const setting_switch* find_setting_switch(int id)
{
    for (const setting_switch& s : SETTING_SWITCHES)
        if (s.id == id)
            return &s;
    return nullptr;
}

// The group holding the id and the id's value in it; null for an id of no group.
inline const setting_choice_group* find_setting_choice(int id, int& value)
{
    for (const setting_choice_group& g : SETTING_CHOICE_GROUPS)
        if (id >= g.first_id && id < g.first_id + g.count) {
            value = g.values[id - g.first_id];
            return &g;
        }
    return nullptr;
}

} // namespace paint
