// The clip: the pixels a copy or cut took from a layer, kept by the application as its
// clipboard image and pasted back as a new layer.
#pragma once

#include "raster/image_object.h"

namespace paint {

class ClipObject : public FloatObject {
public:
    // An empty clip of the picture's tile grid; its layer is set by the copy.
    explicit ClipObject(PicBase* picture) : FloatObject(picture) {}
    ~ClipObject() override = default;

    int tiles_across() const { return tiles ? tiles->across() : 0; }
    int tiles_down() const { return tiles ? tiles->down() : 0; }
};

} // namespace paint
