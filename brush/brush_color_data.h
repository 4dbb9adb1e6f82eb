// The dab colour buffer: the paint a mixing brush carries. A square of 16-bit colours centred
// on the dab picks up canvas colour, exchanges colour with the canvas under the mixing kernels
// and keeps it from dab to dab, stroke to stroke and operation to operation.
//
// Both planes hold n x n pixels of BUFFER_VALUES values: blue, green, red and alpha (grey and
// alpha in the grayscale edition), colours on the 65280 scale. Only a centred window of the
// side of the current dab is used, so a buffer pixel keeps its offset from the dab centre
// while the dab size changes. The second plane keeps, per pixel, the last canvas cell seen
// there and, in its last value, the paint count of the operation that refreshed the pixel.
//
// render, start and pick_up run on the GUI thread; the row steps may run on worker threads,
// each touching only its own row.
#pragma once

#include "brush/dab_row.h"
#include "foundation/edition.h"
#include "raster/bitmap.h"

#include <cstdint>

namespace paint {

class CPicture;
class c_brush;

// Values a buffer pixel, and the index of its alpha (the mark in the second plane).
constexpr int BUFFER_VALUES = COLOR_CHANNELS + 1;
constexpr int BUFFER_ALPHA = COLOR_CHANNELS;

class c_brush_color_data {
public:
    // Both planes n x n pixels, cleared to 0; window 0 with null origins. Throws qv_bad_alloc
    // when they cannot be had.
    explicit c_brush_color_data(int n);
    virtual ~c_brush_color_data() = default;
    c_brush_color_data(const c_brush_color_data&) = delete;
    c_brush_color_data& operator=(const c_brush_color_data&) = delete;

    // Centres a window of side s, bounded to 0 .. n whatever the caller asks.
    void set_window(int s);
    // Pixel (x, y) of the window in the colour plane and in the second plane.
    std::uint16_t* at(int x, int y) const { return origin + y * stride + BUFFER_VALUES * x; }
    std::uint16_t* at2(int x, int y) const { return origin2 + y * stride + BUFFER_VALUES * x; }

    // Remembers the colour and writes it into every window pixel (alpha untouched); the
    // window takes the side of the last size.
    void fill_window(const Rgb16& colour);
    // The colour into every pixel of a whole plane (alpha untouched).
    void fill_plane(c_bitmap<std::uint16_t>& target, const Rgb16& colour);
    // The start of a mix mode 2 operation: refills the window unless the colour and the brush
    // size are those of the last fill; fills the whole colour plane the first time.
    void start(const c_brush* brush, const Rgb16& colour);
    // The first point of a mix mode 5 stroke at canvas (x, y): commits the canvas under the
    // brush and mixes it, then the colour, into the window. Window pixels outside the picture
    // stay as they were.
    void pick_up(CPicture* picture, double x, double y, const c_brush* brush, const Rgb16& colour);
    // The mix mode 2 row steps, on a row whose colour and second sources point into the
    // planes. pick_up_row does nothing for a row of negative count.
    void pick_up_row(c_dab_row* row, const c_brush* brush) const;
    void blend_row(c_dab_row* row, const c_brush* brush) const;
    // The idle hook: nothing to do.
    void idle(int* budget, bool* done) {}

    int capacity() const { return width; }

    c_bitmap<std::uint16_t> plane;
    c_bitmap<std::uint16_t> plane2;
    std::uint16_t* origin = nullptr;
    std::uint16_t* origin2 = nullptr;
    int window = 0;
    int width;
    int height;
    // Values a row.
    int stride;
    // The brush engine's paint count, given at every operation start.
    std::uint16_t paint_count_mark = 0;
    // Red 1 matches no colour built from 8-bit values.
    Rgb16 last_colour{1, 0, 0};
    std::uint8_t filled = 0;
    double last_size = 0.0;
};

// A colour's channels in buffer order (blue, green, red; grey alone in the grayscale edition,
// taken from the blue channel).
inline void colour_channels(const Rgb16& c, std::uint16_t* out)
{
#if QV_GRAY
    out[0] = c.b;
#else
    out[0] = c.b;
    out[1] = c.g;
    out[2] = c.r;
#endif
}

} // namespace paint
