/*
 * Records a row's virtual rectangle and resizes the row at once, while its current left and top
 * stay until the box's next layout.
 */
#include "ui/legacy/list_rows.h"

#include "toolkit/sgui/control.h"

namespace paint {

void place_list_item(TQVScrollBox*, TControl2* item, int x, int y, int width, int height)
{
    if (!item)
        return;
    item->virtual_x = x;
    item->virtual_y = y;
    item->virtual_width = width;
    item->virtual_height = height;
    item->set_bounds(item->left(), item->top(), width, height);
}

} // namespace paint
