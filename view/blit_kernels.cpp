/*
 * Draws rectangular blocks of a 24-bit source, or of the layer paper, into a view's pixels with
 * rotation, zoom, mirroring and a selection tint. dispatch_cell gathers the view's state into one
 * argument block and picks the kernel: straight copy, nearest, supersampled or bilinear. The
 * kernels move the source origin past what is cut off at the left and top, then walk rows and
 * columns, the rotating ones in 16.16 fixed-point steps. Positions outside the source get the
 * background grey. The paper functions share one such walk and blend over white, and the selection
 * outline is a separate pass drawn over pixels already in the target.
 */
#include "view/blit_kernels.h"

#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/edition.h"
#include "foundation/params.h"
#include "foundation/strings.h"
#include "foundation/tool_ids.h"
#include "platform/wingdi.h"
#include "view/blit_kernel_parts.h"
#include "view/blit_kernels_avx2.h"
#include "view/blit_kernels_avx512.h"
#include "view/pic_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace paint {

using namespace blitk;

c_tint_color current_tint_color()
{
    auto clamp = [](int v) { return std::min(std::max(v, 0), 255); };
    // Blue comes first because the tint loops index these colours by the byte's place in a pixel.
    // The clamp matters there too: with a colour in 0 to 255 the tinted byte stays between its old
    // value and the colour, so the cast to a byte loses nothing.
    return c_tint_color{{clamp(prm::mask_overlay_blue), clamp(prm::mask_overlay_green), clamp(prm::mask_overlay_red)}};
}

namespace {

// Where a straight copy writes: the clipped target rectangle [left, right) x [top, bottom) of
// rows `stride` apart from `row0` (the top row), and the source pixel (x0, y0) its corner reads.
struct straight_block {
    unsigned char* row0;
    // Signed, since a bottom-up bitmap is walked down the screen with a negative stride.
    std::ptrdiff_t stride;
    // Used by the four-byte instances alone; a three-byte copy never writes it.
    unsigned char fourth;
    int left, top, right, bottom;
    // 64 bits wide, so that clipping offsets and mirrored steps can be added to the clamped corner
    // without overflow.
    int64_t x0, y0;
};

// n pixels of the background grey.
template <int BPP>
inline void fill_background(unsigned char* d, int64_t n, unsigned char fourth)
{
    if (BPP == 3) {
        std::memset(d, VIEW_BACKGROUND_GREY, static_cast<size_t>(n) * 3);
        return;
    }
    // The multiplication spreads the grey over the three low bytes: a grey of 0x80 with a fourth
    // byte of 0xFF would give 0xFF808080. Little-endian storage then puts the fourth byte at d[3],
    // and memcpy writes it without asking for an aligned address.
    const uint32_t v = (uint32_t(fourth) << 24) | (uint32_t(VIEW_BACKGROUND_GREY) * 0x010101u);
    for (int64_t k = 0; k < n; ++k)
        std::memcpy(d + 4 * k, &v, 4);
}

// The source pixel at `s` into a target pixel of BPP bytes (four: the fourth byte `fourth`).
template <int BPP>
inline void put_source(unsigned char* d, const unsigned char* s, unsigned char fourth)
{
    if (GRAY_EDITION) {
        put_grey(d, s[0]);
    } else {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
    if (BPP == 4)
        d[3] = fourth;
}

// n pixels from the source row read left to right (sx 1) or right to left (sx -1).
template <int BPP>
inline void copy_span(unsigned char* d, const unsigned char* s, int64_t n, int sx, unsigned char fourth)
{
    if (sx > 0 && BPP == 4) {
        if (GRAY_EDITION)
            platform::convert_grey24_to_32(d, s, static_cast<int>(n), fourth);
        else
            platform::convert_bgr24_to_32(d, s, static_cast<int>(n), fourth);
        return;
    }
    // Only three-byte targets get this far with sx 1, and both sides then hold the same bytes in
    // the same order, so one memcpy does the run. The gray edition cannot use it, as it spreads
    // the first byte of each pixel over all three.
    if (sx > 0 && !GRAY_EDITION) {
        std::memcpy(d, s, static_cast<size_t>(n) * 3);
        return;
    }
    // A mirrored row walks the source backwards by 3 bytes a pixel while the target still moves
    // forward by BPP, so `s` must point at the rightmost source pixel of the run.
    const std::ptrdiff_t step = 3 * sx;
    for (int64_t k = 0; k < n; ++k, s += step, d += BPP)
        put_source<BPP>(d, s, fourth);
}

// The straight copy of a clipped block: pixel k of row j reads source pixel (x0 + k·sx,
// y0 + j·sy); the source's last column and row, and whatever lies beyond, show the grey.
template <int BPP>
void straight_copy(const c_blit_args& a, const straight_block& b)
{
    if (b.right <= b.left || b.bottom <= b.top)
        return;
    const int sx = a.mirror_h ? -1 : 1;
    const int sy = a.mirror_v ? -1 : 1;
    const source_view src(a.source);
    const int cols = b.right - b.left;
    const int64_t limit_x = a.source->width - 1, x0 = b.x0;
    // The columns k of [k0, k1) read inside the source.
    int64_t k0, k1;
    // Solves for the k whose source column lies in [0, limit_x). With a source 100 wide, limit_x
    // is 99: going right from x0 = -5 over 200 columns gives k from 5 up to 104, reading columns 0
    // to 98; going left from x0 = 120 gives k from 22 up to 121, reading columns 98 down to 0.
    if (sx > 0) {
        k0 = std::max<int64_t>(0, -x0);
        k1 = std::min<int64_t>(cols, limit_x - x0);
    } else {
        k0 = std::max<int64_t>(0, x0 - (limit_x - 1));
        k1 = std::min<int64_t>(cols, x0 + 1);
    }
    // A block wholly beside the source leaves k0 past the end or k1 below k0. These two lines make
    // the range empty but keep 0 <= k0 <= k1 <= cols, so the two background fills below neither
    // overlap nor leave a gap.
    k0 = std::min<int64_t>(k0, cols);
    k1 = std::max(k1, k0);
    const mask_reader mask(a.selection);
    const bool tint = a.tint && mask.usable();
    const c_tint_color tc = tint ? current_tint_color() : c_tint_color{};
    for (int j = 0; j < b.bottom - b.top; ++j) {
        unsigned char* d = b.row0 + b.stride * (b.top + j) + std::ptrdiff_t(b.left) * BPP;
        const int64_t yi = b.y0 + int64_t(sy) * j;
        // The last row counts as outside, as in source_view::inside, so that this copy shows the
        // same frame as the rotating kernels.
        if (!(yi >= 0 && yi < a.source->height - 1)) {
            fill_background<BPP>(d, cols, b.fourth);
            continue;
        }
        // Most rows read inside the source from end to end: no frame to fill.
        if (k0 > 0)
            fill_background<BPP>(d, k0, b.fourth);
        if (k1 < cols)
            fill_background<BPP>(d + k1 * BPP, cols - k1, b.fourth);
        const int y = static_cast<int>(yi);
        if (k1 > k0)
            copy_span<BPP>(d + k0 * BPP, src.at(static_cast<int>(x0 + sx * k0), y), k1 - k0, sx, b.fourth);
        // The tint goes over the copied pixels only, which leaves the grey frame untinted. Mask
        // coordinates are source coordinates times the level: at level 2, source column 10 looks
        // up mask column 20. A full mask byte of 255 moves the pixel about halfway, so a byte of
        // 200 tinted toward 0 becomes (51200 - 25500) / 256 = 100.
        if (tint)
            for (int64_t k = k0; k < k1; ++k)
                tint_nearest(d + BPP * k, mask.at(a.level * static_cast<int>(x0 + sx * k), a.level * y), tc);
    }
}

// The block's corner in the source: whole numbers, kept in range so that no sum overflows.
straight_block straight_origin(const c_blit_args& a)
{
    straight_block b{};
    // The range is cut before the cast, because converting a double that does not fit the integer
    // is undefined. The cast drops the fraction toward zero, so callers floor x and y beforehand;
    // x = 12 then starts at source column 13.
    b.x0 = static_cast<int64_t>(std::max(-1.0e9, std::min(1.0e9, a.x))) + 1;
    b.y0 = static_cast<int64_t>(std::max(-1.0e9, std::min(1.0e9, a.y))) + 1;
    return b;
}

} // namespace

void blt_straight(const c_blit_args& a)
{
    if (!a.target || !a.source || !a.target->bits || !a.source->bits)
        return;
    straight_block b = straight_origin(a);
    const int sx = a.mirror_h ? -1 : 1;
    const int sy = a.mirror_v ? -1 : 1;
    int left = a.left, top = a.top;
    // Each column cut off on the left moves the corner one source pixel in the reading direction:
    // left = -10 with x0 = 5 starts at column 15, or at column -5 when mirrored.
    if (left < 0) {
        b.x0 += int64_t(sx) * -int64_t(left);
        left = 0;
    }
    if (top < 0) {
        b.y0 += int64_t(sy) * -int64_t(top);
        top = 0;
    }
    b.left = left;
    b.top = top;
    b.right = static_cast<int>(std::min<int64_t>(int64_t(left) + a.width, a.target->width));
    b.bottom = static_cast<int>(std::min<int64_t>(int64_t(top) + a.height, a.target->height));
    // Rows are addressed from the top one, and the bottom-up target keeps the next row down at a
    // lower address, hence the negated stride.
    b.row0 = a.target->pixel(0, 0);
    b.stride = -std::ptrdiff_t(a.target->stride);
    straight_copy<3>(a, b);
}

void blt_straight_32(const c_blit_args& a, const c_pixels32& target)
{
    if (!target.row0 || !a.source || !a.source->bits)
        return;
    straight_block b = straight_origin(a);
    const int sx = a.mirror_h ? -1 : 1;
    const int sy = a.mirror_v ? -1 : 1;
    // The block cut to the clip rectangle on every side, the corner moving with its edges.
    b.left = static_cast<int>(std::max<int64_t>(a.left, target.clip_left));
    // The clip rectangle is the only bound on what gets written, so it has to lie within the
    // pixels that row0 and stride address. A block that misses it ends up with right <= left or
    // bottom <= top, and straight_copy returns at once.
    b.top = static_cast<int>(std::max<int64_t>(a.top, target.clip_top));
    b.right = static_cast<int>(std::min<int64_t>(int64_t(a.left) + a.width, target.clip_right));
    b.bottom = static_cast<int>(std::min<int64_t>(int64_t(a.top) + a.height, target.clip_bottom));
    // The corner follows the edge by the number of columns cut off: a block at 40 clipped at 50
    // moves x0 by 10, or by -10 when mirrored.
    b.x0 += int64_t(sx) * (int64_t(b.left) - a.left);
    b.y0 += int64_t(sy) * (int64_t(b.top) - a.top);
    b.row0 = target.row0;
    b.stride = target.stride;
    b.fourth = target.fourth;
    straight_copy<4>(a, b);
}

namespace {

// What the nearest and the bilinear kernel set up alike: the steps with the origin at (x, y)
// moved by `offset` source pixels, mirrored and clipped, the source, the mask and the tint.
struct rotating_block {
    // The bounds come from `target` and not from a.target, which lets the four-byte kernel share
    // this setup. The source must be checked before construction, since source_view reads through
    // its pointer.
    template <class Target>
    rotating_block(const c_blit_args& a, const Target* target, double offset)
        : src(a.source), mask(a.selection), tint(a.tint && mask.usable()),
          tc(tint ? current_tint_color() : c_tint_color{})
    {
        // The order counts: mirror_and_clip negates these steps and then uses them to move the
        // origin, so steps and origin must both be set by then. A step of 0.5 at angle 0 gives dxc
        // = 32768, half a source pixel for each target pixel.
        make_steps(st, a.angle, a.step * 65536.0);
        st.x0 = fix((a.x + offset) * 65536.0);
        st.y0 = fix((a.y + offset) * 65536.0);
        mirror_and_clip(st, target, a.left, a.top, a.width, a.height, a.mirror_h, a.mirror_v);
    }
    // Members are initialised in the order declared here. `tint` asks `mask` whether it is usable
    // and `tc` depends on `tint`, so these three must keep their order.
    stepping st{};
    const source_view src;
    const mask_reader mask;
    const bool tint;
    const c_tint_color tc;
};

bool drawable(const c_blit_args& a)
{
    return a.target && a.source && a.target->bits && a.source->bits;
}

// Whether the rows that read inside go through the AVX2 vectors.
bool vector_rows(const c_blit_args& a, blit_kernel_form form)
{
    // When one of these conditions fails the kernels still draw the same block, only with the
    // scalar loop doing all of each row.
    return form != blit_kernel_form::plain && blitk::avx2_available() &&
           blitk::wide_source_fits(a.source->stride, a.source->height);
}

// A row's start and the step from pixel to pixel as the vector rows take them.
blitk::wide_steps step_along(int32_t x, int32_t y, const stepping& st)
{
    // The signed values travel as their bit patterns: a step of -65536 becomes 0xFFFF0000, and
    // adding that modulo 2^32 still goes back one source pixel.
    return blitk::wide_steps{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(st.dxc),
                             static_cast<uint32_t>(st.dyc), 0, 0};
}

// The nearest kernel into a target of BPP bytes a pixel: three (a back buffer) or four (a
// window's pixels, the fourth byte `fourth`).
template <int BPP>
void rot_nearest(const c_blit_args& a, t_dib_view<BPP>* target, unsigned char fourth, blit_kernel_form form)
{
    if (!target || !a.source || !target->bits || !a.source->bits)
        return;
    // The offset of one whole source pixel is the same + 1 that straight_origin adds, so the
    // picture does not jump by a pixel when the view changes between the straight copy and this
    // kernel.
    const rotating_block b(a, target, 1.0);
    const stepping st = b.st;
    if (st.empty())
        return;
    // Locals, which the writes through the target cannot alias.
    const source_view src = b.src;
    const mask_reader mask = b.mask;
    const bool tint = b.tint;
    const c_tint_color tc = b.tc;
    const bool vectors = vector_rows(a, form);
    const blitk::wide_source wide{src.base, src.stride};
    const unsigned char grey[3] = {VIEW_BACKGROUND_GREY, VIEW_BACKGROUND_GREY, VIEW_BACKGROUND_GREY};
    // rx and ry hold the start of the current row and advance by the row step alone; X and Y are
    // copies that run along the columns.
    int32_t rx = st.x0, ry = st.y0;
    for (int py = st.top; py < st.bottom; ++py) {
        unsigned char* d = target->pixel(st.left, py);
        int32_t X = rx, Y = ry;
        // Positions along a row are linear, so its first and last pixel decide for all of it; the
        // last index is the pixel count minus one. Rows crossing the source's edge, and tinted
        // blocks, take the tested loop further down.
        if (!tint && span_inside(src, rx, ry, st.dxc, st.dyc, st.right - st.left - 1, 0, 0, 0)) {
            // The whole row reads inside: the same copies without the tests, eight a vector where
            // the processor has them.
            int done = 0;
            if (vectors)
                done = BPP == 4 ? blitk::nearest_row_avx2_32(wide, step_along(rx, ry, st), st.right - st.left, d, fourth)
                                : blitk::nearest_row_avx2(wide, step_along(rx, ry, st), st.right - st.left, d);
            // The vector rows may stop short of the end: with 50 pixels and 48 drawn, the loop
            // below does the last two. One wrapped multiplication equals that many wrapped
            // additions, so the remaining pixels land exactly where the scalar loop alone would
            // have put them.
            d += BPP * done;
            X = wrap_add(X, wrap_mul(st.dxc, done));
            Y = wrap_add(Y, wrap_mul(st.dyc, done));
            for (int px = st.left + done; px < st.right; ++px, d += BPP) {
                put_source<BPP>(d, src.at(whole(X), whole(Y)), fourth);
                X = wrap_add(X, st.dxc);
                Y = wrap_add(Y, st.dyc);
            }
            rx = wrap_add(rx, st.dxr);
            ry = wrap_add(ry, st.dyr);
            continue;
        }
        for (int px = st.left; px < st.right; ++px, d += BPP) {
            const int xi = whole(X), yi = whole(Y);
            if (src.inside(xi, yi)) {
                put_source<BPP>(d, src.at(xi, yi), fourth);
                if (tint)
                    tint_nearest(d, mask.at(a.level * xi, a.level * yi), tc);
            } else {
                put_source<BPP>(d, grey, fourth);
            }
            // Far outside the source a position may leave the 32-bit range. wrap_add keeps that
            // defined, where a plain signed sum would not be.
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
}

} // namespace

void blt_rot_nearest(const c_blit_args& a, blit_kernel_form form)
{
    // The 0 only fills the parameter: the three-byte instance never stores a fourth byte.
    rot_nearest<3>(a, a.target, 0, form);
}

void blt_rot_nearest_32(const c_blit_args& a, c_dib32b_base* target, unsigned char fourth, blit_kernel_form form)
{
    rot_nearest<4>(a, target, fourth, form);
}

void blt_rot_bilinear(const c_blit_args& a, const int* ramp_in)
{
    // This has to come before the block is built, because building it reads through the source and
    // target pointers.
    if (!drawable(a))
        return;
    // Half a step moves the sample from the target pixel's corner toward its centre: at step 2.0
    // and angle 0 the first column samples one source pixel further in x.
    const rotating_block b(a, a.target, 0.5 * a.step);
    const stepping st = b.st;
    if (st.empty())
        return;
    // ramp_in must hold 256 entries, one for each 8-bit fraction; it reshapes the fraction before
    // the weights are formed. The local copy also spares rereading the table after each byte
    // written through `d`.
    int ramp[256];
    std::memcpy(ramp, ramp_in, sizeof ramp);
    // Locals, which the writes through the target cannot alias.
    const source_view src = b.src;
    const mask_reader mask = b.mask;
    const bool tint = b.tint;
    const c_tint_color tc = b.tc;
    int32_t rx = st.x0, ry = st.y0;
    for (int py = st.top; py < st.bottom; ++py) {
        unsigned char* d = a.target->pixel(st.left, py);
        int32_t X = rx, Y = ry;
        if (!tint && span_inside(src, rx, ry, st.dxc, st.dyc, st.right - st.left - 1, 0, 0, 0)) {
            // The whole row reads inside: the same sums without the tests.
            for (int px = st.left; px < st.right; ++px, d += 3) {
                // The four weights add up to 255 * 255 = 65025 whatever the fractions are, while
                // the shift divides by 65536. A flat area of 200 therefore gives 200 * 65025 >> 16
                // = 198.
                const bilinear_weights w = weights(ramp[frac8(X)], ramp[frac8(Y)]);
                const unsigned char* p00 = src.at(whole(X), whole(Y));
                const unsigned char* p01 = p00 + src.stride;
                if (GRAY_EDITION) {
                    put_grey(d, bilinear_channel(p00, p01, 0, w) >> 16);
                } else {
                    d[0] = static_cast<unsigned char>(bilinear_channel(p00, p01, 0, w) >> 16);
                    d[1] = static_cast<unsigned char>(bilinear_channel(p00, p01, 1, w) >> 16);
                    d[2] = static_cast<unsigned char>(bilinear_channel(p00, p01, 2, w) >> 16);
                }
                X = wrap_add(X, st.dxc);
                Y = wrap_add(Y, st.dyc);
            }
            rx = wrap_add(rx, st.dxr);
            ry = wrap_add(ry, st.dyr);
            continue;
        }
        for (int px = st.left; px < st.right; ++px, d += 3) {
            const int xi = whole(X), yi = whole(Y);
            // The test stops one column and one row short of the source's end, which is what makes
            // the taps at xi + 1 and yi + 1 valid: in a source 100 wide, xi is at most 98 and the
            // right-hand tap reads column 99.
            if (src.inside(xi, yi)) {
                const bilinear_weights w = weights(ramp[frac8(X)], ramp[frac8(Y)]);
                const unsigned char* p00 = src.at(xi, yi);
                const unsigned char* p01 = src.at(xi, yi + 1);
                if (GRAY_EDITION) {
                    put_grey(d, bilinear_channel(p00, p01, 0, w) >> 16);
                } else {
                    d[0] = static_cast<unsigned char>(bilinear_channel(p00, p01, 0, w) >> 16);
                    d[1] = static_cast<unsigned char>(bilinear_channel(p00, p01, 1, w) >> 16);
                    d[2] = static_cast<unsigned char>(bilinear_channel(p00, p01, 2, w) >> 16);
                }
                // The mask is blended with the same weights as the colours, so the tint's edge is
                // as smooth as the picture. A fully selected spot gives 127 * 65025 >> 16 = 126,
                // and a byte of 200 tinted toward 0 becomes (51200 - 25200) / 256 = 101.
                if (tint)
                    tint_weighted(d, mask_share(mask, a.level * xi, a.level * yi, w.w00, w.w10, w.w01, w.w11), tc);
            } else {
                put_grey(d, VIEW_BACKGROUND_GREY);
            }
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
}

namespace {

constexpr double STRAIGHT_ANGLE = 0.006135923151542565; // 2π / 1024

// The arguments of a view's block: its selection, mirrors and tint.
c_blit_args view_args(PicView* view, const c_dib24_base* source, double angle, double step, double x, double y,
                      int left, int top, int width, int height, int level)
{
    c_blit_args a;
    // Only a default: dispatch_cell replaces it for three-byte targets, and the four-byte kernels
    // take their target as a separate argument.
    a.target = view->back_buffer1;
    a.source = source;
    // Without a picture the selection is null, which makes the mask reader unusable and so turns
    // the tint off even with a selection tool active.
    a.selection = view->pic ? view->pic->get_selection_mask() : nullptr;
    a.angle = angle;
    a.step = step;
    a.x = x;
    a.y = y;
    a.left = left;
    a.top = top;
    a.width = width;
    a.height = height;
    a.mirror_h = view->hflip;
    a.mirror_v = view->vflip;
    a.level = level;
    a.tint = is_selection_tool(view->tool_kind) ? 1 : 0;
    return a;
}

} // namespace

namespace {
// Relaxed access is enough because no other data is published along with this value. dispatch_cell
// loads it once for each block, so a change applies from the next block and never in the middle of
// one.
std::atomic<blit_kernel_form> g_widest_blit_form{blit_kernel_form::best};
} // namespace

void set_widest_blit_kernel_form(blit_kernel_form form)
{
    g_widest_blit_form.store(form, std::memory_order_relaxed);
}

blit_kernel_form widest_blit_kernel_form()
{
    return g_widest_blit_form.load(std::memory_order_relaxed);
}

bool is_straight_copy(double angle, double step)
{
    // The step must be exactly 1.0, but the angle may be off by about a third of a degree, which
    // shifts a row by one pixel only after some 163 columns. The angle is not reduced first:
    // 6.283, almost a full turn, does not count as straight.
    return angle > -STRAIGHT_ANGLE && angle < STRAIGHT_ANGLE && step == 1.0;
}

void blt_view_cell(PicView* view, const c_dib24_base* source, double angle, double step, double x,
                   double y, int left, int top, int width, int height, int level,
                   const c_dib24_base* finer, int factor)
{
    if (!view || !view->back_buffer1)
        return;
    // A target that is too tall is only reported; the block is still drawn.
    report_tall_target(view->back_buffer1);
    blt_view_cell_into(view, view->back_buffer1, source, angle, step, x, y, left, top, width, height, level, finer,
                       factor);
}

namespace {

// The dispatcher for a target of BPP bytes a pixel: three (a back buffer), or four (a window's
// pixels, the fourth byte `fourth`), which only the nearest kernel and the 2 x 2 kernel's rows
// write (not where the processor's AVX-512 groups take those); false, with nothing drawn, where
// no kernel writes the target.
template <int BPP>
bool dispatch_cell(PicView* view, t_dib_view<BPP>* target, unsigned char fourth, const c_dib24_base* source,
                   double angle, double step, double x, double y, int left, int top, int width, int height,
                   int level, const c_dib24_base* finer, int factor)
{
    if (!view || !source || !target)
        return false;
    c_blit_args a = view_args(view, source, angle, step, x, y, left, top, width, height, level);
    const blit_kernel_form form = widest_blit_kernel_form();
    // This has to be `if constexpr`: the other branch assigns the target to a.target, which would
    // not compile for a four-byte target.
    if constexpr (BPP == 4) {
        // A caller that gets false here can draw the cell with blt_view_cell_32, which does the
        // straight copy into four-byte pixels.
        if (is_straight_copy(angle, step))
            return false;
        if (view->moving || !view->antialias) {
            blt_rot_nearest_32(a, target, fourth, form);
            return true;
        }
        if (factor != 2 || !finer || (form == blit_kernel_form::best && blitk::avx512_available()))
            return false;
        blt_rot_ss2_32(a, target, fourth, view->ramp, finer, form);
        return true;
    } else {
        a.target = target;
        // The order of the tests is the priority. A straight copy wins even while the view is
        // moving, and moving or no antialiasing wins over a finer source. The supersampling
        // kernels need both the finer source and a factor of 2 or 4; anything else falls through
        // to bilinear.
        if (is_straight_copy(angle, step)) {
            // straight_origin truncates toward zero, so the floor has to come first: x = -0.5
            // becomes -1 and then source column 0, where truncation alone would give column 1.
            a.x = std::floor(x);
            a.y = std::floor(y);
            blt_straight(a);
        } else if (view->moving || !view->antialias) {
            blt_rot_nearest(a, form);
        } else if (factor == 2 && finer) {
            blt_rot_ss2(a, view->ramp, finer, form);
        } else if (factor == 4 && finer) {
            blt_rot_ss4(a, view->ramp, finer, form);
        } else {
            blt_rot_bilinear(a, view->ramp);
        }
        return true;
    }
}

} // namespace

void blt_view_cell_into(PicView* view, c_dib24_base* target, const c_dib24_base* source, double angle, double step,
                        double x, double y, int left, int top, int width, int height, int level,
                        const c_dib24_base* finer, int factor)
{
    // The result can be dropped, as the three-byte dispatcher returns false only when a pointer is
    // null.
    dispatch_cell(view, target, 0, source, angle, step, x, y, left, top, width, height, level, finer, factor);
}

bool blt_view_cell_into_32(PicView* view, c_dib32b_base* target, unsigned char fourth, const c_dib24_base* source,
                           double angle, double step, double x, double y, int left, int top, int width, int height,
                           int level, const c_dib24_base* finer, int factor)
{
    return dispatch_cell(view, target, fourth, source, angle, step, x, y, left, top, width, height, level, finer,
                         factor);
}

void blt_view_cell_32(PicView* view, const c_dib24_base* source, double x, double y, int left, int top, int width,
                      int height, int level, const c_pixels32& target)
{
    if (!view || !source)
        return;
    // Angle 0 and step 1 are fixed because the straight copy uses neither; x and y are floored for
    // the same reason as in dispatch_cell.
    const c_blit_args a =
        view_args(view, source, 0.0, 1.0, std::floor(x), std::floor(y), left, top, width, height, level);
    blt_straight_32(a, target);
}

// ---- The layer view: the working canvas over white --------------------------------------------

namespace {

struct paper_view {
    explicit paper_view(const be_bitmap* b)
        : bitmap(b), limit_x(static_cast<uint32_t>(b->width - 1)), limit_y(static_cast<uint32_t>(b->height - 1))
    {
    }
    bool inside(int x, int y) const
    {
        // The cast turns a negative coordinate into a huge number, so one comparison covers both
        // ends. The last column and row are left out, which the bilinear sampler needs for its
        // taps at + 1.
        return static_cast<uint32_t>(x) < limit_x && static_cast<uint32_t>(y) < limit_y;
    }
    const be_bitmap* bitmap;
    uint32_t limit_x;
    uint32_t limit_y;
};

// Walks the target block over the paper along the view's steps from (x0, y0) (16.16): each
// pixel whose tap lies inside the paper gets what `sample` (d, X, Y, xi, yi) writes, the rest the
// view's background grey.
template <class Sample>
void walk_paper(c_dib24_base* target, c_paper* paper, double angle, double step, int32_t x0,
                int32_t y0, int left, int top, int width, int height, BYTE mirror_h, BYTE mirror_v,
                Sample sample)
{
    if (!target || !target->bits || !paper || !paper->bitmap)
        return;
    stepping st{};
    make_steps(st, angle, step * 65536.0);
    // The origin comes ready-made from the caller, because the nearest and the bilinear sampler
    // start from different offsets. It must be set before mirror_and_clip, which moves it past the
    // cut-off part.
    st.x0 = x0;
    st.y0 = y0;
    mirror_and_clip(st, target, left, top, width, height, mirror_h, mirror_v);
    if (st.empty())
        return;
    const paper_view src(paper->bitmap);
    int32_t rx = st.x0, ry = st.y0;
    for (int py = st.top; py < st.bottom; ++py) {
        unsigned char* d = target->pixel(st.left, py);
        int32_t X = rx, Y = ry;
        for (int px = st.left; px < st.right; ++px, d += 3) {
            const int xi = whole(X), yi = whole(Y);
            if (src.inside(xi, yi))
                sample(d, X, Y, xi, yi);
            else
                put_grey(d, VIEW_BACKGROUND_GREY);
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
}

} // namespace

void blt_paper_nearest(c_dib24_base* target, c_paper* paper, double angle, double step, double x,
                       double y, int left, int top, int width, int height, BYTE mirror_h,
                       BYTE mirror_v)
{
    // Checked here as well because the bitmap is fetched before walk_paper makes its own checks. A
    // null bitmap may pass this point: walk_paper returns before the sampler would use it.
    if (!paper)
        return;
    const be_bitmap* bitmap = paper->bitmap;
    walk_paper(target, paper, angle, step, fix((x + 1.0) * 65536.0), fix((y + 1.0) * 65536.0), left, top,
               width, height, mirror_h, mirror_v, [bitmap](unsigned char* d, int32_t, int32_t, int xi, int yi) {
                   const std::uint16_t* p = bitmap->pixel(xi, yi);
                   const int A = p[0] >> 8;
                   // The paper's 16-bit channels are cut to their high byte, with the opacity in
                   // channel 0 and the colours in 1 to 3. An opacity of 128 over a colour byte of
                   // 64 gives (127 * 255 + 64 * 128) >> 8 = 158. The shift divides by 256, so
                   // fully transparent paper comes out as 254.
                   auto over = [&](int n) { return static_cast<unsigned char>(((255 - A) * 255 + (p[n] >> 8) * A) >> 8); };
                   if (GRAY_EDITION) {
                       put_grey(d, over(1));
                   } else {
                       d[0] = over(1);
                       d[1] = over(2);
                       d[2] = over(3);
                   }
               });
}

void blt_paper_bilinear(c_dib24_base* target, c_paper* paper, double angle, double step, double x,
                        double y, int left, int top, int width, int height, BYTE mirror_h,
                        BYTE mirror_v)
{
    if (!paper)
        return;
    const be_bitmap* bitmap = paper->bitmap;
    walk_paper(target, paper, angle, step, fix((x + 0.5 * step) * 65536.0), fix((y + 0.5 * step) * 65536.0),
               left, top, width, height, mirror_h, mirror_v,
               [bitmap](unsigned char* d, int32_t X, int32_t Y, int xi, int yi) {
                   // The raw fractions are used here, without the ramp that blt_rot_bilinear
                   // applies.
                   const bilinear_weights w = weights(frac8(X), frac8(Y));
                   const std::uint16_t* taps[4] = {bitmap->pixel(xi, yi), bitmap->pixel(xi + 1, yi),
                                                   bitmap->pixel(xi, yi + 1), bitmap->pixel(xi + 1, yi + 1)};
                   const int ws[4] = {w.w00, w.w10, w.w01, w.w11};
                   auto channel = [&](int n) {
                       int sum = 0;
                       for (int t = 0; t < 4; ++t) {
                           const int A = taps[t][0] >> 8;
                           // Each tap is laid over white by its own opacity before the weights mix
                           // them, so the hidden colour of a transparent tap cannot bleed into its
                           // neighbours. 65280 is white, 255, on the 16-bit scale. A fully
                           // transparent tap gives 255 * 65280 >> 16 = 254, and four of them end
                           // at 254 * 65025 >> 16 = 252.
                           sum += (((255 - A) * 65280 + taps[t][n] * A) >> 16) * ws[t];
                       }
                       return static_cast<unsigned char>(sum >> 16);
                   };
                   if (GRAY_EDITION) {
                       put_grey(d, channel(1));
                   } else {
                       d[0] = channel(1);
                       d[1] = channel(2);
                       d[2] = channel(3);
                   }
               });
}

void blt_paper(PicView* view, c_paper* paper, double angle, double step, double x, double y,
               int left, int top, int width, int height)
{
    if (!view || !view->back_buffer1)
        return;
    report_tall_target(view->back_buffer1);
    // There is no straight-copy case for the paper, so an unrotated view at full size goes through
    // one of these two as well.
    if (view->moving || !view->antialias)
        blt_paper_nearest(view->back_buffer1, paper, angle, step, x, y, left, top, width, height, view->hflip, view->vflip);
    else
        blt_paper_bilinear(view->back_buffer1, paper, angle, step, x, y, left, top, width, height, view->hflip, view->vflip);
}

// ---- Selection outline ------------------------------------------------------------------------

void draw_selection_outline(c_dib24_base* target, const c_dib24_base* display,
                            const c_bitmap_shift<unsigned char>* selection, double angle, double x,
                            double y, int left, int top, int width, int height, BYTE mirror_h,
                            BYTE mirror_v, double zoom, int phase)
{
    // Written as a negated comparison so that a NaN zoom is turned away along with zero and
    // negative ones, before the division below.
    if (!target || !target->bits || !display || !selection || !(zoom > 0))
        return;
    stepping st{};
    // One target pixel covers 1 / zoom source pixels: at zoom 4 the step is 16384, a quarter of a
    // source pixel.
    make_steps(st, angle, 65536.0 / zoom);
    st.x0 = fix((x + 1.0) * 65536.0);
    st.y0 = fix((y + 1.0) * 65536.0);
    mirror_and_clip(st, target, left, top, width, height, mirror_h, mirror_v);
    if (st.empty())
        return;
    const int w = st.right - st.left, h = st.bottom - st.top;
    // The scratch map has one extra sample on every side. The neighbour test below then needs no
    // bounds checks, and a selection that continues past the block gets no false outline along the
    // block's edge.
    const int sw = w + 2;
    std::vector<unsigned char> scratch(static_cast<size_t>(sw) * (h + 2));
    const uint32_t limit_x = static_cast<uint32_t>(display->width - 1);
    const uint32_t limit_y = static_cast<uint32_t>(display->height - 1);
    // One row step and one column step before the origin.
    int32_t rx = wrap_add(st.x0, -st.dxc - st.dxr), ry = wrap_add(st.y0, -st.dyc - st.dyr);
    for (int r = 0; r < h + 2; ++r) {
        int32_t X = rx, Y = ry;
        unsigned char* s = &scratch[static_cast<size_t>(r) * sw];
        for (int c = 0; c < sw; ++c) {
            const int xi = whole(X), yi = whole(Y);
            // The mask is read only inside its window.
            const int mx = xi - 1, my = yi - 1;
            // The origin's + 1 is taken back for the mask, so display column 1 reads mask column
            // 0. A mask byte of 64 counts as selected and 63 does not, which turns soft edges into
            // a yes or no for the outline.
            s[c] = static_cast<uint32_t>(xi) < limit_x && static_cast<uint32_t>(yi) < limit_y && mx >= 0 &&
                           my >= 0 && mx < selection->width && my < selection->height && *selection->at(mx, my) >= 64
                       ? 1
                       : 0;
            X = wrap_add(X, st.dxc);
            Y = wrap_add(Y, st.dyc);
        }
        rx = wrap_add(rx, st.dxr);
        ry = wrap_add(ry, st.dyr);
    }
    for (int r = 0; r < h; ++r) {
        const unsigned char* s = &scratch[static_cast<size_t>(r + 1) * sw + 1];
        unsigned char* d = target->pixel(st.left, st.top + r);
        for (int c = 0; c < w; ++c, ++s, d += 3) {
            // A pixel is on the outline when it is selected and at least one of its four direct
            // neighbours is not, so the line runs just inside the selection. Diagonal neighbours
            // are not looked at.
            if (!s[0] || (s[-1] && s[1] && s[-sw] && s[sw]))
                continue;
            const int px = st.left + c, py = st.top + r;
            // Bit 2 of the sum makes dashes of four: sums 0 to 3 are black, 4 to 7 white, then it
            // repeats. Target coordinates are used, not block ones, so dashes join up across
            // neighbouring blocks; raising the phase by 1 shifts the pattern one pixel, and by 8
            // brings it back.
            put_grey(d, ((px + py + phase) & 4) ? 255 : 0);
        }
    }
}

} // namespace paint
