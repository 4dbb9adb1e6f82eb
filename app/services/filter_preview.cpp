/*
 * Remembers one filter by plain pointer, so it must be cleared before that filter is destroyed.
 */
#include "app/services/filter_preview.h"

namespace {
paint::Filter* g_filter = nullptr;
}

namespace paint {

void set_filter_preview(Filter* filter)
{
    g_filter = filter;
}

void clear_filter_preview()
{
    g_filter = nullptr;
}

Filter* get_filter_preview()
{
    return g_filter;
}

} // namespace paint
