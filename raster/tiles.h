// Tile grids and scoped tile access.
//
// A grid is the raster of one layer, mask, selection, alpha channel, image object or undo copy:
// across x down tile records whose buffers come from one pool. Pixels are read and written only
// through the scoped accessors below, which show any tile as 64 rows of plain pixels whatever
// its kind and encoding:
//   - a write access decompresses an encoded tile for good and writes in place; a one-bit or
//     eight-bit tile is expanded into the accessor's own buffer and packed back on closing, so
//     only its alpha survives (one bit: 0 or 255) and it keeps its single colour;
//   - a read access never changes the tile: encoded, one-bit and eight-bit tiles are expanded
//     into the accessor's own buffer.
// Accessors carry a whole raw tile so that visiting a tile never allocates; they live on the
// stack for the scope of one tile visit and are never copied.
#pragma once

#include "foundation/edition.h"
#include "platform/win_types.h"
#include "raster/tile.h"
#include "raster/tile_mgr.h"

#include <cstring>

namespace paint {

using Tile = t_tile<64, PIXEL_BYTES>;
using ScTile = t_tile<64, 1>;

template <int S, int N>
inline bool tile_has_data(const t_tile<S, N>* tile)
{
    return tile && tile->data;
}

// --- Scoped accessors ---------------------------------------------------------------------------

template <int S, int N>
class t_tile_write {
public:
    using tile_type = t_tile<S, N>;
    static constexpr int ROW = S * N;

    explicit t_tile_write(tile_type* t) : tile(t)
    {
        if (!t)
            return;
        if (t->kind == TILE_KIND_1BIT || t->kind == TILE_KIND_8BIT) {
            if (!t->data)
                return;
            if (t->kind == TILE_KIND_1BIT)
                expand_1bit(t, buffer_);
            else
                expand_8bit(t, buffer_);
            pixels = buffer_;
            count = tile_type::RAW_SIZE;
            return;
        }
        if (t->encoding == TILE_RLE || t->encoding == TILE_COLOR_ALPHA)
            decompress(t);
        pixels = t->data;
        count = t->data ? t->size : 0;
    }
    ~t_tile_write()
    {
        if (pixels != buffer_)
            return; // written in place
        if (tile->kind == TILE_KIND_1BIT)
            pack_alpha_bits(tile, buffer_);
        else if (tile->kind == TILE_KIND_8BIT)
            pack_alpha_bytes(tile, buffer_);
    }
    t_tile_write(const t_tile_write&) = delete;
    t_tile_write& operator=(const t_tile_write&) = delete;

    unsigned char* row(int y) const { return pixels + y * ROW; }
    unsigned char* pixel(int x, int y) const { return pixels + y * ROW + x * N; }
    void fill(unsigned char value)
    {
        if (pixels)
            std::memset(pixels, value, static_cast<std::size_t>(count));
    }

    tile_type* tile;
    // The tile's own buffer or the accessor's; null (count 0) when there is nothing to write.
    unsigned char* pixels = nullptr;
    int count = 0;

private:
    alignas(TILE_BLOCK_ALIGN) unsigned char buffer_[tile_type::RAW_SIZE];
};

template <int S, int N>
class t_tile_read {
public:
    using tile_type = t_tile<S, N>;
    static constexpr int ROW = S * N;

    explicit t_tile_read(const tile_type* t) : tile(t)
    {
        if (!t || !t->data)
            return;
        if (t->kind == TILE_KIND_1BIT || t->kind == TILE_KIND_8BIT) {
            if (t->kind == TILE_KIND_1BIT)
                expand_1bit(t, buffer_);
            else
                expand_8bit(t, buffer_);
            pixels = buffer_;
            count = tile_type::RAW_SIZE;
        } else if (t->encoding == TILE_RLE || t->encoding == TILE_COLOR_ALPHA) {
            decode(t, buffer_);
            pixels = buffer_;
            count = tile_type::RAW_SIZE;
        } else {
            pixels = t->data;
            count = t->size;
        }
    }
    t_tile_read(const t_tile_read&) = delete;
    t_tile_read& operator=(const t_tile_read&) = delete;

    const unsigned char* row(int y) const { return pixels + y * ROW; }
    const unsigned char* pixel(int x, int y) const { return pixels + y * ROW + x * N; }

    const tile_type* tile;
    // The tile's own buffer or the accessor's; null (count 0) when there is nothing to read.
    const unsigned char* pixels = nullptr;

private:
    alignas(TILE_BLOCK_ALIGN) unsigned char buffer_[tile_type::RAW_SIZE];

public:
    int count = 0;
};

// Write and read access to this edition's picture tiles and to one-channel tiles.
class c_tile_access : public t_tile_write<64, PIXEL_BYTES> {
public:
    explicit c_tile_access(Tile* t) : t_tile_write(t) {}
};
class c_tile_reader : public t_tile_read<64, PIXEL_BYTES> {
public:
    explicit c_tile_reader(const Tile* t) : t_tile_read(t) {}
};
class c_sc_tile_access : public t_tile_write<64, 1> {
public:
    explicit c_sc_tile_access(ScTile* t) : t_tile_write(t) {}
};
class c_sc_tile_reader : public t_tile_read<64, 1> {
public:
    explicit c_sc_tile_reader(const ScTile* t) : t_tile_read(t) {}
};

// --- Tile helpers -------------------------------------------------------------------------------
//
// The destination of a copy must already hold a buffer to receive anything.

// Copies the source's pixels over the destination's; nothing when either has no pixels.
template <int S, int N>
void copy_tile(t_tile<S, N>* dst, const t_tile<S, N>* src)
{
    t_tile_write<S, N> w(dst);
    if (!w.pixels)
        return;
    t_tile_read<S, N> r(src);
    if (!r.pixels)
        return;
    std::memcpy(w.pixels, r.pixels, static_cast<std::size_t>(w.count < r.count ? w.count : r.count));
}

inline void copy_sc_tile(ScTile* dst, const ScTile* src)
{
    copy_tile(dst, src);
}

// As copy_tile, but clears the destination to 0 when the source has no pixels.
template <int S, int N>
void copy_tile_or_clear(t_tile<S, N>* dst, const t_tile<S, N>* src)
{
    t_tile_write<S, N> w(dst);
    if (!w.pixels)
        return;
    t_tile_read<S, N> r(src);
    if (!r.pixels) {
        w.fill(0);
        return;
    }
    std::memcpy(w.pixels, r.pixels, static_cast<std::size_t>(w.count < r.count ? w.count : r.count));
}

// Every pixel becomes (B, G, R, A) = (blue, green, red, alpha); with two-byte pixels
// (grey, A) = (blue, alpha). Nothing when the tile has no buffer.
template <int S, int N>
void fill_tile(t_tile<S, N>* tile, int red, int green, int blue, int alpha)
{
    static_assert(N == 2 || N == 4, "picture tiles only");
    t_tile_write<S, N> w(tile);
    if (!w.pixels)
        return;
    unsigned char px[N];
    if (N == 4) {
        px[0] = static_cast<unsigned char>(blue);
        px[1] = static_cast<unsigned char>(green);
        px[2] = static_cast<unsigned char>(red);
    } else {
        px[0] = static_cast<unsigned char>(blue);
    }
    px[N - 1] = static_cast<unsigned char>(alpha);
    unsigned char* row0 = w.row(0);
    for (int x = 0; x < S; ++x)
        std::memcpy(row0 + x * N, px, N);
    const int rows = w.count / (S * N);
    for (int y = 1; y < rows; ++y)
        std::memcpy(w.row(y), row0, S * N);
}

inline void fill_sc_tile(ScTile* tile, unsigned char value)
{
    t_tile_write<64, 1> w(tile);
    w.fill(value);
}

// True when the tile has no pixels or every alpha is 0.
template <int S, int N>
bool is_tile_transparent(const t_tile<S, N>* tile)
{
    t_tile_read<S, N> r(tile);
    if (!r.pixels)
        return true;
    const unsigned char* a = r.pixels + (N - 1);
    for (int i = 0; i < r.count / N; ++i, a += N)
        if (*a)
            return false;
    return true;
}

// False when the tile has no buffer; else true when every byte equals value.
bool is_sc_tile_uniform(const ScTile* tile, unsigned char value);

// Column (row) 0..S-1 of the first or last pixel with a non-zero alpha; -1 when the tile has
// no pixels or none of them is visible.
template <int S, int N>
int tile_first_visible_column(const t_tile<S, N>* tile);
template <int S, int N>
int tile_last_visible_column(const t_tile<S, N>* tile);
template <int S, int N>
int tile_first_visible_row(const t_tile<S, N>* tile);
template <int S, int N>
int tile_last_visible_row(const t_tile<S, N>* tile);

// Writes the part of a 64 x 64 block of pixels that falls into the tile when the block's
// top-left corner lies at (dx, dy) of the tile (either may be negative); pixels are replaced.
// Nothing when the tile has no buffer or the block misses it.
void put_block_in_tile(Tile* tile, const unsigned char* block_pixels, int dx, int dy);
void put_sc_block_in_tile(ScTile* tile, const unsigned char* block_pixels, int dx, int dy);

// --- Grids --------------------------------------------------------------------------------------

// A grid allocates its tile records only when a record is first asked for by get_tile (or a
// buffer is given out), so an empty grid costs a few words however large the picture is.
// Readers that must not make records use find_tile, which gives null for a tile of a grid
// that has none yet.  Records are made at most once, safely when several threads ask at the
// same time.
template <int S, int N>
class t_tiles {
public:
    using tile_type = t_tile<S, N>;
    using pool_type = t_tile_mgr<S, N>;

    // An empty grid of across x down tiles whose buffers come from the pool (not owned).
    // Throws qv_bad_alloc when the grid is too large to be addressed.
    t_tiles(pool_type* pool, int across, int down);
    // release_all
    virtual ~t_tiles();
    t_tiles(const t_tiles&) = delete;
    t_tiles& operator=(const t_tiles&) = delete;

    pool_type* pool() const { return pool_; }
    int across() const { return across_; }
    int down() const { return down_; }
    // The records row-major (record (x, y) is entry x + y * across); null while the grid has
    // made none (it then holds no pixels) and once released.
    tile_type* tile_array() const { return find_records(); }
    bool has_records() const { return find_records() != nullptr; }

    // The record of (x, y), made with the grid's other records on first use; null when
    // (x, y) lies outside the grid.  Throws qv_bad_alloc when the records cannot be had.
    tile_type* get_tile(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= across_ || y >= down_)
            return nullptr;
        return records() + x + y * across_;
    }
    // The record of (x, y) when the grid has records; null otherwise or outside the grid.
    // Never allocates: for readers, which treat null as a tile without pixels.
    tile_type* find_tile(int x, int y) const
    {
        tile_type* all = find_records();
        if (!all || x < 0 || y < 0 || x >= across_ || y >= down_)
            return nullptr;
        return all + x + y * across_;
    }

    // Gives the tile at (x, y) a buffer from the pool, every byte set to value (picture grids
    // clear to 0), unless it lies outside the grid or already has one. Throws qv_bad_alloc.
    void ensure_tile(int x, int y, unsigned char value = 0);
    // As ensure_tile, but a new buffer keeps whatever its block last held: for callers that
    // write every byte of it at once.  Returns the tile (null outside the grid).
    tile_type* ensure_tile_unfilled(int x, int y);
    // Hands every buffer back to the pool and frees the records; the grid is empty again.
    void release_all();

    // First tile column (row) holding a buffer, or -1; last such column (row) plus one, or -1.
    int first_used_column() const;
    int first_used_row() const;
    int last_used_column() const;
    int last_used_row() const;

    // Pixel x (y) of the first and last (inclusive) column (row) with a non-zero alpha, or -1.
    int visible_left() const;
    int visible_top() const;
    int visible_right() const;
    int visible_bottom() const;

    // Writes the block tile's pixels with their top-left corner at grid pixel (x, y); only the
    // part inside the grid is written, and only the tiles receiving pixels are created (filled
    // with value first). Nothing when the block has no pixels. Throws qv_bad_alloc.
    void put_block(const tile_type* block, int x, int y, unsigned char value = 0);

protected:
    tile_type* find_records() const { return __atomic_load_n(&tiles_, __ATOMIC_ACQUIRE); }
    // The records, made now when the grid has none.
    tile_type* records() const
    {
        tile_type* all = find_records();
        return all ? all : make_records();
    }
    tile_type* make_records() const;

    pool_type* pool_;
    int across_;
    int down_;
    // Kind and colour that records take when they are made (see Tiles::apply_kind).
    std::uint8_t new_kind_ = TILE_KIND_COLOR;
    std::uint8_t new_color_[3] = {0, 0, 0};

private:
    mutable tile_type* tiles_ = nullptr;
};

extern template class t_tiles<64, 4>;
extern template class t_tiles<64, 2>;
extern template class t_tiles<64, 1>;

// The grid of this edition's picture pixels.
class Tiles : public t_tiles<64, PIXEL_BYTES> {
public:
    Tiles(t_tile_mgr<64, PIXEL_BYTES>* pool, int across, int down);
    ~Tiles() override;

    // A layer's kind record (kind byte, red, green, blue): every tile without a buffer takes
    // the kind, and every tile takes the colour.  Tiles holding pixels keep their kind.
    void apply_kind(const unsigned char record[4]);
    // Every tile record takes the colour, whether or not it holds pixels.
    void set_tile_colors(unsigned char red, unsigned char green, unsigned char blue);
    // Compresses the tiles row by row from the top; before each row the millisecond clock
    // (timeGetTime) is read and the work stops once it has passed the deadline, so a row once
    // started is always finished.  Throws qv_bad_alloc, as compress does.
    void compress_until(DWORD deadline);
};

// True once the millisecond clock has passed the deadline; the difference is taken modulo
// 2^32, so a clock that wraps between the making and the testing of a deadline is no trouble
// as long as they lie less than 24 days apart.
bool time_passed(DWORD now, DWORD deadline);

// A grid of one-channel tiles (selection, alpha channel, layer mask).
class ScTiles : public t_tiles<64, 1> {
public:
    ScTiles(t_tile_mgr<64, 1>* pool, int across, int down);
    ~ScTiles() override;
};

} // namespace paint
