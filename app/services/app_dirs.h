// The program's folders, in the program's path form (backslashes, no trailing separator).
#pragma once

#include <string>

// The folder of the running executable; relative paths such as "\\config\\qv.cfg" are
// appended to it.
std::string get_app_dir();
// The data folder (undo swap files): an override when one is set, else the program's folder.
std::string get_data_dir();

namespace paint {
// Replace the program's folder (tests that must not write beside the executable); an empty
// text restores the executable's folder.
void set_app_dir_override(const std::string& dir);
// Set the data folder; an empty text makes it the program's folder again.
void set_data_dir_override(const std::string& dir);
}
