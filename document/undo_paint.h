// The pixel record: the earlier content of the tiles of one layer (and of its mask) that an
// edit changed, and the tile exchange that saving and restoring such tiles is built on.
#pragma once

#include "document/undo.h"
#include "foundation/geometry.h"
#include "raster/tiles.h"

#include <cstdint>

namespace paint {

class Layer;
class c_pen_points;

// The grids span the whole picture, but only saved tiles hold buffers; a cell whose flag is 0
// is ignored whatever its tile holds.  A saved tile keeps the layer tile's whole state, the
// empty state of a tile without buffer included.
class UndoPaintData : public UndoData {
public:
    // Grids of across x down tiles; colour buffers come from the pool. Throws qv_bad_alloc.
    UndoPaintData(TileMgr* pool, int across, int down);
    ~UndoPaintData() override;

    // Compresses saved tiles row by row until the deadline passes (setting "圧縮 Undo").
    void idle(std::uint32_t deadline) override;
    // Writes pending canvas tiles back into the layer, then gives the layer (and its mask) the
    // saved tiles; the inverse holds what they replaced.  All or nothing.
    UndoData* apply(Pic& pic) override;

    int across() const { return across_; }
    int down() const { return down_; }
    // The saved tile at (x, y); null outside the grid.
    Tile* tile_at(int x, int y) const;
    bool is_saved(int x, int y) const;
    void set_saved(int x, int y);
    // Saved mask tile at (x, y). Throws "error" when no mask tile was saved yet.
    ScTile* mask_tile_at(int x, int y) const;
    bool has_mask_grids() const { return mask_tiles != nullptr; }
    bool is_mask_saved(int x, int y) const;
    void set_mask_saved(int x, int y);
    // Makes the saved-mask grids (buffers from the one-channel pool) unless they exist.
    void ensure_mask_grids(ScTileMgr* sc_pool);
    // Number of flagged tiles (colour and mask).
    int saved_count() const;
    int saved_mask_count() const;
    // Whether the edit left the layer as the record keeps it: no stroke was added, and every
    // saved tile shows what the layer's tile there shows now (the same alpha, the same colour
    // where the alpha is not 0; the mask's tiles byte for byte).
    bool changes_nothing() const;

    // The inverse takes the layer's tile (x, y) and the layer takes the saved one, for the
    // mask tile and the colour tile where each is flagged; the picture reloads, recomposites
    // and marks the tile.  Both records have their mask grids when either has (the caller
    // makes them before the first exchange, so that this step cannot fail).
    void exchange_undo_tile(Pic& pic, int x, int y, UndoPaintData* inverse);

    Tiles* tiles = nullptr;
    c_int_grid* flags = nullptr;
    ScTiles* mask_tiles = nullptr;
    c_int_grid* mask_flags = nullptr;
    // The vector stroke this record added to a vector layer; not owned.
    c_pen_points* stroke = nullptr;
    // The layer whose tiles were saved; not owned.
    Layer* layer = nullptr;

protected:
    int across_;
    int down_;
};

// Exchanges the whole state of two tile records: buffer, data size, encoding, kind and colour.
template <int S, int N>
void exchange_tile_contents(t_tile<S, N>* a, t_tile<S, N>* b)
{
    std::int32_t size = a->size;
    unsigned char* data = a->data;
    std::uint8_t encoding = a->encoding;
    std::uint8_t kind = a->kind;
    std::uint8_t color[3] = {a->color[0], a->color[1], a->color[2]};
    a->size = b->size;
    a->data = b->data;
    a->encoding = b->encoding;
    a->kind = b->kind;
    for (int i = 0; i < 3; ++i)
        a->color[i] = b->color[i];
    b->size = size;
    b->data = data;
    b->encoding = encoding;
    b->kind = kind;
    for (int i = 0; i < 3; ++i)
        b->color[i] = color[i];
}

} // namespace paint
