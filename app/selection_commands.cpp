#include "app/selection_commands.h"

#include "app/layer_commands.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "document/alpha_channel.h"
#include "document/picture.h"
#include "tools/path_commands.h"

#include <cstdint>

namespace paint {

namespace {

// The chosen channel and its serial: the pointer alone would also match a channel made later
// at the same address.
AlphaChannel* g_load_channel = nullptr;
std::uint64_t g_load_serial = 0;

bool owns_channel(Pic* picture, AlphaChannel* channel)
{
    if (!picture || !channel)
        return false;
    return picture->alpha_channels.index_of(channel) >= 0;
}

} // namespace

void set_load_channel(AlphaChannel* channel)
{
    g_load_channel = channel;
    g_load_serial = channel ? channel->serial : 0;
}

AlphaChannel* load_channel()
{
    // Only a channel of the list is read: the chosen one may have been freed.
    if (!owns_channel(get_active_pic(), g_load_channel) || g_load_channel->serial != g_load_serial)
        return nullptr;
    return g_load_channel;
}

void forget_load_channel(AlphaChannel* channel)
{
    if (!channel || channel == g_load_channel)
        g_load_channel = nullptr;
}

// ---- Selection and alpha channels ---------------------------------------------------------------------

void exec_select_command(int id)
{
    Pic* picture = get_active_pic();
    if (!picture)
        return;
    AlphaChannel* current = picture->current_alpha_channel;
    switch (id) {
    case CMD_CHANNEL_TO_SELECTION:
        picture->alpha_channel_to_selection(current);
        break;
    case CMD_SELECTION_TO_CHANNEL:
        picture->selection_to_alpha_channel(current);
        break;
    case CMD_NEW_ALPHA_CHANNEL:
        picture->new_alpha_channel();
        break;
    case CMD_DELETE_ALPHA_CHANNEL:
        forget_load_channel(current);
        picture->delete_alpha_channel(current);
        break;
    case CMD_CHOSEN_CHANNEL_TO_SELECTION:
        picture->alpha_channel_to_selection(load_channel());
        break;
    case CMD_ADD_CHANNEL_TO_SELECTION:
        picture->add_alpha_channel_to_selection(current);
        break;
    case CMD_ADD_SELECTION_TO_CHANNEL:
        picture->add_selection_to_alpha_channel(current);
        break;
    default:
        break;
    }
}

bool is_select_command_enabled(int id)
{
    Pic* picture = get_active_pic();
    if (!picture || !canvas_idle())
        return false;
    const bool has_channel = picture->current_alpha_channel != nullptr;
    switch (id) {
    case CMD_CHANNEL_TO_SELECTION:
    case CMD_DELETE_ALPHA_CHANNEL:
    case CMD_ADD_CHANNEL_TO_SELECTION:
        return has_channel;
    case CMD_SELECTION_TO_CHANNEL:
    case CMD_ADD_SELECTION_TO_CHANNEL:
        return has_channel && picture->has_selection;
    case CMD_NEW_ALPHA_CHANNEL:
        return true;
    case CMD_CHOSEN_CHANNEL_TO_SELECTION:
        return load_channel() != nullptr;
    default:
        // Also 34322, the layer-alpha name of the HTML panels.
        return false;
    }
}

// ---- Paths --------------------------------------------------------------------------------------------

void exec_path_command(int id)
{
    Pic* picture = get_active_pic();
    if (!picture)
        return;
    switch (id) {
    case CMD_NEW_PATH:
        picture->add_named_path("");
        break;
    case CMD_STROKE_PATH:
        stroke_current_path(get_active_canvas_view2());
        break;
    case CMD_FILL_PATH:
        fill_current_path(get_active_canvas_view2());
        break;
    default:
        break;
    }
}

bool is_path_command_enabled(int id)
{
    Pic* picture = get_active_pic();
    if (!picture || !canvas_idle())
        return false;
    switch (id) {
    case CMD_NEW_PATH:
        return true;
    case CMD_STROKE_PATH:
    case CMD_FILL_PATH:
        // Whatever the current layer: a hidden one is stroked or filled too.
        return picture->current_named_path != nullptr;
    case CMD_DELETE_PATH:
    // Deleting a named path is no picture operation yet (one that tells the listeners and
    // can be undone): until then it stays disabled rather than fail every time.
    default:
        return false;
    }
}

} // namespace paint
