// The painting kernels: how one row of coverage and colour combines with the working canvas.
//
// Every kernel walks its row's pixels in order, advancing the coverage, cell, colour-source
// and mask or floor pointers together, and writes only the cells, mask bytes and colour-buffer
// entries of its row, so rows of one dab may run on different threads. Kernels are integer
// only and never allocate. They are plain functions, compared by identity.
#pragma once

#include "brush/dab_row.h"

#include <atomic>

namespace paint {

// Colour over the cell, alpha by union.
void kernel_normal(c_dab_row* row);
// The blend frame with one channel function each.
void kernel_multiply(c_dab_row* row);
void kernel_screen(c_dab_row* row);
void kernel_linear_burn(c_dab_row* row);
void kernel_overlay(c_dab_row* row);
void kernel_add(c_dab_row* row);
void kernel_hard_light(c_dab_row* row);
void kernel_linear_light(c_dab_row* row);
void kernel_pin_light(c_dab_row* row);
void kernel_darken(c_dab_row* row);
void kernel_lighten(c_dab_row* row);
void kernel_difference(c_dab_row* row);
#if !QV_GRAY
// Mixes hue, saturation and value by coverage and alpha (colour edition only).
void kernel_hsv(c_dab_row* row);
#endif
// Flat colour, alpha by union.
void kernel_beta(c_dab_row* row);
// Flat colour, alpha added.
void kernel_add_alpha(c_dab_row* row);
// Normal painting plus the border ring built from the two border marks.
void kernel_border(c_dab_row* row);
// Accumulates the inner (shrunk) dab of the border brush.
void kernel_border_inner(c_dab_row* row);
void kernel_none(c_dab_row* row);
// Removes alpha; colours stay.
void kernel_erase(c_dab_row* row);
// Erases only cells whose stroke mark equals the sampled line serial.
void kernel_line_erase(c_dab_row* row);
// Paints and exchanges colour with the colour buffer (colour source, stride 4); without a
// brush they paint as kernel_normal.
void kernel_mix_normal(c_dab_row* row);
void kernel_mix_multiply(c_dab_row* row);
void kernel_mix_screen(c_dab_row* row);
// Moves alpha (the layer mask) toward the colour model's layer-mask grey.
void kernel_layer_mask(c_dab_row* row);
// Stamps the paint serial into the stroke marks the row covers.
void kernel_mark_serial(c_dab_row* row);
// Paint into the selection mask; cells untouched.
void kernel_select_add(c_dab_row* row);
void kernel_select_subtract(c_dab_row* row);
// Carves alpha down to the texture floor row.
void kernel_texture_floor(c_dab_row* row);

// Erase by pressure: amount 0 to 4096 from the erase pressure table, strength the brush's
// erase parameter (0 to 256).
void kernel_pressure_erase(c_dab_row* row, int amount, int strength);

// The brush engine's mix-alpha record. Every row of a dab adds to sum and count, also when
// the rows run in bands on several threads: each row adds its own totals once, atomically, so
// the result does not depend on how the rows were split. The sum is 64-bit: a large dab's
// alpha total passes 2^31.
struct c_mix_alpha {
    std::atomic<long long> sum{0};
    std::atomic<int> count{0};
    int running = 0;
    int pickup = 0;
    int strength = 0;
};

// Folds the sum and count of the record into its running value, (running x 26 + mean x 5 +
// pickup x strength) / 32, and clears them; nothing while the count is below 1. GUI thread.
void smooth_average_update(c_mix_alpha& record);

// Adds every cell's alpha to the record and pulls it toward the running value.
void kernel_mix_alpha(c_dab_row* row, c_mix_alpha* state);

// The process-wide serials of the line eraser. The paint serial (1 to 254) is stamped by
// kernel_mark_serial; the sampled line serial is the mark the line eraser erases (-2: nothing
// to sample, -1: sample at the next dab; neither matches a mark). Kernels only read them.
int paint_serial();
// The next serial: after 254 comes 1.
void advance_paint_serial();
int sampled_line_serial();
void set_sampled_line_serial(int serial);

} // namespace paint
