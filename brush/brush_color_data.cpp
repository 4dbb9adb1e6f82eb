/*
 * Keeps the colour a mixing brush carries in two planes of equal layout and moves colour between
 * them, the paint colour and the canvas. A centred window is set first, and its origins are what
 * at and the fills work from. Mix mode 2 goes through start, then pick_up_row and blend_row for a
 * row; mix mode 5 goes through pick_up. The row steps reach the planes only through the pointers
 * in the row, and they talk to each other through the last value of each second-plane pixel, which
 * holds either a canvas alpha or the operation's mark.
 */
#include "brush/brush_color_data.h"

#include "brush/brush.h"
#include "brush/library_pictures.h"
#include "document/picture.h"
#include "raster/bitmap.h"
#include "color/color_mgr.h"

#include <cstring>

namespace paint {

namespace {

// The planes start cleared, so that no pixel is read before anything wrote it.
void clear_plane(c_bitmap<std::uint16_t>& target)
{
    // Clears height + 1 rows, so the bitmap's block must hold one row beyond its height.
    std::memset(target.block, 0,
                (static_cast<std::size_t>(target.height) + 1) * static_cast<std::size_t>(target.width) *
                    sizeof(std::uint16_t));
}

int bounded_side(double size, int n)
{
    // Written as a negation so that a NaN size also gives 0. The bound is tested before the cast,
    // so a huge size never reaches the conversion to int; 12.7 with n = 750 gives 12.
    if (!(size > 0))
        return 0;
    if (size >= n)
        return n;
    return static_cast<int>(size);
}

} // namespace

c_brush_color_data::c_brush_color_data(int n)
    : plane(BUFFER_VALUES * n, n), plane2(BUFFER_VALUES * n, n), width(n), height(n), stride(BUFFER_VALUES * n)
{
    clear_plane(plane);
    clear_plane(plane2);
}

void c_brush_color_data::set_window(int s)
{
    // A size from a brush file or a parameter setter may exceed the buffer: the window never
    // does, so that no fill or pick-up writes outside the planes.
    if (s < 0)
        s = 0;
    if (s > width)
        s = width;
    window = s;
    // For width 10 and side 3 the offset is 3 and the window covers pixels 3 to 5. The plane's x
    // counts values, not pixels, hence the factor BUFFER_VALUES. Both origins must move together,
    // since at and at2 address the same pixel.
    const int o = (width - s) / 2;
    origin = plane.pixel(BUFFER_VALUES * o, o);
    origin2 = plane2.pixel(BUFFER_VALUES * o, o);
}

void c_brush_color_data::fill_window(const Rgb16& colour)
{
    last_colour = colour;
    // The side comes from last_size, so a caller that changes the brush size must store it before
    // calling; start does so.
    set_window(bounded_side(last_size, width));
    std::uint16_t ch[COLOR_CHANNELS];
    colour_channels(colour, ch);
    for (int y = 0; y < window; ++y) {
        std::uint16_t* p = at(0, y);
        for (int x = 0; x < window; ++x, p += BUFFER_VALUES)
            for (int k = 0; k < COLOR_CHANNELS; ++k)
                p[k] = ch[k];
    }
}

void c_brush_color_data::fill_plane(c_bitmap<std::uint16_t>& target, const Rgb16& colour)
{
    std::uint16_t ch[COLOR_CHANNELS];
    colour_channels(colour, ch);
    // The plane's width counts values, so it is divided back to pixels.
    const int pixels = target.width / BUFFER_VALUES;
    for (int y = 0; y < target.height; ++y) {
        std::uint16_t* p = target.pixel(0, y);
        for (int x = 0; x < pixels; ++x, p += BUFFER_VALUES)
            for (int k = 0; k < COLOR_CHANNELS; ++k)
                p[k] = ch[k];
    }
}

void c_brush_color_data::start(const c_brush* brush, const Rgb16& colour)
{
    // With colour and size unchanged nothing is refilled, so the colours mixed by earlier dabs
    // stay in the brush.
    if (colour.r == last_colour.r && colour.g == last_colour.g && colour.b == last_colour.b &&
        brush->size == last_size)
        return;
    // Once only: later calls refill just the window. Pixels outside it then hold a paint colour,
    // not zeros, when pick_up opens a wider window without filling it.
    if (!filled) {
        filled = 1;
        fill_plane(plane, colour);
    }
    last_colour = colour;
    last_size = brush->size;
    fill_window(last_colour);
}

void c_brush_color_data::pick_up(CPicture* picture, double x, double y, const c_brush* brush,
                                 const Rgb16& colour)
{
    const double size = brush->size;
    set_window(bounded_side(size, width));
    const double half = size / 2;
    // Truncating both ends can give one cell more than the window has: size 5.5 at x = 10.3 gives
    // ox 7 and x1 13, six cells for a window of 5, so x1 is cut to 12 below.
    const int ox = static_cast<int>(x - half);
    const int oy = static_cast<int>(y - half);
    // Only the loop bounds are clipped; ox stays unclipped so that cells keep their place in the
    // window. With ox = -3 the first cell, 0, lands in window column 3.
    const int x0 = ox > 0 ? ox : 0;
    const int y0 = oy > 0 ? oy : 0;
    int x1 = static_cast<int>(x + half);
    int y1 = static_cast<int>(y + half);
    if (x1 > picture->width)
        x1 = picture->width;
    if (y1 > picture->height)
        y1 = picture->height;
    // Cells beyond the window (a size above the buffer) have no buffer pixel.
    if (x1 > ox + window)
        x1 = ox + window;
    if (y1 > oy + window)
        y1 = oy + window;
    if (x1 <= x0 || y1 <= y0)
        return;
    // The canvas is committed before its bitmap is read; the area reaches one column and one row
    // past the cells used.
    picture->commit_area(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    be_bitmap* canvas = picture->get_paper_bitmap();
    if (!canvas)
        return;

    // Both are shares of 256, applied in turn: first the canvas, then the paint colour. With g =
    // 128, f = 64, a cell of 40000, a buffer value of 20000 and a paint colour of 0, the value
    // goes to 30000 and then 22500.
    const int g = static_cast<int>(brush->param_slots[BP_MIX_S].u);
    const int f = static_cast<int>(brush->param_slots[BP_SUPPLEMENT_S].u);
    std::uint16_t ch[COLOR_CHANNELS];
    colour_channels(colour, ch);
    for (int cy = y0; cy < y1; ++cy) {
        const std::uint16_t* cell = canvas->pixel(x0, cy);
        std::uint16_t* p = at(x0 - ox, cy - oy);
        for (int cx = x0; cx < x1; ++cx, cell += CELL_VALUES, p += BUFFER_VALUES) {
            for (int k = 0; k < COLOR_CHANNELS; ++k)
                p[k] = static_cast<std::uint16_t>((g * cell[CELL_BLUE + k] + (256 - g) * p[k]) / 256);
            const int a = (g * cell[CELL_ALPHA] + (256 - g) * p[BUFFER_ALPHA]) / 256;
            for (int k = 0; k < COLOR_CHANNELS; ++k)
                p[k] = static_cast<std::uint16_t>((f * ch[k] + (256 - f) * p[k]) / 256);
            // The paint counts as fully opaque here, so its share f pulls the alpha towards 65280.
            p[BUFFER_ALPHA] = static_cast<std::uint16_t>((f * 65280 + (256 - f) * a) / 256);
        }
    }
}

// Must run before blend_row on the same row: it tests the mark left there, then replaces it with
// the canvas alpha that blend_row reads.
void c_brush_color_data::pick_up_row(c_dab_row* row, const c_brush* brush) const
{
    if (row->count < 0)
        return;
    const int g = static_cast<int>(brush->param_slots[BP_SUPPLEMENT_S].u);
    const int h = static_cast<int>(brush->param_slots[BP_MIX_S].u);
    std::uint16_t ch[COLOR_CHANNELS];
    colour_channels(row->colour, ch);
    const std::uint16_t* cell = row->cells;
    std::uint16_t* p = row->colour_source;
    std::uint16_t* q = row->second_source;
    for (int i = 0; i < row->count; ++i, cell += CELL_VALUES, p += BUFFER_VALUES, q += BUFFER_VALUES) {
        // A pixel bearing this operation's mark has already taken its paint and canvas share, so
        // only its second-plane copy of the canvas is renewed.
        if (q[BUFFER_ALPHA] != paint_count_mark) {
            // The canvas share follows its alpha. At h = 256 and alpha 65280, k is 255, so 1/256
            // of the brush's own colour remains even over opaque canvas.
            const int k = (h * cell[CELL_ALPHA]) >> 16;
            for (int c = 0; c < COLOR_CHANNELS; ++c) {
                const int moved = (p[c] * (256 - g) + ch[c] * g) / 256;
                p[c] = static_cast<std::uint16_t>((moved * (256 - k) + cell[CELL_BLUE + c] * k) / 256);
            }
        }
        for (int c = 0; c < COLOR_CHANNELS; ++c)
            q[c] = cell[CELL_BLUE + c];
        q[BUFFER_ALPHA] = cell[CELL_ALPHA];
    }
}

// Moves each buffer pixel towards the target colour by S parts of 256, then towards the canvas
// colour saved by pick_up_row by a share scaled with the saved alpha. Without both a texture and a
// gradient, the target is the row's colour.
void c_brush_color_data::blend_row(c_dab_row* row, const c_brush* brush) const
{
    const int K = static_cast<int>(brush->param_slots[BP_MIX].u);
    const int S = static_cast<int>(brush->param_slots[BP_SUPPLEMENT].u);
    std::uint16_t row_colour[COLOR_CHANNELS];
    colour_channels(row->colour, row_colour);

    // With texture effect 2 the target colour comes from the colour model's gradient, indexed
    // by the texture under each cell.
    const c_bitmap<unsigned char>* tex = nullptr;
    const Rgb16* gradient = nullptr;
    if (brush->param_slots[BP_TEXTURE_EFFECT].i == 2 && brush->texture) {
        tex = brush->texture_bitmap();
        if (ColorMgr* colours = get_color_mgr())
            gradient = colours->gradient();
        // An empty texture is dropped here, as the remainders below would divide by zero.
        if (tex && (tex->width <= 0 || tex->height <= 0))
            tex = nullptr;
    }
    const int e = static_cast<int>(brush->param_slots[BP_TEXTURE_AMOUNT].u);
    const unsigned char* tex_row = nullptr;
    int column = 0;
    if (tex && gradient) {
        // Left of or above the canvas origin the remainder is negative; it is set to 0 so that the
        // read stays inside the texture.
        int ty = row->y % tex->height;
        column = row->x % tex->width;
        if (ty < 0)
            ty = 0;
        if (column < 0)
            column = 0;
        tex_row = tex->pixel(0, ty);
    }

    std::uint16_t* p = row->colour_source;
    const std::uint16_t* q = row->second_source;
    for (int i = 0; i < row->count; ++i, p += BUFFER_VALUES, q += BUFFER_VALUES) {
        const int k = (q[BUFFER_ALPHA] * K) >> 16;
        const unsigned w = static_cast<unsigned>(256 - k);
        std::uint16_t target[COLOR_CHANNELS];
        if (tex_row) {
            const int t = tex_row[column];
            if (++column >= tex->width)
                column = 0;
            // The amount e fades the texture towards entry 255: e = 0 gives 255 for every t, e =
            // 256 gives t itself, and t = 55 with e = 128 gives 155. An e above 256 could go below
            // 0, hence the bound.
            const int idx = 255 - ((255 - t) * e) / 256;
            colour_channels(gradient[idx < 0 ? 0 : idx], target);
        } else {
            for (int c = 0; c < COLOR_CHANNELS; ++c)
                target[c] = row_colour[c];
        }
        for (int c = 0; c < COLOR_CHANNELS; ++c) {
            const int moved = (p[c] * (256 - S) + target[c] * S) / 256;
            p[c] = static_cast<std::uint16_t>((static_cast<unsigned>(moved) * w + q[c] * static_cast<unsigned>(k)) / 256u);
        }
    }
    // The mark keeps later dabs of this operation from refreshing the pixels again.
    std::uint16_t* marks = row->second_source;
    for (int i = 0; i < row->count; ++i, marks += BUFFER_VALUES)
        marks[BUFFER_ALPHA] = paint_count_mark;
}

} // namespace paint
