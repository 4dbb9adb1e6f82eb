// Layer thumbnails: a small 24-bit picture of each layer for the layer panel, one block of
// s x s thumbnail pixels for every tile, each pixel the mean of a grid of tile pixels laid
// over white.  A tile is drawn again only after it changed (its thumbnail_stamp falls to 0);
// the picture's idle pass drives the refresh (document/layer_thumbnails.h).
#pragma once

#include "raster/tiles.h"

namespace paint {

class Layer;

// The level the idle pass asks for.
constexpr int THUMBNAIL_LEVEL = 2;

// Thumbnail pixels a tile side for a picture of across x down tiles: the smallest s from 1
// to 32 with s * min(across, down) > 80, else 32.
int thumbnail_scale_for(int across, int down);

// One thumbnail pixel (blue, green, red into out[0..2]) of the block of step x step tile
// pixels whose corner is (j * step, i * step): every g-th pixel of every g-th row (g 4 when
// step > 16, 2 when step > 8, else 1) composited over white, then averaged.
void thumbnail_sample(unsigned char* out, const c_tile_reader& reader, int j, int i, int step, int level);

// Draws tile (tx, ty) of the layer into its thumbnail unless the tile's stamp already reaches
// the level; a tile without pixels is white.  The thumbnail must exist (check_thumbnail).
void update_thumbnail_tile(Layer* layer, int tx, int ty, int level);

} // namespace paint
