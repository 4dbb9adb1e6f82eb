// The registry of the tool families: each id answered by the family a test installed, or by its
// own family.
#include "tools/tool_family.h"

namespace paint {

// Each family's file defines its accessor.
#define QV_FAMILY_ACCESSOR(name) c_tool_family& name##_family();
QV_TOOL_FAMILIES(QV_FAMILY_ACCESSOR)
#undef QV_FAMILY_ACCESSOR

namespace {

constexpr int FAMILY_COUNT = static_cast<int>(tool_family_id::count);

struct family_row {
    const char* name;
    c_tool_family& (*family)();
};

#define QV_FAMILY_ROW(name) {#name, &name##_family},
const family_row FAMILY_ROWS[] = {QV_TOOL_FAMILIES(QV_FAMILY_ROW)};
#undef QV_FAMILY_ROW
static_assert(sizeof(FAMILY_ROWS) / sizeof(FAMILY_ROWS[0]) == FAMILY_COUNT, "one row a family");

bool in_range(tool_family_id id)
{
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < FAMILY_COUNT;
}

c_tool_family* g_installed[FAMILY_COUNT] = {};

} // namespace

c_tool_family& tool_family(tool_family_id id)
{
    if (!in_range(id))
        throw "program error";
    const int i = static_cast<int>(id);
    if (g_installed[i])
        return *g_installed[i];
    return FAMILY_ROWS[i].family();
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
