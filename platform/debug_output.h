// Debugger output: the program's only log channel.
#pragma once

#include <functional>
#include <string>

// Sends the text to the debug output.  Here that is standard error while the environment
// variable QV_DEBUG is set, and any capture hook a test installed.
void OutputDebugStringA(const char* text);

namespace platform {
// Every text passed to OutputDebugStringA also goes to the hook (tests capture lines with it);
// an empty function removes it.
void set_debug_output_hook(std::function<void(const std::string&)> hook);
}
