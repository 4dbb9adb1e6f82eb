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
// The interfaces, each declared by the subsystem that owns it.  The application's, one for each
// kind of client (seams/app/app_seam.h includes them all):
//   pools        c_tile_pools        tile_pools.h        the two tile pools
//   program      c_program_seam      program_seam.h      folders, message box, command labels
//   registries   c_registries        registries.h        the layer and picture registries
//   document     c_document_host     document_host.h     active view and picture, mask editing,
//                                                         filter preview, swap files, brush engine
//   replay       c_stroke_replay     stroke_replay.h     brush copies freed, strokes painted again
//   tool_host    c_tool_host         tool_host.h         tool selection and modes, tool cursors
//   clients      c_client_registry   app_clients.h       listeners, idle and tick clients, messages
//   views        c_view_host         view_host.h         document views, open pictures, docks
//   command_host c_command_host      app_commands.h      the command dispatcher
//   file_menu    c_file_menu_host    file_menu_host.h    recent lists, file and script menu entries
//   main_window  c_main_window_host  main_window_host.h  a main window's timers, drops and keys
//   recorder     c_recorder_link     recorder_link.h     the external recorder's link
//   layer_panel  c_layer_panel_host  layer_panel_host.h  the layer list's pictures, the name dialogs
//   brush_sets   c_brush_set_host    brush_set_host.h    the brush-set dialogs, the message hook
// (all in seams/app/); the application state (app/app_state.h) implements every one of
// them.  The others:
//   tools     c_tool_seam      seams/tools/tool_seam.h  the tool state
//   strokes   c_stroke_source  document/stroke_source.h    the current brush, as the picture reads it
//   colors    c_color_source   document/stroke_source.h    the colour model's transparent switch
//   commands  c_command_table_ops  foundation/config.h     the command table of the settings
//   canvas    c_canvas_seam    seams/tools/canvas_seam.h  the canvas view, as its tool controller reads it
//   scripts   c_script_seam    seams/scripting/script_seam.h  the script host and the plug-in tools
// Besides the table, the file formats' PSD progress (formats/psd_progress.h) is optional for
// its callers (tools and tests read and write without one); install_app_seams installs the
// application's progress window there too.
#pragma once

#include <string>
#include <vector>

namespace paint {

class c_tile_pools;
class c_program_seam;
class c_registries;
class c_document_host;
class c_stroke_replay;
class c_tool_host;
class c_client_registry;
class c_view_host;
class c_command_host;
class c_file_menu_host;
class c_main_window_host;
class c_recorder_link;
class c_layer_panel_host;
class c_brush_set_host;
class c_tool_seam;
class c_stroke_source;
class c_color_source;
struct c_command_table_ops;
class c_canvas_seam;
class c_script_seam;

struct c_seams {
    c_tile_pools* pools = nullptr;
    c_program_seam* program = nullptr;
    c_registries* registries = nullptr;
    c_document_host* document = nullptr;
    c_stroke_replay* replay = nullptr;
    c_tool_host* tool_host = nullptr;
    c_client_registry* clients = nullptr;
    c_view_host* views = nullptr;
    c_command_host* command_host = nullptr;
    c_file_menu_host* file_menu = nullptr;
    c_main_window_host* main_window = nullptr;
    c_recorder_link* recorder = nullptr;
    c_layer_panel_host* layer_panel = nullptr;
    c_brush_set_host* brush_sets = nullptr;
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
// The names of the empty slots ("pools", "program", ...), in table order; empty when all are filled.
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
