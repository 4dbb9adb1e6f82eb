// The seams: what the lower subsystems call of the higher ones.
//
// A lower subsystem calls a small interface (or ops struct) that a higher subsystem implements,
// as the settings call the command table through `c_command_table_ops`.  Every such interface
// is held in one slot of one table, `c_seams`; the application fills the whole table with one
// call at start-up (`install_app_seams` in app/app_install.h) and tests fill it with their own
// implementations (tests/support/app_fixture.h).  A slot left empty is a program error: its
// accessor throws "program error", and `missing_seams` names every empty slot so that start-up
// can refuse to run without them.
//
// The interfaces, each declared by the subsystem that owns it:
//   app       c_app_seam       app/services/app_seam.h     the application object
//   tools     c_tool_seam      tools/services/tool_seam.h  the tool state
//   strokes   c_stroke_source  document/stroke_source.h    the current brush, as the picture reads it
//   colors    c_color_source   document/stroke_source.h    the colour model's transparent switch
//   commands  c_command_table_ops  foundation/config.h     the command table of the settings
//   canvas    c_canvas_seam    tools/services/canvas_seam.h  the canvas view, as its tool controller reads it
//   scripts   c_script_seam    scripting/services/script_seam.h  the script host and the plug-in tools
// Besides the table, the file formats' PSD progress (formats/psd_progress.h) is optional for
// its callers (tools and tests read and write without one); install_app_seams installs the
// application's progress window there too.
#pragma once

#include <string>
#include <vector>

namespace paint {

class c_app_seam;
class c_tool_seam;
class c_stroke_source;
class c_color_source;
struct c_command_table_ops;
class c_canvas_seam;
class c_script_seam;

struct c_seams {
    c_app_seam* app = nullptr;
    c_tool_seam* tools = nullptr;
    c_stroke_source* strokes = nullptr;
    c_color_source* colors = nullptr;
    const c_command_table_ops* commands = nullptr;
    c_canvas_seam* canvas = nullptr;
    c_script_seam* scripts = nullptr;
};

// The installed table.  Read through the accessors of each interface's header.
const c_seams& seams();
// Replaces the whole table.
void install_seams(const c_seams& table);
// The names of the empty slots ("app", "tools", ...), in table order; empty when all are filled.
std::vector<std::string> missing_seams();

// Reports a call through an empty slot: writes the slot's name to the debug output and throws
// "program error".
[[noreturn]] void missing_seam(const char* name);

// The interface in a slot; throws "program error" when the slot is empty.
template <class T>
T& require_seam(T* slot, const char* name)
{
    if (!slot)
        missing_seam(name);
    return *slot;
}

// Keeps the installed table and puts it back when it goes: tests and start-up code that swap
// seams hold one on the stack.
class c_seam_guard {
public:
    c_seam_guard() : saved_(seams()) {}
    ~c_seam_guard() { install_seams(saved_); }
    c_seam_guard(const c_seam_guard&) = delete;
    c_seam_guard& operator=(const c_seam_guard&) = delete;

private:
    c_seams saved_;
};

} // namespace paint
