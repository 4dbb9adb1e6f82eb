// Operations on a whole layer's pixels, undoably.  Not built yet: they throw.
#include "document/picture.h"

#include "document/pic_unbuilt.h"

namespace paint {

void Pic::clear_layer(Layer*) { unbuilt(); }

} // namespace paint
