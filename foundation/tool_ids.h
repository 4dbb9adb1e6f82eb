// The classes of tools that the picture, the brushes and the tools tell apart, from the tool
// table (seams/app/tool_table.h).
#pragma once

#include "seams/app/tool_table.h"

namespace paint {
// The brush-like tools, which paint with a brush in the brush stroke mode: brush, eraser,
// selection brush, selection eraser.
constexpr bool is_brush_tool(int tool)
{
    return (tool_families(tool) & TOOL_IS_BRUSH) != 0;
}

// Tools whose edits change pixels: brush, eraser, bucket and the picture's own pixel operations.
constexpr bool is_paint_tool(int tool)
{
    return (tool_families(tool) & TOOL_IS_PAINT) != 0;
}

// Tools whose edits change the selection: selection brush, selection eraser, magic wand and the
// picture's own selection operations.
constexpr bool is_selection_tool(int tool)
{
    return (tool_families(tool) & TOOL_IS_SELECTION) != 0;
}

// Tools that edit the current layer: the paint tools and move.
constexpr bool is_layer_edit_tool(int tool)
{
    return (tool_families(tool) & (TOOL_IS_PAINT | TOOL_IS_LAYER_EDIT)) != 0;
}

// Tools that change pixels of the layer or of the selection.
constexpr bool is_pixel_tool(int tool)
{
    return (tool_families(tool) & (TOOL_IS_PAINT | TOOL_IS_SELECTION)) != 0;
}

// A pixel tool or the colour picker.
constexpr bool is_pixel_or_spuit_tool(int tool)
{
    return (tool_families(tool) & (TOOL_IS_PAINT | TOOL_IS_SELECTION | TOOL_IS_SPUIT)) != 0;
}
} // namespace paint
