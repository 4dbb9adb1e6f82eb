/*
 * Moves pixels between 64 x 64 raster tiles and flat images, and on top of that loads an image
 * file as a one-layer picture, saves pictures and layers to files and resamples a layer into
 * another picture. The two tile copies, one in each direction, share the clipping and the pixel
 * conversions that hide whether tiles are grey or colour. Whole-picture saves read the display
 * bitmap after refreshing it, while layer exports read the layer's own tiles with their alpha.
 * Entry points taking a CPicture cast it to Pic, and a failed cast ends in a null check.
 */
#include "formats/image_files.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "foundation/cx_image.h"
#include "foundation/dib.h"
#include "foundation/files.h"
#include "raster/layer.h"
#include "raster/tiles.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace paint {

namespace {

// Clips a transfer of width x height from (sx, sy) on a source of sw x sh to (x, y) on a
// destination of dw x dh: negative positions on either side move both right (down); false
// when nothing is left.
bool clip_transfer(int& x, int& y, int& w, int& h, int& sx, int& sy, int dw, int dh, int sw, int sh)
{
    // With x = -10, w = 100 and sx = 0 this leaves x = 0, w = 90 and sx = 10: the ten columns off
    // the destination are skipped in the source too.
    if (x < 0) { w += x; sx -= x; x = 0; }
    if (sx < 0) { w += sx; x -= sx; sx = 0; }
    if (y < 0) { h += y; sy -= y; y = 0; }
    if (sy < 0) { h += sy; y -= sy; sy = 0; }
    // Both starts are now zero or more, so only the room to the right and below is left to limit;
    // a start past an edge makes the size zero or negative, which the return value reports.
    w = std::min({w, dw - x, sw - sx});
    h = std::min({h, dh - y, sh - sy});
    return w > 0 && h > 0;
}

inline void image_to_pixel(unsigned char* out, const unsigned char* bgr, unsigned char alpha)
{
#if QV_GRAY
    // The weights for blue, green and red add up to 256, so the shift by 8 maps white to exactly
    // 255.
    out[0] = static_cast<unsigned char>((29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2]) >> 8);
    out[1] = alpha;
#else
    out[0] = bgr[0];
    out[1] = bgr[1];
    out[2] = bgr[2];
    out[3] = alpha;
#endif
}

inline void pixel_to_image(unsigned char* bgr, unsigned char* alpha, const unsigned char* in)
{
#if QV_GRAY
    // A grey tile has one value for colour, so it is repeated in the three channels and the image
    // looks grey.
    bgr[0] = bgr[1] = bgr[2] = in[0];
    *alpha = in[1];
#else
    bgr[0] = in[0];
    bgr[1] = in[1];
    bgr[2] = in[2];
    *alpha = in[3];
#endif
}

// The composite of the picture's visible layers as a 24-bit image of its size; null when the
// picture has no display bitmap.
cx_image* composite_image(Pic* picture)
{
    // Every tile whose layers changed since it was last shown (flag 1) as well as those the
    // working canvas wrote back (flag 3): a picture that no view has rendered yet is written as
    // it is, not as the display last showed it.
    picture->invalidate_all_tiles(3);
    // Read only after the tiles were invalidated, as the display is what gets copied.
    const c_dib24* display = picture->display;
    if (!display)
        return nullptr;
    auto* image = new cx_image(picture->width, picture->height, 24);
    // An image that did not get the requested size is dropped, since the row copies below would
    // run past its pixels.
    if (image->width != picture->width || image->height != picture->height) {
        delete image;
        return nullptr;
    }
    // The picture's pixel (0, 0) sits at (1, 1) in the display bitmap, hence the offset of one in
    // both directions.
    for (int y = 0; y < picture->height; ++y)
        std::memcpy(image->pixel(0, y), display->pixel(1, y + 1), static_cast<std::size_t>(picture->width) * 3);
    return image;
}

} // namespace

// Replaces colour and alpha in the covered rectangle without blending; pixels of the touched tiles
// outside it keep their values. The rectangle is clipped to both the grid and the image first.
void copy_cximage_to_tiles(t_tile_mgr<64, PIXEL_BYTES>* pool, Tiles* grid, int x, int y, int width, int height,
                           const cx_image& image, int image_x, int image_y)
{
    if (!grid || !pool)
        return;
    if (!clip_transfer(x, y, width, height, image_x, image_y, grid->across() * 64, grid->down() * 64, image.width,
                       image.height))
        return;
    const bool has_alpha = image.has_alpha();
    // The last tile comes from the last covered pixel: y = 60 with height 10 ends at row 69 and so
    // touches tile rows 0 and 1.
    for (int ty = y / 64; ty <= (y + height - 1) / 64; ++ty) {
        for (int tx = x / 64; tx <= (x + width - 1) / 64; ++tx) {
            Tile* tile = grid->get_tile(tx, ty);
            // A new buffer is zeroed because the rectangle may cover only part of the tile, and
            // the rest must read as transparent.
            if (!tile->data) {
                pool->alloc_tile(tile);
                c_tile_access clear(tile);
                clear.fill(0);
            }
            c_tile_access access(tile);
            // The part of the rectangle inside this tile, in grid pixels: for x = 60 and width 10,
            // tile 0 gets columns 60 to 63 and tile 1 gets 64 to 69.
            const int x0 = std::max(x, tx * 64), x1 = std::min(x + width, tx * 64 + 64);
            const int y0 = std::max(y, ty * 64), y1 = std::min(y + height, ty * 64 + 64);
            for (int py = y0; py < y1; ++py) {
                const int iy = image_y + (py - y);
                for (int px = x0; px < x1; ++px) {
                    const int ix = image_x + (px - x);
                    // An image without an alpha channel is taken as fully opaque.
                    const unsigned char a = has_alpha ? *image.alpha_at(ix, iy) : 255;
                    image_to_pixel(access.pixel(px - tx * 64, py - ty * 64), image.pixel(ix, iy), a);
                }
            }
        }
    }
}

void copy_tiles_to_cximage(cx_image& image, int image_x, int image_y, int width, int height, const Tiles* grid,
                           int x, int y)
{
    // The image must have an alpha channel, because alpha is written along with the colour.
    if (!grid || !image.has_alpha())
        return;
    // The roles are swapped against the other copy: here the image is the destination and the grid
    // the source.
    if (!clip_transfer(image_x, image_y, width, height, x, y, image.width, image.height, grid->across() * 64,
                       grid->down() * 64))
        return;
    for (int ty = y / 64; ty <= (y + height - 1) / 64; ++ty) {
        for (int tx = x / 64; tx <= (x + width - 1) / 64; ++tx) {
            const Tile* tile = grid->get_tile(tx, ty);
            c_tile_reader reader(tile);
            const int x0 = std::max(x, tx * 64), x1 = std::min(x + width, tx * 64 + 64);
            const int y0 = std::max(y, ty * 64), y1 = std::min(y + height, ty * 64 + 64);
            for (int py = y0; py < y1; ++py) {
                const int iy = image_y + (py - y);
                for (int px = x0; px < x1; ++px) {
                    const int ix = image_x + (px - x);
                    unsigned char* bgr = image.pixel(ix, iy);
                    unsigned char* a = image.alpha_at(ix, iy);
                    if (reader.pixels) {
                        pixel_to_image(bgr, a, reader.pixel(px - tx * 64, py - ty * 64));
                    } else {
                        // A tile without pixels is written out as transparent black rather than
                        // skipped, so nothing that was in the image before shows through.
                        bgr[0] = bgr[1] = bgr[2] = 0;
                        *a = 0;
                    }
                }
            }
        }
    }
}

Pic* load_image_as_pic(const std::string& path)
{
    if (!file_exists(path))
        return nullptr;
    cx_image image;
    image.load(path);
    // A file the kit cannot decode is refused like a missing one, not opened as 0 x 0.
    if (image.width <= 0 || image.height <= 0)
        return nullptr;
    // Held by an owner until the end, so that a failure while filling the layer frees the picture;
    // the caller owns what is returned.
    std::unique_ptr<Pic> picture(new Pic(get_tile_mgr(), image.width, image.height));
    Layer* layer = picture->layers->insert_new_layer(0);
    layer->name = "layer1";
    copy_cximage_to_tiles(get_tile_mgr(), layer->image->raster, 0, 0, image.width, image.height, image, 0, 0);
    picture->invalidate_layer(layer);
    picture->set_current_layer(layer);
    return picture.release();
}

bool save_pic_as_image(const std::string& path, Pic* picture, int quality)
{
    if (!picture)
        return false;
    std::unique_ptr<cx_image> image(composite_image(picture));
    return image && image->save(path, quality);
}

bool save_picture_image(const std::string& path, CPicture* picture, int quality)
{
    return save_pic_as_image(path, dynamic_cast<Pic*>(picture), quality);
}

bool save_scaled_picture(const std::string& path, CPicture* picture, int width, int height, int quality)
{
    Pic* pic = dynamic_cast<Pic*>(picture);
    if (!pic || width <= 0 || height <= 0)
        return false;
    std::unique_ptr<cx_image> image(composite_image(pic));
    if (!image)
        return false;
    cx_image scaled;
    if (!image->resample(width, height, scaled))
        return false;
    return scaled.save(path, quality);
}

bool save_picture_sized(const std::string& path, CPicture* picture, int width, int height, int quality)
{
    // A request for the picture's own size skips the resampling. A null picture falls through to
    // the scaled save, whose cast yields null and which returns false.
    if (picture && width == picture->width && height == picture->height)
        return save_picture_image(path, picture, quality);
    return save_scaled_picture(path, picture, width, height, quality);
}

bool save_preview_image_q(const std::string& path, CPicture* picture, int max_side, int quality)
{
    if (!picture)
        return false;
    const int larger = std::max(picture->width, picture->height);
    // Pictures are only ever reduced: one whose larger side already fits is saved at its own size.
    if (max_side < larger) {
        const double factor = static_cast<double>(max_side) / larger;
        // Both sides use the same factor and are cut to whole pixels: 1000 x 333 with max_side 250
        // has factor 0.25 and becomes 250 x 83.
        return save_picture_sized(path, picture, static_cast<int>(picture->width * factor),
                                  static_cast<int>(picture->height * factor), quality);
    }
    return save_picture_image(path, picture, quality);
}

bool save_preview_image(const std::string& path, CPicture* picture, int max_side)
{
    return save_preview_image_q(path, picture, max_side, 90);
}

bool save_preview_image2(const std::string& path, CPicture* picture, int max_side)
{
    return save_preview_image_q(path, picture, max_side, 90);
}

bool save_layer_image(const std::string& path, Pic* picture, Layer* layer)
{
    if (!picture || !layer)
        return false;
    // The image has the size of the picture, so the layer keeps its position and its empty areas
    // come out transparent.
    cx_image image(picture->width, picture->height, 32);
    if (!image.has_alpha())
        return false;
    copy_tiles_to_cximage(image, 0, 0, picture->width, picture->height, layer->image->raster, 0, 0);
    return image.save(path, 90);
}

bool export_layer_image(const std::string& path, CPicture* picture, CLayer* layer)
{
    return save_layer_image(path, dynamic_cast<Pic*>(picture), dynamic_cast<Layer*>(layer));
}

// Stretches the source layer over the whole destination picture, each direction on its own, so the
// proportions change when the two pictures differ in shape. The pixels go through two flat images,
// since resampling works on images and not on tiles.
void copy_layer_resampled(Pic* destination, Layer* destination_layer, Pic* source, Layer* source_layer)
{
    if (!destination || !source || !destination_layer || !source_layer)
        return;
    cx_image from(source->width, source->height, 32);
    if (!from.has_alpha())
        return;
    copy_tiles_to_cximage(from, 0, 0, source->width, source->height, source_layer->image->raster, 0, 0);
    cx_image to(destination->width, destination->height, 32);
    if (!from.resample2(destination->width, destination->height, to))
        return;
    // Tiles missing in the destination layer are allocated from the destination picture's own
    // pool.
    copy_cximage_to_tiles(destination->tile_mgr, destination_layer->image->raster, 0, 0, destination->width,
                          destination->height, to, 0, 0);
    // Comes after the pixels are in place, so that a redraw shows the new contents.
    destination->invalidate_layer(destination_layer);
}

void copy_layer_between_pictures(CPicture* destination, Layer* destination_layer, CPicture* source,
                                 Layer* source_layer)
{
    copy_layer_resampled(dynamic_cast<Pic*>(destination), destination_layer, dynamic_cast<Pic*>(source),
                         source_layer);
}

} // namespace paint
