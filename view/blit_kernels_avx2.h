// The AVX2 forms of the supersampling kernels' rows and of the nearest kernel's rows, chosen at run
// time on processors that have AVX2 (blit_kernels.cpp asks the processor once).  The functions
// are compiled for AVX2 through target attributes, so the rest of the program keeps the
// baseline; the plain loops stay built beside them and take every row that leaves the source or
// is tinted.
//
// Each channel's bilinear sum is the plain kernel's integer sum, so the pixels are the same to
// the bit.
//
// Sources are addressed by 32-bit byte offsets from their top row: a kernel takes this form only
// for sources of less than 2 GB (`wide_source_fits`).
#pragma once

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// True when the processor runs the AVX2 forms.
bool avx2_available();

// True when every byte of a source of `height` rows `stride` bytes apart lies within a signed
// 32-bit offset of its top row.
bool wide_source_fits(int stride, int height);

// The rows of a source as the kernels read them: the top row at `base`, the next `stride` bytes
// on (a bottom-up bitmap's stride is negative).
struct wide_source {
    const unsigned char* base;
    std::ptrdiff_t stride;
};

// Where the first pixel of a row's run starts in 16.16 source coordinates and how the subsamples
// step: (cxs, cys) from one subsample to the next across, (rxs, rys) down.  The sums wrap.
struct wide_steps {
    uint32_t x, y;
    uint32_t cxs, cys, rxs, rys;
};

// A ramp's weights as the supersampling rows take them, by 8-bit fraction f with w = ramp[f]: the
// bytes (255 - w, w, 255 - w, w) and the 16-bit words (255 - w, w), four times each (a vector
// half).
struct alignas(16) ss_weight_tables {
    uint32_t across[256][4];
    uint32_t down[256][4];
};
// False (the tables unusable) when a weight lies outside 0 .. 255.
bool make_ss_weight_tables(const int* ramp, ss_weight_tables& tables);

// N x N supersampling (n 2 or 4) of `count` pixels of one row whose every subsample reads inside
// the source: pixel k's subsample (sk, sj) lies at (x, y) + (N·k + sk)·(cxs, cys) + sj·(rxs, rys);
// each channel is the sum of the N x N subsamples' bilinear sums (each shifted by 16) shifted by
// 2·log2 N, written as blue, green, red (the grayscale edition: the first channel into all three
// bytes).  Two pixels at a time, the subsamples' taps loaded by rows and picked by byte shuffles,
// the weights read from the ramp's tables.  Returns how many pixels it wrote: all of them, or
// none without AVX2 in the build.
int ss_row_avx2(int n, const wide_source& src, const ss_weight_tables& weights, const wide_steps& steps, int count,
                unsigned char* d);

// The nearest kernel's rows whose every pixel reads inside the source, eight pixels a step (their
// offsets worked out in a vector): pixel k copies the source pixel under (x, y) + k·(cxs, cys) (rxs, rys unused; the grayscale
// edition: its first byte into all three).  Returns how many pixels it wrote from the start (a
// multiple of eight; none without AVX2 in the build), the plain loop writing the rest.  (The
// bilinear kernel has no such form: its eight pixels' six gathers take longer than the plain
// loop, measured, bench/view_render.cpp.)
int nearest_row_avx2(const wide_source& src, const wide_steps& steps, int count, unsigned char* d);
// The same pixels four bytes each (blue, green, red, `fourth`), as a window's pixels hold them.
int nearest_row_avx2_32(const wide_source& src, const wide_steps& steps, int count, unsigned char* d,
                        unsigned char fourth);

} // namespace blitk
} // namespace paint
