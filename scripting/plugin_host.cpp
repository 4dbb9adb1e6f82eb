/*
 * Holds the command hook in a function-local static, built on first use, and passes it each id
 * less 0x8000.
 */
#include "scripting/plugin_host.h"

#include <utility>

namespace paint {

namespace {
plugin_cmd_hook& hook()
{
    static plugin_cmd_hook h;
    return h;
}
} // namespace

void set_plugin_cmd_hook(plugin_cmd_hook h)
{
    hook() = std::move(h);
}

bool plugins_on_cmd_exec(int id)
{
    const plugin_cmd_hook& h = hook();
    return h ? h(id - 0x8000) : false;
}

} // namespace paint
