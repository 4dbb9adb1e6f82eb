/*
 * Refreshes reduced copies tile by tile: the picture's change counter for a tile is compared with
 * the stamp kept here, and on a difference 2 x 2 blocks of the next larger bitmap are averaged
 * into this one. The factor picks the source bitmap; one shared routine then works out the tile's
 * pixel range, clips it to both bitmaps and goes row by row. Runs of 16 reduced pixels use a
 * vector kernel where the processor has SSSE3, otherwise a plain loop with the same results. The
 * larger copy must be current before a smaller one is updated for the same tile.
 */
#include "raster/dib_cache.h"

#include "foundation/geometry.h"
#include "raster/byte_gather.h"
#include "raster/tile_mgr.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace paint {

namespace {

// Reduces `groups` runs of 16 pixels: reduced byte i is the sum of the 2 x 2 block's four
// bytes of its channel, divided by 4 rounding down.
void reduce_groups_plain(unsigned char* d, const unsigned char* s0, const unsigned char* s1, int groups)
{
    for (int i = 0; i < groups * 48; ++i) {
        // i / 3 is the reduced pixel and i % 3 its channel; a pair of source pixels takes 6 bytes.
        // For i = 4, j is 7, so bytes 7 and 10 of both rows are summed: one channel of source
        // pixels 2 and 3.
        const int j = (i / 3) * 6 + i % 3;
        d[i] = static_cast<unsigned char>((s0[j] + s0[j + 3] + s1[j] + s1[j + 3]) >> 2);
    }
}

#if QV_BYTE_GATHER_SSSE3
// Of 16 horizontal pairs of 24-bit pixels, the left and the right byte of each reduced byte
// side by side: 96 source bytes into 96, so that one multiply-add of byte pairs sums a row's
// pair.
struct pair_both {
    // Output bytes 0 to 5 take source bytes 0, 3, 1, 4, 2, 5; the next six do the same 6 bytes
    // further on.
    static constexpr byte_pattern<96, 96> value{[](int o) { return (o / 6) * 6 + o / 2 % 3 + 3 * (o % 2); }};
};

// Output block c of pair_both from the six source blocks.
template <int C>
__attribute__((target("ssse3"))) inline __m128i pair_block(const __m128i* in)
{
    constexpr const auto& p = pair_both::value;
    __m128i acc = _mm_setzero_si128();
#pragma GCC unroll 8
    // OR can merge the shuffled blocks because the shuffle writes zero wherever a mask byte has
    // its top bit set.
    for (int b = 0; b < 6; ++b)
        if (p.used[C][b])
            acc = _mm_or_si128(acc, _mm_shuffle_epi8(in[b], _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.mask[C][b]))));
    return acc;
}

// Eight reduced bytes' sums of their 2 x 2 blocks in 16-bit lanes, from output block C of
// both rows.
template <int C>
__attribute__((target("ssse3"))) inline __m128i block_sums(const __m128i* r0, const __m128i* r1)
{
    const __m128i ones = _mm_set1_epi8(1);
    // Two bytes sum to at most 510, so the signed saturation of maddubs is not reached; both rows
    // together give at most 1020, which fits the 16-bit lane.
    return _mm_add_epi16(_mm_maddubs_epi16(pair_block<C>(r0), ones), _mm_maddubs_epi16(pair_block<C>(r1), ones));
}

__attribute__((target("ssse3"))) void reduce_groups_ssse3(unsigned char* d, const unsigned char* s0,
                                                           const unsigned char* s1, int groups)
{
    for (int g = 0; g < groups; ++g, s0 += 96, s1 += 96, d += 48) {
        __m128i r0[6], r1[6];
        for (int b = 0; b < 6; ++b) {
            // The caller's rows start at pixel 1, a 3-byte offset, so aligned loads would fault
            // here.
            r0[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 + 16 * b));
            r1[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + 16 * b));
        }
        // After the shift a lane is at most 255, so the pack clamps nothing and the bytes equal
        // the plain loop's. Its first argument fills the low 8 bytes, hence the even block before
        // the odd one.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_packus_epi16(_mm_srli_epi16(block_sums<0>(r0, r1), 2), _mm_srli_epi16(block_sums<1>(r0, r1), 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16),
                         _mm_packus_epi16(_mm_srli_epi16(block_sums<2>(r0, r1), 2), _mm_srli_epi16(block_sums<3>(r0, r1), 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32),
                         _mm_packus_epi16(_mm_srli_epi16(block_sums<4>(r0, r1), 2), _mm_srli_epi16(block_sums<5>(r0, r1), 2)));
    }
}
#endif

void reduce_groups(unsigned char* d, const unsigned char* s0, const unsigned char* s1, int groups)
{
#if QV_BYTE_GATHER_SSSE3
    if (processor_has_ssse3()) {
        reduce_groups_ssse3(d, s0, s1, groups);
        return;
    }
#endif
    reduce_groups_plain(d, s0, s1, groups);
}

} // namespace

void fill_dib24_row(c_dib24* dib, int row, Rgb color)
{
    if (!dib || !dib->bits || row < 0 || row >= dib->height)
        return;
    unsigned char* p = dib->pixel(0, row);
    for (int x = 0; x < dib->width; ++x, p += 3) {
        p[0] = color.b;
        p[1] = color.g;
        p[2] = color.r;
    }
}

void fill_dib24_column(c_dib24* dib, int column, Rgb color)
{
    if (!dib || !dib->bits || column < 0 || column >= dib->width)
        return;
    for (int y = 0; y < dib->height; ++y) {
        unsigned char* p = dib->pixel(column, y);
        p[0] = color.b;
        p[1] = color.g;
        p[2] = color.r;
    }
}

c_dib24* new_framed_dib24(int width, int height)
{
    // The smart pointer frees the DIB when create fails; on success release passes ownership to
    // the caller.
    std::unique_ptr<c_dib24> dib(new (std::nothrow) c_dib24);
    if (!dib || !dib->create(width, height))
        throw qv_bad_alloc();
    const Rgb white = display_white();
    dib->fill(white.r, white.g, white.b);
    const Rgb grey = display_frame_grey();
    const int w = dib->width;
    const int h = dib->height;
    // The fills skip columns and rows outside the DIB, so a width of 1, where w - 2 is -1, needs
    // no test here.
    fill_dib24_column(dib.get(), 0, grey);
    fill_dib24_column(dib.get(), w - 1, grey);
    fill_dib24_column(dib.get(), w - 2, grey);
    fill_dib24_row(dib.get(), 0, grey);
    fill_dib24_row(dib.get(), h - 1, grey);
    fill_dib24_row(dib.get(), h - 2, grey);
    return dib.release();
}

c_dib_cache::c_dib_cache(const c_display_source* picture_, int width, int height, int factor_)
    : picture(picture_), factor(factor_), stamps(nullptr), bitmap(nullptr), width_(width),
      height_(height)
{
    // Guards the divisions below; the field keeps the factor as given, and update_tile throws on
    // an unsupported one.
    const int f = factor > 0 ? factor : 1;
    try {
        stamps = new c_int_grid((width + 63) / 64, (height + 63) / 64);
    } catch (const std::bad_alloc&) {
        throw qv_bad_alloc();
    }
    stamps->fill(-1);
    try {
        bitmap = new_framed_dib24(width / f + 3, height / f + 3);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the stamps must be freed by hand.
        delete stamps;
        throw;
    }
}

c_dib_cache::~c_dib_cache()
{
    delete bitmap;
    delete stamps;
}

void c_dib_cache::update_tile(int tx, int ty)
{
    if (tx < 0 || ty < 0 || tx >= stamps->width || ty >= stamps->height || !picture)
        return;
    const int revision = picture->display_tile_revision(tx, ty);
    if (stamps->get(tx, ty) == revision)
        return;
    // The stamp is set whether or not a source bitmap is there to reduce. What was read from an
    // outdated larger copy would stay until the revision changes again, so the order of refreshing
    // matters.
    stamps->set(tx, ty, revision);
    switch (factor) {
    case 2:
        reduce_from_full(tx, ty);
        break;
    case 4:
        reduce_from_half(tx, ty);
        break;
    case 8:
        reduce_from_quarter(tx, ty);
        break;
    default:
        throw "error";
    }
}

void c_dib_cache::reduce_from_full(int tx, int ty)
{
    // Bypasses the stamps. The source must have twice this copy's resolution, so this suits a copy
    // of factor 2; without a picture, reduce gets null and does nothing.
    reduce(picture ? picture->display_bitmap() : nullptr, tx, ty);
}

void c_dib_cache::reduce_from_half(int tx, int ty)
{
    const c_dib_cache* half = picture ? picture->reduced_copy(2) : nullptr;
    reduce(half ? half->bitmap : nullptr, tx, ty);
}

void c_dib_cache::reduce_from_quarter(int tx, int ty)
{
    const c_dib_cache* quarter = picture ? picture->reduced_copy(4) : nullptr;
    reduce(quarter ? quarter->bitmap : nullptr, tx, ty);
}

void c_dib_cache::reduce(const c_dib24* source, int tx, int ty)
{
    if (!source || !source->bits || !bitmap || !bitmap->bits)
        return;
    // One picture tile covers 32, 16 or 8 reduced pixels a side for factors 2, 4 and 8.
    const int step = 64 / factor;
    const int x0 = step * tx;
    const int y0 = step * ty;
    // Rounds up so that a partly covered last pixel is reduced too. For width 100 and factor 8 the
    // limit is 13, though 100 / 8 is 12; the extra pixel lands in column 13 of the 15 columns, and
    // column 14 stays frame.
    const int x1 = std::min((width_ + factor - 1) / factor, x0 + step);
    const int y1 = std::min((height_ + factor - 1) / factor, y0 + step);
    // The source rows and columns read, 2X + 1 and 2X + 2 in bitmap coordinates, must lie in
    // the source; they do for every source built for the same picture, and a smaller one
    // (never made by the picture) only loses the part beyond it.
    const int sx_end = (source->width - 1) / 2; // X with 2X + 2 <= width - 1
    const int sy_end = (source->height - 1) / 2;
    // Exclusive limit. The last term keeps the written column X + 1 inside this bitmap.
    const int xe = std::min({x1, sx_end, bitmap->width - 1});
    const int ye = std::min({y1, sy_end, bitmap->height - 1});
    for (int y = y0; y < ye; ++y) {
        const unsigned char* s0 = source->pixel(2 * x0 + 1, 2 * y + 1);
        const unsigned char* s1 = source->pixel(2 * x0 + 1, 2 * y + 2);
        unsigned char* d = bitmap->pixel(x0 + 1, y + 1);
        int x = x0;
        // With steps of 32, 16 and 8, a full tile makes two runs, one run or none; the loop below
        // finishes the rest from the advanced pointers.
        if (xe - x0 >= 16) {
            const int groups = (xe - x0) / 16;
            reduce_groups(d, s0, s1, groups);
            x += 16 * groups;
            s0 += 96 * groups;
            s1 += 96 * groups;
            d += 48 * groups;
        }
        for (; x < xe; ++x, s0 += 6, s1 += 6, d += 3) {
            d[0] = static_cast<unsigned char>((s0[0] + s0[3] + s1[0] + s1[3]) >> 2);
            d[1] = static_cast<unsigned char>((s0[1] + s0[4] + s1[1] + s1[4]) >> 2);
            d[2] = static_cast<unsigned char>((s0[2] + s0[5] + s1[2] + s1[5]) >> 2);
        }
    }
}

} // namespace paint
