#include "brush/dab_bands.h"

#include "foundation/strings.h"
#include "view/tasks/task_mgr.h"

#include <new>

namespace paint {

namespace {

// Enough bands to keep every processor busy while a slower one finishes its band.
constexpr int MAX_BANDS = 64;
constexpr int MIN_BAND_PIXELS = 2048;

long long g_batches = 0;

} // namespace

void c_draw_bitmap2::run()
{
    if (done.load(std::memory_order_acquire) || state != 0)
        throw "error";
    fn(context, first, end);
}

long long dab_band_batches()
{
    return g_batches;
}

void run_dab_bands(int rows, dab_band_fn fn, void* context, int side)
{
    if (rows <= 0)
        return;
    if (side < 0)
        side = rows;
    c_task_mgr* pool = side > DAB_BAND_MIN_ROWS ? get_task_mgr("drawbitmap2") : nullptr;
    if (!pool) {
        fn(context, 0, rows);
        return;
    }
    // Enough pixels a band that handing it to another thread pays (fewer hand-overs, less
    // moving of canvas rows between caches); at least two bands.
    const long long want = static_cast<long long>(rows) * side / MIN_BAND_PIXELS;
    int bands = get_processor_count() * 2;
    if (want < bands)
        bands = static_cast<int>(want < 2 ? 2 : want);
    if (bands > MAX_BANDS)
        bands = MAX_BANDS;
    if (bands > rows)
        bands = rows;
    // Only the bands in use are constructed (a task's life is counted process-wide).
    struct c_band_storage {
        alignas(c_draw_bitmap2) unsigned char bytes[sizeof(c_draw_bitmap2)];
    } storage[MAX_BANDS];
    struct c_bands {
        c_band_storage* at;
        int made = 0;
        ~c_bands()
        {
            for (int i = made - 1; i >= 0; --i)
                reinterpret_cast<c_draw_bitmap2*>(at[i].bytes)->~c_draw_bitmap2();
        }
    } made{storage};
    for (int i = 0; i < bands; ++i) {
        c_draw_bitmap2& t = *new (storage[i].bytes) c_draw_bitmap2;
        ++made.made;
        t.caller_owned = 1;
        t.fn = fn;
        t.context = context;
        t.first = static_cast<int>(static_cast<long long>(rows) * i / bands);
        t.end = static_cast<int>(static_cast<long long>(rows) * (i + 1) / bands);
        pool->push_task(&t);
    }
    ++g_batches;
    pool->run_all();
    if (pool->task_list.size() != 0) {
        debug_print_int(bands);
        throw "error";
    }
}

} // namespace paint
