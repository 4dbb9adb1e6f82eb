/*
 * Picks a cursor from the tool's table row; the first matching test wins, so mask editing outranks
 * the alternate flag.
 */
#include "seams/tools/tool_cursor.h"

#include "seams/app/app_seam.h"
#include "seams/app/tool_table.h"
#include "seams/tools/tool_modes.h"
#include "seams/tools/tool_seam.h"

namespace paint {
int tool_cursor(int tool_id)
{
    const tool_row* row = find_tool_row(tool_id);
    if (!row || row->cursor == 0)
        return CURSOR_ZOOM;
    if (row->mask_cursor != 0 && layer_mask_editing())
        return row->mask_cursor;
    // Returning here keeps tools without an alternate cursor from reaching tool_seam(), which
    // throws when no seam is installed.
    if (row->alternate_cursor == 0)
        return row->cursor;
    if (tool_id == TOOL_LASSO && tool_seam().lasso_mode() == LASSO_SELECT)
        return tool_seam().alternate_action() ? CURSOR_LASSO_MINUS : CURSOR_LASSO_PLUS;
    return tool_seam().alternate_action() ? row->alternate_cursor : row->cursor;
}
} // namespace paint
