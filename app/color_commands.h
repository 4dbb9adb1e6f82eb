// The colour model's commands that exist as objects: the transparent-colour switch (0x9050),
// which the colour squares' toggle runs and the settings menu shows checked while it is on.
#pragma once

#include "app/registered_commands.h"
#include "seams/app/command_ids.h"

#include <map>

namespace paint {

// Adds the colour commands to the registry.
void register_color_commands(std::map<int, Command*>& registry);

} // namespace paint
