#include "document/stroke_blend.h"

namespace paint {

namespace {

constexpr int N = PIXEL_BYTES;
constexpr int ALPHA = PIXEL_BYTES - 1;

// The stroke pixel s over the pixel o as a multiply or screen brush paints, the stroke's alpha
// taken at opacity q.
void blend_mode_pixel(unsigned char* s, const unsigned char* o, int q, bool screen)
{
    const int a = (q * s[ALPHA] * 257 + 255) >> 16;
    const int b = o[ALPHA];
    const int d = (a + b) * 255 - a * b;
    if (d == 0) {
        // Neither the stroke at this opacity nor what lay below shows: the pixel is clear.
        // (A stroke pixel kept as it was would show at full strength however low the
        // opacity.)
        s[ALPHA] = 0;
        return;
    }
    for (int c = 0; c < ALPHA; ++c) {
        const int sv = s[c];
        const int ov = o[c];
        const int m = screen ? b * (255 - (((255 - sv) * (255 - ov) * 257 + 255) >> 16))
                             : ((b * sv * 257 + 255) >> 16) * ov;
        s[c] = static_cast<unsigned char>((a * ((255 - b) * sv + m) + 255 * b * ov - a * b * ov) / d);
    }
    s[ALPHA] = static_cast<unsigned char>((d * 257 + 255) >> 16);
}

// The stroke pixel s over the pixel o as any other brush paints.
void over_pixel(unsigned char* s, const unsigned char* o, int q)
{
    const int c = o[ALPHA];
    const int a = (s[ALPHA] * q) >> 8;
    const int e = 255 * c + 255 * a - c * a;
    if (e == 0) {
        s[ALPHA] = 0; // as above: nothing shows here
        return;
    }
    for (int k = 0; k < ALPHA; ++k)
        s[k] = static_cast<unsigned char>((255 * a * s[k] + 255 * c * o[k] - c * a * o[k]) / e);
    s[ALPHA] = static_cast<unsigned char>((e * 257 + 255) >> 16);
}

} // namespace

void composite_stroke_tile(Tile* stroke, const Tile* before, int opacity, brush_kernel_kind kind,
                           bool preserve_transparency)
{
    c_tile_access w(stroke);
    if (!w.pixels)
        return;
    unsigned char* p = w.pixels;
    const int pixels = w.count / N;
    const bool blend_mode = kind == brush_kernel_kind::multiply || kind == brush_kernel_kind::screen;
    const bool screen = kind == brush_kernel_kind::screen;
    c_tile_reader r(before);
    if (r.pixels) {
        const unsigned char* o = r.pixels;
        for (int i = 0; i < pixels; ++i, p += N, o += N) {
            if (blend_mode)
                blend_mode_pixel(p, o, opacity, screen);
            else
                over_pixel(p, o, opacity);
            if (preserve_transparency)
                p[ALPHA] = o[ALPHA];
        }
        return;
    }
    // The tile was empty before the edit.
    if (preserve_transparency) {
        for (int i = 0; i < pixels; ++i, p += N)
            p[ALPHA] = 0;
        return;
    }
    if (blend_mode) {
        unsigned char white[N];
        for (int c = 0; c < N; ++c)
            white[c] = 255;
        white[ALPHA] = 0;
        for (int i = 0; i < pixels; ++i, p += N)
            blend_mode_pixel(p, white, opacity, screen);
        return;
    }
    for (int i = 0; i < pixels; ++i, p += N)
        p[ALPHA] = static_cast<unsigned char>((p[ALPHA] * opacity) >> 8);
}

} // namespace paint
