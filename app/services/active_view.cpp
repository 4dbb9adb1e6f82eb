/*
 * Forwards each query for the active canvas view to the installed function; the view itself is not
 * cached.
 */
#include "app/services/active_view.h"

namespace {

paint::active_canvas_view_source g_source = nullptr;

} // namespace

namespace paint {

void set_active_canvas_view_source(active_canvas_view_source source)
{
    g_source = source;
}

} // namespace paint

paint::CanvasView* get_active_canvas_view2()
{
    return g_source ? g_source() : nullptr;
}
