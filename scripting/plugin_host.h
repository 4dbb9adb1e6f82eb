// The plug-in host as the command dispatcher sees it: every command it runs is offered to the
// loaded plug-in first.  No plug-in is loaded by this build; the hook below is where the
// plug-in manager attaches one (and where tests listen).
#pragma once

#include <functional>

namespace paint {

// The plug-in's command entry: receives the id less 0x8000 and answers true when the plug-in
// took the command.
using plugin_cmd_hook = std::function<bool(int)>;

// Attaches the plug-in's command entry; an empty function detaches it.
void set_plugin_cmd_hook(plugin_cmd_hook hook);

// Offers the command to the plug-in: id - 0x8000 to its entry.  False without a plug-in.
bool plugins_on_cmd_exec(int id);

} // namespace paint
