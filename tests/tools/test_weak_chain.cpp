// A weak chain run in pieces gives every result to the last bit as the steps run in order
// give it: for weak and strong carries, good and useless guesses (where pieces must be run
// again, through to their end), both directions through the results, and step counts around
// the sizes at which the pieces start and halve.
#include "tools/weak_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

struct pair_value {
    double x, y;
};

struct chain_case {
    double carry;      // how much of the carried result a step passes on
    bool wild_guesses; // guesses that have nothing to do with the results (NaN)
    int lead_in;
};

// Runs a chain of `steps` over base values in pieces (at least `piece` steps long, or the
// default length for 0) and step by step, into results laid out with `stride`, the guesses
// read from an array or (`by_function`) handed out by a function of the step; the number of
// steps the pieces' checks ran again, or -1 at the first result that differs.
int compare_with_plain(const chain_case& c, int steps, int stride, int piece = 0, bool by_function = false)
{
    std::mt19937_64 rng(static_cast<std::uint64_t>(steps) * 31 + static_cast<std::uint64_t>(stride + 1));
    std::uniform_real_distribution<double> coord(0, 1000);
    std::vector<pair_value> base(static_cast<std::size_t>(steps));
    for (pair_value& b : base)
        b = pair_value{coord(rng), coord(rng)};
    auto step = [&](int t, const pair_value& v) {
        const pair_value& b = base[static_cast<std::size_t>(t)];
        return pair_value{b.x * 0.75 + c.carry * v.x, b.y - c.carry * v.y * (1 + 1e-3 * std::sin(v.x))};
    };
    const pair_value first{123.25, -7.5};
    // results[t * stride] from the start of the array (stride 1) or its end (stride -1).
    std::vector<pair_value> plain(static_cast<std::size_t>(steps)), pieces(plain.size()), guesses(plain.size());
    const int origin = stride > 0 ? 0 : steps - 1;
    pair_value carried = first;
    for (int t = 0; t < steps; ++t) {
        carried = step(t, carried);
        plain[static_cast<std::size_t>(origin + t * stride)] = carried;
    }
    for (std::size_t i = 0; i < guesses.size(); ++i)
        guesses[i] = c.wild_guesses ? pair_value{std::numeric_limits<double>::quiet_NaN(), 0}
                                    : pair_value{plain[i].x + 1e-3, plain[i].y - 2e-3};
    pair_value* out = &pieces[static_cast<std::size_t>(origin)];
    const pair_value* guess = &guesses[static_cast<std::size_t>(origin)];
    const auto guess_of = [guess, stride](int t) { return guess[t * stride]; };
    int rerun = 0;
    if (by_function)
        rerun = piece > 0 ? paint::run_short_weak_chain<6>(steps, first, out, guess_of, stride, c.lead_in, piece, step)
                          : paint::run_weak_chain<6>(steps, first, out, guess_of, stride, c.lead_in, step);
    else
        rerun = piece > 0 ? paint::run_short_weak_chain<6>(steps, first, out, guess, stride, c.lead_in, piece, step)
                          : paint::run_weak_chain<6>(steps, first, out, guess, stride, c.lead_in, step);
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (!paint::same_bits(plain[i], pieces[i]))
            return -1;
    return rerun;
}

TEST(WeakChain, PiecesGiveTheResultsOfTheStepsInOrder)
{
    const chain_case cases[] = {
        {1e-4, false, 4}, // weak: the lead-ins guess right
        {1e-4, true, 4},  // a useless guess: every piece runs again whole
        {0.9, false, 4},  // strong: the lead-ins cannot guess right
        {1e-2, false, 7}, {0.0, false, 2},
    };
    for (const chain_case& c : cases)
        for (int stride : {1, -1})
            for (int steps : {1, 2, 19, 20, 59, 60, 61, 119, 120, 121, 173, 500}) {
                const int rerun = compare_with_plain(c, steps, stride);
                EXPECT_GE(rerun, 0) << "carry " << c.carry << " steps " << steps << " stride " << stride;
            }
    // Short pieces (lead-in 4, pieces of 7 steps): six, three and two of them, and their limits.
    for (const chain_case& c : cases)
        for (int stride : {1, -1})
            for (int steps : {6, 13, 14, 20, 21, 41, 42, 43, 90}) {
                const int rerun = compare_with_plain(c, steps, stride, 7);
                EXPECT_GE(rerun, 0) << "short pieces, carry " << c.carry << " steps " << steps << " stride " << stride;
            }
}

TEST(WeakChain, TheChecksRunAgainOnlyWhereTheGuessWasWrong)
{
    // A useless guess makes every piece after the first run again in full; a weak carry with a
    // close guess needs no step again.
    EXPECT_GT(compare_with_plain({1e-4, true, 4}, 500, 1), 500 / 2);
    EXPECT_EQ(compare_with_plain({1e-4, false, 4}, 500, -1), 0);
    // Too few steps for pieces: in order, nothing to check.
    EXPECT_EQ(compare_with_plain({1e-4, true, 4}, 59, 1), 0);
    // Short pieces: two of them from twice their length on, none below.
    EXPECT_EQ(compare_with_plain({1e-4, true, 4}, 13, 1, 7), 0);
    EXPECT_GT(compare_with_plain({1e-4, true, 4}, 14, 1, 7), 0);
    EXPECT_EQ(compare_with_plain({1e-4, false, 4}, 42, -1, 7), 0);
    // Guesses from a function are asked for the steps the pieces start after: close ones need
    // no step again either, and useless ones are run again as from an array.
    EXPECT_EQ(compare_with_plain({1e-4, false, 4}, 500, -1, 0, true), 0);
    EXPECT_EQ(compare_with_plain({1e-4, false, 4}, 42, 1, 7, true), 0);
    EXPECT_EQ(compare_with_plain({1e-4, true, 4}, 500, 1, 0, true), compare_with_plain({1e-4, true, 4}, 500, 1));
    EXPECT_EQ(compare_with_plain({0.9, false, 4}, 173, -1, 0, true), compare_with_plain({0.9, false, 4}, 173, -1));
}

} // namespace
