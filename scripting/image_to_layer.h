// Rendered images into layer pixels: the copy that the HTML paste panel and the vertical text
// panel use to turn a web rendering into a new layer.
//
// The image is read as 32-bit pixels, four bytes in memory order blue, green, red, alpha
// (QImage::Format_ARGB32, not premultiplied; images of other forms are converted to it first).
// The colour edition writes the four bytes as they are; the grayscale edition writes the first
// byte (blue) as grey and the fourth as alpha.  With alpha not kept every written alpha is 255.
// No colour management and no premultiplication happen on the way.
#pragma once

#include "raster/tiles.h"

class QImage;

namespace paint {

class CLayer;

// Copies the w x h rectangle of the image at (sx, sy) into the grid with its top-left corner
// at grid pixel (x, y).  The rectangle is first clipped to the grid (its width and height in
// tiles times 64) and to the image, then a negative x or y moves the image origin on by as
// much and a negative sx or sy moves the grid origin on, each shortening the rectangle.  Every
// tile receiving pixels gets a buffer from the pool (cleared to 0) when it has none; one-bit
// and eight-bit tiles are expanded for the copy and packed back.  Throws qv_bad_alloc when the
// pool cannot give a buffer; the tiles written before keep their pixels.
void copy_image_to_tiles(t_tile_mgr<64, PIXEL_BYTES>* pool, t_tiles<64, PIXEL_BYTES>* grid, int x, int y, int w,
                         int h, const QImage& image, int sx, int sy, bool keep_alpha);

// The same into the raster tiles of a layer; nothing for a null layer or one that is not a
// raster layer.
void copy_image_to_layer(t_tile_mgr<64, PIXEL_BYTES>* pool, CLayer* layer, int x, int y, int w, int h,
                         const QImage& image, int sx, int sy, bool keep_alpha);

} // namespace paint
