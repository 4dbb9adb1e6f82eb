// Growing or cropping the canvas, undoably.  Not built yet: it throws.
#include "document/picture.h"

#include "document/pic_unbuilt.h"

namespace paint {

bool Pic::resize_canvas(int, int, int, int) { unbuilt(); }

} // namespace paint
