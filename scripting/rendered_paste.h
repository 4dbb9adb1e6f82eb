// A web rendering pasted into a picture as a new layer: what the paste buttons of the HTML
// paste panel and of the vertical text panel do once they know the picture.
#pragma once

#include <QSize>

#include <functional>

class QImage;

namespace paint {

class CLayer;
class Pic;

// Pastes the rendering of `size` pixels into the picture as a new layer directly above the
// current layer, and makes the new layer current: the image (32-bit ARGB, cleared to
// transparent) is made first and handed to `render`; then the layer is added (one undo step),
// the image's pixels go into it from its top-left corner (clipped to the picture) and
// its tiles are marked for recompositing.  Returns the new layer.
//
// Nothing happens, and null is returned, without a picture or a current layer.  When memory
// runs out (the image cannot be made, or the tile pool gives no buffer during the copy) the
// program's error message is shown and no layer stays: a layer already added is taken out
// again through its own undo record, leaving the history as it was.
CLayer* paste_rendering_as_layer(Pic* picture, QSize size, const std::function<void(QImage&)>& render);

} // namespace paint
