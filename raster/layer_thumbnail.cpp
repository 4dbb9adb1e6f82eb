/*
 * Keeps a layer's reduced bitmap in step with the picture's tile grid and fills it one tile at a
 * time. check_thumbnail tests whether the bitmap still fits the grid and, if not, calls
 * ensure_thumbnail, which replaces it and clears the stamps. update_thumbnail_tile then composes a
 * tile and averages it into its block through thumbnail_sample. The steps share the bitmap, its
 * scale and the tile stamps, so the check has to come before the drawing.
 */
#include "raster/layer_thumbnail.h"

#include "foundation/dib.h"
#include "raster/layer.h"
#include "raster/pic_base.h"
#include "raster/layer_storage.h"

#include <algorithm>

namespace paint {

int thumbnail_scale_for(int across, int down)
{
    const int shorter = std::min(across, down);
    // For 10 x 20 tiles the shorter side is 10: 8 * 10 = 80 is not above 80, so s is 9 and the
    // bitmap is 90 x 180.
    for (int s = 1; s <= 32; ++s)
        if (s * shorter > 80)
            return s;
    return 32;
}

void Layer::ensure_thumbnail()
{
    const int across = pic->tiles_across;
    const int down = pic->tiles_down;
    const int s = thumbnail_scale_for(across, down);
    thumbnail_scale = s;
    if (thumbnail && thumbnail->width == across * s && thumbnail->height == down * s)
        return;
    // The old bitmap goes first, so a failed create leaves the pointer null, which
    // update_thumbnail_tile takes as nothing to draw.
    delete thumbnail;
    thumbnail = nullptr;
    thumbnail_level = 0;
    c_dib24* fresh = new c_dib24;
    if (!fresh->create(across * s, down * s)) {
        delete fresh;
        return;
    }
    thumbnail = fresh;
    // Nothing of the layer is drawn into the new bitmap yet.
    if (tiles_info->records)
        for (int i = 0; i < tiles_info->count; ++i)
            tiles_info->records[i].thumbnail_stamp = 0;
}

void Layer::check_thumbnail()
{
    if (thumbnail && thumbnail_scale > 0 && thumbnail->width / thumbnail_scale == pic->tiles_across
        && thumbnail->height / thumbnail_scale == pic->tiles_down)
        return;
    ensure_thumbnail();
}

void thumbnail_sample(unsigned char* out, const c_tile_reader& reader, int j, int i, int step, int)
{
    // A step of 20 gives g = 4, so 5 x 5 = 25 pixels are read instead of 400.
    const int g = step > 16 ? 4 : step > 8 ? 2 : 1;
    int sum[3] = {0, 0, 0};
    int count = 0;
    for (int dy = 0; dy < step; dy += g)
        for (int dx = 0; dx < step; dx += g) {
            const unsigned char* p = reader.pixel(j * step + dx, i * step + dy);
            const int a = p[PIXEL_BYTES - 1];
            // Colour is weighted by alpha here, and the rest is white: value 100 at alpha 128 adds
            // 127 + 50 = 177.
            for (int c = 0; c < (PIXEL_BYTES == 4 ? 3 : 1); ++c)
                sum[c] += (255 - a) + ((p[c] * a) >> 8);
            ++count;
        }
    if (PIXEL_BYTES == 4) {
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<unsigned char>(sum[c] / count);
    } else {
        out[0] = out[1] = out[2] = static_cast<unsigned char>(sum[0] / count);
    }
}

void update_thumbnail_tile(Layer* layer, int tx, int ty, int level)
{
    if (!layer->thumbnail || !layer->has_tile(tx, ty))
        return;
    LayerTileInfo& info = layer->tile_info(tx, ty);
    if (info.thumbnail_stamp >= level)
        return;
    const int s = layer->thumbnail_scale;
    // Rounding down keeps s * step within the tile, so sampling cannot read past its edge.
    const int step = TILE_SIZE / s;
    c_tile_reader reader(layer->compose_tile(tx, ty));
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) {
            unsigned char* px = layer->thumbnail->pixel(tx * s + j, ty * s + i);
            if (reader.pixels)
                thumbnail_sample(px, reader, j, i, step, level);
            else
                px[0] = px[1] = px[2] = 255;
        }
    info.thumbnail_stamp = level;
}

} // namespace paint
