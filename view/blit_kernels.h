// The view's blit kernels: one rectangle of a view's first back buffer drawn from a display
// bitmap through the view transform.
//
// Each kernel walks the target pixels of its rectangle, maps them into the source with 16.16
// fixed-point steps (zoom, rotation, mirrors) and writes a nearest, bilinear or supersampled
// value; samples that fall outside the source, or on its last column or row, show the frame grey
// 117.  While a selection tool is current (tint 1) the selected area is tinted toward the mask
// overlay colour (parameters 30404 to 30406).  The source is a framed display bitmap (picture
// pixel (x, y) at bitmap pixel (x + 1, y + 1)) or one of its reductions; `level` is how many
// picture pixels one source pixel spans, which is how the kernels find mask pixels.
//
// Fixed point: positions and steps are 32-bit 16.16 values whose additions wrap; the integer
// part is the arithmetic shift by 16, the 8-bit fraction (v >> 8) & 255.  Conversions from
// doubles truncate toward zero.
//
// Clipping: a rectangle starting left of or above the target starts at its edge with the origin
// advanced by the clipped steps and keeps its width and height from there, cut at the target's
// right and bottom edges.  A kernel writes only pixels of its clipped rectangle and reads only
// inside the source, the finer bitmap and the mask, so calls for different rectangles may run
// at the same time.
//
// Grayscale edition: one value a pixel from the source's first byte, written into all three
// bytes; the tint then moves each byte toward its own tint colour.
#pragma once

#include "foundation/dib.h"
#include "platform/win_types.h"

#include <cstddef>

namespace paint {

class PicView;
class c_paper;
template <class T>
class c_bitmap_shift;

// The grey written where a sample lies outside the source.
constexpr int VIEW_BACKGROUND_GREY = 117;

// The mask overlay colour as the kernels use it: the byte order of a pixel (blue, green, red).
struct c_tint_color {
    int c[3];
};
// From parameters 30406 (blue), 30405 (green) and 30404 (red), each kept within 0 .. 255.
c_tint_color current_tint_color();

// The arguments every kernel takes.  `selection` may be null (no tint then).
struct c_blit_args {
    c_dib24_base* target = nullptr;
    const c_dib24_base* source = nullptr;
    const c_bitmap_shift<unsigned char>* selection = nullptr;
    double angle = 0;
    double step = 1;
    double x = 0;
    double y = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    BYTE mirror_h = 0;
    BYTE mirror_v = 0;
    int level = 1;
    int tint = 0;
};

// The dispatcher for one view rectangle: the straight copy for an unrotated step of exactly 1,
// the nearest kernel while the view moves or without antialiasing, else supersampling by
// `factor` (2 or 4) from the finer bitmap or bilinear (0).  Reads the view's back buffer 1 (the
// target), picture, mirrors, tool kind, moving flag, antialias switch and ramp.
void blt_view_cell(PicView* view, const c_dib24_base* source, double angle, double step, double x,
                   double y, int left, int top, int width, int height, int level,
                   const c_dib24_base* finer, int factor);
// The same block drawn into `target` instead of back buffer 1.  The pixels depend on (x, y), the
// steps and the size of the rectangle after clipping, not on where it lies: a cell drawn at
// (0, 0) of a bitmap of its own size has the pixels it gets at its place in back buffer 1.
void blt_view_cell_into(PicView* view, c_dib24_base* target, const c_dib24_base* source, double angle, double step,
                        double x, double y, int left, int top, int width, int height, int level,
                        const c_dib24_base* finer, int factor);

// The same block drawn into a 32-bit target (blue, green, red, `fourth`; a window's pixels) where
// the dispatcher takes the nearest kernel, or the 2 x 2 supersampling kernel and its rows are
// written four bytes a pixel (not where the processor's AVX-512 groups take them): the pixels
// blt_view_cell_into writes, widened.  False, with nothing drawn, for every other kernel.
bool blt_view_cell_into_32(PicView* view, c_dib32b_base* target, unsigned char fourth, const c_dib24_base* source,
                           double angle, double step, double x, double y, int left, int top, int width, int height,
                           int level, const c_dib24_base* finer, int factor);

// A 32-bit target the straight copy can write in place of a back buffer (a window's pixels):
// rows of blue, green, red and `fourth`, top-down from `row0`, `stride` bytes apart; only the
// clip rectangle [clip_left, clip_right) x [clip_top, clip_bottom) is written.
struct c_pixels32 {
    unsigned char* row0 = nullptr;
    std::ptrdiff_t stride = 0;
    unsigned char fourth = 0;
    int clip_left = 0;
    int clip_top = 0;
    int clip_right = 0;
    int clip_bottom = 0;
};

// True when a block at this angle and step is the straight copy: unrotated (within 2π / 1024)
// and a step of exactly 1.
bool is_straight_copy(double angle, double step);
// A straight block of a view written into a 32-bit target instead of its back buffer 1 (x, y
// are rounded down as the dispatcher does).
void blt_view_cell_32(PicView* view, const c_dib24_base* source, double x, double y, int left, int top, int width,
                      int height, int level, const c_pixels32& target);

// The kernels.  `x`, `y` of the straight copy are whole numbers; the angle is ignored there.
void blt_straight(const c_blit_args& a);
// The straight copy into a 32-bit target (`a.target` is not used): the same pixels, tint and
// grey, the block cut to the clip rectangle on every side.
void blt_straight_32(const c_blit_args& a, const c_pixels32& target);
// How the rotating kernels run their rows: the best form the processor has (for the
// supersampling kernels AVX-512 vectors of pixel groups, else AVX2 vectors of subsamples; for
// the nearest kernel eight pixels a step), the AVX2 form without the AVX-512 one, or the plain
// loops.  All write the same pixels.
enum class blit_kernel_form { best, avx2, plain };

// The widest form the view's dispatcher hands the kernels (best unless narrowed): a benchmark
// narrows it to measure the forms a processor without AVX-512 takes.  Set it before rendering.
void set_widest_blit_kernel_form(blit_kernel_form form);
blit_kernel_form widest_blit_kernel_form();

void blt_rot_nearest(const c_blit_args& a, blit_kernel_form form = blit_kernel_form::best);
// The nearest kernel into a 32-bit target (`a.target` is not used): the pixels blt_rot_nearest
// writes, the fourth byte `fourth` added.
void blt_rot_nearest_32(const c_blit_args& a, c_dib32b_base* target, unsigned char fourth,
                        blit_kernel_form form = blit_kernel_form::best);
void blt_rot_bilinear(const c_blit_args& a, const int* ramp);

void blt_rot_ss2(const c_blit_args& a, const int* ramp, const c_dib24_base* finer,
                 blit_kernel_form form = blit_kernel_form::best);
void blt_rot_ss4(const c_blit_args& a, const int* ramp, const c_dib24_base* finer,
                 blit_kernel_form form = blit_kernel_form::best);
// The 2 x 2 kernel into a 32-bit target (`a.target` is not used): the pixels blt_rot_ss2 writes,
// the fourth byte `fourth` added.
void blt_rot_ss2_32(const c_blit_args& a, c_dib32b_base* target, unsigned char fourth, const int* ramp,
                    const c_dib24_base* finer, blit_kernel_form form = blit_kernel_form::best);

// The layer view's dispatcher and kernels: the working canvas over white.
void blt_paper(PicView* view, c_paper* paper, double angle, double step, double x, double y,
               int left, int top, int width, int height);
void blt_paper_nearest(c_dib24_base* target, c_paper* paper, double angle, double step, double x,
                       double y, int left, int top, int width, int height, BYTE mirror_h,
                       BYTE mirror_v);
void blt_paper_bilinear(c_dib24_base* target, c_paper* paper, double angle, double step, double x,
                        double y, int left, int top, int width, int height, BYTE mirror_h,
                        BYTE mirror_v);

// The dashed outline of the selection over a rendered rectangle: a selected pixel (mask value
// 64 or more) with an unselected neighbour becomes white where (px + py + phase) & 4, else
// black.  `display` gives the full-size picture's bounds; x, y are the full-size position of
// the rectangle's corner; zoom is target pixels per picture pixel.
void draw_selection_outline(c_dib24_base* target, const c_dib24_base* display,
                            const c_bitmap_shift<unsigned char>* selection, double angle, double x,
                            double y, int left, int top, int width, int height, BYTE mirror_h,
                            BYTE mirror_v, double zoom, int phase);

} // namespace paint
