#include "scripting/image_to_layer.h"

#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

namespace paint {

namespace {

// One row of n image pixels (B, G, R, A) into tile pixels of this edition.
inline void copy_row(unsigned char* dst, const unsigned char* src, int n, bool keep_alpha)
{
    if constexpr (PIXEL_BYTES == 4) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
        if (!keep_alpha)
            for (int i = 0; i < n; ++i)
                dst[i * 4 + 3] = 255;
    } else {
        for (int i = 0; i < n; ++i) {
            dst[i * 2] = src[i * 4];
            dst[i * 2 + 1] = keep_alpha ? src[i * 4 + 3] : 255;
        }
    }
}

} // namespace

void copy_image_to_tiles(t_tile_mgr<64, PIXEL_BYTES>* pool, t_tiles<64, PIXEL_BYTES>* grid, int x, int y, int w,
                         int h, const QImage& picture, int sx, int sy, bool keep_alpha)
{
    if (!grid || picture.isNull())
        return;
    // Anything but 32-bit pixels would be read past its rows.
    const bool direct = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32 ||
                        picture.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage converted = direct ? QImage() : picture.convertToFormat(QImage::Format_ARGB32);
    const QImage& image = direct ? picture : converted;
    if (image.isNull())
        return;

    const int grid_w = grid->across() * 64, grid_h = grid->down() * 64;
    w = std::min({w, grid_w - x, image.width() - sx});
    h = std::min({h, grid_h - y, image.height() - sy});
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    if (sx < 0) {
        x -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        h += sy;
        sy = 0;
    }
    if (w <= 0 || h <= 0)
        return;

    const int right = x + w, bottom = y + h;
    const int c_first = x / 64, c_last = (right - 1) / 64;
    // Colour tiles are written in place: their rows are filled band by band, each image row
    // read once from left to right.
    std::vector<unsigned char*> in_place(static_cast<std::size_t>(c_last - c_first + 1));
    for (int r = y / 64; r <= (bottom - 1) / 64; ++r) {
        const int y0 = std::max(y, r * 64), y1 = std::min(bottom, r * 64 + 64);
        for (int c = c_first; c <= c_last; ++c) {
            unsigned char*& pixels = in_place[static_cast<std::size_t>(c - c_first)];
            pixels = nullptr;
            Tile* tile = grid->get_tile(c, r);
            if (!tile)
                continue;
            const int x0 = std::max(x, c * 64), x1 = std::min(right, c * 64 + 64);
            const bool fresh = !tile->data;
            if (fresh && pool)
                pool->alloc_tile(tile);
            t_tile_write<64, PIXEL_BYTES> access(tile);
            if (!access.pixels)
                continue;
            // A new buffer holds whatever its block held last: cleared unless every byte of it
            // is written now.
            const bool whole = x1 - x0 == 64 && y1 - y0 == 64 && tile->kind == TILE_KIND_COLOR;
            if (fresh && !whole)
                access.fill(0);
            if (access.pixels == tile->data) {
                // Decompressed for good by the access: the buffer stays the tile's own.
                pixels = tile->data;
                continue;
            }
            // A one-bit or eight-bit tile: copied through the access, which packs it back.
            for (int py = y0; py < y1; ++py)
                copy_row(access.pixel(x0 - c * 64, py - r * 64),
                         image.constScanLine(sy + py - y) + static_cast<std::size_t>(sx + x0 - x) * 4, x1 - x0,
                         keep_alpha);
        }
        for (int py = y0; py < y1; ++py) {
            const unsigned char* src_row = image.constScanLine(sy + py - y);
            for (int c = c_first; c <= c_last; ++c) {
                unsigned char* pixels = in_place[static_cast<std::size_t>(c - c_first)];
                if (!pixels)
                    continue;
                const int x0 = std::max(x, c * 64), x1 = std::min(right, c * 64 + 64);
                copy_row(pixels + (py - r * 64) * Tile::ROW + (x0 - c * 64) * PIXEL_BYTES,
                         src_row + static_cast<std::size_t>(sx + x0 - x) * 4, x1 - x0, keep_alpha);
            }
        }
    }
}

void copy_image_to_layer(t_tile_mgr<64, PIXEL_BYTES>* pool, CLayer* layer, int x, int y, int w, int h,
                         const QImage& image, int sx, int sy, bool keep_alpha)
{
    auto* raster = dynamic_cast<Layer*>(layer);
    if (!raster || !raster->image)
        return;
    copy_image_to_tiles(pool, raster->image->raster, x, y, w, h, image, sx, sy, keep_alpha);
}

} // namespace paint
