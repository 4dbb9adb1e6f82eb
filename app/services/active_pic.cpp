/*
 * Reaches the active picture through one installed function pointer, asked afresh on every call.
 */
#include "app/services/active_pic.h"

namespace {
paint::active_pic_source g_source = nullptr;
}

namespace paint {
void set_active_pic_source(active_pic_source source)
{
    g_source = source;
}
} // namespace paint

paint::Pic* get_active_pic()
{
    return g_source ? g_source() : nullptr;
}
