/*
 * Implements tile grids: creating and freeing their records, giving tiles buffers, finding used
 * and visible bounds, and writing blocks of pixels at arbitrary positions. Records appear on the
 * first get_tile and are published through one atomic pointer, while the scans use find_tile and
 * so never create them. The visible bounds first narrow the search to tile columns or rows holding
 * buffers, then ask per-tile helpers for the outermost non-zero alpha. Pixel work goes through the
 * scoped accessors, so tile kind and encoding do not matter to it.
 */
#include "raster/tiles.h"

#include "platform/mmsystem.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace paint {

namespace {

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero:
// floor_div(-10, 64) is -1, not 0, and floor_div(-64, 64) is -1 because nothing remains.
inline int floor_div(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

template <int S, int N>
void place_block(t_tile<S, N>* tile, const unsigned char* block, int dx, int dy)
{
    // Tested before the write access opens, since opening it would decompress an encoded tile even
    // when the block misses it.
    if (!block || dx <= -S || dy <= -S || dx >= S || dy >= S)
        return;
    t_tile_write<S, N> w(tile);
    // The row arithmetic below assumes a full raw tile, so a shorter buffer is refused.
    if (!w.pixels || w.count < t_tile<S, N>::RAW_SIZE)
        return;
    // Rows and columns are half-open ranges in tile coordinates, and subtracting dy or dx turns
    // them into block coordinates. With S = 64, dx = -10 writes tile columns 0 to 53 from block
    // columns 10 to 63, and dx = 10 writes columns 10 to 63 from 0 to 53.
    const int r0 = dy > 0 ? dy : 0;
    const int r1 = dy + S < S ? dy + S : S;
    const int c0 = dx > 0 ? dx : 0;
    const int c1 = dx + S < S ? dx + S : S;
    const std::size_t bytes = static_cast<std::size_t>((c1 - c0) * N);
    for (int row = r0; row < r1; ++row)
        std::memmove(w.pixel(c0, row), block + (row - dy) * S * N + (c0 - dx) * N, bytes);
}

} // namespace

// --- Per-tile bounds ------------------------------------------------------------------------------

template <int S, int N>
int tile_first_visible_column(const t_tile<S, N>* tile)
{
    t_tile_read<S, N> r(tile);
    if (!r.pixels || r.count < t_tile<S, N>::RAW_SIZE)
        return -1;
    // best only shrinks: once a row has its first visible pixel at column 20, later rows are
    // searched in columns 0 to 19 only, and the scan ends when column 0 is reached.
    int best = S;
    for (int y = 0; y < S && best > 0; ++y) {
        const unsigned char* a = r.row(y) + (N - 1);
        for (int x = 0; x < best; ++x)
            if (a[x * N]) {
                best = x;
                break;
            }
    }
    return best < S ? best : -1;
}

template <int S, int N>
int tile_last_visible_column(const t_tile<S, N>* tile)
{
    t_tile_read<S, N> r(tile);
    if (!r.pixels || r.count < t_tile<S, N>::RAW_SIZE)
        return -1;
    // The mirror of the search above: best grows from -1, each row is scanned from the right down
    // to just past best, and column S - 1 ends the scan.
    int best = -1;
    for (int y = 0; y < S && best < S - 1; ++y) {
        const unsigned char* a = r.row(y) + (N - 1);
        for (int x = S - 1; x > best; --x)
            if (a[x * N]) {
                best = x;
                break;
            }
    }
    return best;
}

namespace {
template <int S, int N>
bool row_visible(const unsigned char* row)
{
    // Points at the last byte of the first pixel, its alpha; with one-byte pixels that is the
    // value itself.
    const unsigned char* a = row + (N - 1);
    for (int x = 0; x < S; ++x)
        if (a[x * N])
            return true;
    return false;
}
} // namespace

template <int S, int N>
int tile_first_visible_row(const t_tile<S, N>* tile)
{
    t_tile_read<S, N> r(tile);
    if (!r.pixels || r.count < t_tile<S, N>::RAW_SIZE)
        return -1;
    for (int y = 0; y < S; ++y)
        if (row_visible<S, N>(r.row(y)))
            return y;
    return -1;
}

template <int S, int N>
int tile_last_visible_row(const t_tile<S, N>* tile)
{
    t_tile_read<S, N> r(tile);
    if (!r.pixels || r.count < t_tile<S, N>::RAW_SIZE)
        return -1;
    for (int y = S - 1; y >= 0; --y)
        if (row_visible<S, N>(r.row(y)))
            return y;
    return -1;
}

bool is_sc_tile_uniform(const ScTile* tile, unsigned char value)
{
    c_sc_tile_reader r(tile);
    if (!r.pixels)
        return false;
    for (int i = 0; i < r.count; ++i)
        if (r.pixels[i] != value)
            return false;
    return true;
}

void put_block_in_tile(Tile* tile, const unsigned char* block_pixels, int dx, int dy)
{
    place_block(tile, block_pixels, dx, dy);
}

void put_sc_block_in_tile(ScTile* tile, const unsigned char* block_pixels, int dx, int dy)
{
    place_block(tile, block_pixels, dx, dy);
}

// --- Grids ----------------------------------------------------------------------------------------

template <int S, int N>
t_tiles<S, N>::t_tiles(pool_type* pool, int across, int down)
    : pool_(pool), across_(across > 0 ? across : 0), down_(down > 0 ? down : 0)
{
    // Computed in 64 bits because the product of two ints can exceed an int. Later loops compute
    // across_ * down_ as an int, so the count must fit one. No records are allocated here.
    const std::int64_t count = static_cast<std::int64_t>(across_) * down_;
    const std::int64_t bytes = count * static_cast<std::int64_t>(sizeof(tile_type));
    if (count > INT32_MAX || static_cast<std::uint64_t>(bytes) > SIZE_MAX / 2)
        throw qv_bad_alloc();
}

template <int S, int N>
t_tiles<S, N>::~t_tiles()
{
    release_all();
}

// Callable on a const grid because tiles_ is mutable. It builds a complete set of records
// privately and then tries to install it, so threads arriving together may each build one, but a
// single set is kept and returned to them.
template <int S, int N>
t_tile<S, N>* t_tiles<S, N>::make_records() const
{
    const std::size_t count = static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_);
    if (count == 0)
        throw qv_bad_alloc();  // callers have checked the coordinates: never reached
    void* block = tile_malloc(count * sizeof(tile_type));
    if (!block)
        throw qv_bad_alloc();
    auto* fresh = static_cast<tile_type*>(block);
    for (std::size_t i = 0; i < count; ++i) {
        tile_type* t = new (fresh + i) tile_type();
        // Records take the latest kind and colour set on the grid, so settings applied before any
        // record existed are not lost.
        t->kind = new_kind_;
        std::memcpy(t->color, new_color_, sizeof t->color);
    }
    // Another thread may have made the records meanwhile: then its records stay.
    tile_type* expected = nullptr;
    // Success publishes the filled-in records to the acquire load in find_records; failure leaves
    // the installed pointer in expected.
    if (__atomic_compare_exchange_n(&tiles_, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return fresh;
    // These records were never visible to another thread and hold no buffers, so only the block
    // itself needs freeing.
    for (std::size_t i = 0; i < count; ++i)
        fresh[i].~tile_type();
    std::free(block);
    return expected;
}

// Does nothing on a grid without records, so the destructor may follow an explicit call. Tile
// pointers obtained earlier dangle afterwards, and nothing here locks, so no other thread may be
// using the grid.
template <int S, int N>
void t_tiles<S, N>::release_all()
{
    tile_type* all = find_records();
    if (!all)
        return;
    const int count = across_ * down_;
    for (int i = 0; i < count; ++i) {
        tile_type* t = all + i;
        if (t->data) {
            if (pool_) {
                pool_->free_tile(t);
            } else {
                std::free(t->data);
                t->data = nullptr;
                t->size = 0;
            }
        }
        t->~tile_type(); // holds no buffer any more: frees nothing
    }
    std::free(all);
    __atomic_store_n(&tiles_, static_cast<tile_type*>(nullptr), __ATOMIC_RELEASE);
}

template <int S, int N>
void t_tiles<S, N>::ensure_tile(int x, int y, unsigned char value)
{
    tile_type* t = get_tile(x, y);
    if (!t || t->data)
        return;
    ensure_tile_unfilled(x, y);
    // A reused block still holds its previous tile's pixels.
    if (t->data) {
        t_tile_write<S, N> w(t);
        w.fill(value);
    }
}

template <int S, int N>
typename t_tiles<S, N>::tile_type* t_tiles<S, N>::ensure_tile_unfilled(int x, int y)
{
    tile_type* t = get_tile(x, y);
    if (!t || t->data)
        return t;
    // Debug builds stop on a missing pool; with assertions off the tile is returned without a
    // buffer.
    assert(pool_);
    if (pool_)
        pool_->alloc_tile(t);
    return t;
}

template <int S, int N>
int t_tiles<S, N>::first_used_column() const
{
    if (!has_records())
        return -1;
    // Columns form the outer loop, so the first buffer met lies in the leftmost used column.
    for (int x = 0; x < across_; ++x)
        for (int y = 0; y < down_; ++y)
            if (tile_has_data(find_tile(x, y)))
                return x;
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::last_used_column() const
{
    if (!has_records())
        return -1;
    for (int x = across_ - 1; x >= 0; --x)
        for (int y = 0; y < down_; ++y)
            if (tile_has_data(find_tile(x, y)))
                return x + 1;
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::first_used_row() const
{
    if (!has_records())
        return -1;
    for (int y = 0; y < down_; ++y)
        for (int x = 0; x < across_; ++x)
            if (tile_has_data(find_tile(x, y)))
                return y;
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::last_used_row() const
{
    if (!has_records())
        return -1;
    for (int y = down_ - 1; y >= 0; --y)
        for (int x = 0; x < across_; ++x)
            if (tile_has_data(find_tile(x, y)))
                return y + 1;
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::visible_left() const
{
    const int first = first_used_column();
    if (first < 0)
        return -1;
    // A tile with a buffer may still be wholly transparent, so the search moves right until a tile
    // column has a visible pixel. The smallest offset in that column decides: tile column 2 with
    // offset 5 gives pixel 133.
    for (int x = first; x < across_; ++x) {
        int best = -1;
        for (int y = 0; y < down_; ++y) {
            const int c = tile_first_visible_column(find_tile(x, y));
            // -1 means nothing visible in that tile and must not win as the smallest value, hence
            // the test for c >= 0.
            if (c >= 0 && (best < 0 || c < best))
                best = c;
        }
        if (best >= 0)
            return S * x + best;
    }
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::visible_right() const
{
    const int last = last_used_column();
    if (last < 0)
        return -1;
    // last is exclusive, so the scan starts one before it. Here the largest offset wins, and -1
    // loses without a special test.
    for (int x = last - 1; x >= 0; --x) {
        int best = -1;
        for (int y = 0; y < down_; ++y) {
            const int c = tile_last_visible_column(find_tile(x, y));
            if (c > best)
                best = c;
        }
        if (best >= 0)
            return S * x + best;
    }
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::visible_top() const
{
    const int first = first_used_row();
    if (first < 0)
        return -1;
    // The first tile row with a visible pixel settles the answer, since rows below it can only
    // give larger values.
    for (int y = first; y < down_; ++y) {
        int best = -1;
        for (int x = 0; x < across_; ++x) {
            const int r = tile_first_visible_row(find_tile(x, y));
            if (r >= 0 && (best < 0 || r < best))
                best = r;
        }
        if (best >= 0)
            return S * y + best;
    }
    return -1;
}

template <int S, int N>
int t_tiles<S, N>::visible_bottom() const
{
    const int last = last_used_row();
    if (last < 0)
        return -1;
    for (int y = last - 1; y >= 0; --y) {
        int best = -1;
        for (int x = 0; x < across_; ++x) {
            const int r = tile_last_visible_row(find_tile(x, y));
            if (r > best)
                best = r;
        }
        if (best >= 0)
            return S * y + best;
    }
    return -1;
}

template <int S, int N>
void t_tiles<S, N>::put_block(const tile_type* block, int x, int y, unsigned char value)
{
    t_tile_read<S, N> src(block);
    if (!src.pixels || src.count < tile_type::RAW_SIZE)
        return;
    // The tiles the block covers; those outside the grid are skipped.
    const int tx0 = floor_div(x, S), tx1 = floor_div(x + S - 1, S);
    // x = 100 covers tile columns 1 and 2, and x = -10 covers -1 and 0. An aligned x = 64 covers
    // column 1 alone, because the last pixel is x + S - 1 = 127.
    const int ty0 = floor_div(y, S), ty1 = floor_div(y + S - 1, S);
    // Buffers are all obtained before a pixel is written, so an allocation that throws leaves
    // existing pixels unchanged.
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            ensure_tile(tx, ty, value);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (tile_type* t = get_tile(tx, ty))
                place_block(t, src.pixels, x - S * tx, y - S * ty);
}

// The template bodies are in this source file, so other files can link only against the sizes
// instantiated here. A new size also needs its extern template line in the header.
#define QV_TILES_INSTANCE(S, N)                                                                 \
    template class t_tiles<S, N>;                                                               \
    template int tile_first_visible_column<S, N>(const t_tile<S, N>*);                          \
    template int tile_last_visible_column<S, N>(const t_tile<S, N>*);                           \
    template int tile_first_visible_row<S, N>(const t_tile<S, N>*);                             \
    template int tile_last_visible_row<S, N>(const t_tile<S, N>*);
QV_TILES_INSTANCE(64, 4)
QV_TILES_INSTANCE(64, 2)
QV_TILES_INSTANCE(64, 1)
#undef QV_TILES_INSTANCE

Tiles::Tiles(t_tile_mgr<64, PIXEL_BYTES>* pool, int across, int down) : t_tiles(pool, across, down)
{
}
Tiles::~Tiles() = default;

void Tiles::apply_kind(const unsigned char record[4])
{
    // Kept on the grid too, so that records made later agree with those updated below.
    new_kind_ = record[0];
    std::memcpy(new_color_, record + 1, sizeof new_color_);
    Tile* all = find_records();
    const int count = all ? across_ * down_ : 0;
    for (int i = 0; i < count; ++i) {
        Tile* t = all + i;
        // A buffer's layout depends on the kind, which the accessors use to choose how to expand
        // it, so changing the kind under existing pixels would make them be misread.
        if (!t->data)
            t->kind = record[0];
        t->color[0] = record[1];
        t->color[1] = record[2];
        t->color[2] = record[3];
    }
}

void Tiles::set_tile_colors(unsigned char red, unsigned char green, unsigned char blue)
{
    // Updates both the defaults and the existing records, as apply_kind does, but leaves every
    // kind alone.
    new_color_[0] = red;
    new_color_[1] = green;
    new_color_[2] = blue;
    Tile* all = find_records();
    const int count = all ? across_ * down_ : 0;
    for (int i = 0; i < count; ++i) {
        all[i].color[0] = red;
        all[i].color[1] = green;
        all[i].color[2] = blue;
    }
}

void Tiles::compress_until(DWORD deadline)
{
    if (!has_records())
        return;
    for (int y = 0; y < down_; ++y) {
        // A deadline already passed on entry means that no row is compressed; one equal to the
        // clock has not yet passed.
        if (time_passed(timeGetTime(), deadline))
            return;
        for (int x = 0; x < across_; ++x)
            compress(find_tile(x, y));
    }
}

bool time_passed(DWORD now, DWORD deadline)
{
    // The unsigned difference wraps and is then read as signed: now = 5 with deadline = 0xFFFFFFF0
    // gives 21, so it has passed. Comparing the two values directly would say the opposite.
    return static_cast<std::int32_t>(now - deadline) > 0;
}

ScTiles::ScTiles(t_tile_mgr<64, 1>* pool, int across, int down) : t_tiles(pool, across, down)
{
}
ScTiles::~ScTiles() = default;

} // namespace paint
