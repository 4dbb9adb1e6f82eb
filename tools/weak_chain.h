// A chain of steps in which every step reads the result of the step before it,
//   r(t) = step(t, r(t - 1)) for t = 0 .. steps - 1, with r(-1) = first,
// but barely depends on it: a change of the carried result shrinks by a large factor in each
// step, so that a few steps after a wrong start the results agree with the right ones to the
// last bit.  Run one step after the other, such a chain waits on each step's latency; here it
// is cut into pieces run side by side (independent chains the processor overlaps), each piece
// after the first starting a few steps early (its lead-in) from a guessed result.  Afterwards
// every piece's start is checked against the last result of the piece before it, bit for bit;
// where they differ the piece is run again from the right value until a result agrees with
// the one already there, after which the rest of the piece is the same chain.  So every result
// is exactly the one the steps give in order: r(t) = step(t, r(t - 1)) holds for every t.
//
// `step(t, carried)` must read nothing that the chain writes (the results go to a separate
// array), and may be called more than once for the same step.
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace paint {

// Bit-for-bit equality of two plain values.
template <class V>
inline bool same_bits(const V& a, const V& b)
{
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// A piece's results out[t * stride], t from `own` to `own_end`, whose run started from a guess
// and reached `entry` just before `own`: where the piece before ended elsewhere
// (out[(own - 1) * stride]), step(t, carried) runs again from there until a result agrees
// with the one already written, after which the rest of the piece is the same chain.
// Returns the steps run again.
template <class V, class Step>
int rerun_piece(V* out, int stride, int own, int own_end, const V& entry, Step&& step)
{
    V right = out[(own - 1) * stride];
    if (same_bits(right, entry))
        return 0;
    int rerun = 0;
    for (int t = own; t < own_end; ++t) {
        ++rerun;
        const V v = step(t, right);
        if (same_bits(v, out[t * stride]))
            break;
        out[t * stride] = v;
        right = v;
    }
    return rerun;
}

namespace weak_chain_detail {

// The guessed value of r(t): guess[t * stride] from an array, or guess(t) from a function.
template <class V, class Guess>
inline V guess_at(const Guess& guess, int t, int stride)
{
    if constexpr (std::is_pointer_v<Guess>)
        return guess[t * stride];
    else
        return guess(t);
}

// The chain in exactly K pieces (steps >= K * (lead_in + 2)); returns the steps run again.
template <int K, class V, class Guess, class Step>
int run_pieces(int steps, const V& first, V* out, const Guess& guess, int stride, int lead_in, Step& step)
{
    // Piece j owns steps [own[j], own[j + 1]) and starts lead_in steps before them (the first
    // piece has no lead-in and owns as many steps more).  Every piece runs `rows` steps, the
    // last one perhaps fewer (share is rounded up): the rows all pieces have run side by side,
    // the rest after.
    const int share = (steps + (K - 1) * lead_in + K - 1) / K;
    int own[K + 1];
    own[0] = 0;
    for (int j = 1; j < K; ++j)
        own[j] = share + (j - 1) * (share - lead_in);
    own[K] = steps;
    const int last_rows = steps - own[K - 1] + lead_in;
    V carried[K];
    V entry[K];
    carried[0] = first;
    for (int j = 1; j < K; ++j)
        carried[j] = guess_at<V>(guess, own[j] - lead_in - 1, stride);
    // The lead-ins, while the first piece runs its own first steps.
    for (int r = 0; r < lead_in; ++r) {
        carried[0] = step(r, carried[0]);
        out[r * stride] = carried[0];
#pragma GCC unroll 8
        for (int j = 1; j < K; ++j)
            carried[j] = step(own[j] - lead_in + r, carried[j]);
    }
#pragma GCC unroll 8
    for (int j = 1; j < K; ++j)
        entry[j] = carried[j];
    for (int r = lead_in; r < last_rows; ++r) {
        carried[0] = step(r, carried[0]);
        out[r * stride] = carried[0];
#pragma GCC unroll 8
        for (int j = 1; j < K; ++j) {
            const int t = own[j] - lead_in + r;
            carried[j] = step(t, carried[j]);
            out[t * stride] = carried[j];
        }
    }
    // The rows the last piece does not have.
#pragma GCC unroll 8
    for (int j = 0; j + 1 < K; ++j)
        for (int t = own[j] - (j ? lead_in : 0) + last_rows; t < own[j + 1]; ++t) {
            carried[j] = step(t, carried[j]);
            out[t * stride] = carried[j];
        }
    int rerun = 0;
    for (int j = 1; j < K; ++j)
        rerun += rerun_piece(out, stride, own[j], own[j + 1], entry[j], step);
    return rerun;
}

} // namespace weak_chain_detail

namespace weak_chain_detail {

// Pieces of at least `piece` steps: K of them, or K / 2, or (`down_to_two`) two, else the steps
// in order.
template <int K, class V, class Guess, class Step>
int run_chain(int steps, const V& first, V* out, const Guess& guess, int stride, int lead_in, int piece,
              bool down_to_two, Step& step)
{
    static_assert(K >= 2 && K % 2 == 0, "pieces come in halves");
    constexpr int half = K / 2 >= 2 ? K / 2 : 2;
    if (lead_in > 0 && steps >= K * piece)
        return run_pieces<K>(steps, first, out, guess, stride, lead_in, step);
    if (lead_in > 0 && steps >= half * piece)
        return run_pieces<half>(steps, first, out, guess, stride, lead_in, step);
    if (lead_in > 0 && down_to_two && steps >= 2 * piece)
        return run_pieces<2>(steps, first, out, guess, stride, lead_in, step);
    V carried = first;
    for (int t = 0; t < steps; ++t) {
        carried = step(t, carried);
        out[t * stride] = carried;
    }
    return 0;
}

} // namespace weak_chain_detail

// Runs the chain into out[t * stride], in up to K pieces with lead-ins of `lead_in` steps (K
// must be even; half as many pieces when the steps are too few, step by step when they are
// fewer still or lead_in is 0), each piece at least three lead-ins and eight steps long.
// guess[t * stride] is a value close to r(t) (the one it replaces, say), or `guess` a function
// giving it for t.  Returns the steps the checks ran again.
template <int K, class V, class Guess, class Step>
int run_weak_chain(int steps, const V& first, V* out, const Guess& guess, int stride, int lead_in, Step&& step)
{
    return weak_chain_detail::run_chain<K>(steps, first, out, guess, stride, lead_in, 3 * lead_in + 8, false, step);
}

// The same for a chain whose steps wait on each other's latency rather than on the processor's
// throughput, where a lead-in costs little beside the wait it saves: pieces of at least `piece`
// steps (lead_in + 2 or more), down to two pieces.
template <int K, class V, class Guess, class Step>
int run_short_weak_chain(int steps, const V& first, V* out, const Guess& guess, int stride, int lead_in, int piece,
                         Step&& step)
{
    return weak_chain_detail::run_chain<K>(steps, first, out, guess, stride, lead_in, std::max(piece, lead_in + 2),
                                           true, step);
}

} // namespace paint
