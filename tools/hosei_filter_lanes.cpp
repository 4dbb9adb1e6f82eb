// The three-point filter's sweeps of a style-1 correction in AVX2 lanes.  A sweep is a weak
// chain (each step passes on f, a ten-thousandth to a few thousandths, of the step before's
// result), which the plain sweeps run as six pieces side by side, one SSE2 register of x and y
// each; here it is cut into twice as many pieces as there are AVX2 registers in use, two
// pieces a register (the low half one piece's x and y, the high half another's), so that one
// vector operation does the arithmetic of two steps.  Each half does the plain step's
// operations in the plain step's order, so a lane's result is the plain step's to the bit;
// afterwards every piece's start is checked against the end of the piece before it and run
// again where they differ, as tools/weak_chain.h does.
#include "tools/hosei_lanes.h"

#include "tools/weak_chain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define QV_FILTER_LANES 1
#include <immintrin.h>
// AVX2 without FMA: the file is built without contraction and the target has no fused
// operations to contract into either way.
#define QV_FILTER_FN __attribute__((target("avx2")))
#else
#define QV_FILTER_LANES 0
#endif

namespace paint {
namespace hosei_steps {

#if QV_FILTER_LANES

namespace {

// The plain step t of a sweep over p[0] .. p[n - 1]: its result goes to index i (i = 1 + t
// forward, n - 2 - t backward); forward the carried result is the left neighbour, backward the
// right one.
template <bool Forward>
inline xy plain_step(const xy* in, const xy* pull, int i, const xy& carried, const filter_weights& w)
{
    if constexpr (Forward)
        return smooth_step(carried, in[i], in[i + 1], pull[i], w);
    else
        return smooth_step(in[i - 1], in[i], carried, pull[i], w);
}

// Two 16-byte points, `lo` in the register's low half and `hi` in its high half.
QV_FILTER_FN inline __m256d load_pair(const xy* lo, const xy* hi)
{
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&lo->x)), _mm_loadu_pd(&hi->x), 1);
}

QV_FILTER_FN inline void store_pair(xy* lo, xy* hi, __m256d v)
{
    _mm_storeu_pd(&lo->x, _mm256_castpd256_pd128(v));
    _mm_storeu_pd(&hi->x, _mm256_extractf128_pd(v, 1));
}

// `p` moved by `bytes`, which may reach from one array into another.
template <class T>
inline T* shifted(T* p, std::intptr_t bytes)
{
    return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(p) + bytes);
}

// The cut of a sweep's steps into K pieces of `rows` steps each, piece j from step j (rows -
// lead_in) on, owning its steps from lead_in on (the first piece all of them).  The pieces
// start the same distance apart, so that one register of byte distances reaches from each
// piece to the pieces P on; the last piece runs up to K - 1 steps past the chain's end, into
// the arrays' room.  Rows 0 (none) when the pieces would be too short: the lead-in results a
// piece writes into the end of the piece before it must come before that piece's own results
// there, so every piece runs at least twice its lead-in.
struct filter_cut {
    int rows = 0;
    int apart = 0;
};

template <int pieces>
filter_cut cut_filter(int steps, int lead_in)
{
    filter_cut c;
    const int rows = (steps + (pieces - 1) * lead_in + pieces - 1) / pieces;
    if (lead_in <= 0 || rows < 2 * lead_in || rows < lead_in + 3 || (pieces - 1) * (rows - lead_in) + lead_in >= steps)
        return c;
    c.rows = rows;
    c.apart = rows - lead_in;
    return c;
}

// One sweep in P registers (2 P pieces): piece p in register p's low half, piece p + P in its
// high half.  Each row loads one new point and one pull a piece: the point the step after
// takes as its middle one is the one this step took as its outer neighbour.  The addresses
// of a register's pieces in all three arrays are one moving pointer plus fixed byte
// distances, so that the row's pointers stay in registers.  Kept out of line: GCC 12, left to
// inline both directions into the loop of sweeps_in, did not finish compiling the file in
// fifteen minutes.
template <int P, bool Forward>
QV_FILTER_FN __attribute__((noinline)) void sweep_pairs(const filter_cut& cut, const xy* in, xy* out, const xy* pull,
                                                        int n, const filter_weights& w, int lead_in)
{
    constexpr int K = 2 * P;
    constexpr int d = Forward ? 1 : -1;
    const int i0 = Forward ? 1 : n - 2;
    const int steps = n - 2;
    const __m256d f = _mm256_set1_pd(w.f), mid = _mm256_set1_pd(w.mid), keep = _mm256_set1_pd(w.one_minus_s);
    const std::intptr_t hi = static_cast<std::intptr_t>(P) * cut.apart * d * static_cast<std::intptr_t>(sizeof(xy));
    const std::intptr_t to_pull = reinterpret_cast<std::intptr_t>(pull) - reinterpret_cast<std::intptr_t>(in);
    const std::intptr_t to_out = reinterpret_cast<std::intptr_t>(out) - reinterpret_cast<std::intptr_t>(in);
    const std::intptr_t to_pull_hi = to_pull + hi, to_out_hi = to_out + hi;
    const xy* at[P];
    __m256d carried[P], middle[P];
    // Every piece starts from a guess for the step before its first: the step itself on the
    // points as they were, which leaves out only f times the change the sweep makes to the
    // carried neighbour, worked out in the pieces' registers.  The first piece starts from the
    // sweep's end point instead (its guess, one point further out, reads the room).
#pragma GCC unroll 8
    for (int p = 0; p < P; ++p) {
        at[p] = in + i0 + d * p * cut.apart;
        const xy* g = at[p] - d;
        const __m256d a = load_pair(g - 1, shifted(g - 1, hi));
        const __m256d q = load_pair(g, shifted(g, hi));
        const __m256d r = load_pair(g + 1, shifted(g + 1, hi));
        const __m256d sum =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(f, a), _mm256_mul_pd(mid, q)), _mm256_mul_pd(f, r));
        carried[p] = _mm256_add_pd(_mm256_mul_pd(sum, keep), load_pair(shifted(g, to_pull), shifted(g, to_pull_hi)));
        middle[p] = load_pair(at[p], shifted(at[p], hi));
    }
    carried[0] = _mm256_insertf128_pd(carried[0], _mm_loadu_pd(&in[Forward ? 0 : n - 1].x), 0);
    // One row of every piece; the sums keep the plain step's order, f a + mid q + f r.
    auto row = [&]() QV_FILTER_FN __attribute__((always_inline)) {
#pragma GCC unroll 8
        for (int p = 0; p < P; ++p) {
            const xy* q = at[p];
            const __m256d outer = load_pair(q + d, shifted(q + d, hi));
            const __m256d mq = _mm256_mul_pd(mid, middle[p]);
            __m256d sum;
            if constexpr (Forward)
                sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(f, carried[p]), mq), _mm256_mul_pd(f, outer));
            else
                sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(f, outer), mq), _mm256_mul_pd(f, carried[p]));
            const __m256d pulls = load_pair(shifted(q, to_pull), shifted(q, to_pull_hi));
            carried[p] = _mm256_add_pd(_mm256_mul_pd(sum, keep), pulls);
            middle[p] = outer;
            store_pair(shifted(const_cast<xy*>(q), to_out), shifted(const_cast<xy*>(q), to_out_hi), carried[p]);
            at[p] = q + d;
        }
    };
    // The lead-ins: their results land in the last steps of the piece before, which writes its
    // own there in later rows.
    for (int r = 0; r < lead_in; ++r)
        row();
    __m256d entry[P];
#pragma GCC unroll 8
    for (int p = 0; p < P; ++p)
        entry[p] = carried[p];
    const int rows = cut.rows;
    for (int r = lead_in; r < rows; ++r)
        row();
    static_assert(K <= k_sweep_room + 1, "the last piece's steps past the end stay in the room");
    // The last piece's steps past the chain's end wrote over the end point.
    out[Forward ? n - 1 : 0] = in[Forward ? n - 1 : 0];
    // Each piece's start against the last result of the piece before, bit for bit (as
    // integers, so that -0 and 0 or NaNs compare as their bits), a register at a time: the
    // pieces whose guesses missed, as few as none, come out as bits of `missed`.
    unsigned missed = 0;
#pragma GCC unroll 8
    for (int p = 0; p < P; ++p) {
        const xy* right = out + i0 + d * (p * cut.apart + lead_in - 1);
        const __m256i same = _mm256_cmpeq_epi64(_mm256_castpd_si256(load_pair(right, shifted(right, hi))),
                                                _mm256_castpd_si256(entry[p]));
        // Both doubles of a half the same: bits 2 and 3 of the mask for the high half.
        const unsigned mask = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(same)));
        missed |= ((mask & 3) != 3 ? 1u : 0u) << p | ((mask >> 2) != 3 ? 1u : 0u) << (p + P);
    }
    // The first piece has no start to check (its half above compared one of its own results).
    missed &= ~1u;
    if (missed == 0)
        return;
    // Every piece after the first from the right start, as far as its results change.
    alignas(32) xy starts[K];
#pragma GCC unroll 8
    for (int p = 0; p < P; ++p)
        store_pair(&starts[p], &starts[p + P], entry[p]);
    for (int j = 1; j < K; ++j) {
        if (!(missed >> j & 1))
            continue;
        const int own = j * cut.apart + lead_in;
        rerun_piece(out + i0, d, own, std::min(steps, own + cut.apart), starts[j],
                    [&](int t, const xy& carried) { return plain_step<Forward>(in, pull, i0 + d * t, carried, w); });
    }
}

// `times` backward and forward sweeps in P registers, or false when the chain is too short.
template <int P>
QV_FILTER_FN bool sweeps_in(xy* in, xy* out, const xy* pull, int n, const filter_weights& w, int lead_in, int times)
{
    const filter_cut cut = cut_filter<2 * P>(n - 2, lead_in);
    if (cut.rows == 0)
        return false;
    for (int k = 0; k < times; ++k) {
        sweep_pairs<P, false>(cut, in, out, pull, n, w, lead_in);
        sweep_pairs<P, true>(cut, out, in, pull, n, w, lead_in);
    }
    return true;
}

} // namespace

bool smooth_sweeps_lanes(xy* in, xy* out, const xy* pull, int n, const filter_weights& w, int times)
{
    if (!lanes_in_use() || n < 3)
        return false;
    // The pieces' guesses are a step already (on the points as they were), so the lead-ins are
    // a step shorter than the plain chains' (whose guesses leave out the neighbours): one step
    // shorter still ran the correction bench's slow pen about 5% slower (more pieces run again).
    // Four registers (eight pieces), else two: six registers kept the rows' points on the stack,
    // five and three were no faster than four.
    const int lead_in = std::max(1, w.lead_in - 1);
    return sweeps_in<4>(in, out, pull, n, w, lead_in, times) || sweeps_in<2>(in, out, pull, n, w, lead_in, times);
}

#else

bool smooth_sweeps_lanes(xy*, xy*, const xy*, int, const filter_weights&, int)
{
    return false;
}

#endif

} // namespace hosei_steps
} // namespace paint
