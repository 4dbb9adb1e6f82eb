/*
 * Keeps one program-wide table of borrowed interface pointers, copied in whole at installation, so
 * a later change to the caller's table has no effect here.
 */
#include "app/services/seams.h"

#include "platform/debug_output.h"

namespace paint {

namespace {
c_seams g_seams;
}

const c_seams& seams()
{
    return g_seams;
}

void install_seams(const c_seams& table)
{
    g_seams = table;
}

std::vector<std::string> missing_seams()
{
    std::vector<std::string> names;
    if (!g_seams.app)
        names.push_back("app");
    if (!g_seams.tools)
        names.push_back("tools");
    if (!g_seams.strokes)
        names.push_back("strokes");
    if (!g_seams.colors)
        names.push_back("colors");
    if (!g_seams.commands)
        names.push_back("commands");
    if (!g_seams.canvas)
        names.push_back("canvas");
    if (!g_seams.scripts)
        names.push_back("scripts");
    return names;
}

void missing_seam(const char* name)
{
    OutputDebugStringA((std::string("seam not installed: ") + name + "\n").c_str());
    // Throws a string literal: a handler for const char* catches it, one for std::exception does
    // not.
    throw "program error";
}

} // namespace paint
