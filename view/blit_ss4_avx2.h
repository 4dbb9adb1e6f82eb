// The AVX2 form of the 4 x 4 supersampling rows by source windows: a pixel's sixteen subsamples
// lie within a few source pixels of each other, so the source under a pixel is loaded once, as a
// window of 4 x 4 source pixels split into one 16-byte plane a channel, and every subsample's
// four taps of a channel are picked from that plane by one byte shuffle (eight subsamples a
// vector).  The weights come from the fractions by arithmetic that reproduces the view's smooth
// ramp (checked against the ramp entry by entry before the rows take it), so no table is read per
// subsample.  Each channel's bilinear sum is the plain kernel's integer sum: the pixels are the
// same to the bit.
//
// The rows take this form only where every subsample's taps fit the window (the subsamples of a
// pixel spread less than two source pixels across and down: zoom 1 at every angle, and down to
// about 0.7) and the ramp is the smooth one; elsewhere the pixel pairs of blit_kernels_avx2.h
// take them.
#pragma once

#include "view/blit_kernels_avx2.h"

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// What the window rows need of a call: the source, the memory its rows occupy (no load reads
// outside it) and the subsamples' offsets from a pixel's first one.
struct ss4_window_plan {
    const unsigned char* base;  // the top row
    std::ptrdiff_t stride;      // from one row to the next (negative for bottom-up rows)
    int width;
    int height;
    // The lowest address of the rows' memory and the bytes from it to their end.
    const unsigned char* memory;
    std::ptrdiff_t memory_bytes;
    // Subsample q = 4j + k (k across, j down) lies (offx[q], offy[q]) from the pixel's first
    // one (16.16, the sums wrap); the smallest offsets give the window's corner.
    uint32_t offx[16];
    uint32_t offy[16];
    uint32_t corner_dx;
    uint32_t corner_dy;
};

// True when `ramp` is the view's smooth ramp (the weights the window rows work out).
bool ss4_ramp_is_smooth(const int* ramp);

// Plans the window rows for a source of `width` x `height` pixels whose top row lies at `base`,
// rows `stride` bytes apart, and subsamples stepping (cxs, cys) across and (rxs, rys) down; false
// when a pixel's taps may not fit the window, or without AVX2.
bool make_ss4_window_plan(ss4_window_plan& plan, const unsigned char* base, std::ptrdiff_t stride, int width,
                          int height, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys);

// `count` pixels of a row whose every subsample reads inside the source, as ss_row_avx2 with n 4
// writes them (the steps' cxs and cys give the step from pixel to pixel, four of them).  Returns
// how many it wrote: all, or none without AVX2 in the build.
int ss4_row_windows_avx2(const ss4_window_plan& plan, const wide_steps& steps, int count, unsigned char* d);

} // namespace blitk
} // namespace paint
