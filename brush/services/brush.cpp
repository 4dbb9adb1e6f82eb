/*
 * Keeps the current brush as a plain pointer; replacing it deletes nothing here.
 */
#include "brush/services/brush.h"

namespace paint {

namespace {
c_brush* g_current_brush = nullptr;
}

c_brush::~c_brush() = default;

c_brush* current_brush()
{
    return g_current_brush;
}

void set_current_brush(c_brush* brush)
{
    g_current_brush = brush;
}

} // namespace paint
