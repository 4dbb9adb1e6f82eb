// The blend-mode kernels and the colour-exchanging mixing kernels.
#include "brush/paint_kernels.h"

#include "brush/kernel_pixel.h"

namespace paint {

using kmath::u32;

namespace {

// The blend frame over a row with the channel function F.
template <class F>
inline void blend_row(c_dab_row* row)
{
    // Coverage has one value a pixel, while cells advance by CELL_VALUES and the colour source by
    // its own stride. The steps sit in the loop header, so a skipped pixel still moves both
    // pointers on and the three walks stay aligned.
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    const std::uint16_t* src = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, src += stride) {
        const u32 c = cov[i];
        if (c == 0)
            continue;
        // The alpha from before the dab feeds both the colour blend and the new alpha, so it is
        // read once here, before the cell is overwritten.
        const u32 a = cell[CELL_ALPHA];
        kpix::blend_colour<F>(c, a, src, cell + CELL_BLUE, cell + CELL_BLUE);
        cell[CELL_ALPHA] = static_cast<std::uint16_t>(kmath::over8(c, a));
    }
}

// Supplement, then exchange with the colour buffer entry `buf` (blue, green, red, alpha):
// the candidate colour `cand` and alpha `cand_a` are mixed into the cell by S/256, then the
// cell and the buffer trade k/256 of each other's values.
inline void mix_into(std::uint16_t* cell, std::uint16_t* buf, const std::uint16_t* cand, u32 cand_a,
                     u32 cov, int K, int S)
{
    // S must lie in 0 .. 256, since 256u - su is unsigned and would wrap above that. With S = 64,
    // a candidate of 1000 over a cell of 200 gives (1000 * 64 + 200 * 192) / 256 = 400.
    const u32 su = static_cast<u32>(S);
    for (int i = 0; i < COLOR_CHANNELS; ++i)
        cell[CELL_BLUE + i] =
            static_cast<std::uint16_t>((cand[i] * su + cell[CELL_BLUE + i] * (256u - su)) / 256u);
    cell[CELL_ALPHA] = static_cast<std::uint16_t>((cand_a * su + cell[CELL_ALPHA] * (256u - su)) / 256u);

    // The exchange share grows with coverage: K = 128 at coverage 32768 gives k = 64 and w = 192.
    // A cell of 400 and a buffer of 800 then become 500 and 700, their sum kept apart from what
    // the divisions drop. At K = 256 full coverage of 65535 still gives only 255.
    const int k = static_cast<int>((static_cast<u32>(K) * cov) >> 16);
    const int w = 256 - k;
    for (int i = 0; i < COLOR_CHANNELS; ++i) {
        // Both old values are copied out first, because each of the two results needs the other
        // side's value from before the exchange.
        const int b = buf[i];
        const int c = cell[CELL_BLUE + i];
        cell[CELL_BLUE + i] = static_cast<std::uint16_t>((b * k + c * w) / 256);
        buf[i] = static_cast<std::uint16_t>((b * w + c * k) / 256);
    }
    const int b = buf[3];
    const int c = cell[CELL_ALPHA];
    cell[CELL_ALPHA] = static_cast<std::uint16_t>((b * k + c * w) / 256);
    buf[3] = static_cast<std::uint16_t>((b * w + c * k) / 256);
}

// Mixing with the multiply or screen frame: the buffer's colour is the blend source.
template <class F>
inline void mix_blend_row(c_dab_row* row)
{
    // The brush is read without a null test, so callers have to rule out a row without one first.
    const int K = row->brush->mix;
    const int S = row->brush->supplement;
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    std::uint16_t* buf = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, buf += stride) {
        const u32 c = cov[i];
        if (c == 0)
            continue;
        const u32 a = cell[CELL_ALPHA];
        // The candidate is kept apart from the cell, as mix_into still needs the cell's old colour
        // to weigh against it.
        std::uint16_t cand[3];
        kpix::blend_colour<F>(c, a, buf, cell + CELL_BLUE, cand);
        mix_into(cell, buf, cand, kmath::over8(c, a), c, K, S);
    }
}

} // namespace

void kernel_multiply(c_dab_row* row) { blend_row<kpix::f_multiply>(row); }
void kernel_screen(c_dab_row* row) { blend_row<kpix::f_screen>(row); }
void kernel_linear_burn(c_dab_row* row) { blend_row<kpix::f_linear_burn>(row); }
void kernel_overlay(c_dab_row* row) { blend_row<kpix::f_overlay>(row); }
void kernel_add(c_dab_row* row) { blend_row<kpix::f_add>(row); }
void kernel_hard_light(c_dab_row* row) { blend_row<kpix::f_hard_light>(row); }
void kernel_linear_light(c_dab_row* row) { blend_row<kpix::f_linear_light>(row); }
void kernel_pin_light(c_dab_row* row) { blend_row<kpix::f_pin_light>(row); }
void kernel_darken(c_dab_row* row) { blend_row<kpix::f_darken>(row); }
void kernel_lighten(c_dab_row* row) { blend_row<kpix::f_lighten>(row); }
void kernel_difference(c_dab_row* row) { blend_row<kpix::f_difference>(row); }

void kernel_mix_normal(c_dab_row* row)
{
    // Without a brush there is no mix or supplement to read, so the row is painted by the normal
    // kernel and the colour buffer is not exchanged with.
    if (!row->brush) {
        kernel_normal(row);
        return;
    }
    const int K = row->brush->mix;
    const int S = row->brush->supplement;
    // The candidate paints the row's colour; the buffer is only exchanged with.
    const std::uint16_t paint[3] = {row->colour.b, row->colour.g, row->colour.r};
    const std::uint16_t* cov = row->coverage;
    std::uint16_t* cell = row->cells;
    std::uint16_t* buf = row->colour_source;
    const int stride = row->colour_stride;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, buf += stride) {
        const u32 c = cov[i];
        // The skip tests the converted weight rather than the raw coverage: where w8 gives 0, both
        // the cell and its buffer entry stay as they are. The alpha and the exchange below still
        // use the raw coverage.
        const u32 s = kmath::w8(c);
        if (s == 0)
            continue;
        const u32 a = cell[CELL_ALPHA];
        std::uint16_t cand[3];
        kpix::normal_colour(s, a, paint, cell + CELL_BLUE, cand);
        mix_into(cell, buf, cand, kmath::over(c, a), c, K, S);
    }
}

void kernel_mix_multiply(c_dab_row* row)
{
    // This test must come before mix_blend_row, which dereferences the brush. The fallback is the
    // normal kernel, not the plain multiply one.
    if (!row->brush) {
        kernel_normal(row);
        return;
    }
    mix_blend_row<kpix::f_multiply>(row);
}

void kernel_mix_screen(c_dab_row* row)
{
    if (!row->brush) {
        kernel_normal(row);
        return;
    }
    mix_blend_row<kpix::f_screen>(row);
}

} // namespace paint
