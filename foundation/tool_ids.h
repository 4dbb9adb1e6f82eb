// The tool ids under which edits are opened, as far as the picture tells them apart.
#pragma once

namespace paint {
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
} // namespace paint
