// The vector operations the lane chains of tools/hosei_lane_chain.h are written over, one
// struct a width: the eight double lanes of an AVX-512 vector (w512) and the four of an AVX2
// vector (w256).  Each struct gives the lanes' doubles (vd), a mask of lanes (mask: compares
// give it, &, |, ^ and ~ combine it), the lanes' int indices (vi), and the few operations the
// chains take.  Every operation is the one IEEE operation of the plain code, lane by lane: no
// fused multiply-adds (the file including this one is built without contraction, and the AVX2
// target leaves FMA out).  Included by tools/hosei_lanes.cpp only, where QV_HOSEI_LANES says
// the compiler has the intrinsics.
#pragma once

#include "tools/hosei_steps.h"

#include <immintrin.h>

#define QV_AVX512_FN __attribute__((target("avx512f")))
#define QV_AVX2_FN __attribute__((target("avx2")))

namespace paint {
namespace hosei_steps {
namespace lane_widths {

struct w512 {
    static constexpr int lanes = 8;
    using vd = __m512d;
    using mask = __mmask8;
    using vi = __m256i;

    QV_AVX512_FN static vd all(double v) { return _mm512_set1_pd(v); }
    QV_AVX512_FN static vd zero() { return _mm512_setzero_pd(); }
    QV_AVX512_FN static vd load(const double* p) { return _mm512_load_pd(p); }
    QV_AVX512_FN static void store(double* p, vd v) { _mm512_store_pd(p, v); }
    QV_AVX512_FN static vd mul(vd a, vd b) { return _mm512_mul_pd(a, b); }
    QV_AVX512_FN static vd add(vd a, vd b) { return _mm512_add_pd(a, b); }
    QV_AVX512_FN static vd sub(vd a, vd b) { return _mm512_sub_pd(a, b); }
    QV_AVX512_FN static vd dvd(vd a, vd b) { return _mm512_div_pd(a, b); }
    QV_AVX512_FN static vd sqrt(vd a) { return _mm512_sqrt_pd(a); }
    // -a: the sign bit flipped, as the unary minus of the plain code.
    QV_AVX512_FN static vd neg(vd a)
    {
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(INT64_MIN)));
    }
    template <int P>
    QV_AVX512_FN static mask cmp(vd a, vd b)
    {
        return _mm512_cmp_pd_mask(a, b, P);
    }
    // m ? b : a, lane by lane.
    QV_AVX512_FN static vd blend(mask m, vd a, vd b) { return _mm512_mask_blend_pd(m, a, b); }
    static bool any(mask m) { return m != 0; }
    static unsigned bits(mask m) { return m; }

    QV_AVX512_FN static vi idx_all(int v) { return _mm256_set1_epi32(v); }
    QV_AVX512_FN static vi idx_load(const int* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    QV_AVX512_FN static vi idx_add(vi a, vi b) { return _mm256_add_epi32(a, b); }
    QV_AVX512_FN static vi idx_sub(vi a, vi b) { return _mm256_sub_epi32(a, b); }
    QV_AVX512_FN static vi idx_mul(vi a, vi b) { return _mm256_mullo_epi32(a, b); }
    QV_AVX512_FN static vi idx_min(vi a, vi b) { return _mm256_min_epi32(a, b); }
    QV_AVX512_FN static vi idx_max(vi a, vi b) { return _mm256_max_epi32(a, b); }
    QV_AVX512_FN static mask idx_is_zero(vi a)
    {
        return _mm512_cmpeq_epi64_mask(_mm512_cvtepi32_epi64(a), _mm512_setzero_si512());
    }
    // The x and y of the points at the lanes' indices: two gathers.
    QV_AVX512_FN static void gather(const xy* p, vi index, vd& x, vd& y)
    {
        const __m256i twice = _mm256_add_epi32(index, index);
        const double* base = &p->x;
        x = _mm512_i32gather_pd(twice, base, 8);
        y = _mm512_i32gather_pd(twice, base + 1, 8);
    }
};

// A mask of AVX2 lanes: all ones in a lane that is in, all zeros in one that is not.
struct m256 {
    __m256d v;
};
QV_AVX2_FN inline m256 operator&(m256 a, m256 b)
{
    return m256{_mm256_and_pd(a.v, b.v)};
}
QV_AVX2_FN inline m256 operator|(m256 a, m256 b)
{
    return m256{_mm256_or_pd(a.v, b.v)};
}
QV_AVX2_FN inline m256 operator^(m256 a, m256 b)
{
    return m256{_mm256_xor_pd(a.v, b.v)};
}
QV_AVX2_FN inline m256 operator~(m256 a)
{
    return m256{_mm256_xor_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)))};
}
QV_AVX2_FN inline m256& operator|=(m256& a, m256 b)
{
    return a = a | b;
}

struct w256 {
    static constexpr int lanes = 4;
    using vd = __m256d;
    using mask = m256;
    using vi = __m128i;

    QV_AVX2_FN static vd all(double v) { return _mm256_set1_pd(v); }
    QV_AVX2_FN static vd zero() { return _mm256_setzero_pd(); }
    QV_AVX2_FN static vd load(const double* p) { return _mm256_load_pd(p); }
    QV_AVX2_FN static void store(double* p, vd v) { _mm256_store_pd(p, v); }
    QV_AVX2_FN static vd mul(vd a, vd b) { return _mm256_mul_pd(a, b); }
    QV_AVX2_FN static vd add(vd a, vd b) { return _mm256_add_pd(a, b); }
    QV_AVX2_FN static vd sub(vd a, vd b) { return _mm256_sub_pd(a, b); }
    QV_AVX2_FN static vd dvd(vd a, vd b) { return _mm256_div_pd(a, b); }
    QV_AVX2_FN static vd sqrt(vd a) { return _mm256_sqrt_pd(a); }
    QV_AVX2_FN static vd neg(vd a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
    template <int P>
    QV_AVX2_FN static mask cmp(vd a, vd b)
    {
        return mask{_mm256_cmp_pd(a, b, P)};
    }
    QV_AVX2_FN static vd blend(mask m, vd a, vd b) { return _mm256_blendv_pd(a, b, m.v); }
    QV_AVX2_FN static bool any(mask m) { return _mm256_movemask_pd(m.v) != 0; }
    QV_AVX2_FN static unsigned bits(mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m.v)); }

    QV_AVX2_FN static vi idx_all(int v) { return _mm_set1_epi32(v); }
    QV_AVX2_FN static vi idx_load(const int* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
    QV_AVX2_FN static vi idx_add(vi a, vi b) { return _mm_add_epi32(a, b); }
    QV_AVX2_FN static vi idx_sub(vi a, vi b) { return _mm_sub_epi32(a, b); }
    QV_AVX2_FN static vi idx_mul(vi a, vi b) { return _mm_mullo_epi32(a, b); }
    QV_AVX2_FN static vi idx_min(vi a, vi b) { return _mm_min_epi32(a, b); }
    QV_AVX2_FN static vi idx_max(vi a, vi b) { return _mm_max_epi32(a, b); }
    QV_AVX2_FN static mask idx_is_zero(vi a)
    {
        return mask{_mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_cvtepi32_epi64(a), _mm256_setzero_si256()))};
    }
    // The x and y of the points at the lanes' indices: two gathers (four loads of a point's x
    // and y and their shuffles ran the correction bench 3-11% slower on the AVX2 processor
    // measured).
    QV_AVX2_FN static void gather(const xy* p, vi index, vd& x, vd& y)
    {
        const __m128i twice = _mm_add_epi32(index, index);
        const double* base = &p->x;
        x = _mm256_i32gather_pd(base, twice, 8);
        y = _mm256_i32gather_pd(base + 1, twice, 8);
    }
};

} // namespace lane_widths
} // namespace hosei_steps
} // namespace paint
