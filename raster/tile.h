// The tile record and everything that changes the form of one tile's buffer: the run-length
// planes of compressed tiles, the one-bit and eight-bit tile kinds, and the routines that
// expand a tile into plain pixels and pack plain pixels back.
//
// A tile is a square of S x S pixels of N bytes each:
//   t_tile<64, 4>  colour edition picture pixels, B, G, R, A
//   t_tile<64, 2>  grayscale edition picture pixels, grey, A
//   t_tile<64, 1>  one value a pixel: selections, alpha channels, layer masks
// Pixels are stored row-major, top row first; a "plane" is the S x S samples of one channel.
//
// Code outside the raster core reads and writes pixels only through the scoped accessors of
// raster/tiles.h; the expand and pack routines here are theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace paint {

// Where tile buffers start: on a cache line, heap blocks and the accessors' own buffers alike,
// so that any two lie at the same offset in their lines.  The C runtime's copy of a tile (rep
// movsb) runs many times slower on some processors when source and destination lie at
// different offsets (16 KB in 8-10 us instead of 0.3-0.4 us, measured on AMD Zen 3).
constexpr std::size_t TILE_BLOCK_ALIGN = 64;

// Form of a kind-0 buffer.
enum : std::uint8_t {
    TILE_RAW = 0,            // S x S pixels, channels interleaved
    TILE_INCOMPRESSIBLE = 1, // raw; compression was tried on this buffer and did not pay
    TILE_COLOR_ALPHA = 3,    // 3 colour bytes, then the alpha plane (read, never written)
    TILE_RLE = 4,            // the run-length codes of the planes, one after another
};

// What a tile's buffer holds.
enum : std::uint8_t {
    TILE_KIND_COLOR = 0, // pixels (in one of the forms above)
    TILE_KIND_1BIT = 1,  // one bit a pixel, set means alpha 255; the pixels take `color`
    TILE_KIND_8BIT = 2,  // the alpha plane; the pixels take `color`
};

template <int S, int N>
class t_tile {
    static_assert(N == 1 || N == 2 || N == 4, "tiles hold 1, 2 or 4 bytes a pixel");

public:
    static constexpr int SIDE = S;
    static constexpr int PIXEL = N;
    static constexpr int PIXELS = S * S;
    static constexpr int RAW_SIZE = S * S * N;
    static constexpr int ROW = S * N;
    static constexpr int BIT_PLANE_SIZE = S * S / 8;
    static constexpr int ALPHA_PLANE_SIZE = S * S;
    // Compressed planes are kept only up to this many bytes (below half the raw size).
    static constexpr int RLE_LIMIT = RAW_SIZE / 2 - 1;

    // Bytes of data in `data`; 0 when there is no buffer.
    std::int32_t size = 0;
    unsigned char* data = nullptr;
    std::uint8_t encoding = TILE_RAW;
    std::uint8_t kind = TILE_KIND_COLOR;
    // Red, green, blue: the colour of every pixel of a one-bit or eight-bit tile
    // (grayscale edition: the first byte is the grey level).
    std::uint8_t color[3] = {0, 0, 0};

    t_tile() = default;
    // A scratch tile owns its buffer and gives it back to the C runtime. Tiles inside a grid
    // are emptied by the grid (their buffers go back to the grid's pool) before they die.
    virtual ~t_tile() { std::free(data); }
    t_tile(const t_tile&) = delete;
    t_tile& operator=(const t_tile&) = delete;

    bool has_data() const { return data != nullptr; }
};

// --- Run-length code of one plane -------------------------------------------------------------
//
// Pieces start with a signed control byte c: 1..127 repeats the next byte c times; -1..-127
// copies the next -c bytes; 0 is an empty run (two bytes, skipped); -128 copies 128 bytes.
// Runs of every length are written as runs; a literal ends just before the second sample of
// the first pair of equal neighbours, so the last sample of a plane always falls in a run.
// The samples A B C C C code as (1, A) (-2, B, C) (2, C).

// Length of the run of equal samples starting at p (at least 1 when p < end).
int rle_run_length(const unsigned char* p, const unsigned char* end, int stride);
// Length of the literal that starts at p: 0 when at most one sample is left; otherwise up to
// and including the first sample of the next pair of equal neighbours, or every remaining
// sample but the last.
int rle_literal_length(const unsigned char* p, const unsigned char* end, int stride);
// Exact number of bytes rle_encode writes for these samples.
int rle_packed_size(const unsigned char* samples, int count, int stride);
// Writes the code of count samples taken at the stride; returns its length.
int rle_encode(unsigned char* out, const unsigned char* samples, int count, int stride);
// Writes exactly count samples at the stride from the code; returns the code bytes consumed.
int rle_decode(unsigned char* out, const unsigned char* code, int count, int stride);

// --- Tile forms -------------------------------------------------------------------------------
//
// compress:   a raw kind-0 picture tile becomes run-length planes (encoding 4) when they total
//             at most RLE_LIMIT bytes, else it is marked incompressible (encoding 1) and keeps
//             its raw buffer. Does nothing on other tiles and on one-channel tiles. The raw
//             buffer goes back to the C runtime, not to a pool.
// decode:     the pixels of an encoding-3 or encoding-4 tile into a raw-size buffer; the tile is
//             unchanged; other encodings write nothing.
// decompress: an encoding-3 or encoding-4 tile back into a raw tile (encoding 0) in place.
// compress and decompress throw qv_bad_alloc (raster/tile_mgr.h) when memory runs out, with
// the tile left as it was.
template <int S, int N>
void compress(t_tile<S, N>* tile);
template <int S, int N>
void decode(const t_tile<S, N>* tile, unsigned char* buffer);
template <int S, int N>
void decompress(t_tile<S, N>* tile);

// One-bit tile into pixels: every pixel takes the tile's colour, alpha 255 where the bit is
// set and 0 elsewhere (one-channel tiles: bytes of 255 and 0).
template <int S, int N>
void expand_1bit(const t_tile<S, N>* tile, unsigned char* buffer);
// Eight-bit tile into pixels: the tile's colour with the alpha of the plane.
template <int S, int N>
void expand_8bit(const t_tile<S, N>* tile, unsigned char* buffer);
// Pixels into the tile's bit plane: bit set exactly where the alpha byte is not 0.
template <int S, int N>
void pack_alpha_bits(t_tile<S, N>* tile, const unsigned char* buffer);
// Pixels into the tile's alpha plane; the colour bytes are dropped.
template <int S, int N>
void pack_alpha_bytes(t_tile<S, N>* tile, const unsigned char* buffer);
// One-channel bytes into the tile's bit plane: bit set where the byte is not 0.
void pack_byte_bits(t_tile<64, 1>* tile, const unsigned char* buffer);

// The instances every build carries (definitions in tile.cpp).
#define QV_TILE_CODEC_EXTERN(S, N)                                                            \
    extern template void compress<S, N>(t_tile<S, N>*);                                         \
    extern template void decode<S, N>(const t_tile<S, N>*, unsigned char*);                     \
    extern template void decompress<S, N>(t_tile<S, N>*);                                       \
    extern template void expand_1bit<S, N>(const t_tile<S, N>*, unsigned char*);                \
    extern template void expand_8bit<S, N>(const t_tile<S, N>*, unsigned char*);                \
    extern template void pack_alpha_bits<S, N>(t_tile<S, N>*, const unsigned char*);            \
    extern template void pack_alpha_bytes<S, N>(t_tile<S, N>*, const unsigned char*);
QV_TILE_CODEC_EXTERN(64, 4)
QV_TILE_CODEC_EXTERN(64, 2)
QV_TILE_CODEC_EXTERN(64, 1)
#undef QV_TILE_CODEC_EXTERN

} // namespace paint
