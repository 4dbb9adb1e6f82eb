// Pictures to and from flat image files (BMP, JPEG, PNG) through the image kit's wrapper
// cx_image: an image file opens as a one-layer picture, the composite is written at full size,
// at a given size or scaled to fit a maximum side (thumbnails, previews), and a layer is written
// with its transparency.  The format follows the lower-cased extension.
//
// In the grayscale edition an image pixel enters a tile as grey = (29 B + 150 G + 77 R) >> 8
// and a grey level leaves as B = G = R.
#pragma once

#include "foundation/edition.h"

#include <string>

namespace paint {

class CLayer;
class CPicture;
class Layer;
class Pic;
class Tiles;
class cx_image;
template <int S, int N>
class t_tile_mgr;

// A new picture of the image's size with one layer "layer1" holding the image (alpha 255 where
// the image has no alpha plane), made on the application's tile pool; null for a missing file
// and for a file the kit cannot decode (a 0 x 0 image).
Pic* load_image_as_pic(const std::string& path);

// The composite as a 24-bit image without alpha, JPEG at the quality; false for a null picture,
// an extension the kit does not write, or a failed write.
bool save_pic_as_image(const std::string& path, Pic* picture, int quality);
bool save_picture_image(const std::string& path, CPicture* picture, int quality);
// At the picture's size the same as save_picture_image, else scaled.
bool save_picture_sized(const std::string& path, CPicture* picture, int width, int height, int quality);
// The composite resized to width x height; false when the resize fails (a side of 0).
bool save_scaled_picture(const std::string& path, CPicture* picture, int width, int height, int quality);
// Fitted into a square of the maximum side when larger (each side times side / larger side,
// truncated), else at full size; quality 90, or the given quality for the _q form.  False
// when nothing was written (a null picture, a side of 0, a failed write).
bool save_preview_image(const std::string& path, CPicture* picture, int max_side);
bool save_preview_image_q(const std::string& path, CPicture* picture, int max_side, int quality);
bool save_preview_image2(const std::string& path, CPicture* picture, int max_side);
// The layer's pixels with their alpha, at the picture's size (a PNG keeps the alpha); false
// for a null picture or layer.
bool save_layer_image(const std::string& path, Pic* picture, Layer* layer);
bool export_layer_image(const std::string& path, CPicture* picture, CLayer* layer);

// The source layer's pixels, resampled (alpha included) from the source picture's size to the
// destination picture's, replace the destination layer's; nothing when a picture or a layer is
// null.  The _between_pictures form takes the picture interfaces.
void copy_layer_resampled(Pic* destination, Layer* destination_layer, Pic* source, Layer* source_layer);
void copy_layer_between_pictures(CPicture* destination, Layer* destination_layer, CPicture* source,
                                 Layer* source_layer);

// Image -> grid: the rectangle (x, y, width, height on the grid; image_x, image_y on the image)
// clipped to both, tile by tile; an empty tile gets a cleared buffer first.  Alpha comes from
// the alpha plane, 255 without one.
void copy_cximage_to_tiles(t_tile_mgr<64, PIXEL_BYTES>* pool, Tiles* grid, int x, int y, int width, int height,
                           const cx_image& image, int image_x, int image_y);
// Grid -> image (which must have an alpha plane), clipped the same way; a tile without pixels
// gives 0, 0, 0 with alpha 0.
void copy_tiles_to_cximage(cx_image& image, int image_x, int image_y, int width, int height, const Tiles* grid,
                           int x, int y);

} // namespace paint
