// The current layer of a picture, for the panels and commands that act on it.
#pragma once

#include "document/picture.h"

namespace paint {

// The picture's current layer; null when it has none.  The picture must not be null.
inline Layer* current_layer_of(CPicture* picture)
{
    return picture->get_current_layer();
}

} // namespace paint
