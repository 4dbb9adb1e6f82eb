// Per-tile filters: a layer recoloured through lookup tables while a modal dialog is open.
//
// The filter keeps a copy of the layer's tiles (the backup) and writes filtered tiles straight
// into the layer, tile row by tile row in idle time (update_preview), so the views show the
// result as it comes.  A table change sends every tile back to pending (invalidate); commit
// finishes the pending tiles and pushes one pixel record holding the former content of every
// tile that had pixels; cancel gives the layer its backup back.  Tiles without pixels are never
// filtered, and only the dialog writes the tables.
//
// Filter maps every colour channel through its own table and then through `master`, alpha
// through `alpha` (grayscale edition: grey through `master`).  c_filter_hsv maps hue,
// saturation and value instead and never writes alpha.  Both honour the picture's selection:
// a pixel whose selection byte is d takes m + (((s - m) * 257 * (255 - d) + 256) >> 16) of its
// source value s and mapped value m.
#pragma once

#include "raster/layer_storage.h"
#include "raster/tiles.h"

#include <cstdint>

namespace paint {

class Layer;
class Pic;

// What the filter knows of one tile.
struct c_filter_tile_info {
    // The layer tile holds the result of the current tables.
    std::uint8_t done = 0;
    // The layer tile was written since the backup was taken.
    std::uint8_t changed = 0;
};

class c_filter_tiles_info : public t_tile_info<c_filter_tile_info> {
public:
    c_filter_tiles_info(int across, int down) : t_tile_info(across, down) {}
};

class Filter {
public:
    // Filters the layer (which must belong to a picture and outlive the filter): backs up every
    // tile with pixels; identity tables.  Throws qv_bad_alloc when memory runs out.
    explicit Filter(Layer* layer);
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // The source tile through the tables into the destination, tile (tx, ty) of the picture.
    // Nothing unless both tiles have pixels.
    virtual void apply_tile(Tile* dst, const Tile* src, int tx, int ty);

    // Filters pending tiles into the layer, whole tile rows from the top, and stops after the
    // row during which the time spent (multimedia clock) passed budget - 10 ms: then `done`
    // becomes false and `budget` 0.  Both are left alone when every row was processed.
    void update_preview(int& budget, bool& done);
    // Every tile pending again; the layer keeps its last preview.
    void invalidate();
    // Finishes the pending tiles and pushes the former pixels as one undo step.  Afterwards the
    // backup is empty: cancel has nothing left to restore.
    void commit();
    // Every written tile gets its backup pixels back.
    void cancel();

    c_filter_tiles_info* progress = nullptr;
    Tiles* backup = nullptr;
    Pic* picture;
    Layer* layer;
    unsigned char master[256];
    unsigned char red[256];
    unsigned char green[256];
    unsigned char blue[256];
    unsigned char alpha[256];
    unsigned char saturation[256];
    unsigned char value[256];
    std::int32_t hue[360];

protected:
    // Selection byte for each pixel of row `row` of tile (tx, ty), or null when the picture has
    // no selection.  `skip` is set when the picture has a selection that misses the tile.
    const unsigned char* selection_row(int tx, int ty, int row, bool& skip) const;

private:
    // Filters a pending tile into the layer and marks it done and changed.
    void filter_tile(int tx, int ty);
};

// The hue, saturation and value filter.
class c_filter_hsv : public Filter {
public:
    explicit c_filter_hsv(Layer* layer) : Filter(layer) {}
    void apply_tile(Tile* dst, const Tile* src, int tx, int ty) override;
};

// Mixes the source value back in where the selection byte is below 255.
inline int mix_selected(int source, int mapped, int selected)
{
    const int w = 257 * (255 - selected);
    return mapped + (((source - mapped) * w + 256) >> 16);
}

// The idle pass's budget for the filter preview, in milliseconds.
constexpr int FILTER_PREVIEW_BUDGET_MS = 40;
// One idle step of the registered filter preview (seams/app/filter_preview.h) with the
// budget above; true when nothing is registered or every tile is previewed.
bool idle_filter_preview();

} // namespace paint
