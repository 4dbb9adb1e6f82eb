// The settings commands that act on one parameter of the current brush, listed once: the value
// commands set it to their value, the switches turn it over between 0 and 1.  The settings
// block runs them (app/setting_commands.h) and the menus' check marks read them
// (ui/mainwindow/cmd_mgr.cpp).  The opacity tenths (36913 to 36921) are k x 255 / 10.
#pragma once

#include "brush/brush_params.h"
#include "seams/app/command_ids.h"

namespace paint {

struct brush_value_command {
    int id;
    int param;
    int value;
};

inline constexpr brush_value_command BRUSH_VALUE_COMMANDS[] = {
    {CMD_BRUSH_DENSITY_100, BP_OPACITY, 255},
    {CMD_CORRECTION_QUALITY_LOW, BP_CORRECTION_QUALITY, 1},
    {CMD_CORRECTION_QUALITY_MEDIUM, BP_CORRECTION_QUALITY, 5},
    {CMD_CORRECTION_QUALITY_HIGH, BP_CORRECTION_QUALITY, 10},
};

struct brush_switch_command {
    int id;
    int param;
};

inline constexpr brush_switch_command BRUSH_SWITCH_COMMANDS[] = {
    {CMD_BRUSH_PRESSURE_JITTER, BP_JITTER_BY_PRESSURE},
    {CMD_BRUSH_PRESSURE_LATTICE, BP_LATTICE_BY_PRESSURE},
    {CMD_BRUSH_PRESSURE_SUPPLEMENT, BP_PRESSURE_SUPPLEMENT},
    {CMD_BRUSH_PRESSURE_SPACING, BP_SPACING_BY_PRESSURE},
    {CMD_BRUSH_LAYER_ALPHA_JITTER, BP_JITTER_BY_COVERAGE},
};

constexpr int OPACITY_TENTHS_FIRST = CMD_BRUSH_DENSITY_10;
constexpr int OPACITY_TENTHS_LAST = CMD_BRUSH_DENSITY_90;

// The command's value command or switch, null for an id that is none.
constexpr const brush_value_command* find_brush_value_command(int id)
{
    for (const brush_value_command& c : BRUSH_VALUE_COMMANDS)
        if (c.id == id)
            return &c;
    return nullptr;
}

constexpr const brush_switch_command* find_brush_switch_command(int id)
{
    for (const brush_switch_command& c : BRUSH_SWITCH_COMMANDS)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace paint
