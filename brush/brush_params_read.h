// How the brush types read a brush's slot parameters: each id lives in the storage its row of
// the parameter table names (brush/brush_params.h). Private to the brush types.
#pragma once

#include "brush/brush.h"

namespace paint {
namespace bp {

// STORAGE_UNSIGNED
inline int u(const c_brush* b, int id)
{
    return static_cast<int>(b->param_slots[id].u);
}
// STORAGE_SIGNED
inline int i(const c_brush* b, int id)
{
    return b->param_slots[id].i;
}
// STORAGE_REAL
inline double d(const c_brush* b, int id)
{
    return b->param_slots[id].d;
}

} // namespace bp
} // namespace paint
