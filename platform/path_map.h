// The one mapping between the program's paths ('\\' between folders) and the system's ('/').
#pragma once

#include <string>

namespace platform {

// A program path as the system names it: every '\\' becomes '/'.
std::string to_system_path(const std::string& program_path);
// A path coming from the system, in the program's form: every '/' becomes '\\'.
std::string to_program_path(const std::string& system_path);
// A program path as a person reads it on this system (messages, titles, menus): the system's
// form.  Paths are stored and compared in the program's form; this is for showing only.
std::string to_native_path(const std::string& program_path);

} // namespace platform
