/*
 * Loads plug-in libraries, keeps them in one manager, and passes form creation, commands and mouse
 * tool events on to their exports. A plug-in gets its tables and its init calls while its object
 * is being constructed, and its cleanup calls while it is being destroyed. The manager publishes
 * itself in a process-wide pointer, through which the free functions at the end reach it; without
 * a manager they do nothing or return false, null or an empty name. Tool events go from tool name
 * to plug-in name to plug-in, whereas commands are offered to the plug-ins in list order.
 */
#include "scripting/plugin.h"

#include "foundation/files.h"
#include "foundation/strings.h"
#include "scripting/plugin_tables.h"

#include <unordered_set>

namespace paint {

namespace {
c_plugin_mgr* g_plugin_mgr = nullptr;

// The set is built on first use, so it exists before the first plug-in registers in it.
std::unordered_set<const c_plugin*>& live_plugins()
{
    static std::unordered_set<const c_plugin*> plugins;
    return plugins;
}

// The export cast to the type the plug-in declares it with.
template <class F>
F as(FARPROC proc)
{
    return reinterpret_cast<F>(proc);
}
} // namespace

// ---- c_plugin ---------------------------------------------------------------------------------

bool c_plugin::is_live(const c_plugin* plugin)
{
    // Only the pointer's value is looked up and it is not dereferenced, so a pointer to a plug-in
    // already deleted may be asked about.
    return plugin && live_plugins().count(plugin) != 0;
}

c_plugin::c_plugin(const std::string& library_path) : path(library_path)
{
    // Registered before any export runs, so the plug-in already counts as live during its own
    // init_dll and init.
    live_plugins().insert(this);
    self.table = &g_self_table;
    self.object = this;
    debug_print_line(path);
    if (!file_exists(path))
        debug_print_line("error: " + path + " not found");
    module = LoadLibraryExA(path.c_str(), nullptr, 0);
    if (!module) {
        // The loader's reason follows on the same line.
        const std::string reason = platform::last_load_error();
        debug_print_line("error: " + path + " cannot load" + (reason.empty() ? "" : " (" + reason + ")"));
        // The object stays usable without a module: entry() then returns null for every name, so
        // the hooks do nothing and the destructor skips cleanup.
        return;
    }
    // init_dll comes before init, so the plug-in holds both tables when init runs.
    if (auto init_dll = as<plugin_init_dll_fn>(entry("init_dll")))
        init_dll(&self, &g_app_table);
    else
        debug_print_line("error: init_dll not found");
    if (auto init = as<plugin_void_fn>(entry("init")))
        init();
    // The three tool exports are looked up once and kept, while the other hooks are looked up at
    // each call. A missing export leaves null, which the tool methods test.
    lbdown = as<plugin_tool_fn>(entry("tool_lbdown"));
    lbdrag = as<plugin_tool_fn>(entry("tool_lbdrag"));
    lbup = as<plugin_tool_fn>(entry("tool_lbup"));
}

c_plugin::~c_plugin()
{
    if (module) {
        // The exports must run before FreeLibrary unmaps their code. The plug-in leaves the live
        // set only after that, so it still counts as live during its cleanup.
        if (auto cleanup = as<plugin_void_fn>(entry("cleanup")))
            cleanup();
        if (auto cleanup_dll = as<plugin_void_fn>(entry("cleanup_dll")))
            cleanup_dll();
        FreeLibrary(module);
        module = nullptr;
    }
    live_plugins().erase(this);
}

FARPROC c_plugin::entry(const char* export_name) const
{
    return module ? GetProcAddress(module, export_name) : nullptr;
}

void c_plugin::on_form_create()
{
    if (auto f = as<plugin_void_fn>(entry("on_form_create")))
        f();
}

bool c_plugin::on_cmd_exec(int command)
{
    if (auto f = as<plugin_cmd_fn>(entry("on_cmd_exec")))
        return f(command);
    return false;
}

void c_plugin::tool_lbdown(const std::string& tool, double x, double y, int flags)
{
    if (lbdown)
        lbdown(tool.c_str(), x, y, flags);
}

void c_plugin::tool_lbdrag(const std::string& tool, double x, double y, int flags)
{
    if (lbdrag)
        lbdrag(tool.c_str(), x, y, flags);
}

void c_plugin::tool_lbup(const std::string& tool, double x, double y, int flags)
{
    if (lbup)
        lbup(tool.c_str(), x, y, flags);
}

void c_plugin::set_value(const std::string& value_name, std::intptr_t value)
{
    values[value_name] = value;
}

// ---- c_plugin_mgr -----------------------------------------------------------------------------

c_plugin_mgr::c_plugin_mgr(const std::string& program_dir)
{
    init_plugin_api();
    // Set before the plug-in is constructed, so that init code calling back finds a manager; the
    // plug-in itself joins the list only afterwards.
    g_plugin_mgr = this;
    auto* plugin = new c_plugin(program_dir + "\\qvplugin\\" + platform::shared_object_name("qvplugin.dll"));
    plugins.push_back(plugin);
    // Tools are mapped only when the library loaded; otherwise the map stays empty and no tool is
    // routed.
    if (plugin->is_loaded())
        for (const char* tool : {"hand", "rotate", "zoom"})
            tool_map[tool] = "sample";
}

c_plugin_mgr::~c_plugin_mgr()
{
    // The plug-ins clean up while the manager is still the process's: their cleanup may run
    // commands.
    for (int i = 0; i < plugins.size(); ++i)
        delete plugins.at(i);
    plugins.resize(0);
    tool_map.clear();
    if (g_plugin_mgr == this)
        g_plugin_mgr = nullptr;
}

void c_plugin_mgr::on_form_create()
{
    for (int i = 0; i < plugins.size(); ++i)
        plugins.at(i)->on_form_create();
}

bool c_plugin_mgr::on_cmd_exec(int command)
{
    // The first plug-in to return true ends the search, and later ones do not hear the command.
    for (int i = 0; i < plugins.size(); ++i)
        if (plugins.at(i)->on_cmd_exec(command))
            return true;
    return false;
}

std::string c_plugin_mgr::plugin_for_tool(const std::string& tool) const
{
    auto it = tool_map.find(tool);
    return it == tool_map.end() ? std::string() : it->second;
}

c_plugin* c_plugin_mgr::find_plugin(const std::string& plugin_name) const
{
    for (int i = 0; i < plugins.size(); ++i)
        if (plugins.at(i)->name == plugin_name)
            return plugins.at(i);
    return nullptr;
}

// ---- The free functions -----------------------------------------------------------------------

c_plugin_mgr* get_plugin_mgr()
{
    return g_plugin_mgr;
}

bool plugins_on_cmd_exec(int id)
{
    // Plug-ins see command numbers counted from 0x8000: id 0x8005 reaches them as 5.
    return g_plugin_mgr ? g_plugin_mgr->on_cmd_exec(id - 0x8000) : false;
}

c_plugin* find_plugin(const std::string& plugin_name)
{
    return g_plugin_mgr ? g_plugin_mgr->find_plugin(plugin_name) : nullptr;
}

std::string routed_plugin_for_tool(const std::string& tool)
{
    if (!g_plugin_mgr)
        return std::string();
    // A mapped name that no plug-in carries would swallow the tool's events: the built-in
    // tool keeps them then.
    std::string name = g_plugin_mgr->plugin_for_tool(tool);
    return !name.empty() && find_plugin(name) ? name : std::string();
}

namespace {
c_plugin* routed_plugin(const std::string& tool)
{
    if (!g_plugin_mgr)
        return nullptr;
    const std::string name = g_plugin_mgr->plugin_for_tool(tool);
    // For example "hand" maps to "sample", and the plug-in carrying that name gets the event; null
    // when the tool is unmapped or no plug-in has the name.
    return name.empty() ? nullptr : find_plugin(name);
}
} // namespace

void routed_tool_lbdown(const std::string& tool, double x, double y, int flags)
{
    if (c_plugin* p = routed_plugin(tool))
        p->tool_lbdown(tool, x, y, flags);
}

void routed_tool_lbdrag(const std::string& tool, double x, double y, int flags)
{
    if (c_plugin* p = routed_plugin(tool))
        p->tool_lbdrag(tool, x, y, flags);
}

void routed_tool_lbup(const std::string& tool, double x, double y, int flags)
{
    if (c_plugin* p = routed_plugin(tool))
        p->tool_lbup(tool, x, y, flags);
}

void routed_form_create()
{
    if (g_plugin_mgr)
        g_plugin_mgr->on_form_create();
}

} // namespace paint
