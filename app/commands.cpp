/*
 * Decides whether a command id may run and then runs it, either as a registered command object or
 * through the handler of its block. The block is the id's high byte, which indexes a table of
 * handlers that must be installed beforehand. An object takes precedence over a handler and
 * answers for its own state. For the rest, the current layer's restriction is checked before the
 * handler is asked. Running a command notifies the plug-ins, plays the sound and then does the
 * work, in that order.
 */
#include "app/commands.h"

#include "app/command_sounds.h"
#include "app/registered_commands.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "seams/app/show_message.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "scripting/plugin.h"

#include <map>
#include <utility>

namespace paint {

namespace {

// Indexed by high byte and null until installed. The pointers are not owned, so a handler must
// outlive its place here.
c_command_block* g_blocks[256] = {};

std::map<int, Command*>& registry()
{
    // Made and filled on first use; its objects live until the program ends.
    static std::map<int, Command*>* commands = [] {
        auto* map = new std::map<int, Command*>;
        register_commands(*map);
        return map;
    }();
    return *commands;
}

// The handler that takes an id: its block's, or the settings handler for the ids of no block.
c_command_block* handler_of(int id)
{
    const int block = command_block_of(id);
    switch (block) {
    case CMD_BLOCK_FILE:
    case CMD_BLOCK_EDIT:
    case CMD_BLOCK_IMAGE:
    case CMD_BLOCK_LAYER:
    case CMD_BLOCK_SELECT:
    case CMD_BLOCK_PATH:
    case CMD_BLOCK_BRUSH_PRESET:
    case CMD_BLOCK_VIEW:
    case CMD_BLOCK_TOOL:
    case CMD_BLOCK_WINDOW:
    case CMD_BLOCK_SOUND:
    case CMD_BLOCK_SCRIPT:
        // May be null when no handler was installed; callers test for that.
        return g_blocks[block];
    case CMD_BLOCK_RESERVED:
        return nullptr;
    default:
        // Reached by -1 and by high bytes not listed above, the plug-in block among them.
        return g_blocks[CMD_BLOCK_SETTING];
    }
}

} // namespace

// Returns the previous handler so that a caller can put it back. Null means either that there was
// none or that the byte is out of range, in which case nothing changes.
c_command_block* set_command_block(int high_byte, c_command_block* handler)
{
    if (high_byte < 0 || high_byte > 255)
        return nullptr;
    c_command_block* old = g_blocks[high_byte];
    g_blocks[high_byte] = handler;
    return old;
}

c_command_block* command_block(int high_byte)
{
    return high_byte < 0 || high_byte > 255 ? nullptr : g_blocks[high_byte];
}

int command_block_of(int id)
{
    // A low byte of 0xFF belongs to no block: 0x8214 gives 0x82, but 0x82FF gives -1.
    if (id < 0 || id > 0xFFFF || (id & 0xFF) == 0xFF)
        return -1;
    return id >> 8;
}

bool is_window_command(int id)
{
    return command_block_of(id) == CMD_BLOCK_WINDOW;
}

bool is_view_command(int id)
{
    return command_block_of(id) == CMD_BLOCK_VIEW;
}

bool is_setting_command(int id)
{
    return command_block_of(id) == CMD_BLOCK_SETTING;
}

bool command_opens_bracket(int id)
{
    // The flag wins over the block, so a view, window or setting command can still ask for a
    // bracket.
    if (command_flags(id) & CMD_BRACKETED)
        return true;
    return !is_view_command(id) && !is_window_command(id) && !is_setting_command(id);
}

bool allowed_on_vector_layer(int id)
{
    // Flags on the single command come before the block's rule, and the permitting flag is tested
    // first, so it wins if both are set.
    const unsigned flags = command_flags(id);
    if (flags & CMD_ON_VECTOR_LAYER)
        return true;
    if (flags & CMD_NOT_ON_VECTOR_LAYER)
        return false;
    const int block = command_block_of(id);
    return block == CMD_BLOCK_FILE || block == CMD_BLOCK_LAYER || block == CMD_BLOCK_WINDOW ||
           block == CMD_BLOCK_SOUND || block == CMD_BLOCK_VIEW;
}

Command* find_command(int id)
{
    auto& map = registry();
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

bool command_enabled(int id)
{
    if (id == 0)
        return true;
    // A command object decides alone; the vector layer test below does not apply to it.
    if (Command* command = find_command(id))
        return command->is_enabled();
    if (Pic* picture = get_active_pic()) {
        Layer* layer = picture->get_current_layer();
        if (layer && layer->vector_restricted && !allowed_on_vector_layer(id))
            return false;
    }
    // These blocks are enabled without asking a handler, but only after the layer test above,
    // which can still refuse them.
    switch (command_block_of(id)) {
    case CMD_BLOCK_BRUSH_PRESET:
    case CMD_BLOCK_SCRIPT:
    case CMD_BLOCK_RESERVED:
    case CMD_BLOCK_PLUGIN:
        return true;
    default:
        break;
    }
    c_command_block* handler = handler_of(id);
    return handler && handler->is_enabled(id);
}

void dispatch_command(int id)
{
    // An exception from a command, a plug-in call or the enabled test ends here as a message and
    // does not reach the caller.
    try {
        if (Command* command = find_command(id)) {
            // Tested before the notification and the sound, so a disabled command leaves no trace.
            // Objects run without the bracket used below.
            if (!command->is_enabled())
                return;
            plugins_on_cmd_exec(id);
            command_sound(id);
            command->execute();
            return;
        }
        if (!command_enabled(id))
            return;
        Pic* picture = get_active_pic();
        // The transform works on layer pixels: a floating object goes down first.
        if (id == CMD_TRANSFORM && picture && picture->floating)
            picture->commit_floating();
        // The plug-in's answer does not stop the command.
        plugins_on_cmd_exec(id);
        command_sound(id);
        // Built after the floating object is committed, so that step stays outside the bracket. It
        // lives until the handler returns or throws; an id of 0 is passed for commands that open
        // none.
        c_pic_set_cmd bracket(picture, command_opens_bracket(id) ? id : 0);
        // The 0x9B block runs nothing, and id 0 is no command.
        if (id != 0 && command_block_of(id) != CMD_BLOCK_RESERVED)
            if (c_command_block* handler = handler_of(id))
                handler->exec(id);
    } catch (...) {
        show_message("Unknown Error", 0);
    }
}

} // namespace paint
