// What the plug-ins hear of the main windows: every loaded plug-in's form hook runs after a
// main window is built.  The plug-in loader attaches the hooks; without plug-ins nothing runs.
#pragma once

#include <functional>

namespace paint {

// Attaches a loaded plug-in's form hook (in load order).
void add_plugin_form_hook(std::function<void()> hook);
// Detaches every hook (the plug-ins were unloaded).
void clear_plugin_form_hooks();
// Calls every attached hook in order; the window manager calls it after making a window.
void plugins_on_form_create();

} // namespace paint
