#include "app/app_parts.h"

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
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return std::string();
        if (n < buf.size())
            break;
        buf.resize(buf.size() * 2);
    }
    std::string path(buf.data());
    size_t last = path.rfind('\\');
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
        g_config = nullptr;
        delete config;
        throw;
    }
    return config;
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

c_app_parts& default_app_parts()
{
    static c_app_parts parts;
    return parts;
}

} // namespace paint
