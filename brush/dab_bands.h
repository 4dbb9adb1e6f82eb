// The rows of one dab, run one after another or in bands on the worker pool.
#pragma once

namespace paint {

// Work on the rows first_row .. end_row - 1 of a dab.
using dab_band_fn = void (*)(void* context, int first_row, int end_row);

// Dabs of more rows than this run in bands on the worker pool.
constexpr int DAB_BAND_MIN_ROWS = 18;

// Runs rows 0 .. rows - 1: in one call on this thread when the dab has DAB_BAND_MIN_ROWS rows
// or fewer or there is no pool, else in bands of consecutive rows on the pool (task group
// "drawbitmap2"), this thread taking part; returns when every band is done. The bands cover
// disjoint rows, so kernels that touch only their own row need no lock. GUI thread only.
void run_dab_bands(int rows, dab_band_fn fn, void* context);

} // namespace paint
