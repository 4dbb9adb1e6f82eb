// Refreshing layer thumbnails in the application's idle pass: row by row under a shared
// millisecond budget, only tiles that changed since they were last drawn, and an
// on_layer_thumbnail_changed to every listener of the picture when a layer's thumbnail is
// complete again.
#pragma once

#include "raster/layer_thumbnail.h"

#include <cstdint>

namespace paint {

class CPicture;
class Layer;

// Every layer from index 0 up while the budget (milliseconds) is at least 1; the done flag
// is cleared when a layer is left undone.  Nothing for a null picture.
void update_layer_thumbnails(CPicture* picture, int& budget, std::uint8_t& done, int level = THUMBNAIL_LEVEL);

// Refreshes one layer's thumbnail up to the level.  A tile row once started is finished; when
// the budget then falls below 0 the done flag is cleared and a later pass resumes (tiles
// already drawn are skipped).  Nothing for a null layer.
void update_layer_thumbnail(Layer* layer, int& budget, std::uint8_t& done, int level = THUMBNAIL_LEVEL);

} // namespace paint
