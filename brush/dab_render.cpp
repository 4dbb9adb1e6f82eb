// One dab, from its centre and radius to the working canvas: the line-eraser key, jitter, size
// randomisation, rotation, the tip, the coverage, the blit through the kernels (large dabs in
// bands on the worker pool) and the blur.
#include "brush/view_geometry.h"
#include "brush/bitmap_factory.h"
#include "brush/brush_engine.h"
#include "brush/brush_params_read.h"
#include "brush/brush_type.h"
#include "brush/dab_bands.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "seams/app/tool_table.h"
#include "toolkit/sgui/application.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// Turns a dab's centre, radius and colour into changed cells of the working canvas. render_dab
// settles position, size and angle, fetches a tip and has the engine's coverage buffer rendered
// from it, which must happen before blit_dab because the row code reads that buffer and its spans.
// blit_dab clips the square to the picture, fills blit_ and hands out row ranges that come back
// through band_rows to blit_rows. There a record is built for a row and blit_dab_rows picks the
// kernels. Outside the selection tools a blur pass over the same square comes last.
constexpr int MAX_JITTER_REDRAWS = 10;

// The toolkit's sequence, 0 to 65535.
double next_random()
{
    return static_cast<double>(toolkit_next_random());
}

bool inside(const CPicture* pic, int x, int y)
{
    return x >= 0 && y >= 0 && x < pic->width && y < pic->height;
}

// Kernels that leave a cell under zero coverage as it was (the HSV kernel, for one, rewrites
// every cell with alpha).
bool skips_zero_coverage(paint_kernel k)
{
    // A kernel missing from this list still paints correctly, over full rows. One listed wrongly
    // would lose its work on cells outside the coverage span.
    static const paint_kernel inert[] = {
        kernel_normal,      kernel_multiply,    kernel_screen,      kernel_linear_burn, kernel_overlay,
        kernel_add,         kernel_hard_light,  kernel_linear_light, kernel_pin_light,  kernel_darken,
        kernel_lighten,     kernel_difference,  kernel_beta,        kernel_add_alpha,   kernel_border,
        kernel_border_inner, kernel_none,       kernel_erase,       kernel_line_erase,  kernel_layer_mask,
    };
    for (paint_kernel i : inert)
        if (k == i)
            return true;
    return false;
}

void band_rows(void* context, int first, int end)
{
    static_cast<c_brush_type*>(context)->blit_rows(first, end);
}

} // namespace

// Returns the low byte of the cell's mark, 0 to 255, or -1 when the point is off the picture or
// its cell has zero alpha, so a negative value means "keep looking".
int c_brush_type::sample_line_key(c_paper* canvas, int x, int y)
{
    CPicture* pic = engine->picture();
    if (!pic || !canvas || !canvas->bitmap || !inside(pic, x, y))
        return -1;
    const std::uint16_t* cell = canvas->bitmap->pixel(x, y);
    if (cell[CELL_ALPHA] == 0)
        return -1;
    return cell[CELL_MARK] & 0xFF;
}

void c_brush_type::render_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour,
                              paint_kernel kernel)
{
    const c_brush* b = brush;
    CPicture* pic = engine->picture();
    if (!b || !pic || !canvas || !canvas->bitmap)
        return;
    const c_view_geometry& view = current_view_geometry();

    smooth_average_update(engine->mix_alpha);

    // While no key is held, the search tries the centre, eight neighbours at a distance of at
    // least one pixel, then twelve points 30 degrees apart at radius 1. The first hit wins; with
    // no hit the value stays -1 and the next dab searches again.
    if (sampled_line_serial() == -1) {
        const double h = std::max(1.0, view.zoom);
        const double around[9][2] = {{0, 0},  {-h, 0}, {h, 0},  {0, -h}, {0, h},
                                     {-h, -h}, {-h, h}, {h, -h}, {h, h}};
        int key = -1;
        for (int i = 0; i < 9 && key < 0; ++i)
            key = sample_line_key(canvas, static_cast<int>(x + around[i][0]), static_cast<int>(y + around[i][1]));
        for (int i = 0; i < 12 && key < 0; ++i) {
            const double a = i * M_PI / 6;
            key = sample_line_key(canvas, static_cast<int>(x + std::cos(a)), static_cast<int>(y + std::sin(a)));
        }
        if (key >= 0)
            set_sampled_line_serial(key);
    }

    if (r == 0)
        r = 1;

    double j = bp::d(b, BP_JITTER);
    if (j != 0 && bp::i(b, BP_JITTER_BY_PRESSURE) != 0)
        j *= pressure_fraction();
    if (j != 0 && bp::i(b, BP_JITTER_BY_COVERAGE) != 0) {
        const int k = static_cast<int>(r * 0.5);
        const int at[5][2] = {{0, 0}, {-k, 0}, {k, 0}, {0, -k}, {0, k}};
        // Scales the jitter by the mean alpha under the centre and four points half a radius away;
        // points off the picture do not count. With five samples, three at 65280 and two at 0, the
        // mean is 39168 and j shrinks to about 0.6 of itself.
        long long sum = 0;
        int n = 0;
        for (const auto& d : at) {
            const int cx = static_cast<int>(x) + d[0], cy = static_cast<int>(y) + d[1];
            if (!inside(pic, cx, cy))
                continue;
            sum += canvas->bitmap->pixel(cx, cy)[CELL_ALPHA];
            ++n;
        }
        if (n > 0)
            j *= static_cast<double>(sum / n) / 65536;
    }
    if (j != 0) {
        const double reach = r * j;
        double dx = 0, dy = 0;
        // Draws from a square and rejects points outside the circle of radius r * j, for an even
        // spread. With r 10 and j 0.5, a random value of 0 gives an offset of 5, the full reach.
        // After the first draw and ten redraws the last offset stands, even from a corner of the
        // square.
        for (int draw = 0; draw <= MAX_JITTER_REDRAWS; ++draw) {
            dx = 2 * r * j * (32768 - next_random()) / 65536;
            dy = 2 * r * j * (32768 - next_random()) / 65536;
            if (dx * dx + dy * dy <= reach * reach)
                break;
        }
        x += dx;
        y += dy;
    }

    const double min_size = bp::d(b, BP_RANDOM_SIZE);
    if (min_size != 100) {
        const double n = next_random();
        // Blends between the full radius and min_size percent of it. With 50 percent and n 32768
        // the result is 0.5r + 0.25r = 0.75r.
        r = r * n / 65536 + r * (min_size / 100) * (1 - n / 65536);
        if (r < 0.5)
            r = 0.5;
    }

    // Rotation. The phases run at every dab, whatever the mode.
    const int mode = bp::i(b, BP_ROTATION_MODE);
    double angle = 0;
    if (mode != 0) {
        if (mode == 4) {
            // The pen value counts 3600 to a full turn, so 900 turns the tip by a quarter,
            // negatively. A flipped view mirrors the angle.
            angle = -2 * M_PI * engine->pen_state[1] / 3600 + bp::d(b, BP_ANGLE) * M_PI / 180;
            if (view.flipped)
                angle = 2 * M_PI - angle;
        } else {
            angle = bp::d(b, BP_ANGLE) * M_PI / 180;
            if (mode == 1)
                angle += stroke_direction;
            else if (mode == 2)
                angle -= stroke_direction;
            const double s56 = bp::d(b, BP_SIN_STEP), s58 = bp::d(b, BP_COS_STEP);
            // Adds the change of both waves since one step earlier, not their height, plus the
            // turn summed over earlier dabs.
            angle += M_PI * bp::d(b, BP_SIN_AMOUNT) * (std::sin(sin_phase) - std::sin(sin_phase - s56)) +
                     M_PI * bp::d(b, BP_COS_AMOUNT) * (std::cos(cos_phase) - std::cos(cos_phase - s58)) +
                     rot_step_sum;
            // The setting is the whole width of the spread in degrees: 90 gives at most 45 either
            // way.
            if (bp::d(b, BP_RANDOM_ANGLE) != 0)
                angle += (0.5 - next_random() / 65536) * 2 * M_PI * bp::d(b, BP_RANDOM_ANGLE) / 360;
        }
        angle -= view.rotation;
    }
    sin_phase += bp::d(b, BP_SIN_STEP);
    cos_phase += bp::d(b, BP_COS_STEP);
    const double step = bp::d(b, BP_ROTATION_STEP);
    // The sum is updated after the angle was taken from it. When the step changes to 10, this dab
    // still uses the old sum, and the following ones get 0, 10 and 20 degrees.
    if (step != rot_step_last) {
        rot_step_sum = 0;
        rot_step_last = step;
    } else {
        rot_step_sum += step * M_PI / 180;
    }

    // A size past the maximum (a parameter setter, a brush file, a script) is bounded so that
    // the tip, its rotation margin and its offsets fit the dab buffers.
    const int cap = std::min(engine->coverage.capacity(), engine->colours.capacity());
    double max_diameter = cap - 2;
    if (mode != 0) {
        const double c = std::cos(angle), s = std::sin(angle);
        // A turned square needs a larger upright box. At 45 degrees the factor is about 1.414, so
        // a capacity of 1000 allows a diameter of 994 / 1.414, about 703. This needs the final
        // angle, hence its place after the rotation.
        const double grow = std::max(std::fabs(c - s), std::fabs(c + s)) - 1;
        max_diameter = (cap - 6) / (1 + std::max(grow, 0.0));
    }
    if (2 * r > max_diameter)
        r = max_diameter / 2;
    // Far outside every picture a dab reaches nothing (and its edges would pass the ints).
    if (!(r > 0) || !(std::fabs(x) < 1e8 && std::fabs(y) < 1e8))
        return;

    // floor, unlike a plain cast, rounds down left of zero too, which keeps the fractions in 0 to
    // 1. With x 1 and r 2.5, left is -2 and fx 0.5.
    int left = static_cast<int>(std::floor(x - r));
    int top = static_cast<int>(std::floor(y - r));
    const double fx = x - r - left, fy = y - r - top;

    BrushBitmap_factory* source = engine->factory.next();
    BrushBitmap* tip = nullptr;
    if (b->antialias != 0 || r > 0.5) {
        if (r <= 0.001)
            return;
        if (mode != 0) {
            int g = 0;
            tip = source->rotated(2 * r, fx, fy, angle, source->scratch, &g);
            // The rotated tip has a margin of g cells; moving the corner out by the same amount
            // keeps the dab on its centre.
            left -= g;
            top -= g;
        } else {
            tip = source->tip_for_size(2 * r, fx, fy);
        }
    } else if (b->pressure_flags & PRESSURE_SIZE_BIT) {
        tip = source->tip_for_size(1, fx, fy);
    } else {
        tip = source->tip_for_size(1, 0, 0);
        // The hard one-pixel tip takes no fraction, so the pixel is chosen here. With r 0.5 and x
        // 10.3, fx is 0.8 and 10.6 is cut to pixel 10.
        left = static_cast<int>(x - 0.5 + fx);
        top = static_cast<int>(y - 0.5 + fy);
    }
    if (!tip)
        return;
    const int s = tip->size;
    if (s <= 0)
        return;
    ++rendered_dabs;

    // Jitter or the rotation margin can carry a dab past the box that straight_segment prepared.
    // Its own square must then be prepared before a kernel writes there, or a provisional stroke
    // would change tiles that have no copy.
    if (left < segment_box[0] || top < segment_box[1] || left + s > segment_box[2] || top + s > segment_box[3])
        ensure_area(left, top, s, s);

    Rgb16 c = colour;
    dab_color(canvas, static_cast<int>(x), static_cast<int>(y), c);

    const int opacity = static_cast<int>(current_opacity * opacity_factor);
    const int edit = pic->edit_mode;
    if (edit != TOOL_SELECT_BRUSH && edit != TOOL_SELECT_ERASER) {
        engine->colours.set_window(s);
        engine->coverage.render(tip, pic, left, top, opacity, b, pic->has_selection);
        blit_dab(canvas, left, top, c, kernel, s);
        blur_dab_area(canvas, left, top);
    } else {
        engine->coverage.render(tip, pic, left, top, opacity, b, false);
        blit_dab(canvas, left, top, c, kernel, s);
    }
}

void c_brush_type::blit_dab(c_paper* canvas, int left, int top, const Rgb16& colour, paint_kernel kernel, int s)
{
    CPicture* pic = engine->picture();
    const c_brush* b = brush;
    if (!b || !pic || !canvas->bitmap)
        return;
    if (s > engine->coverage.capacity())
        s = engine->coverage.capacity();
    const int y0 = std::max(top, 0), y1 = std::min(top + s, pic->height);
    const int x0 = std::max(left, 0), x1 = std::min(left + s, pic->width);
    if (y1 <= y0 || x1 <= x0)
        return;
    // The bands share this record and only read it, so it has to be complete before run_dab_bands
    // starts.
    c_blit_state& st = blit_;
    st.canvas = canvas;
    st.left = left;
    st.top = top;
    st.x0 = x0;
    st.x1 = x1;
    st.y0 = y0;
    st.colour = colour;
    st.kernel = kernel;
    st.mode = pic->edit_mode;
    st.erase = engine->pressure_table(CURVE_ERASE)[std::min(4096, std::max(0, static_cast<int>(current_pressure)))];
    st.erase_strength = bp::i(b, BP_ERASE);
    st.mark = line_eraser_armed();
    st.average = engine->mix_alpha.strength > 0;
    st.floor = engine->coverage.texture_effect == 1;
    st.params = b->kernel_params();
    st.mask = pic->get_selection_mask();
    if (st.mode == TOOL_SELECT_BRUSH || st.mode == TOOL_SELECT_ERASER) {
        if (!st.mask)
            return;
        // The selection brush with the transparent colour subtracts, just as the selection eraser
        // does.
        st.select_add = st.mode == TOOL_SELECT_BRUSH && !is_transparent_color();
        if (st.select_add)
            pic->has_selection = true;
    }
    // The selection kernels, the pressure eraser, the mark and the texture floor pass over
    // zero coverage too; the colour buffer (mix modes 2 and 5) and the alpha average read
    // every pixel.
    const int mix = b->mix_mode;
    // With no kernel passed in, an erase value of 2048 or more keeps dab_kernel from running, so
    // its treatment of zero coverage does not matter then.
    st.narrow = mix != 2 && mix != 5 && !st.average &&
                (st.mode == TOOL_SELECT_BRUSH || st.mode == TOOL_SELECT_ERASER || (kernel ? skips_zero_coverage(kernel)
                                                         : st.erase >= 2048 || skips_zero_coverage(dab_kernel)));
    run_dab_bands(y1 - y0, band_rows, this, s);
}

// first and end count from the clipped top row, end excluded, while cy counts from the dab's own
// top, which may lie above the picture.
void c_brush_type::blit_rows(int first, int end)
{
    const c_blit_state& st = blit_;
    const c_brush* b = brush;
    be_bitmap* bitmap = st.canvas->bitmap;
    const int mix = b->mix_mode;
    const bool texture_colour = bp::i(b, BP_TEXTURE_EFFECT) == 2;
    c_brush_color_data& colours = engine->colours;
    const c_brush_data& cov = engine->coverage;
    for (int y = st.y0 + first; y < st.y0 + end; ++y) {
        const int cy = y - st.top;
        int x0 = st.x0, x1 = st.x1;
        if (st.narrow) {
            // Spans are relative to the dab's left edge. With left -2 and a span of 3 to 8, the
            // row runs over canvas columns 1 to 5 and starts at coverage column 3.
            x0 = std::max(x0, st.left + cov.span_first[static_cast<std::size_t>(cy)]);
            x1 = std::min(x1, st.left + cov.span_end[static_cast<std::size_t>(cy)]);
            if (x1 <= x0)
                continue;
        }
        // The next row's cells lie a canvas row away, beyond the processor's own prefetching:
        // they are asked for while this row is painted.
        if (y + 1 < st.y0 + end) {
            const char* ahead = reinterpret_cast<const char*>(bitmap->pixel(x0, y + 1));
            const long long bytes = static_cast<long long>(x1 - x0) * BE_PIXEL_VALUES * 2;
            for (long long o = 0; o < bytes; o += 64)
                __builtin_prefetch(ahead + o, 1);
        }
        c_dab_row row;
        init_paint_record(&row, st.colour);
        row.brush = &st.params;
        const int cx = x0 - st.left;
        row.coverage = cov.coverage.at(cx, cy);
        row.cells = bitmap->pixel(x0, y);
        row.mask_row = st.mask ? st.mask->at(x0, y) : nullptr;
        row.count = x1 - x0;
        row.x = x0;
        row.y = y;
        // Skips as many source pixels as the span cut off on the left; a stride of 0 leaves the
        // single colour in place.
        row.colour_source += static_cast<std::ptrdiff_t>(x0 - st.x0) * row.colour_stride;
        if (mix == 2 || mix == 5) {
            row.colour_source = colours.at(cx, cy);
            row.second_source = colours.at2(cx, cy);
            row.colour_stride = BUFFER_VALUES;
        }
        // Pick-up comes before the kernel changes the row's cells. The blend follows the kernel,
        // except with the colour texture, where it has to be done before.
        if (mix == 2)
            colours.pick_up_row(&row, b);
        if (mix == 2 && texture_colour)
            colours.blend_row(&row, b);
        blit_dab_rows(&row, st.kernel);
        if (mix == 2 && !texture_colour)
            colours.blend_row(&row, b);
        if (st.floor) {
            row.floor_row = cov.floor.at(cx, cy);
            kernel_texture_floor(&row);
        }
    }
}

// A selection tool overrides the kernel passed in, and a passed kernel in turn replaces the whole
// ordinary sequence, including erasing, marking and the alpha average.
void c_brush_type::blit_dab_rows(c_dab_row* row, paint_kernel kernel)
{
    const c_blit_state& st = blit_;
    if (!brush)
        return;
    if (st.mode == TOOL_SELECT_BRUSH || st.mode == TOOL_SELECT_ERASER) {
        if (st.select_add)
            kernel_select_add(row);
        else
            kernel_select_subtract(row);
        return;
    }
    if (kernel) {
        kernel(row);
        return;
    }
    // The two tests overlap on purpose of range: erase 0 only paints, 1000 paints and then erases,
    // 3000 only erases.
    if (st.erase < 2048)
        dab_kernel(row);
    if (st.erase != 0)
        kernel_pressure_erase(row, st.erase, st.erase_strength);
    if (st.mark)
        kernel_mark_serial(row);
    if (st.average)
        kernel_mix_alpha(row, &engine->mix_alpha);
}

// Softens covered cells with their four direct neighbours, in place: the left and upper neighbours
// may already be blurred when they are read. A setting above 256 would make the cell's own alpha
// weight negative.
void c_brush_type::blur_dab_area(c_paper* canvas, int left, int top)
{
    const c_brush* b = brush;
    const int c = bp::i(b, BP_BLUR);
    if (c == 0)
        return;
    CPicture* pic = engine->picture();
    be_bitmap* bitmap = canvas->bitmap;
    const BrushBitmap& cov = engine->coverage.coverage;
    const int s = cov.size;
    const int y0 = std::max(top, 0), y1 = std::min(top + s, pic->height);
    const int x0 = std::max(left, 0), x1 = std::min(left + s, pic->width);
    const int off[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (*cov.at(x - left, y - top) == 0)
                continue;
            std::uint16_t* own = bitmap->pixel(x, y);
            long long sum = 0, weight = 1024, total = 0;
            long long wn[4] = {0, 0, 0, 0};
            const std::uint16_t* nb[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int k = 0; k < 4; ++k) {
                const int nx = x + off[k][0], ny = y + off[k][1];
                if (!inside(pic, nx, ny))
                    continue;
                nb[k] = bitmap->pixel(nx, ny);
                sum += static_cast<long long>(c) * nb[k][CELL_ALPHA];
                weight -= c;
                // Colour is weighted by alpha, so a clear neighbour adds none of its colour. With
                // c 64 a neighbour at 65280 weighs 63 against 255 for an equally opaque own cell.
                wn[k] = (static_cast<long long>(c) * nb[k][CELL_ALPHA]) >> 16;
                total += wn[k];
            }
            const long long wc = own[CELL_ALPHA] >> 8;
            total += wc;
            // Without weight there is no colour to average, and the division below would be by
            // zero.
            if (total == 0)
                continue;
            for (int ch = 0; ch < COLOR_CHANNELS; ++ch) {
                long long v = wc * own[CELL_BLUE + ch];
                for (int k = 0; k < 4; ++k)
                    if (nb[k])
                        v += wn[k] * nb[k][CELL_BLUE + ch];
                own[CELL_BLUE + ch] = static_cast<std::uint16_t>(v / total);
            }
            // Weights add up to 1024, and a neighbour off the picture leaves its share with the
            // cell, so edges do not fade. With c 64, one clear neighbour and the rest at 65280,
            // alpha becomes 65280 * 960 / 1024 = 61200.
            const long long a = (sum + weight * own[CELL_ALPHA]) / 1024;
            own[CELL_ALPHA] = static_cast<std::uint16_t>(std::max(0LL, std::min(65535LL, a)));
        }
}

} // namespace paint
