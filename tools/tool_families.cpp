// The registry of the tool families: each id answered by the family a test installed, its built
// family, or its not-built object.
#include "tools/tool_family.h"

#include "tools/ctools.h"

#include <string>

namespace paint {

// Each built family's file defines its accessor.
#define QV_BUILT_FAMILY_ACCESSOR_BUILT(name) c_tool_family& name##_family();
#define QV_BUILT_FAMILY_ACCESSOR_NOT_BUILT(name)
#define QV_BUILT_FAMILY_ACCESSOR(name, state) QV_BUILT_FAMILY_ACCESSOR_##state(name)
QV_TOOL_FAMILIES(QV_BUILT_FAMILY_ACCESSOR)
#undef QV_BUILT_FAMILY_ACCESSOR
#undef QV_BUILT_FAMILY_ACCESSOR_NOT_BUILT
#undef QV_BUILT_FAMILY_ACCESSOR_BUILT

namespace {

constexpr int FAMILY_COUNT = static_cast<int>(tool_family_id::count);

struct family_row {
    const char* name;
    c_tool_family& (*built)();
};

#define QV_FAMILY_ROW_BUILT(name) {#name, &name##_family},
#define QV_FAMILY_ROW_NOT_BUILT(name) {#name, nullptr},
#define QV_FAMILY_ROW(name, state) QV_FAMILY_ROW_##state(name)
const family_row FAMILY_ROWS[] = {QV_TOOL_FAMILIES(QV_FAMILY_ROW)};
#undef QV_FAMILY_ROW
#undef QV_FAMILY_ROW_NOT_BUILT
#undef QV_FAMILY_ROW_BUILT
static_assert(sizeof(FAMILY_ROWS) / sizeof(FAMILY_ROWS[0]) == FAMILY_COUNT, "one row a family");

bool in_range(tool_family_id id)
{
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < FAMILY_COUNT;
}

c_tool_family* g_installed[FAMILY_COUNT] = {};

c_unbuilt_tool& unbuilt(tool_family_id id)
{
#define QV_UNBUILT_OBJECT(name, state) c_unbuilt_tool(tool_family_id::name),
    static c_unbuilt_tool objects[] = {QV_TOOL_FAMILIES(QV_UNBUILT_OBJECT)};
#undef QV_UNBUILT_OBJECT
    return objects[static_cast<int>(id)];
}

} // namespace

void c_unbuilt_tool::report(tool_phase phase, const c_tool_event& e) const
{
    const char* handler = tool_handler_name(id_, phase);
    if (!handler)
        return;
    std::string line = std::string("c_ctools::") + handler;
    if (e.mode >= 0)
        line += " " + std::to_string(e.mode);
    report_unbuilt_handler(line.c_str());
}

c_tool_family& tool_family(tool_family_id id)
{
    if (!in_range(id))
        throw "program error";
    const int i = static_cast<int>(id);
    if (g_installed[i])
        return *g_installed[i];
    if (FAMILY_ROWS[i].built)
        return FAMILY_ROWS[i].built();
    return unbuilt(id);
}

bool tool_family_built(tool_family_id id)
{
    return in_range(id) && FAMILY_ROWS[static_cast<int>(id)].built != nullptr;
}

const char* tool_family_name(tool_family_id id)
{
    return in_range(id) ? FAMILY_ROWS[static_cast<int>(id)].name : "";
}

c_tool_family* install_tool_family(tool_family_id id, c_tool_family* family)
{
    if (!in_range(id))
        throw "program error";
    c_tool_family* before = g_installed[static_cast<int>(id)];
    g_installed[static_cast<int>(id)] = family;
    return before;
}

} // namespace paint
