/*
 * Maps a tool id to a cursor number, reading the mask editing state or the alternate flag afresh
 * on each call for the tools that depend on them.
 */
#include "tools/services/tool_cursor.h"

#include "app/services/app_seam.h"
#include "tools/services/tool_seam.h"

namespace paint {
int tool_cursor(int tool_id)
{
    switch (tool_id) {
    case 1:
        return 3;
    case 2:
        return layer_mask_editing() ? 6 : 4;
    case 3:
        return layer_mask_editing() ? 7 : 5;
    case 4:
        return 10;
    case 5:
        return 8;
    case 6:
        return 9;
    case 7:
        return 13;
    case 8:
        return 12;
    case 9:
        return 1;
    case 10:
        return 2;
    case 11:
        return 11;
    // Lasso mode 2 has its own pair; other modes share 16 and 17 with tool 33.
    case 13:
        if (tool_seam().lasso_mode() == 2)
            return tool_seam().alternate_action() ? 15 : 14;
        return tool_seam().alternate_action() ? 17 : 16;
    case 33:
        return tool_seam().alternate_action() ? 17 : 16;
    case 15:
        return tool_seam().alternate_action() ? 19 : 18;
    // Ids without a case, such as 12, get 1.
    default:
        return 1;
    }
}
} // namespace paint
