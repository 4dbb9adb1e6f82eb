// The AVX-512 form of the supersampling kernels' rows, chosen at run time on processors that have
// AVX-512 with byte permutes (VBMI) and dot products (VNNI); blit_kernels.cpp asks the processor
// once.  The functions
// are compiled for AVX-512 through target attributes, so the rest of the program keeps the
// baseline.
//
// The subsamples of a few neighbouring target pixels lie within a few source pixels of each
// other: a group of pixels (2 x 2, 2 x 1 or one pixel of 4 x 4 subsamples, a vector each, or
// 2 x 2 or 2 x 1 pixels of 2 x 2 subsamples in one vector) the source rows under the group are
// loaded once into two registers (a window of up to 8 rows of 5 pixels; one register where four
// rows hold it), and every subsample's taps are picked from that window by byte permutes instead
// of gathers, one permute a channel for all four taps of sixteen subsamples.  The ramp weights come from the ramp as a 256-byte table held
// in four registers.  The taps are summed across by byte multiply-adds (the window's bytes less
// 128, so that they fit signed bytes) and down by a word dot product onto the bias that undoes
// the 128: each subsample's channel sums are the plain kernel's integer sums, so the pixels are
// the same to the bit.  The lines of the windows a few groups ahead are asked for in advance: a
// turned row crosses source rows in a way the processor's own prefetch does not foresee.
//
// A group's window must hold every tap of its subsamples: `make_window_plan` says whether the
// steps allow it (at zoom 1 and above, and a little below, they do at every angle).  Where the
// subsamples lie further apart (zoom 0.5 and 0.25 at most angles) a wide window of 8 rows of 10
// pixels in four registers takes them, each tap picked from two pairs of registers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// True when the processor runs the AVX-512 forms.
bool avx512_available();

// A group of pixels in the lanes of vectors: lane l reads the subsample at the group's origin
// plus (offx[l], offy[l]) (16.16, the sums wrap).  For n 2, lanes 4q .. 4q + 3 are the 2 x 2
// subsamples of the group's pixel q (pixels across first); for n 4 the sixteen lanes are the
// first pixel's subsamples, and each pixel across lies (pixel_dx, pixel_dy) on, each pixel down
// (row_dx, row_dy), in a vector of its own.
struct window_plan {
    int n = 0;
    int across = 0;
    int down = 0;
    uint32_t offx[16] = {};
    uint32_t offy[16] = {};
    // The smallest offsets of the group's subsamples: the window's corner.
    uint32_t corner_dx = 0;
    uint32_t corner_dy = 0;
    // The window's size in source pixels, and whether it is the wide one (32 bytes a row).
    int cols = 0;
    int rows = 0;
    // From the group's topmost subsample to its lowest (16.16): a group whose fraction leaves
    // them within fewer rows than `rows` needs fewer.
    uint32_t span_dy = 0;
    bool wide = false;
    // From one pixel, and one group, to the next along a row.
    uint32_t pixel_dx = 0;
    uint32_t pixel_dy = 0;
    uint32_t group_dx = 0;
    uint32_t group_dy = 0;
    // From one pixel to the one below it (4 x 4 groups two pixels high).
    uint32_t row_dx = 0;
    uint32_t row_dy = 0;
};

// Plans the groups of an n x n kernel (n 2 or 4) whose subsamples step (cxs, cys) across and
// (rxs, rys) down; false when no group fits its window at these steps.
bool make_window_plan(window_plan& plan, int n, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys);

// A source as the window loads read it: the top row at `base`, the next `stride` bytes on, its
// size in pixels, and the bytes that belong to each row (|stride|).  No load reads beyond a row's
// bytes or the rows.
struct window_source {
    const unsigned char* base;
    std::ptrdiff_t stride;
    int width;
    int height;
    std::ptrdiff_t row_bytes;
};

// `groups` groups of a row band whose every subsample reads inside the source: the first
// group's origin is (x, y), the group k's that plus k times the plan's group step; the group's
// pixel row j goes to rows[j] (3 bytes a pixel, `across` pixels a group), each channel the sum of
// the pixel's subsamples' bilinear sums (each shifted by 16) shifted by 2·log2 n (the grayscale
// edition: the first channel into all three bytes).  `ramp8` is the ramp as bytes.  Returns how
// many groups it wrote: all of them, or none without AVX-512 in the build.
int ss_groups_avx512(const window_source& src, const unsigned char* ramp8, const window_plan& plan, uint32_t x,
                     uint32_t y, int groups, unsigned char* const* rows);

// `bands` bands of `groups` groups each, every subsample reading inside the source: band b's
// first group's origin is (x, y) plus b times (band_dx, band_dy), and its first pixel row is
// written from row0 plus b times `row_step` bytes (its second, for groups two rows high, row_step
// / 2 bytes on).  The same pixels as ss_groups_avx512 band by band, with the setup done once and
// the lines fetched ahead running on into the next band.  Returns how many bands it wrote.
int ss_bands_avx512(const window_source& src, const unsigned char* ramp8, const window_plan& plan, uint32_t x,
                    uint32_t y, uint32_t band_dx, uint32_t band_dy, int groups, int bands, unsigned char* row0,
                    std::ptrdiff_t row_step);

} // namespace blitk
} // namespace paint
