// A brush set: a named group of custom brushes with the tool it belongs to, kept in the brush
// manager's list in panel order. It owns its brushes.
#pragma once

#include "brush/brush.h"
#include "foundation/ptrvector.h"

#include <string>

namespace paint {

class c_brush_set {
public:
    explicit c_brush_set(const std::string& set_name = std::string()) : name(set_name) {}
    virtual ~c_brush_set() { delete_all(brushes); }
    c_brush_set(const c_brush_set&) = delete;
    c_brush_set& operator=(const c_brush_set&) = delete;

    std::string name;
    std::string tool_text;
    ptrvector<c_custom_brush> brushes;
};

} // namespace paint
