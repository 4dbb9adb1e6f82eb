#include "view/qv2/view_sampler.h"

#include "foundation/dib.h"
#include "platform/processor_features.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace qv2 {

namespace {

constexpr int OUTSIDE_GREY = 127;

bool g_vectors = true;

bool has_avx2()
{
    return platform::processor_has(platform::CPU_AVX2);
}

// Asks for the cache line `ahead` bytes from p; the address is formed as a number, since it may
// lie past the bitmap (a prefetch never faults).
inline void prefetch_at(const unsigned char* p, std::ptrdiff_t ahead)
{
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + ahead), _MM_HINT_T0);
}

// The bilinear sample at (u, v), inside.
inline void sample_one(const display_source& src, std::int64_t u, std::int64_t v, unsigned char* out)
{
    const int i = static_cast<int>(u >> 16), j = static_cast<int>(v >> 16);
    const unsigned fx = static_cast<unsigned>(u >> 8) & 255u, fy = static_cast<unsigned>(v >> 8) & 255u;
    const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    const unsigned char* p00 = src.origin + src.down * j + 3 * static_cast<std::ptrdiff_t>(i);
    const unsigned char* p01 = p00 + src.down;
    // Display bytes are blue, green, red.
    out[0] = static_cast<unsigned char>((p00[2] * w00 + p00[5] * w10 + p01[2] * w01 + p01[5] * w11) >> 16);
    out[1] = static_cast<unsigned char>((p00[1] * w00 + p00[4] * w10 + p01[1] * w01 + p01[4] * w11) >> 16);
    out[2] = static_cast<unsigned char>((p00[0] * w00 + p00[3] * w10 + p01[0] * w01 + p01[3] * w11) >> 16);
}

// Each 32-bit lane's value (at most 256) in all four 16-bit words of its place: the low half
// of the result for lanes 0, 1 (4, 5), the high half for lanes 2, 3 (6, 7), as the bytes of
// four loaded pixels unpack.
__attribute__((target("avx2"))) inline void spread(__m256i w, __m256i& lo, __m256i& hi)
{
    const __m256i twice = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    lo = _mm256_unpacklo_epi32(twice, twice);
    hi = _mm256_unpackhi_epi32(twice, twice);
}

// (a × ga + b × fa) >> 16 for 16-bit words a, b of at most 65280 and weights of at most 256,
// exact: the 32-bit sum from its high and low words with the carry between them.
__attribute__((target("avx2"))) inline __m256i lerp_high(__m256i a, __m256i b, __m256i ga, __m256i fa)
{
    const __m256i ha = _mm256_mulhi_epu16(a, ga), la = _mm256_mullo_epi16(a, ga);
    const __m256i hb = _mm256_mulhi_epu16(b, fa), lb = _mm256_mullo_epi16(b, fa);
    const __m256i low = _mm256_add_epi16(la, lb);
    // All ones where the low words did not carry.
    const __m256i no_carry = _mm256_cmpeq_epi16(_mm256_max_epu16(low, la), low);
    return _mm256_add_epi16(_mm256_add_epi16(ha, hb), _mm256_add_epi16(_mm256_set1_epi16(1), no_carry));
}

// Two pixels' eight bytes each, from `row` at byte offsets a and b.
__attribute__((target("avx2"))) inline __m128i load_pair(const unsigned char* row, int a, int b)
{
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(row + b)));
}

// The four bytes of eight pixels at the offsets (`left`) and of their right neighbours
// (`right`), lane k for offset k.  Reads up to two bytes past a right neighbour, which stay
// within the display bitmap: its rows lie bottom-up, and its top row, never read here, lies
// after every row that is.
__attribute__((target("avx2"))) inline void taps(const unsigned char* row, const int* at, __m256i split,
                                                 __m256i& left, __m256i& right)
{
    const __m256i a = _mm256_shuffle_epi8(
        _mm256_inserti128_si256(_mm256_castsi128_si256(load_pair(row, at[0], at[1])), load_pair(row, at[4], at[5]), 1),
        split);
    const __m256i b = _mm256_shuffle_epi8(
        _mm256_inserti128_si256(_mm256_castsi128_si256(load_pair(row, at[2], at[3])), load_pair(row, at[6], at[7]), 1),
        split);
    left = _mm256_unpacklo_epi64(a, b);
    right = _mm256_unpackhi_epi64(a, b);
}

// Pixels [0, n) of a row that lies inside, eight at a time (the last group through a scratch
// row); the same sums as sample_one, split as gx × (p00 × gy + p01 × fy) + fx × (p10 × gy +
// p11 × fy), whose two inner sums fit 16-bit words.
__attribute__((target("avx2"))) void inside_row_avx2(const display_source& src, std::int64_t u, std::int64_t v,
                                                     std::int64_t du, std::int64_t dv, int n, unsigned char* out)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step_u = _mm256_set1_epi32(static_cast<int>(du)), step_v = _mm256_set1_epi32(static_cast<int>(dv));
    const __m256i down = _mm256_set1_epi32(static_cast<int>(src.down));
    const __m256i three = _mm256_set1_epi32(3);
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i zero = _mm256_setzero_si256();
    const unsigned char* row0 = src.origin;
    const unsigned char* row1 = src.origin + src.down;
    // Eight bytes from a pixel's first hold it and its right neighbour; in each half, two such
    // loads split into the left pixels' four bytes (dwords 0, 1) and the right ones' (2, 3).
    const __m256i split = _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 3, 4, 5, 6, 11, 12, 13, 14, 0, 1, 2, 3, 8, 9, 10,
                                           11, 3, 4, 5, 6, 11, 12, 13, 14);
    // Blue, green, red of each pixel as red, green, blue, twelve bytes in each half.
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                          9, 8, 14, 13, 12, -1, -1, -1, -1);
    for (int k = 0; k < n; k += 8) {
        // Lanes past the row's end repeat its last pixel, which lies inside.  Every position of
        // a row inside lies below 2^31 (pictures are at most 30000 wide).
        const __m256i at = _mm256_min_epi32(lane, _mm256_set1_epi32(n - k - 1));
        const __m256i U = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u + du * k)), _mm256_mullo_epi32(at, step_u));
        const __m256i V = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v + dv * k)), _mm256_mullo_epi32(at, step_v));
        const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(V, 16), down),
                                             _mm256_mullo_epi32(_mm256_srli_epi32(U, 16), three));
        // Plain loads rather than gathers, which some processors run element by element: each
        // 128-bit half takes pixels (0, 1) or (4, 5) from one load pair and (2, 3) or (6, 7) from
        // the other, so that the unpacks give the lanes in order.
        alignas(32) int at_byte[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at_byte), off);
        {
            // The taps a few groups on, which a turned walk reaches across rows of the display.
            const std::int64_t ahead = std::min(k + 32, n - 1);
            const std::ptrdiff_t at = src.down * ((v + dv * ahead) >> 16) + 3 * ((u + du * ahead) >> 16);
            prefetch_at(row0, at);
            prefetch_at(row1, at);
        }
        __m256i p00, p10, p01, p11;
        taps(row0, at_byte, split, p00, p10);
        taps(row1, at_byte, split, p01, p11);
        __m256i fx_lo, fx_hi, fy_lo, fy_hi;
        spread(_mm256_and_si256(_mm256_srli_epi32(U, 8), byte), fx_lo, fx_hi);
        spread(_mm256_and_si256(_mm256_srli_epi32(V, 8), byte), fy_lo, fy_hi);
        const __m256i gx_lo = _mm256_sub_epi16(full, fx_lo), gx_hi = _mm256_sub_epi16(full, fx_hi);
        const __m256i gy_lo = _mm256_sub_epi16(full, fy_lo), gy_hi = _mm256_sub_epi16(full, fy_hi);
        // Down the columns, then across.
        const __m256i a_lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p00, zero), gy_lo),
                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(p01, zero), fy_lo));
        const __m256i a_hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p00, zero), gy_hi),
                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(p01, zero), fy_hi));
        const __m256i b_lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p10, zero), gy_lo),
                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(p11, zero), fy_lo));
        const __m256i b_hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p10, zero), gy_hi),
                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(p11, zero), fy_hi));
        const __m256i packed = _mm256_shuffle_epi8(
            _mm256_packus_epi16(lerp_high(a_lo, b_lo, gx_lo, fx_lo), lerp_high(a_hi, b_hi, gx_hi, fx_hi)), pack);
        if (n - k >= 10) {
            // The second store writes four bytes past the group, which the next one overwrites.
            unsigned char* d = out + 3 * k;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12), _mm256_extracti128_si256(packed, 1));
        } else {
            // The last group through a scratch row: nothing past the row's end is written.
            alignas(32) unsigned char scratch[32];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(scratch), _mm256_castsi256_si128(packed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(scratch + 12), _mm256_extracti128_si256(packed, 1));
            std::memcpy(out + 3 * k, scratch, 3 * static_cast<std::size_t>(std::min(8, n - k)));
        }
    }
}

// Pixels [k, n) of a row at a whole step through sample_one's sums, blue and red swapped.
void straight_pixels(const unsigned char* r0, const unsigned char* r1, int k, int n, int step, unsigned gx,
                     unsigned fx, unsigned gy, unsigned fy, unsigned char* out)
{
    for (; k < n; ++k)
        for (int ch = 0; ch < 3; ++ch) {
            const int b = 3 * step * k + ch;
            const unsigned a = r0[b] * gy + r1[b] * fy, c = r0[b + 3] * gy + r1[b + 3] * fy;
            out[3 * k + 2 - ch] = static_cast<unsigned char>((a * gx + c * fx) >> 16);
        }
}

// Sixteen bytes as 16-bit words.
__attribute__((target("avx2"))) inline __m256i load_words(const unsigned char* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Unturned rows at a whole step (zoom 1, 1/2, 1/4) share their weights along the row, so the
// sums go byte by byte along the display's two rows: row_sums gives, for b in [0, 16),
// ((r0[b] gy + r1[b] fy) gx + (r0[b + 3] gy + r1[b + 3] fy) fx) >> 16, sample_one's sum for the
// pixel whose bytes start at b.  It reads bytes [0, 19) of both rows.
__attribute__((target("avx2"))) inline __m128i row_sums(const unsigned char* r0, const unsigned char* r1, __m256i wgx,
                                                        __m256i wfx, __m256i wgy, __m256i wfy)
{
    const __m256i a = _mm256_add_epi16(_mm256_mullo_epi16(load_words(r0), wgy), _mm256_mullo_epi16(load_words(r1), wfy));
    const __m256i c =
        _mm256_add_epi16(_mm256_mullo_epi16(load_words(r0 + 3), wgy), _mm256_mullo_epi16(load_words(r1 + 3), wfy));
    const __m256i sum = lerp_high(a, c, wgx, wfx);
    return _mm_packus_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
}

// row_sums, or at whole positions (all weight on the upper left pixel, where each sum is its
// byte) the row's own bytes [0, 16).
template <bool Whole>
__attribute__((target("avx2"))) inline __m128i round_at(const unsigned char* r0, const unsigned char* r1, __m256i wgx,
                                                        __m256i wfx, __m256i wgy, __m256i wfy)
{
    if constexpr (Whole)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
    else
        return row_sums(r0, r1, wgx, wfx, wgy, wfy);
}

// Zoom 1: row_sums with blue and red swapped on the way out, five pixels
// a round (the sixteenth byte stored is the next round's first).
template <bool Whole>
__attribute__((target("avx2"))) void copy_row_avx2(const unsigned char* r0, const unsigned char* r1, int n,
                                                   unsigned gx, unsigned fx, unsigned gy, unsigned fy,
                                                   unsigned char* out)
{
    const __m256i wgx = _mm256_set1_epi16(static_cast<short>(gx)), wfx = _mm256_set1_epi16(static_cast<short>(fx));
    const __m256i wgy = _mm256_set1_epi16(static_cast<short>(gy)), wfy = _mm256_set1_epi16(static_cast<short>(fy));
    const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    const int bytes = 3 * n;
    int b = 0;
    for (; b + 16 <= bytes; b += 15) {
        // The rows 1.5 KB on.
        prefetch_at(r0, b + 1536);
        if (!Whole)
            prefetch_at(r1, b + 1536);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b),
                         _mm_shuffle_epi8(round_at<Whole>(r0 + b, r1 + b, wgx, wfx, wgy, wfy), swap));
    }
    straight_pixels(r0, r1, b / 3, n, 1, gx, fx, gy, fy, out);
}

// Zoom 1/2 and 1/4: two rounds of row_sums a step, the second `second` bytes after the first,
// from which the shuffles pick `per_round` pixels with blue and red swapped (the bytes stored
// past them are the next step's first).  A step reads up to byte 3 step k + second + 18 of the
// rows, which stays within the last pixel's right neighbour, and stores up to byte 3 k + 15 of
// the output.  Pixels past the last whole step go through sample_one's sums.
//   zoom 1/2: pixels 0, 2, 4 of the first round and 6, 8 of the second (second = 16);
//   zoom 1/4: a round from a pixel's first byte holds that pixel's and the fourth one on's, so
//             pixels 0, 4 of each round (second = 24).
template <bool Whole>
__attribute__((target("avx2"))) void strided_row_avx2(const unsigned char* r0, const unsigned char* r1, int n,
                                                      int step, int per_round, int second, __m128i from_lo,
                                                      __m128i from_hi, unsigned gx, unsigned fx, unsigned gy,
                                                      unsigned fy, unsigned char* out)
{
    const __m256i wgx = _mm256_set1_epi16(static_cast<short>(gx)), wfx = _mm256_set1_epi16(static_cast<short>(fx));
    const __m256i wgy = _mm256_set1_epi16(static_cast<short>(gy)), wfy = _mm256_set1_epi16(static_cast<short>(fy));
    const int last_byte = 3 * (step * (n - 1) + 1) + 2;
    int k = 0;
    for (; 3 * step * k + second + 18 <= last_byte && 3 * k + 16 <= 3 * n; k += per_round) {
        const int b = 3 * step * k;
        // The rows 1.5 KB on: a view row at 1/2 or 1/4 meets display rows no earlier row read.
        prefetch_at(r0, b + 1536);
        if (!Whole)
            prefetch_at(r1, b + 1536);
        const __m128i lo = round_at<Whole>(r0 + b, r1 + b, wgx, wfx, wgy, wfy);
        const __m128i hi = round_at<Whole>(r0 + b + second, r1 + b + second, wgx, wfx, wgy, wfy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * k),
                         _mm_or_si128(_mm_shuffle_epi8(lo, from_lo), _mm_shuffle_epi8(hi, from_hi)));
    }
    straight_pixels(r0, r1, k, n, step, gx, fx, gy, fy, out);
}

// n pixels from (u, v) stepping `step` whole pixels across, the row inside.
void straight_row(const display_source& src, std::int64_t u, std::int64_t v, int step, int n, unsigned char* out)
{
    const int i = static_cast<int>(u >> 16), j = static_cast<int>(v >> 16);
    const unsigned fx = static_cast<unsigned>(u >> 8) & 255u, fy = static_cast<unsigned>(v >> 8) & 255u;
    const unsigned char* r0 = src.origin + src.down * j + 3 * static_cast<std::ptrdiff_t>(i);
    const unsigned char* r1 = r0 + src.down;
    if (g_vectors && has_avx2()) {
        // At whole positions the sums are the upper left pixels' bytes: a copy.
        const bool whole = fx == 0 && fy == 0;
        if (step == 1 && n >= 6) {
            (whole ? copy_row_avx2<true> : copy_row_avx2<false>)(r0, r1, n, 256 - fx, fx, 256 - fy, fy, out);
            return;
        }
        if (step == 2) {
            (whole ? strided_row_avx2<true> : strided_row_avx2<false>)(
                r0, r1, n, 2, 5, 16, _mm_setr_epi8(2, 1, 0, 8, 7, 6, 14, 13, 12, -1, -1, -1, -1, -1, -1, -1),
                _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 3, 2, 10, 9, 8, -1), 256 - fx, fx, 256 - fy, fy,
                out);
            return;
        }
        if (step == 4) {
            (whole ? strided_row_avx2<true> : strided_row_avx2<false>)(
                r0, r1, n, 4, 4, 24, _mm_setr_epi8(2, 1, 0, 14, 13, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 1, 0, 14, 13, 12, -1, -1, -1, -1), 256 - fx, fx, 256 - fy,
                fy, out);
            return;
        }
    }
    straight_pixels(r0, r1, 0, n, step, 256 - fx, fx, 256 - fy, fy, out);
}

} // namespace

display_source::display_source(const paint::c_dib24* display, int width, int height)
    : origin(display->pixel(1, 1)), down(-display->stride), limit_u(static_cast<std::int64_t>(width - 1) << 16),
      limit_v(static_cast<std::int64_t>(height - 1) << 16)
{
    // The farthest byte read lies two rows and two pixels past the last picture pixel.
    const std::int64_t reach = (static_cast<std::int64_t>(height) + 1) * display->stride + 3 * (width + 2);
    wide_fits = reach < INT32_MAX;
}

namespace {

// The steps k in [0, n) at which p + k dp lies in [0, limit], as [lo, hi]; lo > hi when none.
void steps_within(std::int64_t p, std::int64_t dp, std::int64_t limit, int n, std::int64_t& lo, std::int64_t& hi)
{
    lo = 0;
    hi = n - 1;
    if (dp == 0) {
        if (p < 0 || p > limit)
            lo = n;
        return;
    }
    if (dp > 0) {
        if (p < 0)
            lo = (-p + dp - 1) / dp;
        hi = p > limit ? -1 : std::min<std::int64_t>(hi, (limit - p) / dp);
    } else {
        if (p > limit)
            lo = (p - limit - dp - 1) / -dp;
        hi = p < 0 ? -1 : std::min<std::int64_t>(hi, p / -dp);
    }
}

// n pixels of a walk that lies inside.
void inside_row(const display_source& src, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
                unsigned char* out)
{
    if (dv == 0 && du > 0 && (du & 0xffff) == 0 && du <= (INT64_C(4) << 16)) {
        straight_row(src, u, v, static_cast<int>(du >> 16), n, out);
        return;
    }
    if (g_vectors && src.wide_fits && has_avx2() && n >= 8) {
        inside_row_avx2(src, u, v, du, dv, n, out);
        return;
    }
    for (int k = 0; k < n; ++k, out += 3, u += du, v += dv)
        sample_one(src, u, v, out);
}

} // namespace

void sample_row(const display_source& src, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
                unsigned char* out)
{
    if (n <= 0)
        return;
    // A straight walk crosses the picture's box once: grey before it, the inside part through
    // the row forms, grey after it.
    std::int64_t lo_u, hi_u, lo_v, hi_v;
    steps_within(u, du, src.limit_u, n, lo_u, hi_u);
    steps_within(v, dv, src.limit_v, n, lo_v, hi_v);
    const std::int64_t first = std::max(lo_u, lo_v), last = std::min(hi_u, hi_v);
    if (first > last) {
        std::memset(out, OUTSIDE_GREY, 3 * static_cast<std::size_t>(n));
        return;
    }
    std::memset(out, OUTSIDE_GREY, 3 * static_cast<std::size_t>(first));
    inside_row(src, u + du * first, v + dv * first, du, dv, static_cast<int>(last - first + 1), out + 3 * first);
    std::memset(out + 3 * (last + 1), OUTSIDE_GREY, 3 * static_cast<std::size_t>(n - 1 - last));
}

void set_vector_sampling(bool on)
{
    g_vectors = on;
}

bool vector_sampling()
{
    return g_vectors && has_avx2();
}

} // namespace qv2
