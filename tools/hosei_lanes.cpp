#include "tools/hosei_lanes.h"

#include "tools/weak_chain.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_HOSEI_LANES 1
// GCC 12's AVX-512 headers start some intrinsics from an undefined register and warn about it
// where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define QV_LANES_FN __attribute__((target("avx512f")))
#else
#define QV_HOSEI_LANES 0
#endif

namespace paint {
namespace hosei_steps {

namespace {
std::atomic<bool> lanes_allowed{true};
} // namespace

bool lanes_in_use()
{
#if QV_HOSEI_LANES
    static const bool has = __builtin_cpu_supports("avx512f");
    return has && lanes_allowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void allow_lanes(bool allowed)
{
    lanes_allowed.store(allowed, std::memory_order_relaxed);
}

#if QV_HOSEI_LANES

namespace {

constexpr int LANES = 8;

// The cut of a chain into pieces, one a lane: piece j owns the steps [own[j], own[j + 1]) and
// starts at first[j] (lead-in steps before them, the first piece at 0); every lane runs `rows`
// rows, a lane past its piece's end idles.
struct lane_cut {
    int pieces = 0;
    int rows = 0;
    int own[LANES + 1] = {};
    int first[LANES] = {};
};

// The most pieces (fewest rows) a chain of `steps` takes, as run_pieces of tools/weak_chain.h
// shares them out; no pieces when a chain run in pieces would take no fewer rows than steps.
lane_cut cut_chain(int steps, int lead_in)
{
    lane_cut c;
    if (lead_in <= 0)
        return c;
    for (int p = LANES; p >= 2; --p) {
        const int share = (steps + (p - 1) * lead_in + p - 1) / p;
        if (share <= lead_in || share + (p - 2) * (share - lead_in) >= steps || share >= steps)
            continue;
        c.pieces = p;
        c.rows = share;
        c.own[0] = 0;
        for (int j = 1; j < p; ++j)
            c.own[j] = share + (j - 1) * (share - lead_in);
        c.own[p] = steps;
        for (int j = 0; j < p; ++j)
            c.first[j] = j == 0 ? 0 : c.own[j] - lead_in;
        return c;
    }
    return c;
}

struct lanes_xy {
    __m512d x;
    __m512d y;
};

// The x and y of the points at the lanes' indices.
QV_LANES_FN inline lanes_xy gather(const xy* p, __m256i index)
{
    const __m256i twice = _mm256_add_epi32(index, index);
    const double* base = &p->x;
    return lanes_xy{_mm512_i32gather_pd(twice, base, 8), _mm512_i32gather_pd(twice, base + 1, 8)};
}

QV_LANES_FN inline __m512d mul(__m512d a, __m512d b)
{
    return _mm512_mul_pd(a, b);
}
QV_LANES_FN inline __m512d add(__m512d a, __m512d b)
{
    return _mm512_add_pd(a, b);
}
QV_LANES_FN inline __m512d sub(__m512d a, __m512d b)
{
    return _mm512_sub_pd(a, b);
}
QV_LANES_FN inline __m512d dvd(__m512d a, __m512d b)
{
    return _mm512_div_pd(a, b);
}
QV_LANES_FN inline __m512d all(double v)
{
    return _mm512_set1_pd(v);
}
QV_LANES_FN inline __mmask8 cmp_lt(__m512d a, __m512d b)
{
    return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ);
}
QV_LANES_FN inline __mmask8 cmp_gt(__m512d a, __m512d b)
{
    return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ);
}
QV_LANES_FN inline __mmask8 cmp_eq(__m512d a, __m512d b)
{
    return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ);
}
QV_LANES_FN inline __mmask8 cmp_ne(__m512d a, __m512d b)
{
    return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_UQ);
}

// p (1 - s) + pull, as pulled_back.
QV_LANES_FN inline lanes_xy pulled(const lanes_xy& p, const lanes_xy& pull, __m512d one_minus_s)
{
    return lanes_xy{add(mul(p.x, one_minus_s), pull.x), add(mul(p.y, one_minus_s), pull.y)};
}

// angle_beyond on legs u and v from the vertex: the lanes where it is true for certain, and
// the lanes whose answer the plain test must give (the measured angle).
struct angle_answer {
    __mmask8 yes;
    __mmask8 unsure;
};

QV_LANES_FN inline angle_answer beyond(__m512d ux, __m512d uy, __m512d vx, __m512d vy, double lo, double hi)
{
    constexpr double margin = 1e-6;
    const __m512d zero = _mm512_setzero_pd();
    const __m512d uu = add(mul(ux, ux), mul(uy, uy));
    const __m512d vv = add(mul(vx, vx), mul(vy, vy));
    const __mmask8 leg0 = cmp_eq(uu, zero) | cmp_eq(vv, zero);
    const __mmask8 ranged = cmp_gt(uu, all(1e-100)) & cmp_lt(uu, all(1e100)) & cmp_gt(vv, all(1e-100)) &
                            cmp_lt(vv, all(1e100));
    const __m512d uv = mul(uu, vv);
    const __m512d dot = add(mul(ux, vx), mul(uy, vy));
    const __m512d dd = mul(dot, dot);
    const __m512d lo_uv = mul(all(lo * lo), uv);
    const __m512d hi_uv = mul(all(hi * hi), uv);
    const __mmask8 negative = cmp_lt(dot, zero);
    const __mmask8 t1 = lo < 0 ? negative & cmp_gt(dd, lo_uv) : negative | cmp_lt(dd, lo_uv);
    const __mmask8 t2 = hi < 0 ? _mm512_cmp_pd_mask(dot, zero, _CMP_GE_OQ) | cmp_lt(dd, hi_uv)
                               : cmp_gt(dot, zero) & cmp_gt(dd, hi_uv);
    angle_answer a;
    a.yes = ranged & t1;
    __mmask8 unsure = static_cast<__mmask8>(~leg0 & ~ranged) | (ranged & ~t1 & ~t2);
    // Legs in opposite halves: the sine of the angle between them decides.
    const __mmask8 opposite = ranged & ~t1 & t2 & (cmp_lt(uy, zero) ^ cmp_lt(vy, zero));
    if (opposite) {
        const __m512d norm = _mm512_sqrt_pd(uv);
        const __m512d below = sub(mul(uy, vx), mul(ux, vy));
        const __m512d above = sub(mul(ux, vy), mul(uy, vx));
        const __m512d sine = _mm512_mask_blend_pd(cmp_lt(uy, zero), above, below);
        const __mmask8 no = cmp_gt(sine, mul(all(margin), norm));
        const __mmask8 yes = cmp_lt(sine, mul(all(-margin), norm));
        a.yes |= opposite & yes;
        unsure |= opposite & ~yes & ~no;
    }
    a.unsure = unsure;
    return a;
}

// The points of the lanes' steps carried from row to row: a step's b is the row before's a,
// its c the row before's b, and the pull of its c the pull of the a two rows
// before; each row after the first loads only its a and a's pull.
struct arc_rows {
    bool started = false;
    __m256i ia, last_ia;
    lanes_xy b, c_in, pull_b, pull_c;
};

// The arc step in eight lanes; `plain` collects the active lanes the plain step must take.
QV_LANES_FN inline lanes_xy arc_lanes(const arc_chain& ch, arc_rows& rows, __m256i t, const lanes_xy& d,
                                      __mmask8& plain)
{
    // a's index, a0 - t o with t held at the last step (the last lane may run past it): the first
    // row works it out, the others step it on.
    const __m256i o = _mm256_set1_epi32(ch.o);
    __mmask8 at_first = 0;
    if (!rows.started) {
        const __m256i tc = _mm256_min_epi32(t, _mm256_set1_epi32(ch.steps - 1));
        rows.ia = _mm256_sub_epi32(_mm256_set1_epi32(ch.a0), _mm256_mullo_epi32(tc, o));
        rows.last_ia = _mm256_set1_epi32(ch.a0 - (ch.steps - 1) * ch.o);
        const __m256i ib = _mm256_add_epi32(rows.ia, o);
        const __m256i ic = _mm256_add_epi32(ib, o);
        rows.b = gather(ch.in, ib);
        rows.c_in = gather(ch.in, ic);
        rows.pull_b = gather(ch.pull, ib);
        rows.pull_c = gather(ch.pull, ic);
        // Only the first step takes its c as it is; a lane's step 0 is in the first row or none.
        at_first = _mm512_cmpeq_epi64_mask(_mm512_cvtepi32_epi64(tc), _mm512_setzero_si512());
        rows.started = true;
    } else {
        const __m256i next = _mm256_sub_epi32(rows.ia, o);
        rows.ia = ch.o > 0 ? _mm256_max_epi32(next, rows.last_ia) : _mm256_min_epi32(next, rows.last_ia);
    }
    const __m256i ia = rows.ia;
    const lanes_xy a = gather(ch.in, ia);
    const lanes_xy b = rows.b;
    const lanes_xy c_in = rows.c_in;
    lanes_xy c = pulled(c_in, rows.pull_c, all(ch.one_minus_s));
    rows.c_in = b;
    rows.b = a;
    rows.pull_c = rows.pull_b;
    rows.pull_b = gather(ch.pull, ia);
    if (at_first) {
        c.x = _mm512_mask_blend_pd(at_first, c.x, c_in.x);
        c.y = _mm512_mask_blend_pd(at_first, c.y, c_in.y);
    }

    // angle at c from b to d beyond T / 8, and at b from a to c beyond T.
    const angle_answer first = beyond(sub(b.x, c.x), sub(b.y, c.y), sub(d.x, c.x), sub(d.y, c.y), k_lo_8, k_hi_8);
    const angle_answer second = beyond(sub(a.x, b.x), sub(a.y, b.y), sub(c.x, b.x), sub(c.y, b.y), k_lo, k_hi);
    __mmask8 off = first.unsure | (first.yes & second.unsure);
    const __mmask8 move = first.yes & second.yes & ~off;
    if (!move) {
        plain |= off;
        return c;
    }
    // The circle through a, b and d: the crossing of the bisectors, on the usual path.
    const __m512d half = all(0.5);
    const __m512d ls = dvd(sub(b.y, a.y), sub(b.x, a.x));
    const __m512d ms = dvd(sub(d.y, b.y), sub(d.x, b.x));
    const __m512d minus_one = all(-1.0);
    const __m512d l_slope = dvd(minus_one, ls);
    const __m512d l_intercept = add(mul(add(a.y, b.y), half), dvd(mul(add(a.x, b.x), half), ls));
    const __m512d m_slope = dvd(minus_one, ms);
    const __m512d m_intercept = add(mul(add(b.y, d.y), half), dvd(mul(add(b.x, d.x), half), ms));
    const __m512d zero = _mm512_setzero_pd();
    const __mmask8 usual = cmp_ne(a.x, b.x) & cmp_ne(b.x, d.x) & cmp_ne(ls, zero) & cmp_ne(ms, zero) &
                           cmp_ne(l_slope, m_slope);
    off |= move & ~usual;
    plain |= off;
    const __m512d negated = _mm512_castsi512_pd(
        _mm512_xor_si512(_mm512_castpd_si512(sub(l_intercept, m_intercept)), _mm512_set1_epi64(INT64_MIN)));
    const __m512d ox = dvd(negated, sub(l_slope, m_slope));
    const __m512d oy = add(mul(l_slope, ox), l_intercept);
    const __m512d ax = sub(a.x, ox), ay = sub(a.y, oy);
    const __m512d cx = sub(c.x, ox), cy = sub(c.y, oy);
    const __m512d ra = _mm512_sqrt_pd(add(mul(ax, ax), mul(ay, ay)));
    const __m512d rc = _mm512_sqrt_pd(add(mul(cx, cx), mul(cy, cy)));
    const __m512d ratio = dvd(ra, rc);
    const __mmask8 fits = cmp_gt(rc, zero) & cmp_gt(ra, zero) & cmp_gt(ratio, all(2.0 / 3.0)) &
                          cmp_lt(ratio, all(1.5));
    const __m512d tx = add(ox, dvd(mul(cx, ra), rc));
    const __m512d ty = add(oy, dvd(mul(cy, ra), rc));
    const __m512d k = all(ch.k), one_minus_k = all(ch.one_minus_k);
    const __mmask8 moved = move & usual & fits;
    c.x = _mm512_mask_blend_pd(moved, c.x, add(mul(c.x, one_minus_k), mul(tx, k)));
    c.y = _mm512_mask_blend_pd(moved, c.y, add(mul(c.y, one_minus_k), mul(ty, k)));
    return c;
}

// One row of lanes' results.
struct alignas(64) lane_row {
    double v[LANES];
};

// Runs the chain cut as `cut` says into out[t * stride]: lane j from ch.guess(first[j] - 1)
// (the first lane from `start`), the lanes the vector step hands back taken by the
// plain step, then every piece's start checked against the piece before it as run_pieces
// does.
template <class Chain, class Lanes>
QV_LANES_FN void run_lanes(const lane_cut& cut, const Chain& ch, Lanes&& lanes, const xy& start, xy* out, int stride,
                           int lead_in)
{
    alignas(64) double x[LANES], y[LANES];
    alignas(32) int t0[LANES];
    for (int j = 0; j < LANES; ++j) {
        const bool used = j < cut.pieces;
        t0[j] = used ? cut.first[j] : 0;
        const xy g = j == 0 || !used ? start : ch.guess(cut.first[j] - 1);
        x[j] = g.x;
        y[j] = g.y;
    }
    // Every row's results, lane by lane, go to `rows_x` and `rows_y` and only afterwards, piece
    // by piece, to `out`: the rows themselves store two vectors and carry on.
    thread_local std::vector<lane_row> rows_x, rows_y;
    if (rows_x.size() < static_cast<std::size_t>(cut.rows)) {
        rows_x.resize(static_cast<std::size_t>(cut.rows));
        rows_y.resize(static_cast<std::size_t>(cut.rows));
    }
    double* const rx = rows_x.data()->v;
    double* const ry = rows_y.data()->v;
    lanes_xy carried{_mm512_load_pd(x), _mm512_load_pd(y)};
    __m256i t = _mm256_load_si256(reinterpret_cast<const __m256i*>(t0));
    const int last_first = cut.first[cut.pieces - 1];
    for (int row = 0; row < cut.rows; ++row) {
        __mmask8 plain = 0;
        const lanes_xy before = carried;
        carried = lanes(ch, t, before, plain);
        // A lane past its piece's end idles; only the last piece can end before the rows do.
        if (last_first + row >= cut.own[cut.pieces])
            plain &= static_cast<__mmask8>((1u << (cut.pieces - 1)) - 1);
        plain &= static_cast<__mmask8>((1u << cut.pieces) - 1);
        if (plain) {
            alignas(64) double bx[LANES], by[LANES];
            _mm512_store_pd(bx, before.x);
            _mm512_store_pd(by, before.y);
            _mm512_store_pd(x, carried.x);
            _mm512_store_pd(y, carried.y);
            for (int j = 0; plain; ++j, plain >>= 1) {
                if (!(plain & 1))
                    continue;
                const xy v = ch.step(t0[j] + row, xy{bx[j], by[j]});
                x[j] = v.x;
                y[j] = v.y;
            }
            carried.x = _mm512_load_pd(x);
            carried.y = _mm512_load_pd(y);
        }
        _mm512_store_pd(rx + row * LANES, carried.x);
        _mm512_store_pd(ry + row * LANES, carried.y);
        t = _mm256_add_epi32(t, _mm256_set1_epi32(1));
    }
    // The first lane has no lead-in; the others keep their results from their own steps on.
    for (int j = 0; j < cut.pieces; ++j) {
        const int from = j == 0 ? 0 : lead_in;
        const int to = std::min(cut.rows, cut.own[j + 1] - t0[j]);
        xy* o = out + static_cast<std::ptrdiff_t>(t0[j] + from) * stride;
        for (int row = from; row < to; ++row, o += stride)
            *o = xy{rx[row * LANES + j], ry[row * LANES + j]};
    }
    for (int j = 1; j < cut.pieces; ++j) {
        xy right = out[(cut.own[j] - 1) * stride];
        const xy entry{rx[(lead_in - 1) * LANES + j], ry[(lead_in - 1) * LANES + j]};
        if (same_bits(right, entry))
            continue;
        for (int s = cut.own[j]; s < cut.own[j + 1]; ++s) {
            const xy v = ch.step(s, right);
            if (same_bits(v, out[s * stride]))
                break;
            out[s * stride] = v;
            right = v;
        }
    }
}

} // namespace

bool arc_chain_lanes(const arc_chain& ch, xy* out)
{
    if (!lanes_in_use())
        return false;
    // A row of lanes costs what it costs with or without lead-ins: long lead-ins still gain
    // over the steps in order for a chain far stronger than a plain chain of pieces takes.
    const int lead_in = lead_in_for(ch.k, 0.25, k_style1_miss_bits, 0);
    const lane_cut cut = cut_chain(ch.steps, lead_in);
    if (cut.pieces == 0)
        return false;
    arc_rows rows;
    const auto step = [&rows](const arc_chain& c, __m256i t, const lanes_xy& d, __mmask8& plain)
                          QV_LANES_FN { return arc_lanes(c, rows, t, d, plain); };
    run_lanes(cut, ch, step, ch.in[ch.c0 + ch.o], &out[ch.c0], -ch.o, lead_in);
    return true;
}

#else

bool arc_chain_lanes(const arc_chain&, xy*)
{
    return false;
}

#endif

} // namespace hosei_steps
} // namespace paint
