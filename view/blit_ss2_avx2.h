// The AVX2 form of the 2 x 2 supersampling rows by source windows (blit_windows_avx2.h): two
// neighbouring pixels' eight subsamples lie within a few source pixels of each other, so the
// source under a pair of pixels is loaded once, as a window of 4 x 4 source pixels, and the
// pair's subsamples are summed from it in one vector of eight (the first pixel's four in the low
// half, the second's in the high half).
//
// The rows take this form only where every subsample's taps fit the window: a pair's subsamples
// spread less than two source pixels across and down (the full-size bitmap at zoom 1 and closer,
// at any angle); elsewhere the pixel pairs of blit_kernels_avx2.h take them.
#pragma once

#include "view/blit_kernels_avx2.h"
#include "view/blit_windows_avx2.h"

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// `rows` rows of `count` pixels whose every subsample reads inside the source, as ss_row_avx2 with
// n 2 writes them (the steps' cxs and cys give the step from pixel to pixel, two of them; rxs and
// rys are the plan's, and each row starts two of them on from the one before), the first at d
// and each next `pitch` bytes after it: a cell's rows in one call, which sets the rows up once.
// Returns how many rows from the first it wrote: all of them, fewer where a row's positions
// leave 32 bits (where the plain loops' sums wrap), none for a lone pixel or without AVX2 in the
// build.
int ss2_rows_windows_avx2(const window_rows_plan& plan, const wide_steps& steps, int count, int rows,
                          unsigned char* d, std::ptrdiff_t pitch);
// The same pixels four bytes each (blue, green, red, `fourth`), as a window's pixels hold them.
int ss2_rows_windows_avx2_32(const window_rows_plan& plan, const wide_steps& steps, int count, int rows,
                             unsigned char* d, std::ptrdiff_t pitch, unsigned char fourth);

} // namespace blitk
} // namespace paint
