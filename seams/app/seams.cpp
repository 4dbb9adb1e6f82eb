/*
 * Keeps the one global seam table, which install_seams overwrites whole and the accessors read
 * through seams(); empty slots are reported by name.
 */
#include "seams/app/seams.h"

#include "platform/debug_output.h"

#include <utility>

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
    // Copies pointers only, so the installed objects must outlive their time in the table.
    g_seams = table;
}

std::vector<std::string> missing_seams()
{
    // Kept by hand in step with c_seams: a slot missing here would never be reported as empty.
    const std::pair<const char*, const void*> slots[] = {
        {"pools", g_seams.pools},
        {"program", g_seams.program},
        {"registries", g_seams.registries},
        {"document", g_seams.document},
        {"replay", g_seams.replay},
        {"tool_host", g_seams.tool_host},
        {"clients", g_seams.clients},
        {"views", g_seams.views},
        {"command_host", g_seams.command_host},
        {"file_menu", g_seams.file_menu},
        {"main_window", g_seams.main_window},
        {"recorder", g_seams.recorder},
        {"layer_panel", g_seams.layer_panel},
        {"brush_sets", g_seams.brush_sets},
        {"tools", g_seams.tools},
        {"strokes", g_seams.strokes},
        {"colors", g_seams.colors},
        {"commands", g_seams.commands},
        {"canvas", g_seams.canvas},
        {"scripts", g_seams.scripts},
    };
    std::vector<std::string> names;
    for (const auto& slot : slots)
        if (!slot.second)
            names.push_back(slot.first);
    return names;
}

void missing_seam(const char* name)
{
    OutputDebugStringA((std::string("seam not installed: ") + name + "\n").c_str());
    // A thrown string literal is caught as const char*, not as std::exception.
    throw "program error";
}

} // namespace paint
