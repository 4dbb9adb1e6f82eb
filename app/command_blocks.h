// The handlers of the file (0x82), edit (0x83), image (0x84) and layer (0x85) blocks (and the
// installation of every block handler), which the dispatcher (app/commands.h) asks for every id
// of those blocks that is not a command object.  Ids a handler does not list are disabled and do nothing.
//
// File: 33288 closes the current view after its save prompt, 33300 saves the active picture.
// 33287, 33296, 33297, 33312 and 33344 to 33375 are enabled (as the file menu's and the
// plug-in's entries expect) but no handler acts on them; they reach only the plug-in.
// Edit: 33539 clears the undo history, 33558 to 33561 nudge the selected pixels by one screen
// pixel, 33572 is the free transform; 33568 to 33571 are enabled with a selection on a visible
// layer and act on nothing.
// Image: 33793 the canvas size, 33794 and 33795 the tone curves (the HSV one only in the colour
// edition), 33796 the crop to the selection, through the application's dialogs
// (app/canvas_dialogs.cpp).
// Layer: app/layer_commands.h; selection and paths: app/selection_commands.h; tools, help and
// sound, brush presets: app/tool_commands.h; windows and layouts: app/window_commands.h;
// settings and every id of no block: app/setting_commands.h; the script menu (0x91):
// paint::qas::exec_menu_cmd (scripting/script_host.h).
#pragma once

namespace paint {

void exec_file_command(int id);
bool is_file_command_enabled(int id);
void exec_edit_command(int id);
bool is_edit_command_enabled(int id);
void exec_image_command(int id);
bool is_image_command_enabled(int id);

// One screen pixel in picture pixels at the zoom: 1 / zoom, at least 1, truncated.
int nudge_step(double zoom);

// Installs the handlers of these blocks in the dispatcher.
void install_command_blocks();

} // namespace paint
