// What the picture uses of the main window and the command table when command brackets go
// wrong: the title of the current main window and the label of a command.
//
// The window manager and the command table install their functions here; until then, and in
// tests that install none, there is no main window and a command is named by its number.
#pragma once

#include <string>

// Sets the title of the current main window; nothing while there is none.
void set_main_window_title(std::string text);

namespace paint {
using window_title_setter = void (*)(const std::string& text);
// Installs (or, with null, removes) the function that sets the current main window's title.
void set_window_title_setter(window_title_setter setter);

using command_label_source = std::string (*)(int id);
// Installs (or, with null, removes) the command table's label lookup.
void set_command_label_source(command_label_source source);
// The label of a command as the command table gives it; without a table, empty for 0 and the
// id in decimal otherwise.
std::string command_label_text(int id);
} // namespace paint
