// The command dispatcher: every menu item, button, key, script call, plug-in or remote request
// runs a command by its id through exec_command, and asks is_command_enabled for its state.
//
// Ids are 0x8000 + n in blocks of 256 by the high byte; block NN covers 0xNN00 to 0xNNFE and
// 0xNNFF belongs to no block.  Id 0 is no command.  The commands that exist as objects
// (paint::Command, app/registered_commands.h) answer for themselves; every other id goes to the
// handler of its block (see c_command_block), the settings handler taking the 0x90 block and
// every id of no block.  A block without an installed handler is disabled and runs nothing,
// except the brush presets (0x89), the script menu (0x91), the reserved block (0x9B) and the
// plug-in's ids (0xA0), which are always enabled.
#pragma once

// The picture's command bracket, c_pic_set_cmd, which the dispatcher opens around a command.
#include "document/pic_command.h"

namespace paint {

class CPicture;
class Command;

// The handler of one block of commands.
class c_command_block {
public:
    virtual ~c_command_block() = default;
    virtual void exec(int id) = 0;
    virtual bool is_enabled(int id) = 0;
};

// High bytes of the blocks.
enum : int {
    CMD_BLOCK_FILE = 0x82,
    CMD_BLOCK_EDIT = 0x83,
    CMD_BLOCK_IMAGE = 0x84,
    CMD_BLOCK_LAYER = 0x85,
    CMD_BLOCK_SELECT = 0x86,
    CMD_BLOCK_PATH = 0x87,
    CMD_BLOCK_BRUSH_PRESET = 0x89,
    CMD_BLOCK_VIEW = 0x8B,
    CMD_BLOCK_TOOL = 0x8C,
    CMD_BLOCK_WINDOW = 0x8D,
    CMD_BLOCK_SOUND = 0x8E,
    CMD_BLOCK_SETTING = 0x90,
    CMD_BLOCK_SCRIPT = 0x91,
    CMD_BLOCK_RESERVED = 0x9B,
    CMD_BLOCK_PLUGIN = 0xA0,
};

// Installs the handler (not owned) of a block by its high byte; null removes it.  The settings
// handler (0x90) also takes every id of no block and the plug-in's 0xA0 ids.  Returns the
// handler it replaces.
c_command_block* set_command_block(int high_byte, c_command_block* handler);
c_command_block* command_block(int high_byte);

// The block an id belongs to (its high byte), or -1 for 0xNNFF ids and ids outside 0..0xFFFE.
int command_block_of(int id);
bool is_window_command(int id);
bool is_view_command(int id);
bool is_setting_command(int id);
// False for the view, window and settings blocks except the commands marked CMD_BRACKETED in
// the command table (seams/app/command_ids.h); true for every other id.
bool command_opens_bracket(int id);
// The ids still enabled while the current layer is a vector-edit layer: the file, layer, window,
// sound and view blocks, with the exceptions the command table marks (CMD_ON_VECTOR_LAYER,
// CMD_NOT_ON_VECTOR_LAYER).
bool allowed_on_vector_layer(int id);

// The registered command object of the id, or null; the registry is made on the first call
// and lives until the program ends.
Command* find_command(int id);

// Runs a command: reports every failure itself ("Unknown Error").
void dispatch_command(int id);
// The command's enabled state; exceptions of the enable functions reach the caller.
bool command_enabled(int id);

} // namespace paint
