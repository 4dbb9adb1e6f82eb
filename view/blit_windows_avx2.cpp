#include "view/blit_windows_avx2.h"

#include "view/blit_kernels_avx2.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace paint {
namespace blitk {

namespace {

// The tables of the last steps and ramp a kernel planned for (one a kernel and thread: the view's
// calls of a frame share them).
struct window_tables {
    int32_t steps[4];
    int ramp[256];
    bool made = false;
    window_axis_table across, down;
};

// Where subsample q's weight lies in an axis table's row (its whole offset 8 bytes on): each
// 16-byte half holds the subsamples one vector of eight takes in that half, the first vector's
// four and the second's.
inline int table_slot(int q)
{
    return 16 * ((q / 4) % 2) + q % 4 + 4 * (q / 8);
}

// One axis table for `subsamples` subsamples (8: the 2 x 2 rows' form, 16: the 4 x 4 rows'):
// subsample q lies rel[q] (0 .. 2^17) from the window corner, a group's corner at fraction 256·a
// + b; the subsample's fraction is then a + rel / 256 + carry (its high byte), with carry where b
// + rel % 256 reaches 256.
void fill_axis_table(window_axis_table& t, int subsamples, const uint32_t* rel, int whole_scale, const int* ramp)
{
    // Subsample q carries for low bytes from 256 - rel[q] % 256 on (never for a multiple of 256):
    // the low byte's step is how many of these distinct bytes it reaches, and step k's carries
    // are those of the first low byte with that step.
    bool starts[257] = {};
    for (int q = 0; q < subsamples; ++q)
        starts[256 - (rel[q] & 255)] = true;
    int first[17];
    int step[256];
    int k = 0;
    first[0] = 0;
    for (int b = 0; b < 256; ++b) {
        if (starts[b])
            first[++k] = b;
        step[b] = k;
    }
    auto carries = [&](int s, int q) { return s > 0 && 256 - static_cast<int>(rel[q] & 255) <= first[s]; };
    // Subsample q's weight and offset where its fraction's high byte is `at` (a, its offset's
    // high byte and its carry).
    auto put = [&](unsigned char* row, int slot, uint32_t at) {
        row[slot] = static_cast<unsigned char>(ramp[at & 255]);
        row[slot + 8] = static_cast<unsigned char>(whole_scale * (at >> 8));
    };
    if (subsamples == 8) {
        static_assert(sizeof t.rows >= 9 * 256 * 16, "the 2 x 2 rows' steps");
        for (int b = 0; b < 256; ++b)
            t.step_bytes[b] = static_cast<uint32_t>(step[b] * 256 * 16);
        for (int s = 0; s <= k; ++s)
            for (int q = 0; q < 8; ++q) {
                const uint32_t high = (rel[q] >> 8) + (carries(s, q) ? 1 : 0);
                for (uint32_t a = 0; a < 256; ++a)
                    put(t.rows + (256 * s + a) * 16, q, a + high);
            }
        return;
    }
    static_assert(sizeof t.rows >= 257 * 32 + 17 * 32, "the 4 x 4 rows and their masks");
    unsigned char* const masks = t.rows + 257 * 32;
    for (int b = 0; b < 256; ++b)
        t.step_bytes[b] = static_cast<uint32_t>(257 * 32 + step[b] * 32);
    std::memset(masks, 0, 32 * static_cast<size_t>(k + 1));
    for (int q = 0; q < subsamples; ++q) {
        const int slot = table_slot(q);
        const uint32_t high = rel[q] >> 8;
        for (uint32_t a = 0; a <= 256; ++a)
            put(t.rows + a * 32, slot, a + high);
        for (int s = 0; s <= k; ++s)
            if (carries(s, q))
                masks[32 * s + slot] = masks[32 * s + slot + 8] = 0xFF;
    }
}

// Plans the window rows for a source of `width` x `height` pixels whose top row lies at `base`,
// rows `stride` bytes apart, for groups of `subsamples` (8 or 16) subsamples at offsets (ox, oy)
// (16.16) from the group's first one; `steps` (the subsamples' steps across and down) and the
// ramp key the tables, made anew in `tables` when they change.  False when a group's taps may not
// fit the window, a weight lies outside 0 .. 255, or without AVX2.  The plan holds until `tables`
// is planned again.
bool make_window_rows_plan(window_rows_plan& plan, window_tables& tables, int subsamples, const int64_t* ox,
                           const int64_t* oy, const int32_t* steps, const unsigned char* base, std::ptrdiff_t stride,
                           int width, int height, const int* ramp)
{
    if (!avx2_available() || width < 2 || height < 2 || (subsamples != 8 && subsamples != 16))
        return false;
    int64_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (int q = 0; q < subsamples; ++q) {
        min_x = std::min(min_x, ox[q]);
        max_x = std::max(max_x, ox[q]);
        min_y = std::min(min_y, oy[q]);
        max_y = std::max(max_y, oy[q]);
    }
    // A subsample lies at most floor(fraction + spread) whole pixels right of (below) the corner,
    // which is 2 for a spread below two pixels; its taps one further: four columns and rows.
    if (max_x - min_x >= 2 * 65536 || max_y - min_y >= 2 * 65536)
        return false;
    // A window spans four rows and 16 bytes: the planned memory holds one.
    const std::ptrdiff_t row_bytes = stride < 0 ? -stride : stride;
    if (row_bytes * height < 3 * row_bytes + 16)
        return false;
    window_tables& c = tables;
    if (!c.made || std::memcmp(c.steps, steps, sizeof c.steps) != 0 || std::memcmp(c.ramp, ramp, sizeof c.ramp) != 0) {
        // The ramp's weights are tested only here: tables are kept only for a ramp that passed,
        // and a view's every cell plans with the same one (256 tests a cell otherwise).
        for (int f = 0; f < 256; ++f)
            if (ramp[f] < 0 || ramp[f] > 255)
                return false;
        uint32_t rel_x[16], rel_y[16];
        for (int q = 0; q < subsamples; ++q) {
            rel_x[q] = static_cast<uint32_t>(ox[q] - min_x);
            rel_y[q] = static_cast<uint32_t>(oy[q] - min_y);
        }
        fill_axis_table(c.across, subsamples, rel_x, 1, ramp);
        fill_axis_table(c.down, subsamples, rel_y, 4, ramp);
        std::memcpy(c.steps, steps, sizeof c.steps);
        std::memcpy(c.ramp, ramp, sizeof c.ramp);
        c.made = true;
    }
    plan.across = &c.across;
    plan.down = &c.down;
    plan.corner_dx = static_cast<uint32_t>(min_x);
    plan.corner_dy = static_cast<uint32_t>(min_y);
    plan.base = base;
    plan.stride = stride;
    plan.width = width;
    plan.height = height;
    plan.memory = stride < 0 ? base + stride * (height - 1) : base;
    plan.memory_bytes = row_bytes * height;
    return true;
}

} // namespace

bool make_ss_window_plan(int n, window_rows_plan& plan, const unsigned char* base, std::ptrdiff_t stride, int width,
                         int height, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys, const int* ramp)
{
    if (n != 2 && n != 4)
        return false;
    // Subsample q of a group: for n 4, q % 4 column steps and q / 4 row steps from the first;
    // for n 2, pixel q / 4's subsample i = q % 4, i % 2 column steps and i / 2 row steps from
    // that pixel's first, two column steps a pixel.
    const int subsamples = n == 4 ? 16 : 8;
    int64_t ox[16], oy[16];
    for (int q = 0; q < subsamples; ++q) {
        const int64_t k = n == 4 ? q % 4 : 2 * (q / 4) + q % 2;
        const int64_t j = n == 4 ? q / 4 : (q % 4) / 2;
        ox[q] = k * cxs + j * rxs;
        oy[q] = k * cys + j * rys;
    }
    // On the heap: a thread's static storage is made for every thread, this only for those that
    // render.  One set of tables for each n, so that the two passes of a view do not make each
    // other's again.
    thread_local std::unique_ptr<window_tables> held[2];
    std::unique_ptr<window_tables>& tables = held[n == 4 ? 1 : 0];
    if (!tables)
        tables = std::make_unique<window_tables>();
    const int32_t steps[4] = {cxs, cys, rxs, rys};
    return make_window_rows_plan(plan, *tables, subsamples, ox, oy, steps, base, stride, width, height, ramp);
}

} // namespace blitk
} // namespace paint
