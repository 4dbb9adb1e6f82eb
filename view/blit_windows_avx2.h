// What the supersampling rows by source windows share (the 4 x 4 rows of blit_ss4_avx2.h and the
// 2 x 2 rows of blit_ss2_avx2.h): a group of subsamples that lie within a few source pixels of
// each other (a pixel's sixteen, or two neighbouring pixels' four each) reads one window of 4 x 4
// source pixels, loaded once and split into one 16-byte plane a channel; every subsample's four
// taps of a channel are picked from that plane by one byte shuffle (eight subsamples a vector).
// The subsamples' weights and their whole offsets within the window depend on the group's
// position only through the high byte of its window corner's fraction and, per subsample,
// whether the low byte carries: they come from a table of the call's steps and ramp, one row of
// 32 bytes an axis and a group, instead of per subsample.  Each channel's bilinear sum is the
// plain kernel's integer sum: the pixels are the same to the bit.
//
// The rows take this form only where every subsample's taps fit the window: a group's
// subsamples spread less than two source pixels across and down.
#pragma once

#include <cstddef>
#include <cstdint>

namespace paint {
namespace blitk {

// A group's subsamples along one axis, by the fraction of the group's window corner, high byte a
// and low byte b: each subsample's fraction is a plus its offset's high byte, plus one where b
// and its offset's low byte carry.  The subsamples that carry grow with b, one distinct low byte
// at a time: k, the number of them b reaches, is the low byte's step (at most 8 for the 2 x 2
// rows' eight subsamples, 16 for the 4 x 4 rows' sixteen).
//
// The 2 x 2 rows' table has a row of 16 bytes for every step and high byte: row [k][a], 16·(256·k
// + a) bytes from the table's start, holds each subsample's ramp weight (byte q) and its whole
// offset from the corner (times 4 down the window; byte q + 8).  `step_bytes[b]` is k already
// scaled to the rows' bytes (k · 256 · 16), so that a row's address is that plus the high byte
// times 16 (the fraction shifted right by 4 and masked): one load, a shift, a mask and an add.  A
// row is loaded into both halves of a vector, the high half taking its subsamples 4 bytes on.
//
// The 4 x 4 rows' table has a row of 32 bytes for every high byte a from 0 to 256 alone, each
// subsample's weight and offset as if none carried (subsample q's weight at byte 16·((q / 4) % 2)
// + q % 4 + 4·(q / 8), its offset 8 bytes on: the first vector of eight takes subsamples 0 .. 3
// in its low half and 4 .. 7 in its high half), and after those 257 rows a mask of 32 bytes for
// every step, all ones on the bytes of the subsamples that carry; `step_bytes[b]` is the offset
// of b's mask from the table's start.  A group's row is rows a and a + 1 blended by its mask: a
// carrying subsample's fraction is a + 1 plus its offset's high byte.  Two loads and a blend in
// place of one load, for 9 kilobytes an axis where a row for every step took 139: the rows now
// stay in the first-level cache (the 30-degree smooth frame about 4 % faster).
struct alignas(32) window_axis_table {
    // The 2 x 2 rows' 9 steps of 256 rows, the larger of the two forms.
    unsigned char rows[9 * 256 * 16];
    uint32_t step_bytes[256];
};

// The bytes of an axis table's row for the n x n rows: 16 for the 2 x 2 rows' eight subsamples,
// 32 for the 4 x 4 rows' sixteen.  The rows read their tables by this figure; the tables are made
// in the form of their group's subsamples (8 or 16), which it follows.
constexpr int window_row_bytes(int n)
{
    return n == 2 ? 16 : 32;
}

// What the window rows need of a call: the source, the memory its rows occupy (no load reads
// outside it), where a group's window starts from its first subsample, and the axis tables.
struct window_rows_plan {
    const unsigned char* base;  // the top row
    std::ptrdiff_t stride;      // from one row to the next (negative for bottom-up rows)
    int width;
    int height;
    // The lowest address of the rows' memory and the bytes from it to their end.
    const unsigned char* memory;
    std::ptrdiff_t memory_bytes;
    // The smallest offsets of a group's subsamples from its first one (16.16, the sums wrap).
    uint32_t corner_dx;
    uint32_t corner_dy;
    const window_axis_table* across;
    const window_axis_table* down;
};

// Plans the window rows of the n x n supersampling rows (n 2: a group is two neighbouring
// pixels, 2 x 2 subsamples each, pixel k's subsample (i, j) at (2k + i) column steps and j row
// steps from the group's first; n 4: a group is one pixel's 4 x 4 subsamples) for a source of
// `width` x `height` pixels whose top row lies at `base`, rows `stride` bytes apart, subsamples
// stepping (cxs, cys) across and (rxs, rys) down, and the ramp's weights.  False when a group's
// taps may not fit the window, a weight lies outside 0 .. 255, n is neither, or without AVX2.
// The tables are kept per thread and n and made anew when the steps or the ramp change: the
// plan holds until the thread plans for the same n again.
bool make_ss_window_plan(int n, window_rows_plan& plan, const unsigned char* base, std::ptrdiff_t stride, int width,
                         int height, int32_t cxs, int32_t cys, int32_t rxs, int32_t rys, const int* ramp);

} // namespace blitk
} // namespace paint
