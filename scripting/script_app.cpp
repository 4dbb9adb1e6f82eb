/*
 * Keeps one unowned pointer, null until an install, which each later install overwrites.
 */
#include "scripting/script_app.h"

namespace paint {

namespace {
c_script_app* g_script_app = nullptr;
} // namespace

void install_script_app(c_script_app* app)
{
    g_script_app = app;
}

c_script_app* script_app()
{
    return g_script_app;
}

} // namespace paint
