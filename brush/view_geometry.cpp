/*
 * Holds one shared view geometry: setting copies the whole struct, and readers get a reference to
 * it.
 */
#include "brush/view_geometry.h"

namespace paint {

namespace {

c_view_geometry g_geometry;

} // namespace

const c_view_geometry& current_view_geometry()
{
    return g_geometry;
}

void set_current_view_geometry(const c_view_geometry& geometry)
{
    g_geometry = geometry;
}

} // namespace paint
