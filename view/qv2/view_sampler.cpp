#include "view/qv2/view_sampler.h"

#include "foundation/dib.h"

#include <immintrin.h>

#include <cstring>

namespace qv2 {

namespace {

constexpr int OUTSIDE_GREY = 127;

bool g_vectors = true;

bool has_avx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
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

// Pixels [k, n) of a row that lies inside, eight at a time while ten are left (the last store
// of a group writes four bytes beyond it, which the next group overwrites); the pixels done.
__attribute__((target("avx2"))) int inside_row_avx2(const display_source& src, std::int64_t u, std::int64_t v,
                                                       std::int64_t du, std::int64_t dv, int n, unsigned char* out)
{
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step_u = _mm256_set1_epi32(static_cast<int>(du)), step_v = _mm256_set1_epi32(static_cast<int>(dv));
    const __m256i down = _mm256_set1_epi32(static_cast<int>(src.down));
    const __m256i three = _mm256_set1_epi32(3);
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i full = _mm256_set1_epi32(256);
    const int* base00 = reinterpret_cast<const int*>(src.origin);
    const int* base10 = reinterpret_cast<const int*>(src.origin + 3);
    const int* base01 = reinterpret_cast<const int*>(src.origin + src.down);
    const int* base11 = reinterpret_cast<const int*>(src.origin + src.down + 3);
    // Red, green and blue of each lane's result into its first three bytes, lanes packed to
    // twelve bytes in each half.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                          10, 12, 13, 14, -1, -1, -1, -1);
    int k = 0;
    for (; k + 10 <= n; k += 8) {
        // Every position of a row inside lies below 2^31 (pictures are at most 30000 wide).
        const __m256i U = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u + du * k)), _mm256_mullo_epi32(lane, step_u));
        const __m256i V = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v + dv * k)), _mm256_mullo_epi32(lane, step_v));
        const __m256i i = _mm256_srli_epi32(U, 16), j = _mm256_srli_epi32(V, 16);
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(U, 8), byte);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(V, 8), byte);
        const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(j, down), _mm256_mullo_epi32(i, three));
        const __m256i p00 = _mm256_i32gather_epi32(base00, off, 1);
        const __m256i p10 = _mm256_i32gather_epi32(base10, off, 1);
        const __m256i p01 = _mm256_i32gather_epi32(base01, off, 1);
        const __m256i p11 = _mm256_i32gather_epi32(base11, off, 1);
        const __m256i gx = _mm256_sub_epi32(full, fx), gy = _mm256_sub_epi32(full, fy);
        const __m256i w00 = _mm256_mullo_epi32(gx, gy), w10 = _mm256_mullo_epi32(fx, gy);
        const __m256i w01 = _mm256_mullo_epi32(gx, fy), w11 = _mm256_mullo_epi32(fx, fy);
        __m256i rgb = _mm256_setzero_si256();
        for (int c = 0; c < 3; ++c) {
            const int shift = 8 * c;
            const __m256i s = _mm256_add_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p00, shift), byte), w00),
                                 _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p10, shift), byte), w10)),
                _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p01, shift), byte), w01),
                                 _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p11, shift), byte), w11)));
            // Blue (byte 0 of the display) goes to the output's third byte, red to its first.
            rgb = _mm256_or_si256(rgb, _mm256_slli_epi32(_mm256_srli_epi32(s, 16), 8 * (2 - c)));
        }
        const __m256i packed = _mm256_shuffle_epi8(rgb, pack);
        unsigned char* d = out + 3 * k;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12), _mm256_extracti128_si256(packed, 1));
    }
    return k;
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

void sample_row(const display_source& src, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
                unsigned char* out)
{
    if (n <= 0)
        return;
    const std::int64_t end_u = u + du * (n - 1), end_v = v + dv * (n - 1);
    if (src.inside(u, v) && src.inside(end_u, end_v)) {
        // The walk is straight: both ends inside means the whole row is.
        int k = 0;
        if (g_vectors && src.wide_fits && has_avx2())
            k = inside_row_avx2(src, u, v, du, dv, n, out);
        for (u += du * k, v += dv * k, out += 3 * k; k < n; ++k, out += 3, u += du, v += dv)
            sample_one(src, u, v, out);
        return;
    }
    for (int k = 0; k < n; ++k, out += 3, u += du, v += dv) {
        if (src.inside(u, v))
            sample_one(src, u, v, out);
        else
            std::memset(out, OUTSIDE_GREY, 3);
    }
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
