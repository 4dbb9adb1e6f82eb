// The tool ids and the classes of tools that the picture, the brushes and the tools tell apart.
#pragma once

namespace paint {
// The brush-like tools, which paint with a brush in the brush stroke mode: 2 brush, 3 eraser,
// 5 selection brush, 6 selection eraser.
inline bool is_brush_tool(int tool)
{
    return tool == 2 || tool == 3 || tool == 5 || tool == 6;
}

// Tools whose edits change pixels: 2 brush, 3 eraser, 8 bucket and 34 (the picture's own pixel
// operations).
inline bool is_paint_tool(int tool)
{
    return tool == 2 || tool == 3 || tool == 8 || tool == 34;
}

// Tools whose edits change the selection: 5 selection brush, 6 selection eraser, 7 magic wand
// and 35 (the picture's own selection operations).
inline bool is_selection_tool(int tool)
{
    return tool == 5 || tool == 6 || tool == 7 || tool == 35;
}

// Tools that edit the current layer: the paint tools and 4 move.
inline bool is_layer_edit_tool(int tool)
{
    return is_paint_tool(tool) || tool == 4;
}

// Tools that change pixels of the layer or of the selection.
inline bool is_pixel_tool(int tool)
{
    return is_paint_tool(tool) || is_selection_tool(tool);
}

// A pixel tool or 11 the colour picker.
inline bool is_pixel_or_spuit_tool(int tool)
{
    return tool == 11 || is_pixel_tool(tool);
}
} // namespace paint
