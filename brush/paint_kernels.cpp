/*
 * Combines a row of 16-bit coverage with canvas cells or selection-mask bytes, one integer formula
 * for each kernel. The colour kernels skip a pixel whose coverage kmath::w8 reduces to 0, while
 * the plain and line erasers, the serial stamp and the texture floor skip it at exactly 0, so a
 * faint edge can erase where it would not paint. Some kernels work across calls through state they
 * leave behind: border marks and stroke marks in the cells, the two process-wide serials, and the
 * c_mix_alpha record. Their order therefore matters: the inner border dab before the border dab,
 * the stamp before the line erase, and the average update between dabs.
 */
#include "brush/paint_kernels.h"

#include "brush/kernel_normal_avx2.h"
#include "brush/kernel_normal_avx512.h"
#include "brush/kernel_pixel.h"
#include "document/stroke_source.h"

namespace paint {

using kmath::u32;

namespace {

// Atomic because rows on several threads read the serials; relaxed order is enough, as no other
// data is published through them.
std::atomic<int> g_paint_serial{0};
std::atomic<int> g_sampled_line_serial{-2};

// The normal kernel on one pixel; false when the coverage is too small to paint.
inline bool normal_pixel(u32 cov, const std::uint16_t* src, std::uint16_t* cell)
{
    // The cell's old alpha is taken before the union below replaces it, because the colour blend
    // weighs the new colour against what was there.
    const u32 s = kmath::w8(cov);
    if (s == 0)
        return false;
    const u32 a = cell[CELL_ALPHA];
    kpix::normal_colour(s, a, src, cell + CELL_BLUE, cell + CELL_BLUE);
    cell[CELL_ALPHA] = static_cast<std::uint16_t>(kmath::over(cov, a));
    return true;
}

// Replaces the colour whatever the coverage, so a soft edge shows in the alpha alone.
inline void flat_colour(const std::uint16_t* src, std::uint16_t* cell)
{
    for (int i = 0; i < COLOR_CHANNELS; ++i)
        cell[CELL_BLUE + i] = src[i];
}

// Alpha under an erasing coverage c: 0 when the result falls below 256.
inline u32 erased_alpha(u32 a, u32 c)
{
    // Erasing is a union on the transparent part, 65535 - a. The cut at 256 clears faint remnants
    // that repeated soft erasing would otherwise leave: a result of 255 becomes 0, while 256
    // stays.
    const u32 v = 65535u - kmath::over(65535u - a, c);
    return v < 256u ? 0u : v;
}

} // namespace

void kernel_normal(c_dab_row* row)
{
    // Whole blocks of sixteen, then of eight pixels in vectors where the processor has them,
    // the rest here.
    static const bool wider = normal_kernel_avx512_available();
    // The processor is asked once, on the first call; later rows reuse the answer.
    static const bool wide = normal_kernel_avx2_available();
    const int stride = row->colour_stride;
    // Counts the pixels already done. With 45 pixels and both vector forms present, the first
    // takes 32, the second takes 8 of the remaining 13, and the loop below paints the last 5.
    int first = wider && row->count >= 16 ? kernel_normal_avx512_blocks(row) : 0;
    if (wide && row->count - first >= 8) {
        // A shifted copy, so the caller's row stays as it was. The coverage, cells and colours
        // must move by the same number of pixels; a colour stride of 0 leaves the source on its
        // single colour.
        c_dab_row rest = *row;
        rest.coverage += first;
        rest.cells += static_cast<std::ptrdiff_t>(first) * CELL_VALUES;
        rest.colour_source += static_cast<std::ptrdiff_t>(first) * stride;
        rest.count -= first;
        // The count returned is relative to the shifted row, hence added.
        first += kernel_normal_avx2_blocks(&rest);
    }
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells + static_cast<std::ptrdiff_t>(first) * CELL_VALUES;
    const std::uint16_t* src = row->colour_source + static_cast<std::ptrdiff_t>(first) * stride;
    for (int i = first; i < row->count; ++i, cell += CELL_VALUES, src += stride)
        normal_pixel(cov[i], src, cell);
}

void kernel_beta(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    const std::uint16_t* src = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, src += stride) {
        if (kmath::w8(cov[i]) == 0)
            continue;
        flat_colour(src, cell);
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(kmath::over(cov[i], cell[CELL_ALPHA]));
    }
}

void kernel_add_alpha(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    const std::uint16_t* src = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, src += stride) {
        if (kmath::w8(cov[i]) == 0)
            continue;
        flat_colour(src, cell);
#if QV_GRAY
        // The grayscale edition unites alpha as the flat-colour kernel does.
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(kmath::over(cov[i], cell[CELL_ALPHA]));
#else
        // Saturates: 40000 + 30000 gives 65535, where a bare cast to 16 bits would wrap to 4464.
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(kmath::min_u(65535u, cov[i] + cell[CELL_ALPHA]));
#endif
    }
}

// Builds up the low byte of the border mark and leaves colour, alpha and the high byte alone.
// kernel_border takes this byte as it finds it, so the inner dab has to be laid down first to
// count in the same dab's ring.
void kernel_border_inner(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES) {
        if (kmath::w8(cov[i]) == 0)
            continue;
        const u32 marks = cell[CELL_BORDER];
        // The byte is widened to the 16-bit scale for the union and then cut back to 8 bits.
        const u32 inner = kmath::over((marks & 0xFFu) * 256u, cov[i]) >> 8;
        cell[CELL_BORDER] = static_cast<std::uint16_t>((marks & 0xFF00u) | (inner & 0xFFu));
    }
}

// Paints normally, adds the coverage to the outer mark in the high byte, then rebuilds alpha as a
// capped interior plus a ring where the outer mark exceeds the inner one.
void kernel_border(c_dab_row* row)
{
    const int density = row->brush ? row->brush->border_density : 140;
    // The interior's highest alpha. For density 140 it is 116 * 65535 / 256 = 29695, and a full
    // ring of 255 adds 140 * 255 = 35700, together 65395. The sum fits 16 bits for densities from
    // 0 to 256.
    const int cap = ((256 - density) * 65535) / 256;
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    const std::uint16_t* src = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, src += stride) {
        if (!normal_pixel(cov[i], src, cell))
            continue;
        const u32 marks = cell[CELL_BORDER];
        const int inner = static_cast<int>(marks & 0xFFu);
        const int outer = static_cast<int>((kmath::over((marks >> 8) * 256u, cov[i]) >> 8) & 0xFFu);
        cell[CELL_BORDER] = static_cast<std::uint16_t>((outer << 8) | inner);
        const int ring = outer > inner ? outer - inner : 0;
        const int a = cell[CELL_ALPHA];
        cell[CELL_ALPHA] = static_cast<std::uint16_t>((a < cap ? a : cap) + (density * (ring * 256)) / 256);
    }
}

void kernel_none(c_dab_row*) {}

void kernel_erase(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES)
        if (cov[i] != 0)
            cell[CELL_ALPHA] = static_cast<std::uint16_t>(erased_alpha(cell[CELL_ALPHA], cov[i]));
}

void kernel_line_erase(c_dab_row* row)
{
    // -1 and -2 never match a mark byte.
    const int serial = g_sampled_line_serial.load(std::memory_order_relaxed);
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES) {
        // Unmarked or differently marked cells are passed over, so crossing strokes with another
        // serial survive.
        if (cov[i] == 0 || cell[CELL_ALPHA] == 0 || (cell[CELL_MARK] & 0xFF) != serial)
            continue;
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(erased_alpha(cell[CELL_ALPHA], cov[i]));
    }
}

// Scales the coverage by pressure, erases with it, then mixes the result with the old alpha by
// strength. The strength must lie in 0 to 256, since 256 - e is unsigned and would wrap.
void kernel_pressure_erase(c_dab_row* row, int amount, int strength)
{
    const u32 e = static_cast<u32>(strength);
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES) {
        // Clamped rather than cut to 16 bits, so that more pressure never erases less.
        long long scaled = (static_cast<long long>(cov[i]) * 8 * amount) / 4096;
        // An amount of 512 leaves coverage as it is and 4096 multiplies it by 8: coverage 10000
        // becomes 80000 and is held at 65535.
        if (scaled > 65535)
            scaled = 65535;
        if (scaled < 0)
            scaled = 0;
        const u32 c = static_cast<u32>(scaled);
        if (c == 0)
            continue;
        const u32 a = cell[CELL_ALPHA];
        const u32 v = erased_alpha(a, c);
        // Strength 128 goes half way: alpha 40000 with an erased value of 0 becomes 20000.
        cell[CELL_ALPHA] = static_cast<std::uint16_t>((v * e + a * (256u - e)) / 256u);
    }
}

void kernel_layer_mask(c_dab_row* row)
{
    const u32 g = static_cast<u32>(get_layer_mask_color());
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES) {
        const u32 s = cov[i] / 256u;
        if (s == 0)
            continue;
        const u32 a = cell[CELL_ALPHA];
        // For a grey of 0 to 255 the sum fits 32 unsigned bits. Full coverage gives 65281 for grey
        // 255 and 1 for grey 0, so a touched cell does not reach 0. The added 1 cannot overflow,
        // because s is at least 1 here and the quotient stays at or below 65534.
        cell[CELL_ALPHA] = static_cast<std::uint16_t>((65280u * s * g + 255u * a * (255u - s)) / 65025u + 1u);
    }
}

void kernel_mix_alpha(c_dab_row* row, c_mix_alpha* state)
{
    const int strength = state->strength;
    const int running = state->running;
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    long long sum = 0;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES) {
        const int a = cell[CELL_ALPHA];
        // Taken before the cell changes and regardless of its coverage, so the mean covers whole
        // rows, uncovered pixels included.
        sum += a;
        // At strength 256 full coverage gives k = 255, so one pass never quite reaches the running
        // value.
        const int k = (static_cast<int>(cov[i]) * strength) >> 16;
        cell[CELL_ALPHA] = static_cast<std::uint16_t>((a * (256 - k) + running * k) / 256);
    }
    if (row->count > 0) {
        state->sum.fetch_add(sum, std::memory_order_relaxed);
        state->count.fetch_add(row->count, std::memory_order_relaxed);
    }
}

// Must run when no row of the dab is still being painted: running is a plain field the rows read,
// and the sum and count are cleared in separate steps.
void smooth_average_update(c_mix_alpha& record)
{
    const int count = record.count.load(std::memory_order_relaxed);
    if (count < 1)
        return;
    const long long mean = record.sum.load(std::memory_order_relaxed) / count;
    // With running 32000, mean 16000 and pickup 0 the result is (832000 + 80000) / 32 = 28500.
    record.running = static_cast<int>((record.running * 26LL + mean * 5 +
                                       static_cast<long long>(record.pickup) * record.strength) / 32);
    record.sum.store(0, std::memory_order_relaxed);
    record.count.store(0, std::memory_order_relaxed);
}

// Replaces the low byte of the mark, so the latest stroke over a cell owns it; the high byte is
// kept.
void kernel_mark_serial(c_dab_row* row)
{
    const std::uint16_t mark = static_cast<std::uint16_t>(g_paint_serial.load(std::memory_order_relaxed) & 0xFF);
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES)
        if (cov[i] != 0)
            cell[CELL_MARK] = static_cast<std::uint16_t>((cell[CELL_MARK] & 0xFF00) | mark);
}

void kernel_select_add(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint8_t* mask = row->mask_row;
    for (int i = 0; i < row->count; ++i) {
        // Coverage drops to the mask's 8 bits, so values below 256 change nothing; 200 + 100 stops
        // at 255.
        const int v = mask[i] + (cov[i] >> 8);
        mask[i] = static_cast<std::uint8_t>(v < 255 ? v : 255);
    }
}

void kernel_select_subtract(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    std::uint8_t* mask = row->mask_row;
    for (int i = 0; i < row->count; ++i) {
        const int v = mask[i] - (cov[i] >> 8);
        mask[i] = static_cast<std::uint8_t>(v > 0 ? v : 0);
    }
}

void kernel_texture_floor(c_dab_row* row)
{
    const std::uint16_t* cov = row->coverage;
    const std::uint16_t* floor = row->floor_row;
    std::uint16_t* cell = row->cells;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES) {
        const int a = cell[CELL_ALPHA];
        const int f = floor[i];
        // A floor at or above the alpha is skipped, as the maximum below would otherwise raise the
        // alpha. With alpha 30000, coverage 15000 and floor 20000 the result is 20000.
        if (cov[i] == 0 || f >= a)
            continue;
        const int v = a - static_cast<int>(cov[i]);
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(v > f ? v : f);
    }
}

int paint_serial()
{
    return g_paint_serial.load(std::memory_order_relaxed);
}

// The load and the store are separate steps, so advance from one thread. Skipping 0 on the wrap
// keeps later stamps distinct from a zero mark byte.
void advance_paint_serial()
{
    const int next = g_paint_serial.load(std::memory_order_relaxed) + 1;
    g_paint_serial.store(next > 254 ? 1 : next, std::memory_order_relaxed);
}

int sampled_line_serial()
{
    return g_sampled_line_serial.load(std::memory_order_relaxed);
}

void set_sampled_line_serial(int serial)
{
    g_sampled_line_serial.store(serial, std::memory_order_relaxed);
}

} // namespace paint
