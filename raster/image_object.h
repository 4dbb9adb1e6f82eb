// Image objects: a picture-sized tile grid floating over a layer at a whole-pixel offset
// without being part of it (a floating selection or paste being moved, the clip of a cut, the
// rendered strokes of a vector layer, the result of a free transform).
//
// Compositing lays the object over the layer tile by tile: for a picture tile, the up to four
// object tiles that the shifted object places over it are composited onto a copy of the
// layer's tile (compose_tile). Picture tiles the object does not reach cost four grid lookups
// and are handed back untouched.
#pragma once

#include "foundation/edition.h"
#include "raster/tiles.h"

#include <cstdint>

namespace paint {

// The picture (through what the raster core reads of it) and the layer, known here by name.
class PicBase;
class Layer;

class ImageObject {
public:
    using pool_type = t_tile_mgr<64, PIXEL_BYTES>;

    // An empty object at (0, 0) over the picture, its grid across x down tiles of the pool.
    // Throws qv_bad_alloc when the grid cannot be made.
    ImageObject(PicBase* picture, pool_type* pool, int across, int down);
    // The same over the picture's own colour pool and tile grid.
    explicit ImageObject(PicBase* pic);
    // Deletes the grid: every tile goes back to the pool.
    virtual ~ImageObject();
    ImageObject(const ImageObject&) = delete;
    ImageObject& operator=(const ImageObject&) = delete;

    // Replaces the grid by a new empty one of the same pool and size.
    void clear();

    // The object's tile (tx, ty), or null outside its grid.
    Tile* tile_at(int tx, int ty) const { return tiles ? tiles->get_tile(tx, ty) : nullptr; }
    // The object tile holding picture pixel (px, py), with or without buffer; null left of or
    // above the object and past its grid.
    Tile* tile_at_pixel(int px, int py) const;

    // Picture tile (tx, ty) with the object composited over `source`, the layer's tile there.
    // Returns `source` itself, allocating nothing, when no object tile with pixels reaches the
    // tile (or there is no object). Otherwise the composite is built in `scratch`, which gets a
    // buffer from the pool when it has none, and `scratch` is returned; `source` is written
    // only when the caller passes it as the scratch. Throws qv_bad_alloc.
    static Tile* compose_tile(pool_type* pool, Tile* scratch, Tile* source, int tx, int ty,
                              const ImageObject* object);

    // The object's pixels, as large as the picture's grid (owned).
    Tiles* tiles = nullptr;
    // The picture the object lies over (not owned).
    PicBase* picture;
    // Picture column and row of the object's pixel (0, 0); either may be negative.
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// An image object lifted from a layer or destined for one: floating selections and pastes.
class FloatObject : public ImageObject {
public:
    FloatObject(PicBase* picture, pool_type* pool, int across, int down)
        : ImageObject(picture, pool, across, down)
    {
    }
    explicit FloatObject(PicBase* pic) : ImageObject(pic) {}
    ~FloatObject() override;

    // The layer the pixels came from or go to (not owned); null until the picture sets it.
    Layer* layer = nullptr;
};

// Composites a 2 x 2 block of tiles, shifted, over the destination: destination pixel (X, Y)
// receives the pixel (X + 64 - dx, Y + 64 - dy) of the 128 x 128 mosaic of top-left,
// top-right, bottom-left and bottom-right, with dx and dy taken modulo 64 (negative values
// count from the right or bottom). Any source may be null or empty and then adds nothing;
// nothing at all happens when the destination has no pixels.
void compose_shifted_tile(Tile* dst, const Tile* top_left, const Tile* top_right,
                          const Tile* bottom_left, const Tile* bottom_right, int dx, int dy);

// Composites n source pixels over the destination pixels, in place.
void over_row_in_place(std::uint8_t* dst, const std::uint8_t* src, int n);

} // namespace paint
