#include "view/snavi.h"

namespace paint {

namespace {
bool g_loaded = false;
}

bool load_snavi(HWND)
{
    // No 3D-mouse driver exists for this platform: nothing is bound, nothing is reported.
    g_loaded = false;
    return false;
}

bool snavi_loaded()
{
    return g_loaded;
}

} // namespace paint
