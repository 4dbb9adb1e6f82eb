// The plug-in host: the one native plug-in "qvplugin\\qvplugin.dll" under the program folder
// (a shared object here, "qvplugin/qvplugin.so"), loaded by the plug-in manager while the
// application object is built.
//
// The plug-in receives the host tables (scripting/plugin_tables.h) in `init_dll`, hears every
// command before it runs and every main window once it is built, takes over the left button of
// the tools mapped to it and cleans up when the manager is deleted, first of all at shutdown.
// Its C interface is scripting/qvplugin_api.h.  Everything runs on the GUI thread.
#pragma once

#include "foundation/ptrvector.h"
#include "platform/libloader.h"
#include "scripting/qvplugin_api.h"

#include <cstdint>
#include <map>
#include <string>

namespace paint {

class c_plugin {
public:
    // Loads the library of the path and introduces the host: init_dll with the plug-in's own
    // handle and the application table, then init, then binds the three tool entries.  Every
    // step is reported on the debug output only; a missing file or a failed load leaves the
    // plug-in unloaded, never throws.
    explicit c_plugin(const std::string& path);
    // cleanup, then cleanup_dll (each when exported), then the library is freed.
    virtual ~c_plugin();
    c_plugin(const c_plugin&) = delete;
    c_plugin& operator=(const c_plugin&) = delete;

    bool is_loaded() const { return module != nullptr; }
    // Whether the pointer is a plug-in object that exists (from the start of its constructor,
    // so that it may name itself from init, to the end of its destructor).
    static bool is_live(const c_plugin* plugin);
    // The plug-in's on_form_create, looked up on every call.
    void on_form_create();
    // The plug-in's answer to the command (id - 0x8000); false when not loaded or not exported.
    bool on_cmd_exec(int command);
    // The bound tool entries; nothing when an entry is not bound.
    void tool_lbdown(const std::string& tool, double x, double y, int flags);
    void tool_lbdrag(const std::string& tool, double x, double y, int flags);
    void tool_lbup(const std::string& tool, double x, double y, int flags);
    // Keeps a value under the name; a later value replaces an earlier one.
    void set_value(const std::string& value_name, std::intptr_t value);

    // Set by the plug-in itself (set_name of its table); tools are routed by it.
    std::string name;
    std::string path;
    HMODULE module = nullptr;
    plugin_tool_fn lbdown = nullptr;
    plugin_tool_fn lbdrag = nullptr;
    plugin_tool_fn lbup = nullptr;
    std::map<std::string, std::intptr_t> values;
    // The handle init_dll receives: the plug-in table around this object.  It lives as long as
    // the plug-in, so the plug-in may keep its address.
    plugin_handle self{};

private:
    // The export of that name; null when not loaded or not exported.
    FARPROC entry(const char* export_name) const;
};

class c_plugin_mgr {
public:
    // Fills the host tables, then loads "<program folder>\\qvplugin\\qvplugin.dll"; once it
    // loaded, "hand", "rotate" and "zoom" are mapped to the plug-in name "sample".  The
    // manager is the process's while it lives.
    explicit c_plugin_mgr(const std::string& program_dir);
    // Deletes every plug-in in load order.
    virtual ~c_plugin_mgr();
    c_plugin_mgr(const c_plugin_mgr&) = delete;
    c_plugin_mgr& operator=(const c_plugin_mgr&) = delete;

    void on_form_create();
    // Offers the command (id - 0x8000) in load order; the first true answer ends the offer.
    bool on_cmd_exec(int command);
    // The plug-in name mapped to the tool's English name, "" when none.
    std::string plugin_for_tool(const std::string& tool) const;
    // The first plug-in carrying the name, null when none.
    c_plugin* find_plugin(const std::string& plugin_name) const;

    ptrvector<c_plugin> plugins;
    std::map<std::string, std::string> tool_map;
};

// The living manager, null before the application builds it and after it is deleted.
c_plugin_mgr* get_plugin_mgr();

// The free functions on the process's manager; without one, no plug-in answers.
// The command dispatcher's offer: the manager's on_cmd_exec with id - 0x8000.
bool plugins_on_cmd_exec(int id);
c_plugin* find_plugin(const std::string& plugin_name);
// The plug-in that takes the tool's left button: the mapped name while a plug-in of that name
// is loaded, else "" (the built-in tool runs).
std::string routed_plugin_for_tool(const std::string& tool);
// To the mapped plug-in's tool entry; nothing when no plug-in carries the mapped name.
void routed_tool_lbdown(const std::string& tool, double x, double y, int flags);
void routed_tool_lbdrag(const std::string& tool, double x, double y, int flags);
void routed_tool_lbup(const std::string& tool, double x, double y, int flags);
// Every plug-in hears that a main window was built.
void routed_form_create();

} // namespace paint
