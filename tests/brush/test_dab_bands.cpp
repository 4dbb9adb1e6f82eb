// Rows of one dab in bands on the worker pool: the mix-alpha totals and the cells come out as
// when the rows run one after another.
#include "brush/dab_bands.h"
#include "brush/paint_kernels.h"

#include "tests/support/processors.h"
#include "tasks/task_mgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace paint;

namespace {

// A square dab over a patch of canvas, every row painted with the mix-alpha kernel.
struct Dab {
    static constexpr int N = 300;
    std::vector<std::uint16_t> coverage, cells;
    c_mix_alpha state;

    Dab() : coverage(N * N), cells(N * N * CELL_VALUES)
    {
        std::mt19937 rng(7);
        for (auto& c : coverage)
            c = std::uint16_t(rng() % 65281);
        for (auto& v : cells)
            v = std::uint16_t(rng());
        state.running = 30000;
        state.strength = 200;
    }
    static void rows(void* context, int first, int end)
    {
        Dab* dab = static_cast<Dab*>(context);
        for (int y = first; y < end; ++y) {
            c_dab_row row;
            row.coverage = dab->coverage.data() + y * N;
            row.cells = dab->cells.data() + y * N * CELL_VALUES;
            row.count = N;
            kernel_mix_alpha(&row, &dab->state);
        }
    }
};

} // namespace

TEST(DabBands, MixAlphaTotalsAreTheSameInBandsAsRowByRow)
{
    qvtest::Processors processors;
    Dab serial;
    Dab::rows(&serial, 0, Dab::N);
    // The 64-bit sum: this dab's alpha total passes 2^31.
    ASSERT_GT(serial.state.sum.load(), (1LL << 31));
    for (int n : {1, 4, 0}) {
        processors.use(n);
        Dab banded;
        run_dab_bands(Dab::N, Dab::rows, &banded);
        EXPECT_EQ(banded.state.sum.load(), serial.state.sum.load()) << n;
        EXPECT_EQ(banded.state.count.load(), Dab::N * Dab::N) << n;
        EXPECT_EQ(banded.cells, serial.cells) << n;
    }
}

TEST(DabBands, EveryRowRunsExactlyOnceWhateverTheBanding)
{
    qvtest::Processors processors;
    processors.use(4);
    for (int rows : {0, 1, 18, 19, 64, 1000}) {
        std::vector<int> seen(rows > 0 ? rows : 1, 0);
        run_dab_bands(rows, [](void* c, int first, int end) {
            auto* s = static_cast<std::vector<int>*>(c);
            for (int y = first; y < end; ++y)
                ++(*s)[y];
        }, &seen);
        for (int y = 0; y < rows; ++y)
            ASSERT_EQ(seen[y], 1) << rows << " rows, row " << y;
    }
}
