#include "brush/dab_bands.h"

#include "foundation/strings.h"
#include "tasks/task_mgr.h"

#include <new>

namespace paint {

namespace {

// Enough bands to keep every processor busy while a slower one finishes its band.
constexpr int MAX_BANDS = 64;
constexpr int BANDS_PER_PROCESSOR = 4;
// The pixels a band needs before handing it to another thread pays: waking a worker and
// moving the canvas rows between caches cost about as much as blitting this many pixels.
constexpr int BAND_PIXELS = 16384;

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
    // Bands by the work: a dab too small to share is one band, which this thread runs in the
    // batch while the workers sleep on. Small bands even out a worker that waits for a
    // processor on a busy machine; a few a processor are enough.
    const long long want = static_cast<long long>(rows) * side / BAND_PIXELS;
    long long bands = get_processor_count() * static_cast<long long>(BANDS_PER_PROCESSOR);
    if (want < bands)
        bands = want < 1 ? 1 : want;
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
    for (int i = 0; i < static_cast<int>(bands); ++i) {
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
        debug_print_int(static_cast<int>(bands));
        throw "error";
    }
}

} // namespace paint
