#include "brush/dab_bands.h"

#include "view/tasks/task_mgr.h"

namespace paint {

namespace {

class c_dab_band : public c_task {
public:
    void run() override { fn(context, first, end); }

    dab_band_fn fn = nullptr;
    void* context = nullptr;
    int first = 0;
    int end = 0;
};

// Enough bands to keep every processor busy while a slower one finishes its band.
constexpr int MAX_BANDS = 64;

} // namespace

void run_dab_bands(int rows, dab_band_fn fn, void* context)
{
    if (rows <= 0)
        return;
    c_task_mgr* pool = rows > DAB_BAND_MIN_ROWS ? get_task_mgr("drawbitmap2") : nullptr;
    if (!pool) {
        fn(context, 0, rows);
        return;
    }
    int bands = get_processor_count() * 2;
    if (bands > MAX_BANDS)
        bands = MAX_BANDS;
    if (bands > rows)
        bands = rows;
    c_dab_band tasks[MAX_BANDS];
    for (int i = 0; i < bands; ++i) {
        c_dab_band& t = tasks[i];
        t.caller_owned = 1;
        t.fn = fn;
        t.context = context;
        t.first = static_cast<int>(static_cast<long long>(rows) * i / bands);
        t.end = static_cast<int>(static_cast<long long>(rows) * (i + 1) / bands);
        pool->push_task(&t);
    }
    pool->run_all();
}

} // namespace paint
