// The cursor of each tool.
#pragma once

namespace paint {
// The cursor kind of a tool id (QV_TOOL_CURSORS, seams/app/tool_table.h):
// brush and eraser follow the layer-mask editing switch, the lasso its stroke mode and the
// selection tools the alternate flag.
int tool_cursor(int tool_id);
} // namespace paint
