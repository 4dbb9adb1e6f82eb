// A layer's pixels into an effect's work surface and back, tile by tile over the tile grid of
// the layer's picture: tile (tx, ty) row r meets surface pixel (64 tx, 64 ty + r).  The
// surface is addressed through its origin only, so its two-pixel margin is never touched; a
// surface smaller than the grid takes only the part of the grid it covers.
//
// Grayscale edition: a tile pixel (grey, alpha) is the surface pixel (grey, alpha, 0, 0), as
// the surface's accessors read it; only the 128 bytes of each tile row are read or written.
#pragma once

#include "raster/tiles.h"

namespace paint {
class Layer;
}

namespace pdn {
class WorkSurface;
}

// Every tile of the layer into the surface; a tile without pixels gives zeros.
void copy_layer_to_surface(const paint::Layer* layer, pdn::WorkSurface* surface);
// Every tile of the layer from the surface; a tile without a buffer gets one first.  The
// tiles are overwritten as they are: no undo record, no notification.  Throws
// paint::qv_bad_alloc when a buffer cannot be had.
void copy_surface_to_layer(const pdn::WorkSurface* surface, paint::Layer* layer);

// One tile of each.
void copy_tile_to_surface(const paint::Layer* layer, pdn::WorkSurface* surface, int tx, int ty);
void copy_surface_to_tile(const pdn::WorkSurface* surface, paint::Layer* layer, int tx, int ty);
// The surface's pixels of grid tile (tx, ty) into a tile that has a buffer (nothing without
// one): for a tile that is not yet the layer's.
void copy_surface_into_tile(const pdn::WorkSurface* surface, paint::Tile* tile, int tx, int ty);
