// The window block (0x8D) of command ids: the dock toggle, the layout slots, the key settings
// window and the special pages of the current main window.
//
// 36102 hides or shows the docks of every main window.  36145 to 36148 store the current main
// window's dock and toolbar layout in slot 1 to 4, the file "config\layout<n>.cfg" under the
// program folder; 36161 to 36164 put a stored layout back and are enabled only while its file
// exists.  36218, 36224 (start page) and 36225 (layout page) go to the current main window's
// page container; 36224 and 36225 are disabled while that window shows the page already.
// 36129 shows the key settings window (always enabled).  The other enabled ids of the block
// (36096 to 36105, 36122 to 36124, 36128, 36144, 36160, 36192 to 36194, 36208 to 36210) act on
// nothing here.
#pragma once

#include <string>

namespace paint {

void exec_window_command(int id);
bool is_window_command_enabled(int id);

// The file of layout slot n under the program folder, in the program's form.
std::string layout_slot_file(int slot);

} // namespace paint

// Hides the docks of every main window, or shows them again when they are hidden; nothing
// without a current main window.
void app_toggle_docks();
