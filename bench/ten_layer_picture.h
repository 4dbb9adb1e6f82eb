// Ten full layers of patterned pixels (the bottom one opaque, the others more opaque the
// higher they lie), the top one current, composited once: the picture the view and stroke
// benchmarks draw and paint on.
#pragma once

#include "document/picture.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"

inline void fill_ten_layers(paint::Pic* pic)
{
    using namespace paint;
    for (int i = 0; i < 10; ++i) {
        Layer* layer = pic->layers->insert_new_layer(i);
        for (int ty = 0; ty < pic->tiles_down; ++ty)
            for (int tx = 0; tx < pic->tiles_across; ++tx) {
                layer->image->raster->ensure_tile(tx, ty);
                c_tile_access a(layer->raster_tile(tx, ty));
                for (int y = 0; y < TILE_SIZE; ++y)
                    for (int x = 0; x < TILE_SIZE; ++x) {
                        unsigned char* p = a.pixel(x, y);
                        const int gx = tx * TILE_SIZE + x, gy = ty * TILE_SIZE + y;
                        p[0] = static_cast<unsigned char>(gx * (i + 1) + gy);
                        if (PIXEL_BYTES == 4) {
                            p[1] = static_cast<unsigned char>(gy * 3 - gx + 40 * i);
                            p[2] = static_cast<unsigned char>((gx ^ gy) + 17 * i);
                        }
                        p[PIXEL_BYTES - 1] = static_cast<unsigned char>(i == 0 ? 255 : 40 + 20 * i);
                    }
                layer->set_tile_dirty(tx, ty, true);
            }
    }
    pic->set_current_layer(pic->layer_at(9));
    pic->rebuild_layer_tree();
    for (int i = 0; i < pic->layer_count(); ++i)
        pic->invalidate_layer(pic->layer_at(i));
    pic->update_tiles(3);
}
