/*
 * Puts one test object behind the application's seam table, so that program code calling a seam
 * reaches fields and handlers the test controls. Construction saves the current table and installs
 * the object; destruction puts the saved table back. Nested objects must therefore go in reverse
 * order of their making. Overrides with a handler use it when set, and otherwise fall back to a
 * fixed answer or throw.
 */
#include "tests/support/app_fixture.h"

#include "foundation/path_records.h"
#include "platform/debug_output.h"
#include "platform/winbase.h"

#include <vector>

namespace qvtest {

namespace {
paint::c_cmd_info_list* create_none(const std::string&)
{
    return nullptr;
}

void destroy_none(paint::c_cmd_info_list*) {}

int find_none(const paint::c_cmd_info_list*, const paint::c_key_combo&)
{
    return paint::NO_COMMAND;
}

const paint::c_key_combo* keys_none(const paint::c_cmd_info_list*, int)
{
    return nullptr;
}

// The entries are positional and must keep the order of the operations in the struct.
const paint::c_command_table_ops k_no_commands = {create_none, destroy_none, find_none, keys_none};

std::string executable_dir()
{
    std::vector<char> buf(MAX_PATH);
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    // A path that does not fit makes the call return the full buffer size, so a cut-off path
    // becomes an empty one.
    std::string path(buf.data(), n < buf.size() ? n : 0);
    // Cuts at the last backslash and drops it: C:\t\run.exe gives C:\t.
    size_t last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last);
}
} // namespace

const paint::c_command_table_ops* no_command_table()
{
    return &k_no_commands;
}

// The table must be saved before install() replaces it, and commands_ must be set because
// install() reads it.
AppSeams::AppSeams() : saved_(paint::seams()), commands_(&k_no_commands)
{
    install();
}

AppSeams::~AppSeams()
{
    paint::install_seams(saved_);
}

void AppSeams::install()
{
    // The slots point at this object without owning it, so it must outlive their use.
    paint::c_seams table;
    table.pools = this;
    table.program = this;
    table.registries = this;
    table.document = this;
    table.replay = this;
    table.tool_host = this;
    table.clients = this;
    table.views = this;
    table.command_host = this;
    table.file_menu = this;
    table.main_window = this;
    table.recorder = this;
    table.layer_panel = this;
    table.brush_sets = this;
    table.tools = this;
    table.strokes = this;
    table.colors = this;
    table.commands = commands_;
    table.canvas = this;
    table.scripts = this;
    paint::install_seams(table);
}

void AppSeams::use_commands(const paint::c_command_table_ops* ops)
{
    // Stored first, because install() copies it into the table; this also refills other slots a
    // test had emptied.
    commands_ = ops;
    install();
}

std::string AppSeams::app_dir()
{
    return app_dir_override.empty() ? executable_dir() : app_dir_override;
}

std::string AppSeams::data_dir()
{
    // Falls back through app_dir(), so overriding the program folder alone moves the data folder
    // too.
    return data_dir_override.empty() ? app_dir() : data_dir_override;
}

int AppSeams::message_box(const std::string& caption, const std::string& text, int flags)
{
    if (on_message)
        return on_message(caption, text, flags);
    OutputDebugStringA((caption + ": " + text + "\n").c_str());
    return 1;
}

void AppSeams::set_main_window_title(const std::string& text)
{
    if (on_title)
        on_title(text);
}

std::string AppSeams::command_label(int id)
{
    if (on_label)
        return on_label(id);
    return id == 0 ? std::string() : std::to_string(id);
}

void AppSeams::show_overlay_path(paint::CanvasView*, const paint::SubPath* sub_path, int, int, int, int)
{
    canvas_overlay_items = sub_path ? sub_path->items.size() : 0;
}

bool AppSeams::current_brush(paint::c_stroke_brush& out)
{
    // Without a brush the caller's structure is left untouched.
    if (!has_brush)
        return false;
    out = brush;
    return true;
}

void AppSeams::post_message(paint::c_app_message* message)
{
    // The message belongs to this call, so the poster must not use it afterwards.
    delete message;
}

void AppSeams::replay_stroke(paint::BrushEngine*, paint::Pic* p, paint::CanvasView* v, paint::c_pen_points* s)
{
    // Throws a string literal, so a test must catch const char*, not std::exception. The two
    // functions below do the same.
    if (!on_replay_stroke)
        throw "program error";
    on_replay_stroke(p, v, s);
}

void AppSeams::play_engine_call(paint::BrushEngine*, paint::CPicture* p, const paint::c_engine_call& call)
{
    if (!on_engine_call)
        throw "program error";
    on_engine_call(p, call);
}

paint::c_vec_object* AppSeams::replay_stroke_record(paint::BrushEngine*, paint::Pic* p, paint::CanvasView* v,
                                                    paint::c_pen_points* s)
{
    if (!on_replay_stroke_record)
        throw "program error";
    return on_replay_stroke_record(p, v, s);
}

int AppSeams::item_count(const paint::SubPath* sub_path)
{
    return sub_path ? sub_path->items.size() : 0;
}

} // namespace qvtest

namespace qvtest {

void AppSeams::set_current_ruler(int kind)
{
    // Recording and the handler come before the listeners, so a listener that reads what the
    // handler stored sees the new kind.
    rulers_set.push_back(kind);
    if (on_set_current_ruler)
        on_set_current_ruler(kind);
    // Walks a copy, so a listener may add or remove listeners during the call without upsetting
    // the loop. One removed midway is still called in this round.
    for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
        l->on_ruler_changed(kind);
}

void AppSeams::notify_rulers_toggled()
{
    ++rulers_toggled;
    // A copy again, for the same reason; the count already includes this toggle.
    for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
        l->on_rulers_toggled();
}

} // namespace qvtest
