// The modes of the shape tool (c_tool_data::shape_mode, kept under key 30203) and of the vector
// tool (c_tool_data::vector_mode, key 30204), named once.  The shape modes come in pairs, one
// shape each: the odd mode selects the shape's area, the even one fills it.  The values are
// those the tool settings file keeps.
#pragma once

namespace paint {

enum : int {
    SHAPE_ELLIPSE_SELECT = 1,
    SHAPE_ELLIPSE_FILL = 2,
    SHAPE_RECT_SELECT = 3,
    SHAPE_RECT_FILL = 4,
    SHAPE_CURVE_SELECT = 5,
    SHAPE_CURVE_FILL = 6,
    SHAPE_POLYGON_SELECT = 7,
    SHAPE_POLYGON_FILL = 8,
    SHAPE_TRACE_SELECT = 9,
    SHAPE_TRACE_FILL = 10,
};

enum : int {
    VECTOR_ELLIPSE = 2,
    VECTOR_RECT = 4,
    VECTOR_CURVE = 6,
    VECTOR_FREEHAND = 7,
    // Picks a vector object and adds anchors to its outline.
    VECTOR_FILL = 20,
};

} // namespace paint
