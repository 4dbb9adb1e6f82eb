// The normal brush type (id 1): the plain dab stroke of the base chain, with the brush's tip.
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"

namespace paint {

class c_bt_normal : public c_brush_type {
public:
    c_bt_normal() : c_brush_type(BRUSH_TYPE_NORMAL) {}
    ~c_bt_normal() override = default;

    void begin_paint_hook() override { c_brush_type::begin_paint_hook(); }
    void end_paint_hook() override { c_brush_type::end_paint_hook(); }
};

} // namespace paint
