// The tool block (0x8C), the help and sound block (0x8E) and the brush preset block (0x89) of
// command ids.
//
// Tools: each tool id selects its tool through the application's tool selection, each
// drawing-mode id (36001 to 36006) sets the brush tools' drawing mode on the tool state; every
// id of the block is enabled while the canvas is idle.
// Sound: 36373 switches command sounds off (the sound folder becomes ""), 36374 on ("wav");
// 36368 (version) plays its sound and does nothing else.
// Presets: 35073 and 35074 apply the two built-in pen presets to the current brush.
#pragma once

namespace paint {

void exec_tool_command(int id);
bool is_tool_command_enabled(int id);
// The tool a tool id selects, or 0 for an id that selects none.
int tool_of_command(int id);

void exec_sound_command(int id);
bool is_sound_command_enabled(int id);

void exec_brush_preset_command(int id);
bool is_brush_preset_command_enabled(int id);

} // namespace paint
