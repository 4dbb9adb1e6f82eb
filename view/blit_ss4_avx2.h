// The AVX2 form of the 4 x 4 supersampling rows by source windows: a pixel's sixteen subsamples
// lie within a few source pixels of each other, so the source under a pixel is loaded once, as a
// window of 4 x 4 source pixels split into one 16-byte plane a channel, and every subsample's
// four taps of a channel are picked from that plane by one byte shuffle (eight subsamples a
// vector).  The subsamples' weights and their whole offsets within the window depend on the
// pixel's position only through the high byte of its fraction and, per subsample, whether the low
// byte carries: they come from a table of the call's steps and ramp, one row of 32 bytes an axis
// and a pixel, instead of per subsample.  Each channel's bilinear sum is the plain kernel's
// integer sum: the pixels are the same to the bit.
//
// The rows take this form only where every subsample's taps fit the window: the subsamples of a
// pixel spread less than two source pixels across and down (subsamples up to 0.47 source pixels
// apart at any angle: the full-size bitmap at zoom 1); elsewhere the pixel pairs of
// blit_kernels_avx2.h take them.
#pragma once

#include "view/blit_kernels_avx2.h"

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// A pixel's subsamples along one axis, by the fraction of the pixel's window corner, high byte a
// and low byte b: each subsample's fraction is a plus its offset's high byte, plus one where b
// and its offset's low byte carry.  The subsamples that carry grow with b, one distinct low byte
// at a time: `step[b]` counts the ones b reaches (at most 16), and row [a][step[b]] holds each
// subsample's ramp weight and its whole offset from the corner (times 4 down the window).
// Subsample q's weight lies at byte 16·((q / 4) % 2) + q % 4 + 4·(q / 8), its offset 8 bytes on.
struct alignas(32) ss4_axis_table {
    unsigned char rows[256][17][32];
    unsigned char step[256];
};

// What the window rows need of a call: the source, the memory its rows occupy (no load reads
// outside it), where a pixel's window starts from its first subsample, and the axis tables.
struct ss4_window_plan {
    const unsigned char* base;  // the top row
    std::ptrdiff_t stride;      // from one row to the next (negative for bottom-up rows)
    int width;
    int height;
    // The lowest address of the rows' memory and the bytes from it to their end.
    const unsigned char* memory;
    std::ptrdiff_t memory_bytes;
    // The smallest offsets of a pixel's subsamples from its first one (16.16, the sums wrap).
    uint32_t corner_dx;
    uint32_t corner_dy;
    const ss4_axis_table* across;
    const ss4_axis_table* down;
};

// Plans the window rows for a source of `width` x `height` pixels whose top row lies at `base`,
// rows `stride` bytes apart, subsamples stepping (cxs, cys) across and (rxs, rys) down, and the
// ramp's weights; false when a pixel's taps may not fit the window, a weight lies outside 0 ..
// 255, or without AVX2.  The tables are kept per thread and made anew when the steps or the ramp
// change: the plan holds until the thread plans again.
bool make_ss4_window_plan(ss4_window_plan& plan, const unsigned char* base, std::ptrdiff_t stride, int width,
                          int height, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys, const int* ramp);

// `count` pixels of a row whose every subsample reads inside the source, as ss_row_avx2 with n 4
// writes them (the steps' cxs and cys give the step from pixel to pixel, four of them; rxs and
// rys are the plan's).  Returns how many it wrote: all, or none without AVX2 in the build.
int ss4_row_windows_avx2(const ss4_window_plan& plan, const wide_steps& steps, int count, unsigned char* d);

} // namespace blitk
} // namespace paint
