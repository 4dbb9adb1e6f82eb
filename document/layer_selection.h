// The selection made from a layer's pixels, as the layer lists' thumbnails make it.
#pragma once

#include "document/picture.h"

namespace paint {

// Adds the layer's pixels to the picture's selection: each selection value becomes the larger
// of itself and the layer's alpha, one undo step (the picture's selection_from_clayer with the
// add flag).  Nothing for a null picture.
inline void selection_add_clayer(CPicture* picture, CLayer* layer)
{
    if (picture)
        picture->selection_from_clayer(layer, true);
}

} // namespace paint
