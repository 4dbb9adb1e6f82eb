// The stroke modes of the tools, named once: the brush-like tools' stroke mode
// (c_tool_data::brush_mode, kept under the setting prm_id::brush_mode), the lasso's (lasso_mode),
// the shape tool's (shape_mode), the vector tool's (vector_mode) and the gradation's
// (gradation_mode), each under the setting of its name.  The values are those the tool settings
// file keeps.
#pragma once

namespace paint {

// The brush stroke modes.
enum : int {
    BRUSH_FREEHAND = 1,
    BRUSH_LINE = 2,
    BRUSH_POLYLINE = 3,
    BRUSH_CURVE = 4,
    BRUSH_ELLIPSE = 5,
    BRUSH_RECTANGLE = 6,
    BRUSH_BEZIER_POINTS = 7,
    BRUSH_SNAP_POLYLINE = 8,
    BRUSH_RECTANGLE2 = 9,
};

// The lasso fills the outline it draws, or selects it.
enum : int {
    LASSO_FILL = 1,
    LASSO_SELECT = 2,
};

// The shape modes come in pairs, one shape each: the odd mode selects the shape's area, the even
// one fills it.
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

// The gradation runs along the drag, or in circles about its start.
enum : int {
    GRADATION_LINEAR = 1,
    GRADATION_RADIAL = 2,
};

} // namespace paint
