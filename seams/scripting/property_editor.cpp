/*
 * One process-wide pointer links both functions; the setter hands back the old maker so a caller
 * can reinstall it.
 */
#include "seams/scripting/property_editor.h"

namespace qv {

namespace {
property_editor_maker g_maker = nullptr;
}

property_editor_maker set_property_editor_maker(property_editor_maker make)
{
    property_editor_maker previous = g_maker;
    g_maker = make;
    return previous;
}

PropertyEditor* make_property_editor()
{
    return g_maker ? g_maker() : nullptr;
}

} // namespace qv
