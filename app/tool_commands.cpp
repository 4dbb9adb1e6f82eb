/*
 * Handles three command blocks: tool and drawing-mode selection, command sounds, and built-in
 * brush presets. Each block pairs an execute function with an enable function, and the execute
 * functions do not check the enabled state, so callers have to ask first where it matters.
 */
#include "app/tool_commands.h"

#include "app/commands.h"
#include "app/layer_commands.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/tool_table.h"
#include "brush/brush_presets.h"
#include "brush/brush_records.h"
#include "foundation/params.h"
#include "tools/tool_data.h"

namespace paint {

namespace {

constexpr int TOOL_BLOCK_FIRST = CMD_BLOCK_TOOL << 8;
// The last id ends in 0xFE, so the id ending in 0xFF is outside the block.
constexpr int TOOL_BLOCK_LAST = TOOL_BLOCK_FIRST | 0xFE;

// The drawing modes 1 (freehand) to 6 (rectangle) by their ids.
constexpr int DRAW_MODE_FIRST = CMD_BRUSH_FREEHAND;
constexpr int DRAW_MODE_LAST = CMD_BRUSH_RECTANGLE;

} // namespace

// ---- Tools --------------------------------------------------------------------------------------------

int tool_of_command(int id)
{
    // Rows with command 0 have no menu id; without the first test, id 0 would select such a row's
    // tool.
    for (const tool_row& row : TOOL_ROWS)
        if (row.command != 0 && row.command == id)
            return row.id;
    return 0;
}

void exec_tool_command(int id)
{
    if (const int tool = tool_of_command(id)) {
        // A tool id is used up here even without a tool host; it is never tried as a drawing mode.
        if (seams().tool_host)
            app_set_tool(tool);
    } else if (id >= DRAW_MODE_FIRST && id <= DRAW_MODE_LAST) {
        // Modes count from 1, hence the added 1: the third id of the range gives mode 3.
        set_brush_mode(get_tool_data(), id - DRAW_MODE_FIRST + 1);
    }
}

bool is_tool_command_enabled(int id)
{
    return id >= TOOL_BLOCK_FIRST && id <= TOOL_BLOCK_LAST && canvas_idle();
}

// ---- Help and sound -----------------------------------------------------------------------------------

void exec_sound_command(int id)
{
    if (id == CMD_SOUND_OFF)
        prm::wav_dir.clear();
    else if (id == CMD_SOUND_ON)
        prm::wav_dir = "wav";
}

bool is_sound_command_enabled(int id)
{
    switch (id) {
    case CMD_VERSION:
        return canvas_idle();
    case CMD_HELP:
    case CMD_SOUND_OFF:
    case CMD_SOUND_ON:
        return true;
    default:
        return false;
    }
}

// ---- Brush presets ------------------------------------------------------------------------------------

void exec_brush_preset_command(int id)
{
    if (id == CMD_PRESET_QUOR_PEN4_WEAK)
        apply_brush_params_text(brush_preset_pen_weak_correction);
    else if (id == CMD_PRESET_QUOR_PEN4)
        apply_brush_params_text(brush_preset_pen);
}

bool is_brush_preset_command_enabled(int id)
{
    // Covers the whole block, although only two ids apply a preset.
    return command_block_of(id) == CMD_BLOCK_BRUSH_PRESET;
}

} // namespace paint
