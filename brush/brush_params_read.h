// How the brush types read a brush's numbered parameters: each id lives in the storage its
// registry entry names (brush/brush_mgr.cpp). Private to the brush types.
#pragma once

#include "brush/brush.h"

namespace paint {
namespace bp {

// Storage 0 (unsigned): 2, 4, 5, 6, 13, 14, 48, 52 to 55.
inline int u(const c_brush* b, int id)
{
    return static_cast<int>(b->param_slots[id].u);
}
// Storage 1 (signed): 12, 16 to 18, 21 to 23, 25, 30, 33, 34, 38 to 46, 49 to 51.
inline int i(const c_brush* b, int id)
{
    return b->param_slots[id].i;
}
// Storage 3 (real): 3, 24, 26 to 29, 31, 32, 35 to 37, 56 to 61.
inline double d(const c_brush* b, int id)
{
    return b->param_slots[id].d;
}

} // namespace bp
} // namespace paint
