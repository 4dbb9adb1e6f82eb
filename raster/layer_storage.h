// What a layer keeps besides its properties: its pixel store (the painted raster tiles, the
// composed tiles that add the layer's vector objects, and those objects), its 8-bit mask and
// its per-tile bookkeeping, through which changes travel up the compositing tree and on to
// the thumbnails.
//
// Every grid has the picture's size in tiles; (tx, ty) address tiles, (x, y) picture pixels.
#pragma once

#include "foundation/ptrvector.h"
#include "raster/tiles.h"

#include <cstdint>
#include <new>

namespace paint {

class Layer;
class ImageObject;

// --- Per-tile records ----------------------------------------------------------------------------

// A grid of fixed records, one a tile, row by row: the record of (tx, ty) is entry
// tx + ty * across.  Lookups do not check their coordinates; `contains` does.
//
// A lazy grid makes its records on the first `at` that may write to one (safely when several
// threads do so at once); until then `records` is null, `find` gives null and the reading
// `at` gives a record in its initial state.
template <class R>
class t_tile_info {
public:
    // Throws qv_bad_alloc when the records cannot be had.
    t_tile_info(int across_, int down_, bool lazy = false)
        : across(across_ > 0 ? across_ : 0), down(down_ > 0 ? down_ : 0)
    {
        count = across * down;
        if (!lazy)
            records = make();
    }
    virtual ~t_tile_info() { delete[] records; }
    t_tile_info(const t_tile_info&) = delete;
    t_tile_info& operator=(const t_tile_info&) = delete;

    R& at(int tx, int ty)
    {
        R* all = __atomic_load_n(&records, __ATOMIC_ACQUIRE);
        if (!all) {
            R* fresh = make();
            if (__atomic_compare_exchange_n(&records, &all, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
                all = fresh;
            else
                delete[] fresh;  // another thread's records won
        }
        return all[tx + ty * across];
    }
    const R& at(int tx, int ty) const
    {
        static const R initial{};
        const R* r = find(tx, ty);
        return r ? *r : initial;
    }
    // The record when the grid has made its records, else null; never allocates.
    const R* find(int tx, int ty) const
    {
        const R* all = __atomic_load_n(&records, __ATOMIC_ACQUIRE);
        return all ? all + tx + ty * across : nullptr;
    }
    bool contains(int tx, int ty) const { return tx >= 0 && ty >= 0 && tx < across && ty < down; }
    // The grid keeps its size: a canvas-size change installs a new grid instead.
    void resize(int, int) {}

    R* records = nullptr;
    int count;
    int across;
    int down;

private:
    R* make() const
    {
        R* fresh = new (std::nothrow) R[count > 0 ? count : 1];
        if (!fresh)
            throw qv_bad_alloc();
        return fresh;
    }
};

// What a layer knows about one of its tiles.
struct LayerTileInfo {
    // Raised by every change of this tile in the layer or in a layer below it in the
    // compositing tree (folder members, clipped layers), and by the picture's invalidation.
    std::int32_t revision = 1;
    // The revision the layer's folder or clipping composite of this tile last used.
    std::int32_t seen_revision = 0;
    // The tile was changed since the grid was made; never cleared.
    std::uint8_t changed = 0;
    // The thumbnail level at which the tile was last drawn into the thumbnail; 0 after a change.
    std::int32_t thumbnail_stamp = 0;
};

// A layer's records are lazy: an empty layer that no change has reached keeps none.
class LayerTilesInfo : public t_tile_info<LayerTileInfo> {
public:
    LayerTilesInfo(int across, int down);
    ~LayerTilesInfo() override;
};

// --- Pixel store ---------------------------------------------------------------------------------

class LayerImage {
public:
    // Both grids empty, with buffers from the application's colour pool; no objects.
    LayerImage(Layer* layer, int across, int down);
    // Deletes both grids and every object.
    virtual ~LayerImage();
    LayerImage(const LayerImage&) = delete;
    LayerImage& operator=(const LayerImage&) = delete;

    // Brings the composed grid to the size of a canvas of width x height pixels (a new empty
    // grid when the size differs).  The raster grid must already have that size: the
    // canvas-size operation resizes it first.  Throws "error", changing nothing, when it has not.
    void resize(int width, int height);

    // The raster tile has pixels, or a vector object touches the tile.
    bool tile_has_content(int tx, int ty) const;
    // A vector object touches the tile (raster pixels are not asked).
    bool objects_touch_tile(int tx, int ty) const;

    // Bounds of the layer's content in tiles, the composed tiles brought up to date first: the
    // first used row (column) and one past the last; -1 on every side for a layer without
    // content.
    int content_top();
    int content_left();
    int content_bottom();
    int content_right();

    void set_current_object(ImageObject* object) { current_object = object; }
    // From the top object down, the first whose pixel at (x, y) has alpha becomes the current
    // object; when none has, the current object stays.
    void pick_vec_object(int x, int y);

    // Per tile: the vector objects and the raster pixels merged; a tile without data means
    // the raster tile stands for it.
    Tiles* composed;
    // The layer's painted pixels.
    Tiles* raster;
    Layer* layer;
    // The layer's vector objects, bottom first; owned.
    ptrvector<ImageObject> objects;
    // The object being edited; not owned.
    ImageObject* current_object = nullptr;

private:
    int combine_low(int a, int b) const;
    int combine_high(int a, int b) const;
};

// --- Mask ----------------------------------------------------------------------------------------

class LayerMask {
public:
    // An empty mask of the layer's grid size on the picture's one-channel pool; every pixel
    // reads as the default, 255.
    explicit LayerMask(Layer* layer);
    virtual ~LayerMask();
    LayerMask(const LayerMask&) = delete;
    LayerMask& operator=(const LayerMask&) = delete;

    // Null outside the grid.
    ScTile* get_tile(int tx, int ty) const { return tiles->get_tile(tx, ty); }

    // The value of every pixel of a mask tile without data.
    std::uint8_t default_value = 255;
    ScTiles* tiles;
    Layer* layer;
    // Kept for the file formats; compositing reads neither.
    std::uint8_t disabled = 0;
    std::uint8_t inverted = 0;
};

// --- Opacity and mask weights -----------------------------------------------------------------

// out[i] = table[src[i * step]] for i = 0 .. n - 1, out packed.
void map_bytes(const std::uint8_t* table, std::uint8_t* out, const std::uint8_t* src, int step, int n);
// The same, writing out[i * step].
void map_bytes_strided(const std::uint8_t* table, std::uint8_t* out, const std::uint8_t* src, int step,
                       int n);
// out[i] = src[i * step] * scale / 255 truncated for i = 0 .. n - 1, out packed: what a table
// made by that formula maps to, worked out rather than looked up (sixteen bytes a step at the
// strides of one and two bytes and of a pixel).
void scale_bytes(int scale, std::uint8_t* out, const std::uint8_t* src, int step, int n);
// n pixels of src with their alphas scaled by the mask bytes into dst: the colour as it is,
// the alpha div255(a m) (sixteen pixels a step).
void mask_alphas(unsigned char* dst, const unsigned char* src, const unsigned char* mask, int n);

// --- Image objects over layers ------------------------------------------------------------------

// The object tile under picture pixel (x, y) exists and holds pixels.
bool image_object_has_pixel_tile(const ImageObject* object, int x, int y);
// One of the four corner pixels of picture tile (tx, ty) lies on an object tile with pixels.
// An object that covers only the middle of a tile, away from its corners, does not count.
bool image_object_touches_tile(const ImageObject* object, int tx, int ty);
// Red, green, blue, alpha (grey, grey, grey, alpha) of the object at picture pixel (x, y);
// 0, 0, 0, 0 where the object has no pixels.
void image_object_pixel(const ImageObject* object, unsigned char* out, int x, int y);

} // namespace paint
