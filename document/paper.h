// The working canvas of a picture: the working bitmap into which the brush engine, the fills
// and the gradations paint, the selection mask, and per 64 x 64 tile a load state and a
// snapshot slot.
//
// The canvas is passive: the picture decides when tiles of the current layer (or of its mask)
// are loaded into the working bitmap, when they are marked changed and when they are written
// back.  Painting code reads and writes both bitmaps row by row through raw pointers; nothing
// here checks coordinates.
//
// Working pixel: six 16-bit values, of which
//   0 alpha, 1 blue, 2 green, 3 red (grayscale edition: 0 alpha, 1 grey), each an 8-bit level
//     shifted left by 8 (255 becomes 65280);
//   4 the two work bytes of the kernels that accumulate coverage during a stroke (low, high);
//   5 the reference byte (low byte): the reference layer's alpha at the pixel.
// Picture pixel (x, y) is working pixel (x, y); the bitmap covers whole tiles and has a
// one-pixel border on every side.
#pragma once

#include "document/bitmap_shift.h"
#include "raster/bitmap.h"
#include "raster/compositor.h"
#include "raster/layer_storage.h"
#include "raster/tiles.h"

#include <cstdint>
#include <vector>

namespace paint {

class CPicture;
class Layer;
class Pic;

// Load states of a canvas tile.
enum : int {
    PAPER_NOT_LOADED = 0, // the block does not hold the layer's content
    PAPER_CHANGED = 1,    // loaded and painted by the open edit; must be written back
    PAPER_LOADED = 2,     // loaded and written back (or loaded for reading)
};

// Indices of the values of a working pixel.
enum : int {
    PAPER_ALPHA = 0,
    PAPER_BLUE = 1, // grey in the grayscale edition
    PAPER_GREEN = 2,
    PAPER_RED = 3,
    PAPER_WORK = 4,
    PAPER_REFERENCE = 5,
};

class CPaper {
public:
    CPaper() = default;
    // Deletes the working bitmap and the selection window (with its bitmap).
    virtual ~CPaper();
    CPaper(const CPaper&) = delete;
    CPaper& operator=(const CPaper&) = delete;

    virtual CPicture* get_pic() = 0;
    // The address of tile (tx, ty)'s snapshot slot: null, or a malloc'ed block of 64 x 64
    // working pixels that the canvas frees.  Unchecked.
    virtual std::uint16_t** tile_snapshot(int tx, int ty) = 0;
    // True when any selection byte of the 64 x 64 block of tile (tx, ty) is non-zero.
    virtual bool tile_has_selection(int tx, int ty) = 0;
    // Every tile's load state becomes `state`.
    virtual void reset_tile_states(int state) = 0;

    // The selection: one coverage byte a pixel, 0 not selected, 255 fully selected; owned.
    c_bitmap_shift<unsigned char>* selection = nullptr;
    // The working bitmap; owned; null while the picture is not the active one.
    be_bitmap* bitmap = nullptr;
};

// Row-major order of tile positions: the order the write-back and the redraw visit tiles in.
inline bool row_major_before(const c_tile_pos& a, const c_tile_pos& b)
{
    return a.ty != b.ty ? a.ty < b.ty : a.tx < b.tx;
}

// What the canvas keeps of one tile.
struct c_paper_tile_info {
    int state = PAPER_NOT_LOADED;
    // The tile is in the canvas's list of changed tiles.
    bool listed = false;
    // Nothing was loaded into the block since the working bitmap was made: its value 5 (stroke
    // mark and reference byte) is not set yet.
    bool fresh = true;
};

class c_paper_tiles_info : public t_tile_info<c_paper_tile_info> {
public:
    c_paper_tiles_info(int across, int down) : t_tile_info(across, down) {}
};

class c_paper : public CPaper {
public:
    // The canvas of a width x height picture, working bitmap included unless `with_bitmap` is
    // false: every tile not loaded, no snapshots, nothing selected.  Throws qv_bad_alloc
    // (records, selection) or "error" (working bitmap) when memory runs out, releasing what it
    // had built.
    c_paper(Pic* picture, int width, int height, bool with_bitmap = true);
    ~c_paper() override;

    CPicture* get_pic() override;
    std::uint16_t** tile_snapshot(int tx, int ty) override;
    bool tile_has_selection(int tx, int ty) override;
    void reset_tile_states(int state) override;

    // Creates the working bitmap for a width x height picture, whole tiles, unless it exists;
    // a new bitmap holds nothing, so every tile becomes not loaded.
    void prepare_bitmap(int width, int height);
    // Deletes the working bitmap.
    void release_bitmap();

    // Tile pixels into the block whose top-left pixel is (x, y): alpha A << 8, and the colour
    // << 8 where A is not 0, 65535 (transparent white) where it is; the work bytes are
    // cleared.  A null tile or one without pixels loads alpha 0 and colour 65535.  The stroke
    // marks of a block stay from load to load; the first load into a new bitmap clears them
    // (as do the other two loads).
    void load_tile(const Tile* tile, int x, int y);
    // Rows first .. first + count - 1 of load_tile, for a tile loads_by_rows admits; the
    // block's stroke marks are cleared on its first load into a new bitmap whatever rows that
    // takes.
    void load_tile_rows(const Tile* tile, int x, int y, int first, int count);
    // A tile without pixels or with its pixels unpacked in its own buffer: its rows load
    // without the tile being decoded for each.
    static bool loads_by_rows(const Tile* tile);
    // A one-channel tile into the alpha of the block: value << 8, or default_value << 8
    // where the tile has no pixels.
    void load_mask_tile(const ScTile* tile, int x, int y, unsigned char default_value);
    // The tile's alpha into the reference bytes of the block; 0 for a tile without pixels.
    void load_reference(const Tile* tile, int x, int y);
    // The block into the tile's pixels (each value >> 8); the tile must have a buffer.
    void store_tile(Tile* tile, int x, int y);
    // Rows first .. first + count - 1 of store_tile, into the unpacked pixels of a tile
    // (rows of TILE_SIZE pixels): lets a painter store each row while it is in the caches.
    void store_rows(unsigned char* pixels, int x, int y, int first, int count) const;
    // The block's alpha into a one-channel tile that has a buffer.
    void store_mask_tile(ScTile* tile, int x, int y);
    // The block's colour into the tile where the saved tile's alpha is not 0; every alpha of
    // the tile becomes the saved tile's.  Nothing when either tile has no pixels.  `saved`
    // may be `tile` itself.
    void store_tile_keep_alpha(Tile* tile, int x, int y, const Tile* saved);
    // Clears alpha and colour of the left border pixel (-1, row) of `count` rows, or of the
    // top border pixel (column, -1) of `count` columns.
    void clear_left_border(int first_row, int count);
    void clear_top_border(int first_column, int count);
    // After tile (tx, ty) was loaded: clears the border pixels beside it when it lies in the
    // first column or row.
    void clear_borders_beside_tile(int tx, int ty)
    {
        if (tx == 0)
            clear_left_border(ty * TILE_SIZE, TILE_SIZE);
        if (ty == 0)
            clear_top_border(tx * TILE_SIZE, TILE_SIZE);
    }

    int tile_state(int tx, int ty) const { return tiles_info->at(tx, ty).state; }
    // The stroke mark of pixel (x, y) inside the bitmap: 0 in a block nothing was loaded into
    // since the bitmap was made.
    int stroke_mark(int x, int y) const
    {
        if (tiles_info->at(x / TILE_SIZE, y / TILE_SIZE).fresh)
            return 0;
        return bitmap->pixel(x, y)[PAPER_REFERENCE] & 0xFF;
    }
    // A tile entering PAPER_CHANGED joins the list of changed tiles (once).
    void set_tile_state(int tx, int ty, int state)
    {
        c_paper_tile_info& info = tiles_info->at(tx, ty);
        if (state == PAPER_CHANGED && !info.listed) {
            info.listed = true;
            changed.push_back(c_tile_pos{tx, ty});
        }
        info.state = state;
    }
    // Every tile that entered PAPER_CHANGED since the list was last cleared, each once, in
    // row-major order (some may have left the state since): the tiles a write-back visits.
    const std::vector<c_tile_pos>& changed_tiles();
    // Empties the list (after a write-back).
    void clear_changed_tiles();
    // Another layer became current: nothing is loaded any more (nothing for null).
    void current_layer_changed(Layer* layer);
    // Every byte of the selection bitmap, margins included, becomes 0.
    void clear_selection();

    // One slot a tile, row-major; owned, as are the blocks they point at.
    std::uint16_t** snapshots = nullptr;
    int tiles_across;
    int tiles_down;
    c_paper_tiles_info* tiles_info = nullptr;
    Pic* picture; // not owned
    // What the loaded tiles (states 1 and 2) hold: the current layer's mask (true) or its
    // pixels.  The picture resets every tile before loading for the other one.
    bool holds_mask = false;

private:
    void release();
    // Before the first load into the block at (x, y) since the bitmap was made: its value 5
    // becomes 0.
    void clear_fresh_block(int x, int y);
    // Rows first .. first + count - 1 of the block at (x, y) from tile pixels (rows of
    // TILE_SIZE pixels), or as a tile without pixels when null.
    void load_rows(const unsigned char* pixels, int x, int y, int first, int count);
    // Room for every tile is reserved up front, so that listing a tile never allocates.
    std::vector<c_tile_pos> changed;
};

} // namespace paint

// The active document view's picture, or null: get_active_pic under the name panels use.
paint::Pic* get_active_pic2();
