// The gradation: a linear or radial ramp from the foreground colour to the background colour
// (or to transparent) over the current layer, one picture row at a time through the engine's
// gradient rows and the kernel the blend setting names. Runs inside an open paint operation,
// so the whole ramp is one undo step.
#include "brush/brush_engine.h"
#include "brush/gradation_rows.h"

#include "brush/brush.h"
#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "foundation/params.h"
#include "raster/tile.h"
#include "tasks/task_mgr.h"
#include "platform/processor_features.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_GRADATION_AVX2 1
#include <immintrin.h>
// GCC 12 takes the undefined vectors inside its AVX-512 intrinsics for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#else
#define QV_GRADATION_AVX2 0
#endif

namespace paint {

namespace {

#if QV_GRADATION_AVX2
#define QV_GRADATION_AVX2_FN __attribute__((target("avx2")))
#define QV_GRADATION_AVX512_FN __attribute__((target("avx2,avx512f,avx512vl")))

// What the processor offers the ramps' vector forms, asked once.
bool gradation_has_avx2()
{
    return platform::processor_has(platform::CPU_AVX2);
}
bool gradation_has_avx512()
{
    return platform::processor_has(platform::CPU_AVX512F | platform::CPU_AVX512VL);
}
bool gradation_has_avx512bw()
{
    return platform::processor_has(platform::CPU_AVX512F | platform::CPU_AVX512VL | platform::CPU_AVX512BW);
}

// Byte shuffles that put lane j of channel c at value 3j + c of 24 packed values, for the
// k-th of the three 16-byte blocks holding them (zero for the values of the other channels):
// shuffles[c][k].
struct packed_colour_shuffles {
    alignas(16) std::uint8_t bytes[3][3][16];
    constexpr packed_colour_shuffles() : bytes()
    {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                for (int m = 0; m < 8; ++m) {
                    const int at = 8 * k + m;
                    const bool here = at % 3 == c;
                    bytes[c][k][2 * m] = static_cast<std::uint8_t>(here ? 2 * (at / 3) : 0x80);
                    bytes[c][k][2 * m + 1] = static_cast<std::uint8_t>(here ? 2 * (at / 3) + 1 : 0x80);
                }
    }
};
constexpr packed_colour_shuffles packed_colour{};

// The low 16 bits of eight 32-bit lanes, in order.  (Named apart from the normal kernel's low16:
// a unity batch may hold both files, and two functions of one name under different targets
// are versions of one function to GCC and an error to clang.)
QV_GRADATION_AVX2_FN inline __m128i lanes_low16(__m256i v)
{
    const __m256i m = _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF));
    return _mm_packus_epi32(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1));
}

// Eight columns of the gradient rows from 32-bit lanes (blue, green, red, coverage): the
// colours packed three to a column, the coverage one.
QV_GRADATION_AVX2_FN inline void store_columns8(std::uint16_t* colour, std::uint16_t* coverage, const __m256i* v)
{
    const __m128i ch[3] = {lanes_low16(v[0]), lanes_low16(v[1]), lanes_low16(v[2])};
    for (int k = 0; k < 3; ++k) {
        const auto mask = [k](int c) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(packed_colour.bytes[c][k]));
        };
        const __m128i block = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(ch[0], mask(0)), _mm_shuffle_epi8(ch[1], mask(1))),
            _mm_shuffle_epi8(ch[2], mask(2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colour + 8 * k), block);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(coverage), lanes_low16(v[3]));
}

// The first n - n % 8 steps of a ramp walk from accumulators c by steps d: step k's values
// are c + k d, the sums the single steps make (none leaves 32 bits), shifted by 8 bits.
// Returns the steps written.
QV_GRADATION_AVX2_FN int write_walk_avx2(std::uint16_t* colour, std::uint16_t* coverage, const std::int32_t* c,
                                         const std::int32_t* d, int n)
{
    const int whole = n & ~7;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i acc[4], step[4];
    for (int i = 0; i < 4; ++i) {
        acc[i] = _mm256_add_epi32(_mm256_set1_epi32(c[i]), _mm256_mullo_epi32(_mm256_set1_epi32(d[i]), lanes));
        step[i] = _mm256_set1_epi32(d[i] * 8);
    }
    for (int k = 0; k < whole; k += 8) {
        __m256i v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = _mm256_srai_epi32(acc[i], 8);
            acc[i] = _mm256_add_epi32(acc[i], step[i]);
        }
        store_columns8(colour + 3 * static_cast<std::ptrdiff_t>(k), coverage + k, v);
    }
    return whole;
}

#define QV_GRADATION_AVX512BW_FN __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// Output value p of 48 packed colours (column p / 3, channel p % 3) out of the blue and green
// columns (values 0 .. 31 of the first table) and the red ones (values 0 .. 15 of the second).
struct packed_colour_indices {
    alignas(64) std::uint16_t at[48];
    constexpr packed_colour_indices() : at()
    {
        for (int p = 0; p < 48; ++p)
            at[p] = static_cast<std::uint16_t>(16 * (p % 3) + p / 3);
    }
};
constexpr packed_colour_indices packed_colour_at{};

// write_walk_avx2 sixteen steps at a time, the three colours packed by two word permutes.
QV_GRADATION_AVX512BW_FN int write_walk_avx512(std::uint16_t* colour, std::uint16_t* coverage,
                                               const std::int32_t* c, const std::int32_t* d, int n)
{
    const int whole = n & ~15;
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i acc[4], step[4];
    for (int i = 0; i < 4; ++i) {
        acc[i] = _mm512_add_epi32(_mm512_set1_epi32(c[i]), _mm512_mullo_epi32(_mm512_set1_epi32(d[i]), lanes));
        step[i] = _mm512_set1_epi32(d[i] * 16);
    }
    const __m512i first = _mm512_load_si512(packed_colour_at.at);
    const __m512i rest = _mm512_zextsi256_si512(_mm256_load_si256(reinterpret_cast<const __m256i*>(packed_colour_at.at + 32)));
    for (int k = 0; k < whole; k += 16) {
        __m256i v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = _mm512_cvtepi32_epi16(_mm512_srai_epi32(acc[i], 8));
            acc[i] = _mm512_add_epi32(acc[i], step[i]);
        }
        const __m512i blue_green = _mm512_inserti64x4(_mm512_castsi256_si512(v[0]), v[1], 1);
        const __m512i red = _mm512_zextsi256_si512(v[2]);
        std::uint16_t* out = colour + 3 * static_cast<std::ptrdiff_t>(k);
        _mm512_storeu_si512(out, _mm512_permutex2var_epi16(blue_green, first, red));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                            _mm512_castsi512_si256(_mm512_permutex2var_epi16(blue_green, rest, red)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(coverage + k), v[3]);
    }
    return whole;
}

// Values of sixteen packed colours in reverse column order (the channels of each column kept
// in order): value p of the output is value `at[p]` of the 48 read, p < 48.
struct mirrored_colour_indices {
    alignas(64) std::uint16_t at[64];
    constexpr mirrored_colour_indices() : at()
    {
        for (int p = 0; p < 48; ++p)
            at[p] = static_cast<std::uint16_t>(3 * (15 - p / 3) + p % 3);
    }
};
constexpr mirrored_colour_indices mirrored_colour_at{};

// Columns x of [first, end) take the values of column axis - x, sixteen at a time (the mirror
// columns lie left of first, all written).  Returns the first column not done.
QV_GRADATION_AVX512BW_FN long long mirror_columns_avx512(std::uint16_t* colour, std::uint16_t* coverage,
                                                         long long axis, long long first, long long end)
{
    const __m512i colour_first = _mm512_load_si512(mirrored_colour_at.at);
    const __m512i colour_rest = _mm512_zextsi256_si512(
        _mm256_load_si256(reinterpret_cast<const __m256i*>(mirrored_colour_at.at + 32)));
    const __m256i reversed = _mm256_setr_epi16(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    long long x = first;
    for (; x + 16 <= end; x += 16) {
        // Columns axis - x - 15 .. axis - x, in reverse.
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(axis - x - 15);
        const std::uint16_t* c = colour + 3 * from;
        const __m512i lo = _mm512_loadu_si512(c);
        const __m512i hi = _mm512_zextsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 32)));
        std::uint16_t* out = colour + 3 * static_cast<std::ptrdiff_t>(x);
        _mm512_storeu_si512(out, _mm512_permutex2var_epi16(lo, colour_first, hi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                            _mm512_castsi512_si256(_mm512_permutex2var_epi16(lo, colour_rest, hi)));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(coverage + x), _mm256_permutexvar_epi16(reversed, v));
    }
    return x;
}
#endif

// 8-bit fixed-point accumulators of a ramp over e steps, one a channel.
struct c_ramp_walk {
    long long acc[4];
    long long step[4];
    long long delta[4];
    long long e;

    c_ramp_walk(const c_ramp_colour& a, const c_ramp_colour& b, long long steps) : e(steps)
    {
        for (int i = 0; i < 4; ++i) {
            acc[i] = static_cast<long long>(a.v[i]) * 256;
            delta[i] = static_cast<long long>(b.v[i] - a.v[i]) * 256;
            step[i] = delta[i] / e;
        }
    }
    // The accumulators k steps on, exactly (k within 2^32: the product stays in 64 bits).
    void skip(long long k)
    {
        for (int i = 0; i < 4; ++i)
            acc[i] += delta[i] * k / e;
    }
    // k steps on, as k single steps would go (each step truncated).
    void advance(long long k)
    {
        for (int i = 0; i < 4; ++i)
            acc[i] += step[i] * k;
    }
    // Writes the colours of the next n steps into columns x .. x + n - 1 of the rows and
    // advances by n (n at most the steps left).  The accumulators stay between the two end
    // colours (the steps are truncated toward zero), so they fit 32 bits, are never negative,
    // and the shift is the division by 256.
    void write(const c_gradient_rows& rows, int x, int n)
    {
        std::int32_t c[4], d[4];
        for (int i = 0; i < 4; ++i) {
            c[i] = static_cast<std::int32_t>(acc[i]);
            d[i] = static_cast<std::int32_t>(step[i]);
        }
        std::uint16_t* colour = rows.colour + 3 * static_cast<std::ptrdiff_t>(x);
        std::uint16_t* coverage = rows.coverage + x;
        int k = 0;
#if QV_GRADATION_AVX2
        if (gradation_has_avx512bw() && n >= 16) {
            k = write_walk_avx512(colour, coverage, c, d, n);
            for (int i = 0; i < 4; ++i)
                c[i] += d[i] * k;
        }
        if (gradation_has_avx2() && n - k >= 8) {
            const int more = write_walk_avx2(colour + 3 * static_cast<std::ptrdiff_t>(k), coverage + k, c, d, n - k);
            for (int i = 0; i < 4; ++i)
                c[i] += d[i] * more;
            k += more;
        }
#endif
        for (; k < n; ++k) {
            colour[3 * k] = static_cast<std::uint16_t>(c[0] >> 8);
            colour[3 * k + 1] = static_cast<std::uint16_t>(c[1] >> 8);
            colour[3 * k + 2] = static_cast<std::uint16_t>(c[2] >> 8);
            coverage[k] = static_cast<std::uint16_t>(c[3] >> 8);
            c[0] += d[0];
            c[1] += d[1];
            c[2] += d[2];
            c[3] += d[3];
        }
        for (int i = 0; i < 4; ++i)
            acc[i] += step[i] * n;
    }
    c_ramp_colour colour() const
    {
        c_ramp_colour c;
        for (int i = 0; i < 4; ++i)
            c.v[i] = static_cast<int>(acc[i] / 256);
        return c;
    }
};

void put(const c_gradient_rows& rows, int x, const c_ramp_colour& c)
{
    std::uint16_t* p = rows.colour + 3 * x;
    p[0] = static_cast<std::uint16_t>(c.v[0]);
    p[1] = static_cast<std::uint16_t>(c.v[1]);
    p[2] = static_cast<std::uint16_t>(c.v[2]);
    rows.coverage[x] = static_cast<std::uint16_t>(c.v[3]);
}

long long clamp_column(double x)
{
    return static_cast<long long>(std::max(-RAMP_LIMIT, std::min(RAMP_LIMIT, x)));
}

#if QV_GRADATION_AVX2
// fully_selected's leading 128-byte blocks: false as soon as one holds a byte below 255.
QV_GRADATION_AVX2_FN bool blocks_fully_selected_avx2(const unsigned char* p, int blocks)
{
    const __m256i* v = reinterpret_cast<const __m256i*>(p);
    for (int b = 0; b < blocks; ++b, v += 4) {
        const __m256i all = _mm256_and_si256(_mm256_and_si256(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1)),
                                             _mm256_and_si256(_mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3)));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(all, _mm256_set1_epi8(-1))) != -1)
            return false;
    }
    return true;
}
#endif

// True when every byte of p[0 .. n) is 255: a row the selection covers fully keeps the
// ramp's coverage as it is.
bool fully_selected(const unsigned char* p, int n)
{
    int x = 0;
#if QV_GRADATION_AVX2
    if (gradation_has_avx2()) {
        if (!blocks_fully_selected_avx2(p, n / 128))
            return false;
        x = n / 128 * 128;
    }
#endif
    for (; x + 8 <= n; x += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + x, sizeof w);
        if (w != ~std::uint64_t{0})
            return false;
    }
    for (; x < n; ++x)
        if (p[x] != 255)
            return false;
    return true;
}

paint_kernel gradation_kernel()
{
    switch (prm::gradation_blend_mode) {
    case 2: return kernel_multiply;
    case 3: return kernel_screen;
    default: return kernel_normal;
    }
}

// The gradient rows of the engine for the picture's width while a gradation runs.
class c_gradient_row_guard {
public:
    c_gradient_row_guard(BrushEngine* engine, int width) : engine_(engine)
    {
        const std::size_t n = static_cast<std::size_t>(std::max(1, width));
        engine->gradient_colour_row = static_cast<std::uint16_t*>(std::malloc(n * 3 * sizeof(std::uint16_t)));
        engine->gradient_coverage_row = static_cast<std::uint16_t*>(std::malloc(n * sizeof(std::uint16_t)));
        if (!engine->gradient_colour_row || !engine->gradient_coverage_row) {
            release();
            throw std::bad_alloc();
        }
    }
    ~c_gradient_row_guard() { release(); }
    c_gradient_row_guard(const c_gradient_row_guard&) = delete;
    c_gradient_row_guard& operator=(const c_gradient_row_guard&) = delete;

private:
    void release()
    {
        std::free(engine_->gradient_colour_row);
        std::free(engine_->gradient_coverage_row);
        engine_->gradient_colour_row = nullptr;
        engine_->gradient_coverage_row = nullptr;
    }
    BrushEngine* engine_;
};

// The colours of a radial row: at distance d = sqrt(dx^2 + dy^2) from the centre, inside the
// circle (d < r), mix_ramp_colour's arithmetic at t = d / r; the end colour from the edge on.
// d grows with |dx|, so this is the same as walking out from the centre to the first pixel
// outside.  On processors with AVX2 four columns go at once with the same operations (IEEE
// square root and division, no fused multiply-add), giving the same values.
class c_radial_shade {
public:
    c_radial_shade(double cx, double r, const c_ramp_colour& start, const c_ramp_colour& end)
        : cx_(cx), r_(r), end_(end)
    {
        for (int i = 0; i < 4; ++i) {
            base_[i] = start.v[i];
            span_[i] = end.v[i] - start.v[i];
        }
        // A centre on a pixel or half way between two: x - cx is exact for every column, so
        // columns x and 2 cx - x have distances of the same bits.
        const double twice = 2.0 * cx;
        mirror_ = std::fabs(cx) < 1073741824.0 && twice == std::floor(twice);
        axis_ = mirror_ ? static_cast<long long>(twice) : 0;
    }
    // Columns left to right - 1 of the row dy2 = dy * dy from the centre.  Columns well beyond
    // the circle's chord take the end colour without their root: there d exceeds r by far
    // more than the rounding of the arithmetic (the margin grows with r, since the chord's
    // own rounding does), so the test d < r fails for them as it would when computed.
    void row(const c_gradient_rows& rows, double dy2, int left, int right) const
    {
        const double reach = std::sqrt(std::max(0.0, r_ * r_ - dy2)) + 2.0 + r_ * 1e-6;
        const int inner_left =
            static_cast<int>(std::max<double>(left, std::min<double>(right, std::floor(cx_ - reach))));
        const int inner_right =
            static_cast<int>(std::max<double>(inner_left, std::min<double>(right, std::ceil(cx_ + reach) + 1.0)));
        fill_span(rows, left, inner_left, end_);
        fill_span(rows, inner_right, right, end_);
        if (!mirror_) {
            shade(rows, dy2, inner_left, inner_right);
            return;
        }
        // Columns up to the centre are shaded; those right of it whose mirror image is among
        // them take its values, the rest are shaded too.
        const long long split = std::max<long long>(inner_left, std::min<long long>(inner_right, axis_ / 2 + 1));
        const long long mirrored_end = std::min<long long>(inner_right, axis_ - inner_left + 1);
        shade(rows, dy2, inner_left, static_cast<int>(split));
        long long x = split;
#if QV_GRADATION_AVX2
        if (gradation_has_avx512bw())
            x = mirror_columns_avx512(rows.colour, rows.coverage, axis_, split, mirrored_end);
#endif
        for (; x < mirrored_end; ++x) {
            const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(axis_ - x);
            const std::uint16_t* q = rows.colour + 3 * from;
            std::uint16_t* p = rows.colour + 3 * static_cast<std::ptrdiff_t>(x);
            p[0] = q[0];
            p[1] = q[1];
            p[2] = q[2];
            rows.coverage[x] = rows.coverage[from];
        }
        shade(rows, dy2, static_cast<int>(std::max(split, mirrored_end)), inner_right);
    }

private:
    void shade(const c_gradient_rows& rows, double dy2, int left, int right) const
    {
        int x = left;
#if QV_GRADATION_AVX2
        if (gradation_has_avx512())
            x = row_avx512(rows, dy2, left, right);
        else if (gradation_has_avx2())
            x = row_avx2(rows, dy2, left, right);
#endif
        for (; x < right; ++x) {
            const double dx = x - cx_;
            const double d = std::sqrt(dx * dx + dy2);
            if (!(d < r_)) {
                put(rows, x, end_);
                continue;
            }
            const double t = d / r_;
            std::uint16_t* p = rows.colour + 3 * static_cast<std::ptrdiff_t>(x);
            p[0] = static_cast<std::uint16_t>(static_cast<int>(base_[0] + span_[0] * t));
            p[1] = static_cast<std::uint16_t>(static_cast<int>(base_[1] + span_[1] * t));
            p[2] = static_cast<std::uint16_t>(static_cast<int>(base_[2] + span_[2] * t));
            rows.coverage[x] = static_cast<std::uint16_t>(static_cast<int>(base_[3] + span_[3] * t));
        }
    }

#if QV_GRADATION_AVX2
    // Columns left .. left + 8k - 1, the most that fit before right; returns left + 8k.
    QV_GRADATION_AVX2_FN int row_avx2(const c_gradient_rows& rows, double dy2, int left, int right) const
    {
        const int n = left + ((right - left) & ~7);
        const __m256d cx = _mm256_set1_pd(cx_), r = _mm256_set1_pd(r_), dy = _mm256_set1_pd(dy2);
        __m256d base[4], span[4];
        __m128i end[4];
        for (int i = 0; i < 4; ++i) {
            base[i] = _mm256_set1_pd(base_[i]);
            span[i] = _mm256_set1_pd(span_[i]);
            end[i] = _mm_set1_epi32(end_.v[i]);
        }
        // The low halves of the four 64-bit comparison lanes, as 32-bit lanes.
        const __m256i halves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        for (int x = left; x < n; x += 8) {
            __m128i half[2][4];
            for (int h = 0; h < 2; ++h) {
                const int at = x + 4 * h;
                const __m256d dx = _mm256_sub_pd(_mm256_setr_pd(at, at + 1, at + 2, at + 3), cx);
                const __m256d d = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy));
                const __m256d t = _mm256_div_pd(d, r);
                // All ones where d < r (none for a NaN, as the comparison of the plain loop).
                const __m128i inside = _mm256_castsi256_si128(
                    _mm256_permutevar8x32_epi32(_mm256_castpd_si256(_mm256_cmp_pd(d, r, _CMP_LT_OQ)), halves));
                for (int i = 0; i < 4; ++i) {
                    const __m128i value = _mm256_cvttpd_epi32(_mm256_add_pd(base[i], _mm256_mul_pd(span[i], t)));
                    half[h][i] = _mm_blendv_epi8(end[i], value, inside);
                }
            }
            __m256i v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = _mm256_set_m128i(half[1][i], half[0][i]);
            store_columns8(rows.colour + 3 * static_cast<std::ptrdiff_t>(x), rows.coverage + x, v);
        }
        return n;
    }

    // row_avx2 eight lanes of doubles at a time.  The products and sums go through the
    // explicitly rounded forms, which the compiler never fuses into multiply-adds (the
    // processors that have these instructions also have those).
    QV_GRADATION_AVX512_FN int row_avx512(const c_gradient_rows& rows, double dy2, int left, int right) const
    {
        constexpr int NEAREST = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
        const int n = left + ((right - left) & ~7);
        const __m512d cx = _mm512_set1_pd(cx_), r = _mm512_set1_pd(r_), dy = _mm512_set1_pd(dy2);
        const __m512d lanes = _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7);
        __m512d base[4], span[4];
        __m256i end[4];
        for (int i = 0; i < 4; ++i) {
            base[i] = _mm512_set1_pd(base_[i]);
            span[i] = _mm512_set1_pd(span_[i]);
            end[i] = _mm256_set1_epi32(end_.v[i]);
        }
        for (int x = left; x < n; x += 8) {
            // x + lane is exact, as the column numbers the plain loop converts.
            const __m512d dx = _mm512_sub_round_pd(_mm512_add_round_pd(_mm512_set1_pd(x), lanes, NEAREST), cx, NEAREST);
            const __m512d d =
                _mm512_sqrt_round_pd(_mm512_add_round_pd(_mm512_mul_round_pd(dx, dx, NEAREST), dy, NEAREST), NEAREST);
            const __m512d t = _mm512_div_round_pd(d, r, NEAREST);
            // Set where d < r (not for a NaN, as the comparison of the plain loop).
            const __mmask8 inside = _mm512_cmp_pd_mask(d, r, _CMP_LT_OQ);
            __m256i v[4];
            for (int i = 0; i < 4; ++i) {
                const __m256i value =
                    _mm512_cvttpd_epi32(_mm512_add_round_pd(base[i], _mm512_mul_round_pd(span[i], t, NEAREST), NEAREST));
                v[i] = _mm256_mask_blend_epi32(inside, end[i], value);
            }
            store_columns8(rows.colour + 3 * static_cast<std::ptrdiff_t>(x), rows.coverage + x, v);
        }
        return n;
    }
#endif

    double cx_, r_;
    double base_[4], span_[4];
    c_ramp_colour end_;
    bool mirror_ = false;
    long long axis_ = 0; // 2 cx when mirror_
};

} // namespace

void fill_span(const c_gradient_rows& rows, long long a, long long b, const c_ramp_colour& colour)
{
    const int x0 = static_cast<int>(std::max(0LL, a));
    const int x1 = static_cast<int>(std::min(static_cast<long long>(rows.width), b));
    for (int x = x0; x < x1; ++x)
        put(rows, x, colour);
}

void ramp_row(const c_gradient_rows& rows, long long xa, c_ramp_colour a, long long xb, c_ramp_colour b,
              int left, int right)
{
    if (xb < xa) {
        std::swap(xa, xb);
        std::swap(a, b);
    }
    if (xa == xb) {
        const long long edge = std::max<long long>(left, std::min<long long>(right, xa));
        fill_span(rows, left, edge, a);
        fill_span(rows, edge, right, b);
        return;
    }
    if (xb <= left) {
        fill_span(rows, left, right, b);
        return;
    }
    if (xa >= right) {
        fill_span(rows, left, right, a);
        return;
    }
    c_ramp_walk walk(a, b, xb - xa);
    long long start = xa;
    if (xa < left) {
        walk.skip(left - xa);
        start = left;
    }
    const long long stop = std::min<long long>(xb, right);
    fill_span(rows, left, start, walk.colour());
    walk.write(rows, static_cast<int>(start), static_cast<int>(stop - start));
    fill_span(rows, stop, right, walk.colour());
}

c_ramp_colour mix_ramp_colour(const c_ramp_colour& a, const c_ramp_colour& b, double t)
{
    c_ramp_colour c;
    for (int i = 0; i < 4; ++i)
        c.v[i] = static_cast<int>(a.v[i] + (b.v[i] - a.v[i]) * t);
    return c;
}

void clamp_ramp_ends(double pa, double pb, c_ramp_colour& a, c_ramp_colour& b, long long& ia, long long& ib)
{
    const double qa = std::max(-RAMP_LIMIT, std::min(RAMP_LIMIT, pa));
    const double qb = std::max(-RAMP_LIMIT, std::min(RAMP_LIMIT, pb));
    if ((qa != pa || qb != pb) && pa != pb) {
        // Both ends beyond the same limit meet there, each with the nearer end's colour.
        const auto along = [&](double q) { return std::max(0.0, std::min(1.0, (q - pa) / (pb - pa))); };
        const c_ramp_colour ca = a, cb = b;
        a = mix_ramp_colour(ca, cb, along(qa));
        b = mix_ramp_colour(ca, cb, along(qb));
    }
    ia = static_cast<long long>(qa);
    ib = static_cast<long long>(qb);
}

void BrushEngine::gradation_ends(c_ramp_colour& start, c_ramp_colour& end) const
{
    const int alpha = std::max(0, std::min(256, prm::gradation_opacity)) * 255;
    const Rgb16 f = foreground16();
    const Rgb16 g = color16(get_back_color());
    start.v[0] = f.b, start.v[1] = f.g, start.v[2] = f.r, start.v[3] = alpha;
    if (prm::gradation_color_mode == 2) {
        end = start;
        end.v[3] = 0;
    } else {
        end.v[0] = g.b, end.v[1] = g.g, end.v[2] = g.r, end.v[3] = alpha;
    }
}

void BrushEngine::composite_row(int y, int left, int right, paint_kernel kernel, const c_gradient_rows& rows,
                                std::uint16_t* selected)
{
    Pic* pic = fill_target();
    if (!pic || left >= right)
        return;
    const std::uint16_t* coverage = rows.coverage;
    if (pic->has_selection) {
        // Unselected columns at either end are left out (coverage 0 changes no cell); a fully
        // selected pixel keeps its whole coverage (255 counts as 256).
        const unsigned char* s = pic->get_selection_mask()->at(0, y);
        while (left < right && s[left] == 0)
            ++left;
        while (right > left && s[right - 1] == 0)
            --right;
        if (left >= right)
            return;
        if (!fully_selected(s + left, right - left)) {
            for (int x = left; x < right; ++x)
                selected[x] = static_cast<std::uint16_t>((coverage[x] * (s[x] + (s[x] >> 7u))) >> 8);
            coverage = selected;
        }
    }
    const c_brush* brush = operation_brush();
    const c_kernel_brush params = brush ? brush->kernel_params() : c_kernel_brush();
    c_dab_row row;
    init_dab_row(&row, foreground16());
    row.coverage = coverage + left;
    row.cells = pic->get_paper()->bitmap->pixel(left, y);
    row.count = right - left;
    row.x = left;
    row.y = y;
    row.colour_source = rows.colour + 3 * left;
    row.colour_stride = 3;
    row.brush = &params;
    kernel(&row);
}

bool BrushEngine::gradation_area(int y0, int y1, c_gradation_area& area)
{
    Pic* pic = fill_target();
    if (!pic)
        return false;
    area = c_gradation_area{0, std::max(0, y0), pic->width, std::min(pic->height, y1)};
    if (pic->has_selection) {
        // Unselected rows above and below and columns left and right change nothing: the
        // kernel sees coverage 0 there.  The whole picture is committed otherwise, so the
        // undo record of a small selection would keep every tile.
        int left, top, right, bottom;
        if (!pic->selection_box(left, top, right, bottom))
            return false;
        area.top = std::max(area.top, top);
        area.bottom = std::min(area.bottom, bottom);
        area.left = left;
        area.right = right;
    }
    return area.left < area.right && area.top < area.bottom;
}

void BrushEngine::gradation_bands(const c_gradation_area& area, paint_kernel kernel,
                                  const std::function<const c_gradient_rows&(int, const c_gradient_rows&)>& shade)
{
    Pic* pic = fill_target();
    const int y0 = area.top, y1 = area.bottom;
    if (!pic || y0 >= y1 || area.left >= area.right)
        return;
    const int w = std::max(1, pic->width);
    const int first_band = y0 / TILE_SIZE;
    const int bands = (y1 - 1) / TILE_SIZE - first_band + 1;
    // Tiles another painting of the operation left changed stay so; those committed here go
    // back into the layer as soon as their band is done, while they are in the caches too
    // (the rest of the write-back's bookkeeping follows on this thread).
    const c_paper* paper = pic->get_paper();
    const int tx0 = area.left / TILE_SIZE, tx1 = (area.right - 1) / TILE_SIZE;
    const int across = tx1 - tx0 + 1;
    std::vector<char> changed_before(static_cast<std::size_t>(bands) * static_cast<std::size_t>(across), 0);
    if (paper && paper->bitmap)
        for (int i = 0; i < bands; ++i)
            for (int tx = tx0; tx <= tx1; ++tx)
                changed_before[static_cast<std::size_t>(i) * across + (tx - tx0)] =
                    paper->tile_state(tx, first_band + i) == PAPER_CHANGED;
    // The area's tiles are kept for undo here; each band loads those not in the canvas yet
    // just before it paints them, while they are still in the processor's caches.  The list
    // is in row-major order: band i's tiles run from first[i] to first[i + 1].
    const std::vector<c_tile_pos> unloaded =
        pic->commit_area_unloaded(area.left, y0, area.right - area.left, y1 - y0);
    std::vector<std::size_t> first(static_cast<std::size_t>(bands) + 1, 0);
    for (const c_tile_pos& t : unloaded)
        ++first[static_cast<std::size_t>(t.ty - first_band) + 1];
    for (int i = 0; i < bands; ++i)
        first[static_cast<std::size_t>(i) + 1] += first[static_cast<std::size_t>(i)];
    std::vector<char> loaded(static_cast<std::size_t>(bands), 0);
    const auto load_band = [&](int i) {
        for (std::size_t k = first[static_cast<std::size_t>(i)]; k < first[static_cast<std::size_t>(i) + 1]; ++k)
            pic->load_committed_tile(unloaded[k].tx, unloaded[k].ty);
        loaded[static_cast<std::size_t>(i)] = 1;
    };
    const bool write_early = pic->side_by_side_edit();
    // The tiles written early are also recomposited into the display by their band, while
    // they are in the caches; the edit's end leaves them out.
    if (write_early) {
        std::vector<c_tile_pos> early;
        for (int i = 0; i < bands; ++i)
            for (int tx = tx0; tx <= tx1; ++tx)
                if (!changed_before[static_cast<std::size_t>(i) * across + (tx - tx0)] &&
                    paper->tile_state(tx, first_band + i) == PAPER_CHANGED)
                    early.push_back(c_tile_pos{tx, first_band + i});
        pic->prepare_written_tiles_display(early);
    }
    std::vector<std::vector<c_tile_pos>> written(static_cast<std::size_t>(bands));
    const auto finish_written = [&] {
        std::vector<c_tile_pos> all;
        for (const std::vector<c_tile_pos>& band : written)
            all.insert(all.end(), band.begin(), band.end());
        pic->finish_early_write_back(all, true);
    };
    try {
        run_indexed("gradation", bands, [&](int i) {
            std::vector<c_tile_pos>& done = written[static_cast<std::size_t>(i)];
            done.reserve(static_cast<std::size_t>(across));
            const int ty = first_band + i;
            // The tiles this band writes back early: those whose layer tile takes rows (`rows`
            // set) are stored a row at a time right after the kernel paints the row, while it
            // is in the caches, the rest whole at the band's end.
            struct c_early_tile {
                int tx;
                unsigned char* rows;
            };
            std::vector<c_early_tile> early_tiles;
            if (write_early)
                for (int tx = tx0; tx <= tx1; ++tx)
                    if (!changed_before[static_cast<std::size_t>(i) * across + (tx - tx0)] &&
                        paper->tile_state(tx, ty) == PAPER_CHANGED)
                        early_tiles.push_back(c_early_tile{tx, pic->open_tile_row_write_back(tx, ty)});
            const auto store_rows = [&](int first_row, int count) {
                if (count > 0)
                    for (const c_early_tile& t : early_tiles)
                        if (t.rows)
                            pic->write_back_tile_rows(t.rows, t.tx, ty, first_row, count);
            };
            {
                std::vector<std::uint16_t> colour(static_cast<std::size_t>(w) * 3),
                    coverage(static_cast<std::size_t>(w)), selected(static_cast<std::size_t>(w));
                const c_gradient_rows scratch{colour.data(), coverage.data(), pic->width};
                const int band_top = ty * TILE_SIZE;
                const int top = std::max(y0, band_top);
                const int bottom = std::min(y1, band_top + TILE_SIZE);
                // Tiles whose pixels lie unpacked are loaded a row at a time, each row just
                // before the kernel paints it, so that the kernel finds its cells in the
                // caches; the others (and the rows the area leaves out) load first.
                std::vector<c_tile_pos> by_rows;
                by_rows.reserve(first[static_cast<std::size_t>(i) + 1] - first[static_cast<std::size_t>(i)]);
                for (std::size_t k = first[static_cast<std::size_t>(i)]; k < first[static_cast<std::size_t>(i) + 1]; ++k) {
                    const c_tile_pos t = unloaded[k];
                    if (pic->committed_tile_loads_by_rows(t.tx, t.ty))
                        by_rows.push_back(t);
                    else
                        pic->load_committed_tile(t.tx, t.ty);
                }
                if (top > band_top)
                    for (const c_tile_pos& t : by_rows)
                        pic->load_committed_tile_rows(t.tx, t.ty, 0, top - band_top);
                store_rows(0, top - band_top);
                for (int y = top; y < bottom; ++y) {
                    for (const c_tile_pos& t : by_rows)
                        pic->load_committed_tile_rows(t.tx, t.ty, y - band_top, 1);
                    composite_row(y, area.left, area.right, kernel, shade(y, scratch), selected.data());
                    store_rows(y - band_top, 1);
                }
                if (bottom < band_top + TILE_SIZE)
                    for (const c_tile_pos& t : by_rows)
                        pic->load_committed_tile_rows(t.tx, t.ty, bottom - band_top, band_top + TILE_SIZE - bottom);
                store_rows(bottom - band_top, band_top + TILE_SIZE - bottom);
                loaded[static_cast<std::size_t>(i)] = 1;
            }
            for (const c_early_tile& t : early_tiles) {
                // A tile whose display fails stays changed: the edit's end writes it back
                // again and shows it.
                if (!t.rows)
                    pic->write_back_changed_tile(t.tx, ty);
                pic->show_written_tile(t.tx, ty);
                done.push_back(c_tile_pos{t.tx, ty});
            }
        });
    } catch (...) {
        // Every tile still marked changed is written back when the edit ends: it must hold
        // the layer's pixels by then.
        for (int i = 0; i < bands; ++i)
            if (!loaded[static_cast<std::size_t>(i)])
                load_band(i);
        finish_written();
        throw;
    }
    finish_written();
}

void BrushEngine::gradation_linear(const c_dpoint& p, const c_dpoint& q)
{
    Pic* pic = fill_target();
    if (!pic || (p.x == q.x && p.y == q.y) || !std::isfinite(p.x) || !std::isfinite(p.y) ||
        !std::isfinite(q.x) || !std::isfinite(q.y))
        return;
    c_ramp_colour start, end;
    gradation_ends(start, end);
    const paint_kernel kernel = gradation_kernel();
    const int w = pic->width;
    c_gradation_area area;
    if (!gradation_area(0, pic->height, area))
        return;
    const int left = area.left, right = area.right;
    c_gradient_row_guard guard(this, w);
    const c_gradient_rows rows{gradient_colour_row, gradient_coverage_row, w};

    const double x1 = p.x, y1 = p.y, x2 = q.x, y2 = q.y;
    if (x1 != x2 && y1 != y2) {
        // The perpendiculars to PQ through P and Q cross row y at xa and xb.
        const double m = (y2 - y1) / (x2 - x1);
        const double n = -1.0 / m;
        const double b1 = y1 - n * x1, b2 = y2 - n * x2;
        gradation_bands(area, kernel, [&](int y, const c_gradient_rows& scratch) -> const c_gradient_rows& {
            c_ramp_colour a = start, b = end;
            long long xa, xb;
            clamp_ramp_ends((y - b1) / n, (y - b2) / n, a, b, xa, xb);
            ramp_row(scratch, xa, a, xb, b, left, right);
            return scratch;
        });
    } else if (y1 == y2) {
        c_ramp_colour a = start, b = end;
        long long xa, xb;
        clamp_ramp_ends(x1, x2, a, b, xa, xb);
        // Every row is the same ramp, read by every band.
        ramp_row(rows, xa, a, xb, b, left, right);
        gradation_bands(area, kernel, [&](int, const c_gradient_rows&) -> const c_gradient_rows& { return rows; });
    } else {
        c_ramp_colour a = start, b = end;
        long long f, g;
        clamp_ramp_ends(y1, y2, a, b, f, g);
        if (g < f) {
            std::swap(f, g);
            std::swap(a, b);
        }
        // Row y's colour: a above f, b from g on, between them the walk's value at y (a ramp
        // that starts above the picture enters it at its exact value at row 0).
        gradation_bands(area, kernel, [&](int y, const c_gradient_rows& scratch) -> const c_gradient_rows& {
            if (y < f) {
                fill_span(scratch, left, right, a);
            } else if (y >= g) {
                fill_span(scratch, left, right, b);
            } else {
                c_ramp_walk walk(a, b, g - f);
                if (f < 0) {
                    walk.skip(-f);
                    walk.advance(y);
                } else {
                    walk.advance(y - f);
                }
                fill_span(scratch, left, right, walk.colour());
            }
            return scratch;
        });
    }
}

void BrushEngine::gradation_radial(const c_dpoint& c, const c_dpoint& q)
{
    Pic* pic = fill_target();
    const double r = std::hypot(q.x - c.x, q.y - c.y);
    if (!pic || !(r > 0) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y))
        return;
    c_ramp_colour start, end;
    gradation_ends(start, end);
    const paint_kernel kernel = gradation_kernel();
    const int w = pic->width, h = pic->height;
    const bool clear_end = end.v[3] == 0;
    const long long top = clamp_column(std::floor(c.y - r));
    const long long bottom = clamp_column(std::ceil(c.y + r));
    const int y0 = clear_end ? static_cast<int>(std::max(0LL, top)) : 0;
    const int y1 = clear_end ? static_cast<int>(std::min<long long>(h, bottom)) : h;
    c_gradation_area area;
    if (y0 >= y1 || !gradation_area(y0, y1, area))
        return;
    const int left = area.left, right = area.right;
    c_gradient_row_guard guard(this, w);
    const c_radial_shade shade(c.x, r, start, end);
    gradation_bands(area, kernel, [&](int y, const c_gradient_rows& scratch) -> const c_gradient_rows& {
        if (y < top || y >= bottom) {
            fill_span(scratch, left, right, end);
        } else {
            const double dy = y - c.y;
            shade.row(scratch, dy * dy, left, right);
        }
        return scratch;
    });
}

} // namespace paint
