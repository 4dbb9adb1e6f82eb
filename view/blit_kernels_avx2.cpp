#include "view/blit_kernels_avx2.h"

#include "foundation/edition.h"
#include "platform/processor_features.h"

#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define QV_BLIT_AVX2 1
#include <immintrin.h>
#define QV_BLIT_AVX2_FN __attribute__((target("avx2")))
#else
#define QV_BLIT_AVX2 0
#endif

namespace paint {
namespace blitk {

bool avx2_available()
{
#if QV_BLIT_AVX2
    return platform::processor_has(platform::CPU_AVX2);
#else
    return false;
#endif
}

bool make_ss_weight_tables(const int* ramp, ss_weight_tables& tables)
{
    for (int f = 0; f < 256; ++f) {
        const int w = ramp[f];
        if (w < 0 || w > 255)
            return false;
        const uint32_t across = uint32_t(255 - w) | uint32_t(w) << 8;
        for (int k = 0; k < 4; ++k) {
            tables.across[f][k] = across | across << 16;
            tables.down[f][k] = uint32_t(255 - w) | uint32_t(w) << 16;
        }
    }
    return true;
}

bool wide_source_fits(int stride, int height)
{
    // The taps reach two bytes before a row and one row plus eight bytes beyond it.
    const int64_t reach = (int64_t(stride < 0 ? -int64_t(stride) : stride) + 1) * (int64_t(height) + 1) + 16;
    return reach < (int64_t(1) << 31);
}

#if QV_BLIT_AVX2

namespace {

// Pixel pairs of N x N subsamples.  Vector g of a pair holds four subsamples of each pixel:
// lane l < 4 is the first pixel's subsample 4g + l, lane l >= 4 the second's subsample 4g + l - 4
// (subsample q is (q % N, q / N)); their taps' byte offsets and their fractions are taken in
// vectors and read back as scalars.  Then each subsample of a pixel goes through a vector of its
// own, one 128-bit half a pixel: its upper taps' eight bytes and its lower taps' in the half's
// two quadwords, one byte shuffle into the dwords (p00, p10, p01, p11) of blue, green and red,
// the bytes less 128 summed across by a multiply-add with the bytes (255 - wx, wx) and down by one
// with the words (255 - wy, wy) onto the bias that undoes the 128 (each half's weights a table
// entry): the plain kernel's sums to the bit, each shifted by 16 and added up per pixel.  (Gathers
// of the weights and taps, and windows of three rows a pixel with gathered weights, measured
// slower.)  The upper taps load from two bytes before them (a row's bytes then never run
// past the source's top row), the lower ones at them (their two bytes beyond lie in the row
// above).
constexpr int PAIR_SUM_BIAS = 32640 * 255;

struct pair_lanes {
    // The subsamples' offsets from the first pixel's first subsample.
    __m256i ox[4], oy[4];
};

QV_BLIT_AVX2_FN inline void pair_lane_offsets(int n, const wide_steps& s, bool second_pixel, pair_lanes& lanes)
{
    for (int g = 0; g < n * n / 4; ++g) {
        alignas(32) uint32_t x[8], y[8];
        for (int l = 0; l < 8; ++l) {
            const uint32_t q = uint32_t(4 * g + (l & 3)), k = q % uint32_t(n), j = q / uint32_t(n);
            const uint32_t pixel = l >= 4 && second_pixel ? uint32_t(n) : 0;
            x[l] = (k + pixel) * s.cxs + j * s.rxs;
            y[l] = (k + pixel) * s.cys + j * s.rys;
        }
        lanes.ox[g] = _mm256_load_si256(reinterpret_cast<const __m256i*>(x));
        lanes.oy[g] = _mm256_load_si256(reinterpret_cast<const __m256i*>(y));
    }
}

// Subsample P of each pixel added into acc: `at` holds the taps' offsets, `fx` and `fy` the
// fractions' byte offsets in the tables (16 bytes an entry).
template <int P>
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline __m256i add_pair_subsample(
    __m256i acc, const unsigned char* base, std::ptrdiff_t stride, const int32_t* at, const uint32_t* fx,
    const uint32_t* fy, const ss_weight_tables& w, __m256i pick)
{
    const unsigned char* a = base + at[P];
    const unsigned char* b = base + at[P + 4];
    const __m128i ra = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a - 2))), reinterpret_cast<const double*>(a + stride)));
    const __m128i rb = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b - 2))), reinterpret_cast<const double*>(b + stride)));
    const __m256i rows = _mm256_inserti128_si256(_mm256_castsi128_si256(ra), rb, 1);
    const __m256i taps = _mm256_xor_si256(_mm256_shuffle_epi8(rows, pick), _mm256_set1_epi8(static_cast<char>(0x80)));
    const unsigned char* const across_at = reinterpret_cast<const unsigned char*>(w.across);
    const unsigned char* const down_at = reinterpret_cast<const unsigned char*>(w.down);
    const __m256i across = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(across_at + fx[P]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(across_at + fx[P + 4])), 1);
    const __m256i down = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(down_at + fy[P]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(down_at + fy[P + 4])), 1);
    const __m256i h = _mm256_maddubs_epi16(across, taps);
    const __m256i v = _mm256_add_epi32(_mm256_madd_epi16(h, down), _mm256_set1_epi32(PAIR_SUM_BIAS));
    return _mm256_add_epi32(acc, _mm256_srli_epi32(v, 16));
}

// Asks for the line of the source pixel under (x, y) (16.16), which may lie outside the source:
// a prefetch never faults.
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline void prefetch_source_at(const wide_source& src, uint32_t x,
                                                                              uint32_t y)
{
    const std::ptrdiff_t row = static_cast<int32_t>(y) >> 16, col = static_cast<int32_t>(x) >> 16;
    _mm_prefetch(reinterpret_cast<const char*>(src.base + row * src.stride + 3 * col), _MM_HINT_T0);
}

// The taps' byte offsets and the fractions' table offsets (16 bytes an entry) of one vector's
// lanes, stored to be read back as scalars (loads cost less than taking the lanes out one by one).
struct pair_offsets {
    alignas(32) int32_t at[8];
    alignas(32) uint32_t fx[8];
    alignas(32) uint32_t fy[8];
};

// Vector g's offsets for the pixel pair from (x, y).
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline void store_pair_offsets(std::ptrdiff_t row_stride,
                                                                              const pair_lanes& lanes, int g,
                                                                              uint32_t x, uint32_t y,
                                                                              pair_offsets& o)
{
    const __m256i stride = _mm256_set1_epi32(static_cast<int>(row_stride));
    const __m256i entry = _mm256_set1_epi32(255 << 4);
    const __m256i X = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(x)), lanes.ox[g]);
    const __m256i Y = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(y)), lanes.oy[g]);
    const __m256i xi = _mm256_srai_epi32(X, 16), yi = _mm256_srai_epi32(Y, 16);
    _mm256_store_si256(reinterpret_cast<__m256i*>(o.at),
                       _mm256_add_epi32(_mm256_mullo_epi32(yi, stride), _mm256_add_epi32(xi, _mm256_add_epi32(xi, xi))));
    _mm256_store_si256(reinterpret_cast<__m256i*>(o.fx), _mm256_and_si256(_mm256_srli_epi32(X, 4), entry));
    _mm256_store_si256(reinterpret_cast<__m256i*>(o.fy), _mm256_and_si256(_mm256_srli_epi32(Y, 4), entry));
}

// The four subsamples of one vector added into acc.
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline __m256i add_pair_vector(__m256i acc, const unsigned char* base,
                                                                              std::ptrdiff_t row_stride,
                                                                              const pair_offsets& o,
                                                                              const ss_weight_tables& w, __m256i pick)
{
    acc = add_pair_subsample<0>(acc, base, row_stride, o.at, o.fx, o.fy, w, pick);
    acc = add_pair_subsample<1>(acc, base, row_stride, o.at, o.fx, o.fy, w, pick);
    acc = add_pair_subsample<2>(acc, base, row_stride, o.at, o.fx, o.fy, w, pick);
    return add_pair_subsample<3>(acc, base, row_stride, o.at, o.fx, o.fy, w, pick);
}

// The channel sums of the pixel pair from (x, y), shifted by 2·log2 N: the first pixel's blue,
// green and red in the low dwords of the lower half, the second's in the upper half.
template <int N>
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline __m256i pair_sums(const wide_source& src,
                                                                        const ss_weight_tables& w,
                                                                        const pair_lanes& lanes, uint32_t x,
                                                                        uint32_t y, __m256i pick)
{
    // Locals, which the barrier below cannot make the loop read again.
    const unsigned char* const base = src.base;
    const std::ptrdiff_t row_stride = src.stride;
    __m256i acc = _mm256_setzero_si256();
    for (int g = 0; g < N * N / 4; ++g) {
        pair_offsets o;
        store_pair_offsets(row_stride, lanes, g, x, y, o);
        __asm__ volatile("" : : "r"(&o) : "memory");
        acc = add_pair_vector(acc, base, row_stride, o, w, pick);
    }
    return _mm256_srli_epi32(acc, N == 2 ? 2 : 4);
}

// The pair's six bytes (blue, green, red of each; the grayscale edition its first channel into
// all three) in the low bytes of a 128-bit value.
QV_BLIT_AVX2_FN inline __m128i pair_bytes(__m256i sums)
{
    // Words (b0, g0, r0, 0, b1, g1, r1, 0), then their bytes.
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const __m128i pick = GRAY_EDITION ? _mm_setr_epi8(0, 0, 0, 4, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)
                                      : _mm_setr_epi8(0, 1, 2, 4, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    return _mm_shuffle_epi8(_mm_packus_epi16(words, words), pick);
}

// A pixel pair's six bytes (pair_bytes) written to d.
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline void put_pair(unsigned char* d, __m128i out)
{
    const uint32_t first = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
    const uint16_t last = static_cast<uint16_t>(_mm_extract_epi16(out, 2));
    std::memcpy(d, &first, 4);
    std::memcpy(d + 4, &last, 2);
}

template <int N>
QV_BLIT_AVX2_FN int ss_row_pairs(const wide_source& src, const ss_weight_tables& w, const wide_steps& s, int count,
                                 unsigned char* d)
{
    pair_lanes pairs;
    pair_lane_offsets(N, s, true, pairs);
    // Per half: (p00, p10, p01, p11) of blue, green and red from the upper row's bytes 2 .. 7 and
    // the lower row's 8 .. 13.
    const __m256i pick = _mm256_setr_epi8(2, 5, 8, 11, 3, 6, 9, 12, 4, 7, 10, 13, -1, -1, -1, -1, 2, 5, 8, 11, 3, 6, 9,
                                          12, 4, 7, 10, 13, -1, -1, -1, -1);
    uint32_t x = s.x, y = s.y;
    const uint32_t ax = uint32_t(2 * N) * s.cxs, ay = uint32_t(2 * N) * s.cys;
    int c = 0;
    if (N == 2) {
        // One vector a pair, its offsets stored two pairs ahead: read back at once, the 32-bit
        // loads from each 256-bit store wait for it to be forwarded (one pair ahead measures 6 %
        // slower, the same pair 20 % slower).
        const unsigned char* const base = src.base;
        const std::ptrdiff_t row_stride = src.stride;
        pair_offsets ring[3];
        pair_offsets* now = &ring[0];
        pair_offsets* mid = &ring[1];
        pair_offsets* ahead = &ring[2];
        store_pair_offsets(row_stride, pairs, 0, x, y, *now);
        store_pair_offsets(row_stride, pairs, 0, x + ax, y + ay, *mid);
        for (; c + 2 <= count; c += 2, d += 6, x += ax, y += ay) {
            // A turned row crosses the source's rows aslant, which the processor's own prefetch
            // does not follow: the three rows under the pair 12 pairs on are asked for now (8 to 16
            // measure the same, two rows less well).
            const uint32_t fx = x + 12 * ax, fy = y + 12 * ay;
            for (uint32_t r = 0; r < 3; ++r)
                prefetch_source_at(src, fx, fy + (r << 16));
            store_pair_offsets(row_stride, pairs, 0, x + 2 * ax, y + 2 * ay, *ahead);
            __asm__ volatile("" : : "r"(now), "r"(ahead), "r"(mid) : "memory");
            put_pair(d, pair_bytes(_mm256_srli_epi32(
                            add_pair_vector(_mm256_setzero_si256(), base, row_stride, *now, w, pick), 2)));
            pair_offsets* const t = now;
            now = mid;
            mid = ahead;
            ahead = t;
        }
    } else {
        for (; c + 2 <= count; c += 2, d += 6, x += ax, y += ay) {
            put_pair(d, pair_bytes(pair_sums<N>(src, w, pairs, x, y, pick)));
        }
    }
    if (c < count) {
        // The last pixel of an odd count in both halves.
        pair_lanes single;
        pair_lane_offsets(N, s, false, single);
        const __m128i out = pair_bytes(pair_sums<N>(src, w, single, x, y, pick));
        const uint32_t first = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
        std::memcpy(d, &first, 3);
    }
    return count;
}

} // namespace

QV_BLIT_AVX2_FN int ss_row_avx2(int n, const wide_source& src, const ss_weight_tables& weights,
                                const wide_steps& steps, int count, unsigned char* d)
{
    return n == 2   ? ss_row_pairs<2>(src, weights, steps, count, d)
           : n == 4 ? ss_row_pairs<4>(src, weights, steps, count, d)
                    : 0;
}

namespace {

// The positions of eight pixels from (x, y): lane l at (x, y) + l·(cxs, cys).
QV_BLIT_AVX2_FN inline void eight_positions(const wide_steps& s, __m256i& X, __m256i& Y)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    X = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s.x)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(s.cxs))));
    Y = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s.y)),
                         _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(s.cys))));
}

// One pixel's bytes from the source pixel at `s` (blue, green, red; the grayscale edition its
// first byte into all three), four bytes written: the fourth lands on the next pixel's first
// byte, which that pixel writes after.
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline void put_spilling(unsigned char* d, const unsigned char* s)
{
    uint32_t v;
    std::memcpy(&v, s, 4);
    if (GRAY_EDITION)
        v = (v & 0xFF) * 0x010101u;
    std::memcpy(d, &v, 4);
}

// The same, three bytes only.
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline void put_exact(unsigned char* d, const unsigned char* s)
{
    if (GRAY_EDITION) {
        std::memset(d, s[0], 3);
    } else {
        std::memcpy(d, s, 2);
        d[2] = s[2];
    }
}

// The pixel's bytes as a window holds them: blue, green, red (the grayscale edition the first
// byte three times) and `top`'s fourth byte.
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline void put_four(unsigned char* d, const unsigned char* s,
                                                                    uint32_t top)
{
    uint32_t v;
    std::memcpy(&v, s, 4);
    v = (GRAY_EDITION ? (v & 0xFF) * 0x010101u : v & 0xFFFFFFu) | top;
    std::memcpy(d, &v, 4);
}

// The nearest rows into pixels of BPP bytes (four: the fourth byte `fourth`).
template <int BPP>
QV_BLIT_AVX2_FN __attribute__((always_inline)) inline int nearest_row(const wide_source& src, const wide_steps& s,
                                                                     int count, unsigned char* d, unsigned char fourth)
{
    const unsigned char* const base = src.base;
    const uint32_t top = static_cast<uint32_t>(fourth) << 24;
    const __m256i stride = _mm256_set1_epi32(static_cast<int>(src.stride));
    __m256i X, Y;
    eight_positions(s, X, Y);
    const __m256i ax = _mm256_set1_epi32(static_cast<int>(8 * s.cxs)), ay = _mm256_set1_epi32(static_cast<int>(8 * s.cys));
    int c = 0;
    for (; c + 8 <= count; c += 8, d += 8 * BPP) {
        const __m256i xi = _mm256_srai_epi32(X, 16), yi = _mm256_srai_epi32(Y, 16);
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                           _mm256_add_epi32(_mm256_mullo_epi32(yi, stride), _mm256_add_epi32(xi, _mm256_add_epi32(xi, xi))));
        // Read back as scalars: loads cost less than taking the lanes out one by one.
        __asm__ volatile("" : : "r"(at) : "memory");
        // The lines of the pixels 32 and 36 on: a turned row crosses source rows in a way the
        // processor's own prefetch does not foresee.
        prefetch_source_at(src, s.x + uint32_t(c + 32) * s.cxs, s.y + uint32_t(c + 32) * s.cys);
        prefetch_source_at(src, s.x + uint32_t(c + 36) * s.cxs, s.y + uint32_t(c + 36) * s.cys);
        if (BPP == 4) {
            for (int k = 0; k < 8; ++k)
                put_four(d + 4 * k, base + at[k], top);
        } else {
            for (int k = 0; k < 7; ++k)
                put_spilling(d + 3 * k, base + at[k]);
            put_exact(d + 21, base + at[7]);
        }
        X = _mm256_add_epi32(X, ax);
        Y = _mm256_add_epi32(Y, ay);
    }
    return c;
}

} // namespace

// The nearest pixel's four bytes from its first (the fourth lies inside the row: no pixel of the
// last column reads inside).  The offsets of eight pixels come from vectors, read back as scalars;
// the pixels are copied by scalar loads and stores (a gather of eight took longer than the plain
// loop on processors whose gathers are microcoded, measured, bench/view_render.cpp).  The last
// pixel of every eight is written with three bytes, so nothing past the run is touched.
QV_BLIT_AVX2_FN int nearest_row_avx2(const wide_source& src, const wide_steps& s, int count, unsigned char* d)
{
    return nearest_row<3>(src, s, count, d, 0);
}

QV_BLIT_AVX2_FN int nearest_row_avx2_32(const wide_source& src, const wide_steps& s, int count, unsigned char* d,
                                        unsigned char fourth)
{
    return nearest_row<4>(src, s, count, d, fourth);
}

#else

int nearest_row_avx2(const wide_source&, const wide_steps&, int, unsigned char*)
{
    return 0;
}

int nearest_row_avx2_32(const wide_source&, const wide_steps&, int, unsigned char*, unsigned char)
{
    return 0;
}

int ss_row_avx2(int, const wide_source&, const ss_weight_tables&, const wide_steps&, int, unsigned char*)
{
    return 0;
}

#endif

} // namespace blitk
} // namespace paint
