// The Fill command (0x830A): the current layer inside the selection, or the whole layer
// without one, painted with the foreground colour (or the brush's texture colours) as one
// paint operation of the brush engine, so one undo step.
#pragma once

#include "app/registered_commands.h"
#include "seams/app/command_ids.h"

#include <map>

namespace paint {

class Pic;

// Fills when the active canvas view shows the picture and its current layer is visible;
// nothing otherwise. A failing fill closes the operation (what was painted stays one step)
// and passes on.
void fill_selection_command(Pic* picture);

// Adds the Fill command to the registry.
void register_fill_commands(std::map<int, Command*>& registry);

} // namespace paint
