// The row placement that the first-generation scroll lists share.
#pragma once

class TControl2;
class TQVScrollBox;

namespace paint {

// Stores (x, y, width, height) as the row's virtual bounds, by which the scroll box places it
// (at its virtual position less the scroll offsets, on the box's next layout), and gives the
// row that size now.  The list is not used.
void place_list_item(TQVScrollBox* list, TControl2* item, int x, int y, int width, int height);

} // namespace paint
