// The AVX2 form of the 4 x 4 supersampling rows by source windows (blit_windows_avx2.h): a
// pixel's sixteen subsamples lie within a few source pixels of each other, so the source under a
// pixel is loaded once, as a window of 4 x 4 source pixels, and its subsamples are summed from
// it in two vectors of eight.
//
// The rows take this form only where every subsample's taps fit the window: the subsamples of a
// pixel spread less than two source pixels across and down (subsamples up to 0.47 source pixels
// apart at any angle: the full-size bitmap at zoom 1); elsewhere the pixel pairs of
// blit_kernels_avx2.h take them.
#pragma once

#include "view/blit_kernels_avx2.h"
#include "view/blit_windows_avx2.h"

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// `rows` rows of `count` pixels whose every subsample reads inside the source, as ss_row_avx2
// with n 4 writes them (the steps' cxs and cys give the step from pixel to pixel, four of them;
// rxs and rys are the plan's, and each row starts four of them on from the one before), the
// first at d and each next `pitch` bytes after it.  Returns how many rows from the first it
// wrote: all, fewer where a row's positions leave 32 bits, none without AVX2 in the build.
int ss4_rows_windows_avx2(const window_rows_plan& plan, const wide_steps& steps, int count, int rows,
                          unsigned char* d, std::ptrdiff_t pitch);

} // namespace blitk
} // namespace paint
