/*
 * Moves pixels between a picture's 8-bit tiles and a canvas bitmap of 16-bit working values, and
 * keeps the selection, the per-tile states and the snapshots that go with that canvas. Loading
 * puts a tile byte into the high byte of its working value, and storing takes the high byte back,
 * so a painting kernel has eight more bits to work with in between. prepare_bitmap has to come
 * before loads and stores, and each load first clears stale reference values through
 * clear_fresh_block. The changed list and the listed flags describe the same set of tiles and are
 * updated together.
 */
#include "document/paper.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "raster/byte_gather.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace paint {

namespace {

constexpr int N = PIXEL_BYTES;
constexpr int ALPHA = PIXEL_BYTES - 1;
// Blue, green and red of a colour tile pixel against values 1, 2 and 3 of a working pixel;
// the grayscale edition has only the grey byte, against value 1.
constexpr int COLOR_BYTES = COLOR_CHANNELS;

// Bytes of the underlying selection bitmap beyond the window on the right and at the bottom.
constexpr int SELECTION_MARGIN = 15;

#if QV_BYTE_GATHER_SSSE3
// The write-back on a little-endian processor: each tile pixel's bytes are the high bytes of
// its working values (the colours, then the alpha), sixteen tile bytes at a time.
static_assert(BE_PIXEL_VALUES == 6, "a working pixel is 12 bytes");
constexpr int STORE_PIXELS = 16 / N;
struct store_pattern {
    // Maps tile byte o to its source byte in the working pixels. With four-byte pixels, byte 5 is
    // channel 1 of pixel 1, so it comes from 1 * 12 + 2 * 2 + 1 = 17, the high byte of that
    // pixel's value 2.
    static constexpr byte_pattern<STORE_PIXELS * 12, 16> value{[](int o) {
        const int c = o % N;
        return (o / N) * 12 + 2 * (c < COLOR_BYTES ? 1 + c : PAPER_ALPHA) + 1;
    }};
};

// The load, the other way: sixteen tile bytes (16 / N pixels) into LOAD_BLOCKS blocks of 16
// bytes of working values.  Each working value is the high byte of its tile byte (the alpha,
// the colours), 0xFFFF for a colour under alpha 0, zero, or kept as the canvas holds it;
// a tile without pixels loads as alpha 0 with colours 0xFFFF.
constexpr int LOAD_PIXELS = 16 / N;
// Four-byte pixels give 4 * 12 / 16 = 3 blocks and two-byte pixels give 8 * 12 / 16 = 6, so a
// group of pixels fills whole blocks with nothing left over.
constexpr int LOAD_BLOCKS = LOAD_PIXELS * 12 / 16;

enum load_slot { LOAD_ALPHA, LOAD_COLOUR, LOAD_ZERO, LOAD_KEEP };

// What the load writes into value v of a working pixel.  The grayscale edition keeps the
// kernels' work value over a tile with pixels.
constexpr load_slot load_slot_of(int v, bool with_pixels)
{
    // Alpha is tested first because v <= COLOR_BYTES alone would also catch value 0. Whatever
    // falls through to LOAD_KEEP, such as the reference value, survives a load.
    return v == PAPER_ALPHA ? LOAD_ALPHA
           : v <= COLOR_BYTES ? LOAD_COLOUR
           : v == PAPER_WORK && !(GRAY_EDITION && with_pixels) ? LOAD_ZERO
                                                              : LOAD_KEEP;
}

struct load_masks {
    // The shuffle of the tile bytes into their high bytes; the alpha under each colour value
    // (both its bytes); the colour values; the values kept with and without tile pixels; the
    // values of a tile without pixels.
    std::uint8_t shuffle[LOAD_BLOCKS][16] = {};
    std::uint8_t spread[LOAD_BLOCKS][16] = {};
    std::uint8_t colour[LOAD_BLOCKS][16] = {};
    std::uint8_t keep[LOAD_BLOCKS][16] = {};
    std::uint8_t keep_empty[LOAD_BLOCKS][16] = {};
    std::uint8_t empty[LOAD_BLOCKS][16] = {};

    constexpr load_masks()
    {
        for (int b = 0; b < LOAD_BLOCKS; ++b)
            for (int j = 0; j < 16; ++j) {
                const int o = 16 * b + j;
                // A working pixel is 12 bytes, so blocks cut through pixels. Block 1, byte 1 is o
                // = 17: pixel 1, value 2, high byte, which with four-byte pixels is filled from
                // tile byte 1 * 4 + 2 - 1 = 5.
                const int pixel = o / 12, v = o % 12 / 2;
                const bool high = o % 2 == 1;
                const load_slot slot = load_slot_of(v, true);
                // An index with its top bit set, here 0x80, makes the byte shuffle write 0. That
                // zeroes the low bytes as well as the values that are not loaded from the tile.
                shuffle[b][j] = slot == LOAD_ALPHA && high    ? static_cast<std::uint8_t>(pixel * N + ALPHA)
                                : slot == LOAD_COLOUR && high ? static_cast<std::uint8_t>(pixel * N + v - 1)
                                                              : 0x80;
                // Both bytes of a colour value receive the pixel's alpha, so one 16-bit comparison
                // with zero tells whether the pixel is transparent.
                spread[b][j] = slot == LOAD_COLOUR ? static_cast<std::uint8_t>(pixel * N + ALPHA) : 0x80;
                colour[b][j] = slot == LOAD_COLOUR ? 0xFF : 0;
                keep[b][j] = slot == LOAD_KEEP ? 0xFF : 0;
                keep_empty[b][j] = load_slot_of(v, false) == LOAD_KEEP ? 0xFF : 0;
                empty[b][j] = load_slot_of(v, false) == LOAD_COLOUR ? 0xFF : 0;
            }
    }
};

constexpr load_masks LOAD_MASKS{};

inline __m128i load_mask(const std::uint8_t* m)
{
    // An unaligned load, since plain byte arrays promise no 16-byte alignment.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
}

// One tile row of LOAD_PIXELS-pixel groups; `s` null for a tile without pixels.
__attribute__((target("ssse3"))) void load_row_ssse3(std::uint16_t* row, const unsigned char* s)
{
    const __m128i zero = _mm_setzero_si128();
    auto* d = reinterpret_cast<__m128i*>(row);
    // With no tile pixels there is nothing to shuffle. Values in keep_empty stay, colours become
    // 0xFFFF, and alpha and the work value are in neither mask, so they end up 0.
    if (!s) {
        for (int g = 0; g < TILE_SIZE / LOAD_PIXELS; ++g)
            for (int b = 0; b < LOAD_BLOCKS; ++b, ++d)
                _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(d), load_mask(LOAD_MASKS.keep_empty[b])),
                                                 load_mask(LOAD_MASKS.empty[b])));
        return;
    }
    for (int g = 0; g < TILE_SIZE / LOAD_PIXELS; ++g, s += 16) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        for (int b = 0; b < LOAD_BLOCKS; ++b, ++d) {
            const __m128i high = _mm_shuffle_epi8(src, load_mask(LOAD_MASKS.shuffle[b]));
            // Lanes that are not colours were shuffled to zero and compare equal too, so the
            // colour mask must drop them; otherwise alpha and work values would turn into 0xFFFF.
            // OR-ing 0xFFFF over a transparent pixel's colour replaces whatever the tile held
            // there.
            const __m128i clear = _mm_and_si128(_mm_cmpeq_epi16(_mm_shuffle_epi8(src, load_mask(LOAD_MASKS.spread[b])), zero),
                                                load_mask(LOAD_MASKS.colour[b]));
            // The old canvas content is read back here, so the block must already hold defined
            // values; the callers see to that with clear_fresh_block.
            const __m128i kept = _mm_and_si128(_mm_loadu_si128(d), load_mask(LOAD_MASKS.keep[b]));
            _mm_storeu_si128(d, _mm_or_si128(kept, _mm_or_si128(high, clear)));
        }
    }
}
#endif

} // namespace

CPaper::~CPaper()
{
    delete bitmap;
    bitmap = nullptr;
    delete selection;
    selection = nullptr;
}

c_paper::c_paper(Pic* picture_, int width, int height, bool with_bitmap)
    : tiles_across(PicBase::tiles_for(width)), tiles_down(PicBase::tiles_for(height)),
      picture(picture_)
{
    const int w64 = tiles_across * TILE_SIZE;
    const int h64 = tiles_down * TILE_SIZE;
    try {
        c_bitmap<unsigned char>* under =
            new c_bitmap<unsigned char>(w64 + SELECTION_MARGIN, h64 + SELECTION_MARGIN);
        // Clears height + 1 rows, so the block is taken to have one row more than its nominal
        // height. clear_selection uses the same extent.
        std::memset(under->block, 0,
                    static_cast<size_t>(under->height + 1) * static_cast<size_t>(under->width));
        selection = new c_bitmap_shift<unsigned char>(under, 1, 1, w64, h64, true);
        if (with_bitmap)
            bitmap = new be_bitmap(w64, h64);
        const size_t slots = static_cast<size_t>(tiles_across) * static_cast<size_t>(tiles_down);
        // At least one slot is requested because calloc may return null for a size of zero, which
        // would look like running out of memory. The zeroed slots let release free tiles that
        // never got a snapshot.
        snapshots = static_cast<std::uint16_t**>(std::calloc(slots ? slots : 1, sizeof(std::uint16_t*)));
        if (!snapshots)
            throw qv_bad_alloc();
        tiles_info = new c_paper_tiles_info(tiles_across, tiles_down);
        try {
            // Room for one entry per tile up front, so reset_tile_states can list the whole canvas
            // without allocating. The failure is translated to the exception type used for the
            // other allocations here.
            changed.reserve(slots);
        } catch (const std::bad_alloc&) {
            throw qv_bad_alloc();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was
        // allocated so far is freed here. Fields not yet reached must be null at this point.
        release();
        throw;
    }
}

c_paper::~c_paper()
{
    release();
}

void c_paper::release()
{
    // Each pointer is nulled after its delete, so a second call does nothing.
    delete bitmap;
    bitmap = nullptr;
    delete selection;
    selection = nullptr;
    delete tiles_info;
    tiles_info = nullptr;
    if (snapshots) {
        const int slots = tiles_across * tiles_down;
        // Snapshots are released with free, so whoever fills a slot must allocate it with malloc
        // or calloc. Empty slots are null, which free accepts.
        for (int i = 0; i < slots; ++i)
            std::free(snapshots[i]);
        std::free(snapshots);
        snapshots = nullptr;
    }
}

CPicture* c_paper::get_pic()
{
    return picture;
}

std::uint16_t** c_paper::tile_snapshot(int tx, int ty)
{
    // Returns the address of the slot, not the snapshot, so the caller can store a new one. Slots
    // run row by row: with 10 tiles across, tile (3, 2) is slot 23.
    return snapshots + tx + ty * tiles_across;
}

bool c_paper::tile_has_selection(int tx, int ty)
{
    return selection->block_has_content(tx, ty);
}

void c_paper::reset_tile_states(int state)
{
    // The list is rebuilt from nothing, so list and listed flags agree afterwards. Any state other
    // than PAPER_CHANGED leaves the list empty, and the fresh flags are not touched.
    changed.clear();
    for (int i = 0; i < tiles_info->count; ++i) {
        tiles_info->records[i].state = state;
        tiles_info->records[i].listed = state == PAPER_CHANGED;
    }
    if (state == PAPER_CHANGED)
        for (int ty = 0; ty < tiles_down; ++ty)
            for (int tx = 0; tx < tiles_across; ++tx)
                changed.push_back(c_tile_pos{tx, ty});
}

const std::vector<c_tile_pos>& c_paper::changed_tiles()
{
    // Sorts the live list in place and returns a reference to it, so the list must not be added to
    // or cleared while a caller is still walking the result.
    std::sort(changed.begin(), changed.end(), row_major_before);
    return changed;
}

void c_paper::clear_changed_tiles()
{
    // The flags are reset by walking the list, so this has to happen before the list is emptied.
    // The tiles' states stay as they are.
    for (const c_tile_pos& t : changed)
        tiles_info->at(t.tx, t.ty).listed = false;
    changed.clear();
}

void c_paper::prepare_bitmap(int width, int height)
{
    // An existing bitmap is kept whatever size is asked for. A new one should cover the same tiles
    // as the constructor's size, because tiles_info was sized there and is indexed by position in
    // this bitmap.
    if (bitmap)
        return;
    bitmap = new be_bitmap(PicBase::tiles_for(width) * TILE_SIZE, PicBase::tiles_for(height) * TILE_SIZE);
    reset_tile_states(PAPER_NOT_LOADED);
    // Marks the blocks instead of clearing the reference values now; clear_fresh_block does that
    // tile by tile on the first load.
    for (int i = 0; i < tiles_info->count; ++i)
        tiles_info->records[i].fresh = true;
}

void c_paper::clear_fresh_block(int x, int y)
{
    // x and y are canvas pixels and must lie on a tile corner, since the division picks the tile
    // while the clearing starts at x, y itself.
    c_paper_tile_info& info = tiles_info->at(x / TILE_SIZE, y / TILE_SIZE);
    if (!info.fresh)
        return;
    info.fresh = false;
    // The whole block is cleared even when the caller loads just a few rows, because the flag is
    // already down and later row loads will skip this. Loads preserve the reference value, so old
    // memory would otherwise show through.
    for (int row = 0; row < TILE_SIZE; ++row) {
        std::uint16_t* d = bitmap->pixel(x, y + row);
        for (int col = 0; col < TILE_SIZE; ++col, d += BE_PIXEL_VALUES)
            d[PAPER_REFERENCE] = 0;
    }
}

void c_paper::release_bitmap()
{
    delete bitmap;
    bitmap = nullptr;
}

void c_paper::load_tile(const Tile* tile, int x, int y)
{
    clear_fresh_block(x, y);
    // The reader supplies plain pixels whatever the tile's kind or encoding, and must stay alive
    // until load_rows has finished with them.
    c_tile_reader r(tile);
    load_rows(r.pixels, x, y, 0, TILE_SIZE);
}

bool c_paper::loads_by_rows(const Tile* tile)
{
    // True when tile->data can be read directly as rows of N-byte pixels, or when there is no data
    // and the rows load as empty. Check this before load_tile_rows, which does no decoding.
    return !tile || !tile->data ||
           (tile->kind != TILE_KIND_1BIT && tile->kind != TILE_KIND_8BIT && tile->encoding != TILE_RLE &&
            tile->encoding != TILE_COLOR_ALPHA);
}

void c_paper::load_tile_rows(const Tile* tile, int x, int y, int first, int count)
{
    clear_fresh_block(x, y);
    load_rows(tile && tile->data ? tile->data : nullptr, x, y, first, count);
}

void c_paper::load_rows(const unsigned char* pixels, int x, int y, int first, int count)
{
    constexpr int ROW = TILE_SIZE * N;
#if QV_BYTE_GATHER_SSSE3
    // load_row_ssse3 is compiled for SSSE3 regardless of the rest of the build, so it may run only
    // after this check. Both paths must write the same values.
    if (processor_has_ssse3()) {
        for (int row = first; row < first + count; ++row)
            load_row_ssse3(bitmap->pixel(x, y + row), pixels ? pixels + row * ROW : nullptr);
        return;
    }
#endif
    for (int row = first; row < first + count; ++row) {
        std::uint16_t* d = bitmap->pixel(x, y + row);
        if (!pixels) {
            for (int col = 0; col < TILE_SIZE; ++col, d += BE_PIXEL_VALUES) {
                d[PAPER_ALPHA] = 0;
                for (int c = 1; c <= COLOR_BYTES; ++c)
                    d[c] = 0xFFFF;
                d[PAPER_WORK] = 0;
            }
            continue;
        }
        const unsigned char* s = pixels + row * ROW;
        for (int col = 0; col < TILE_SIZE; ++col, d += BE_PIXEL_VALUES, s += N) {
            const unsigned a = s[ALPHA];
            // Full alpha 255 becomes 0xFF00, not 0xFFFF, so storing an untouched value gives back
            // the same byte.
            d[PAPER_ALPHA] = static_cast<std::uint16_t>(a << 8);
            for (int c = 0; c < COLOR_BYTES; ++c)
                d[1 + c] = a ? static_cast<std::uint16_t>(s[c] << 8) : 0xFFFF;
            // The grayscale edition keeps the kernels' work bytes over a tile with pixels.
            if (!GRAY_EDITION)
                d[PAPER_WORK] = 0;
        }
    }
}

void c_paper::load_mask_tile(const ScTile* tile, int x, int y, unsigned char default_value)
{
    clear_fresh_block(x, y);
    c_sc_tile_reader r(tile);
    for (int row = 0; row < TILE_SIZE; ++row) {
        std::uint16_t* d = bitmap->pixel(x, y + row);
        const unsigned char* s = r.pixels ? r.row(row) : nullptr;
        // Touches alpha alone; colours, work and reference values keep what they had. A tile
        // without pixels reads as default_value throughout.
        for (int col = 0; col < TILE_SIZE; ++col, d += BE_PIXEL_VALUES)
            d[PAPER_ALPHA] = static_cast<std::uint16_t>((s ? s[col] : default_value) << 8);
    }
}

void c_paper::load_reference(const Tile* tile, int x, int y)
{
    clear_fresh_block(x, y);
    c_tile_reader r(tile);
    for (int row = 0; row < TILE_SIZE; ++row) {
        std::uint16_t* d = bitmap->pixel(x, y + row);
        const unsigned char* s = r.pixels ? r.row(row) + ALPHA : nullptr;
        for (int col = 0; col < TILE_SIZE; ++col, d += BE_PIXEL_VALUES) {
            const unsigned a = s ? s[col * N] : 0;
            // The alpha goes into the low byte and the high byte is kept: 0x1234 with alpha 0x80
            // becomes 0x1280. A missing tile puts 0 in the low byte.
            d[PAPER_REFERENCE] = static_cast<std::uint16_t>((d[PAPER_REFERENCE] & 0xFF00) | a);
        }
    }
}

void c_paper::store_tile(Tile* tile, int x, int y)
{
    c_tile_access w(tile);
    if (!w.pixels)
        return;
#if QV_BYTE_GATHER_SSSE3
    if (processor_has_ssse3()) {
        // Every row of the tile lies in its own stretch of the bitmap, out of the reach of the
        // processor's own prefetching: the row after next is asked for ahead.
        constexpr int ROW_BYTES = TILE_SIZE * BE_PIXEL_VALUES * 2;
        for (int row = 0; row < TILE_SIZE; ++row) {
            // The test keeps the look-ahead inside this tile's rows; the last two rows have
            // nothing further to fetch.
            if (row + 2 < TILE_SIZE) {
                const char* ahead = reinterpret_cast<const char*>(bitmap->pixel(x, y + row + 2));
                for (int b = 0; b < ROW_BYTES; b += 64)
                    __builtin_prefetch(ahead + b);
            }
            gather_bytes<store_pattern>(w.row(row), reinterpret_cast<const std::uint8_t*>(bitmap->pixel(x, y + row)),
                                        TILE_SIZE / STORE_PIXELS);
        }
        return;
    }
#endif
    store_rows(w.pixels, x, y, 0, TILE_SIZE);
}

void c_paper::store_rows(unsigned char* pixels, int x, int y, int first, int count) const
{
    constexpr int ROW = TILE_SIZE * N;
#if QV_BYTE_GATHER_SSSE3
    if (processor_has_ssse3()) {
        for (int row = first; row < first + count; ++row)
            gather_bytes<store_pattern>(pixels + row * ROW,
                                        reinterpret_cast<const std::uint8_t*>(bitmap->pixel(x, y + row)),
                                        TILE_SIZE / STORE_PIXELS);
        return;
    }
#endif
    for (int row = first; row < first + count; ++row) {
        const std::uint16_t* s = bitmap->pixel(x, y + row);
        unsigned char* d = pixels + row * ROW;
        for (int col = 0; col < TILE_SIZE; ++col, s += BE_PIXEL_VALUES, d += N) {
            // The low byte is cut off, not rounded: 0x80FF stores as 0x80. A transparent pixel
            // loaded with colour 0xFFFF is stored with colour 255.
            for (int c = 0; c < COLOR_BYTES; ++c)
                d[c] = static_cast<unsigned char>(s[1 + c] >> 8);
            d[ALPHA] = static_cast<unsigned char>(s[PAPER_ALPHA] >> 8);
        }
    }
}

void c_paper::store_mask_tile(ScTile* tile, int x, int y)
{
    c_sc_tile_access w(tile);
    if (!w.pixels)
        return;
    for (int row = 0; row < TILE_SIZE; ++row) {
        const std::uint16_t* s = bitmap->pixel(x, y + row);
        unsigned char* d = w.row(row);
        for (int col = 0; col < TILE_SIZE; ++col, s += BE_PIXEL_VALUES)
            d[col] = static_cast<unsigned char>(s[PAPER_ALPHA] >> 8);
    }
}

void c_paper::store_tile_keep_alpha(Tile* tile, int x, int y, const Tile* saved)
{
    c_tile_access w(tile);
    if (!w.pixels)
        return;
    c_tile_reader r(saved);
    if (!r.pixels)
        return;
    for (int row = 0; row < TILE_SIZE; ++row) {
        const std::uint16_t* s = bitmap->pixel(x, y + row);
        const unsigned char* o = r.row(row);
        unsigned char* d = w.row(row);
        for (int col = 0; col < TILE_SIZE; ++col, s += BE_PIXEL_VALUES, d += N, o += N) {
            // The saved tile decides the alpha, so painting cannot change the layer's shape. Where
            // it is 0 the tile's colour bytes are left alone; with saved alpha 0x40 and a working
            // colour of 0x80FF the pixel gets 0x80 and alpha 0x40.
            const unsigned char a = o[ALPHA];
            if (a)
                for (int c = 0; c < COLOR_BYTES; ++c)
                    d[c] = static_cast<unsigned char>(s[1 + c] >> 8);
            d[ALPHA] = a;
        }
    }
}

void c_paper::clear_left_border(int first_row, int count)
{
    for (int row = first_row; row < first_row + count; ++row) {
        // Column -1 lies left of the first tile, so the bitmap must provide a border there. Work
        // and reference values are not cleared.
        std::uint16_t* p = bitmap->pixel(-1, row);
        p[PAPER_ALPHA] = p[PAPER_BLUE] = p[PAPER_GREEN] = p[PAPER_RED] = 0;
    }
}

void c_paper::clear_top_border(int first_column, int count)
{
    for (int col = first_column; col < first_column + count; ++col) {
        std::uint16_t* p = bitmap->pixel(col, -1);
        p[PAPER_ALPHA] = p[PAPER_BLUE] = p[PAPER_GREEN] = p[PAPER_RED] = 0;
    }
}

void c_paper::current_layer_changed(Layer* layer)
{
    // A null layer leaves the states alone. Otherwise all tiles must be loaded again and the
    // changed list is emptied, so anyone who still needs it has to read it first.
    if (layer)
        reset_tile_states(PAPER_NOT_LOADED);
}

void c_paper::clear_selection()
{
    // Clears the underlying bitmap and not just the window, so the margins around it become 0 as
    // well.
    c_bitmap<unsigned char>* under = selection->bitmap;
    std::memset(under->block, 0, static_cast<size_t>(under->height + 1) * static_cast<size_t>(under->width));
}

} // namespace paint

paint::Pic* get_active_pic2()
{
    return get_active_pic();
}
