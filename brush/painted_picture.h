// Which picture a brush type's remembered points were painted on. A type that keeps points
// beyond one paint operation forgets them when an operation begins on another picture: the
// points mean positions of that picture only.
//
// A picture is told by its object and its index in the application's picture registry, which
// names one picture for the whole run; so a picture made where a closed one stood is another
// picture. The old object is never read.
#pragma once

#include "document/picture.h"

namespace paint {

struct c_painted_picture {
    // True when the points were painted on this picture (or when both are none).
    bool is(const CPicture* picture) const
    {
        return picture == object && (!picture || picture->registry_index == index);
    }
    void take(const CPicture* picture)
    {
        object = picture;
        index = picture ? picture->registry_index : -1;
    }

    const CPicture* object = nullptr;
    int index = -1;
};

} // namespace paint
