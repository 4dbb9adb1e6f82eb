/*
 * Makes the real singletons for the application object. The create functions return new objects
 * that the caller takes over. create_config and create_brush_mgr also load data and, if that
 * throws, delete the object and pass the exception on. The listener functions look the colour
 * model up through get_color_mgr, so attaching has an effect only once that model is in place.
 */
#include "app/app_parts.h"
#include "scripting/plugin.h"

#include "app/app_impl.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "tools/tool_data.h"
#include "color/color_mgr.h"

#include "foundation/config.h"
#include "platform/winbase.h"
#include "raster/tile_mgr.h"
#include "ui/mainwindow/ui_mgr.h"

#include <vector>

namespace paint {

std::string c_app_parts::program_dir()
{
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        // When the path does not fit, the call returns the full buffer size, so only a smaller n
        // shows that all of it arrived. The buffer doubles until then, from MAX_PATH (260) to 520
        // and on.
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return std::string();
        if (n < buf.size())
            break;
        buf.resize(buf.size() * 2);
    }
    std::string path(buf.data());
    size_t last = path.rfind('\\');
    // The last backslash is dropped too: C:\app\x.exe gives C:\app, so names appended to the
    // folder must begin with one.
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

c_config* c_app_parts::create_config(const std::string& dir)
{
    auto* config = new c_config(dir);
    // The settings singleton is published before it loads: the parameters it registers and
    // the command table read it.
    g_config = config;
    try {
        config->load();
    } catch (...) {
        // Cleared before the delete, so that nothing finds a deleted object through the global.
        g_config = nullptr;
        delete config;
        throw;
    }
    return config;
}

c_tool_data* c_app_parts::create_tool_data()
{
    auto* tools = new c_tool_data;
    tools->default_key_bindings();
    return tools;
}

ColorMgr* c_app_parts::create_color_mgr()
{
    return new ColorMgr;
}

c_brush_mgr* c_app_parts::create_brush_mgr()
{
    auto* brushes = new c_brush_mgr;
    try {
        brushes->load_library();
    } catch (...) {
        delete brushes;
        throw;
    }
    return brushes;
}

BrushEngine* c_app_parts::create_brush_engine()
{
    return new BrushEngine;
}

void c_app_parts::attach_color_listener(c_app_impl* listener)
{
    if (ColorMgr* colors = get_color_mgr())
        colors->add_listener(listener);
}

void c_app_parts::detach_color_listener(c_app_impl* listener)
{
    if (ColorMgr* colors = get_color_mgr())
        colors->remove_listener(listener);
}

TileMgr* c_app_parts::create_tile_mgr()
{
    return new TileMgr;
}

ScTileMgr* c_app_parts::create_sc_tile_mgr()
{
    return new ScTileMgr;
}

c_ui_mgr* c_app_parts::create_ui_mgr()
{
    return new c_ui_mgr;
}

c_plugin_mgr* c_app_parts::create_plugin_mgr(const std::string& dir)
{
    return new c_plugin_mgr(dir);
}

c_app_parts& default_app_parts()
{
    static c_app_parts parts;
    return parts;
}

} // namespace paint
