// The rows of one dab, run one after another or in bands on the worker pool.
#pragma once

#include "tasks/task.h"

namespace paint {

// Work on the rows first_row .. end_row - 1 of a dab.
using dab_band_fn = void (*)(void* context, int first_row, int end_row);

// Dabs wider than this run in bands on the worker pool.
constexpr int DAB_BAND_MIN_ROWS = 18;

// One band of consecutive rows of one dab: a task of the pool (task group "drawbitmap2"). The
// bands of a dab live on the stack of the thread that blits it.
class c_draw_bitmap2 : public c_task {
public:
    // Throws "error" for a task already run or destroyed.
    void run() override;

    dab_band_fn fn = nullptr;
    void* context = nullptr;
    int first = 0;
    int end = 0;
};

// Runs rows 0 .. rows - 1 of a dab of the given side (the rows when not given): in one call on
// this thread when the side is DAB_BAND_MIN_ROWS or less or there is no pool, else in bands
// of consecutive rows on the pool, one batch, this thread taking part (about 16,384 pixels a
// band, one band at least, four a processor at most); returns when every band is done. The bands cover disjoint rows, so kernels that touch only their own row need no
// lock. Throws "error" when the pool still lists tasks after the batch. GUI thread only.
void run_dab_bands(int rows, dab_band_fn fn, void* context, int side = -1);

// Pool batches run_dab_bands has started since the program began (tests).
long long dab_band_batches();

} // namespace paint
