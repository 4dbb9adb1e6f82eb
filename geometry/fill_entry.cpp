#include "geometry/fill_entry.h"

#include "document/alpha_channel.h"
#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "foundation/strings.h"
#include "geometry/gap_band.h"
#include "geometry/seed_fill.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "toolkit/screen/busy_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace paint {

namespace {

constexpr int TILE = 64;

// The margin that the rim and the growth add around the fill.
int margin(const seed_fill_options& o)
{
    return o.expand + (o.antialias ? 1 : 0);
}

// The options' window: the square of half side `size` around the seed, or the whole picture.
void set_window(const Pic* pic, int x, int y, seed_fill_options* o)
{
    if (o->use_size) {
        o->window[0] = std::max(0, x - o->size);
        o->window[1] = std::min(pic->width, x + o->size);
        o->window[2] = std::max(0, y - o->size);
        o->window[3] = std::min(pic->height, y + o->size);
    } else {
        o->window[0] = 0;
        o->window[1] = pic->width;
        o->window[2] = 0;
        o->window[3] = pic->height;
    }
}

// Clears what the fill and the post passes may read of a result bitmap: the window widened by
// the margin, out to whole tiles plus one tile on every side (the tile passes read the whole
// tiles around their range), clipped.
void clear_work_area(c_bitmap<unsigned char>* bitmap, const seed_fill_options& o, int m)
{
    const int l = std::max(0, ((o.window[0] - m) / TILE - 1) * TILE);
    const int t = std::max(0, ((o.window[2] - m) / TILE - 1) * TILE);
    const int r = std::min(bitmap->width, ((o.window[1] + m) / TILE + 2) * TILE);
    const int b = std::min(bitmap->height, ((o.window[3] + m) / TILE + 2) * TILE);
    mask_fill_corners(bitmap, l, t, r, b, 0);
}

// True when the picture can be sampled at the seed: a working canvas, a layer, and the seed
// inside the picture.
bool can_sample(Pic* pic, int x, int y)
{
    return pic && pic->get_paper() && (pic->get_reference_layer() || pic->get_current_layer()) && x >= 0 &&
           y >= 0 && x < pic->width && y < pic->height;
}

bool channel_mode(Pic* pic, const seed_fill_options& o)
{
    return o.target == 1 && pic->alpha_channels.size() > 0;
}

template <class Fill>
void copy_result_bounds(const Fill& fill, seed_fill_options* o)
{
    o->result_bounds[0] = fill.result_left;
    o->result_bounds[1] = fill.result_right;
    o->result_bounds[2] = fill.result_top;
    o->result_bounds[3] = fill.result_bottom;
}

template <class Fill>
void run_fill(Fill& fill, c_set_cursor* cursor, int x, int y, seed_fill_options* o)
{
    fill.run(cursor, x, y, o->use_size, o->size, o->contiguous);
    copy_result_bounds(fill, o);
}

// The engine over a wall bitmap from (x, y), marking the region with 255 in `out`; the search
// keeps to the options' window (the seed's own, or that of the click the seed stands for).
void fill_over_walls(c_set_cursor* cursor, Pic* pic, const c_bitmap<unsigned char>* walls,
                     c_bitmap<unsigned char>* out, int x, int y, seed_fill_options* o)
{
    c_src_bitmap_byte source{walls, pic->width, pic->height};
    bound_check_bitmap bound;
    c_fill_bitmap_obj filler{out};
    c_seed_fill<c_src_bitmap_byte, bound_check_bitmap, c_fill_bitmap_obj> fill(&source, &bound, &filler,
                                                                                pic->width, pic->height);
    fill.left = o->window[0];
    fill.right = o->window[1];
    fill.top = o->window[2];
    fill.bottom = o->window[3];
    fill.run(cursor, x, y, 0, 0, o->contiguous);
    copy_result_bounds(fill, o);
}

// The walls of a wall search: an alpha channel, the composite, or the reference (else the
// current) layer, each against its colour at the seed.
void build_walls(c_bitmap<unsigned char>* walls, Pic* pic, int x, int y, const seed_fill_options& o)
{
    if (channel_mode(pic, o)) {
        AlphaChannel* channel = pic->current_alpha_channel ? pic->current_alpha_channel : pic->alpha_channels.at(0);
        walls_from_channel(walls, pic, channel, o);
    } else if (o.use_all_layers) {
        walls_from_composite(walls, pic, pic->get_display_pixel(x, y), o);
    } else {
        Layer* layer = pic->get_reference_layer();
        if (!layer)
            layer = pic->get_current_layer();
        unsigned char seed[4];
        layer_pixel(seed, layer, x, y);
        walls_from_layer(walls, pic, layer, seed, o);
    }
}

// Loads every tile of the current layer into the working canvas.
void load_all_paper_tiles(Pic* pic)
{
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            pic->load_paper_tile(tx, ty);
}

// Steps 7 and 8 of a fill: the bounds widen by the margin, then the rim and the growth, each
// from one bitmap into the other.
c_bitmap<unsigned char>* post_passes(Pic* pic, c_bitmap<unsigned char>* one, c_bitmap<unsigned char>* two,
                                     seed_fill_options* o)
{
    int* rb = o->result_bounds;
    if (rb[0] >= rb[1] || rb[2] >= rb[3])
        return one; // nothing filled: nothing to soften or grow
    const int m = margin(*o);
    rb[0] = std::max(0, rb[0] - m);
    rb[1] = std::min(pic->width, rb[1] + m);
    rb[2] = std::max(0, rb[2] - m);
    rb[3] = std::min(pic->height, rb[3] + m);
    c_bitmap<unsigned char>* result = one;
    c_bitmap<unsigned char>* spare = two;
    if (o->antialias) {
        antialias_mask_edges(spare, result, rb[0], rb[2], rb[1], rb[3]);
        std::swap(result, spare);
    }
    if (o->expand > 0) {
        grow_mask_rect(spare, result, o->expand, rb[0], rb[2], rb[1], rb[3]);
        std::swap(result, spare);
    }
    return result;
}

std::unique_ptr<c_bitmap<unsigned char>> picture_mask(const Pic* pic)
{
    return std::unique_ptr<c_bitmap<unsigned char>>(new c_bitmap<unsigned char>(pic->width, pic->height));
}

// The 8-bit range low..high of a seed byte.
struct byte_range {
    int low, high;
    byte_range(int v, int tolerance) : low(std::max(0, v - tolerance)), high(std::min(255, v + tolerance)) {}
    bool out(int v) const { return v < low || v > high; }
};

// Whether a pixel of selection value s is a wall: one selected above the threshold stops the
// fill, or, keeping inside the selection, one that is not.
bool selection_wall(unsigned char s, int threshold, const seed_fill_options& o)
{
    return (s > threshold) != (o.inside_selection != 0);
}

// The selection's walls of the tile's area.
void selection_walls(c_bitmap<unsigned char>* walls, Pic* pic, int x0, int y0, int x1, int y1, int threshold,
                     const seed_fill_options& o)
{
    const c_bitmap_shift<unsigned char>* sel = pic->get_selection_mask();
    for (int y = y0; y < y1; ++y) {
        const unsigned char* s = sel->at(0, y);
        unsigned char* w = walls->pixel(0, y);
        for (int x = x0; x < x1; ++x)
            if (selection_wall(s[x], threshold, o))
                w[x] = 255;
    }
}

} // namespace

// ---- Options from the settings -----------------------------------------------------------

seed_fill_options wand_fill_options()
{
    seed_fill_options o;
    o.expand = prm::wand_expand;
    o.tolerance = prm::wand_tolerance;
    o.use_all_layers = prm::wand_all_layers;
    o.antialias = prm::wand_antialias;
    o.use_size = prm::wand_size_limit_on;
    o.size = prm::wand_size_limit;
    o.contiguous = prm::wand_contiguous;
    o.close_gaps = prm::close_gaps_on;
    o.gap_size = prm::close_gaps_width;
    o.target = prm::wand_target;
    o.use_selection = prm::wand_use_selection;
    return o;
}

seed_fill_options bucket_fill_options()
{
    seed_fill_options o;
    o.expand = prm::bucket_expand;
    o.tolerance = prm::bucket_tolerance;
    o.use_all_layers = prm::bucket_all_layers;
    o.antialias = prm::bucket_antialias;
    o.use_size = prm::bucket_size_limit_on;
    o.size = prm::bucket_size_limit;
    o.contiguous = prm::bucket_contiguous;
    o.close_gaps = prm::close_gaps_on;
    o.gap_size = prm::close_gaps_width;
    o.target = prm::bucket_target;
    o.use_selection = prm::bucket_use_selection;
    o.inside_selection = 1; // the bucket paints through the selection: it fills inside it
    return o;
}

// ---- Wall builders -----------------------------------------------------------------------

void wall_tile_from_channel(c_bitmap<unsigned char>* walls, Pic* pic, AlphaChannel* channel,
                            const seed_fill_options& o, int tx, int ty)
{
    const int x0 = tx * TILE, y0 = ty * TILE;
    const int x1 = std::min(x0 + TILE, pic->width), y1 = std::min(y0 + TILE, pic->height);
    walls->fill_rect(x0, y0, x1 - x0, y1 - y0, 0);
    if (o.use_selection && pic->has_selection)
        selection_walls(walls, pic, x0, y0, x1, y1, o.tolerance, o);
    c_sc_tile_reader r(channel ? channel->tiles->find_tile(tx, ty) : nullptr);
    if (!r.pixels)
        return;
    for (int y = y0; y < y1; ++y) {
        const unsigned char* c = r.row(y - y0);
        unsigned char* w = walls->pixel(0, y);
        for (int x = x0; x < x1; ++x)
            if (c[x - x0] > o.tolerance)
                w[x] = 255;
    }
}

void walls_from_channel(c_bitmap<unsigned char>* walls, Pic* pic, AlphaChannel* channel,
                        const seed_fill_options& options)
{
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            wall_tile_from_channel(walls, pic, channel, options, tx, ty);
}

void wall_tile_from_layer(c_bitmap<unsigned char>* walls, Pic* pic, Layer* layer, const unsigned char* seed_rgba,
                          const seed_fill_options& o, int tx, int ty)
{
    const int x0 = tx * TILE, y0 = ty * TILE;
    const int x1 = std::min(x0 + TILE, pic->width), y1 = std::min(y0 + TILE, pic->height);
    walls->fill_rect(x0, y0, x1 - x0, y1 - y0, 0);
    if (o.use_selection && pic->has_selection)
        selection_walls(walls, pic, x0, y0, x1, y1, o.tolerance, o);

    const byte_range alpha(seed_rgba[3], o.tolerance);
    const Tile* tile = layer ? layer->visible_tile(tx, ty) : nullptr;
    if (!tile_has_data(tile))
        tile = layer ? layer->find_raster_tile(tx, ty) : nullptr;
    c_tile_reader r(tile);
    if (!r.pixels) {
        // Fully transparent: walls unless the alpha range takes transparent pixels.
        if (alpha.low > 0)
            walls->fill_rect(x0, y0, x1 - x0, y1 - y0, 255);
        return;
    }
#if QV_GRAY
    const byte_range grey(seed_rgba[0], o.tolerance);
#else
    const byte_range red(seed_rgba[0], o.tolerance), green(seed_rgba[1], o.tolerance), blue(seed_rgba[2], o.tolerance);
#endif
    for (int y = y0; y < y1; ++y) {
        const unsigned char* p = r.pixel(0, y - y0);
        unsigned char* w = walls->pixel(0, y);
        for (int x = x0; x < x1; ++x, p += PIXEL_BYTES) {
            const int a = p[PIXEL_BYTES - 1];
            // A transparent pixel is no colour wall when the seed takes transparency; a wall
            // that the selection made stays one.
            if (a == 0 && alpha.low == 0)
                continue;
#if QV_GRAY
            const bool out = grey.out(p[0]) || alpha.out(a);
#else
            const bool out = blue.out(p[0]) || green.out(p[1]) || red.out(p[2]) || alpha.out(a);
#endif
            if (out)
                w[x] = 255;
        }
    }
}

void walls_from_layer(c_bitmap<unsigned char>* walls, Pic* pic, Layer* layer, const unsigned char* seed_rgba,
                      const seed_fill_options& options)
{
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx)
            wall_tile_from_layer(walls, pic, layer, seed_rgba, options, tx, ty);
}

void walls_from_composite(c_bitmap<unsigned char>* walls, Pic* pic, Rgb seed, const seed_fill_options& o)
{
    const byte_range blue(seed.b, o.tolerance), green(seed.g, o.tolerance), red(seed.r, o.tolerance);
    const c_bitmap_shift<unsigned char>* sel = pic->get_selection_mask();
    // Selected pixels are walls whatever the selection-present flag says; keeping inside the
    // selection needs one, or nothing could be filled.
    const bool use_selection = o.use_selection && (!o.inside_selection || pic->has_selection);
    for (int y = 0; y < pic->height; ++y) {
        const unsigned char* p = pic->display->pixel(1, y + 1);
        const unsigned char* s = sel->at(0, y);
        unsigned char* w = walls->pixel(0, y);
        for (int x = 0; x < pic->width; ++x, p += 3) {
            bool wall = blue.out(p[0]) || green.out(p[1]) || red.out(p[2]);
            if (use_selection && selection_wall(s[x], 32, o))
                wall = true;
            w[x] = wall ? 255 : 0;
        }
    }
}

// ---- Fills -------------------------------------------------------------------------------

c_bitmap<unsigned char>* seed_fill(c_set_cursor* cursor, Pic* pic, int x, int y, c_bitmap<unsigned char>* one,
                                   c_bitmap<unsigned char>* two, seed_fill_options* o)
{
    if (o->close_gaps || key_state.shift)
        return seed_fill_close_gaps(cursor, pic, x, y, one, two, o);
    if (!can_sample(pic, x, y))
        return nullptr;
    set_window(pic, x, y, o);
    const int m = margin(*o);

    const bool wall_search =
        o->use_selection || channel_mode(pic, *o) || (pic->get_reference_clayer() && !o->use_all_layers);
    if (wall_search) {
        auto walls = picture_mask(pic);
        clear_work_area(one, *o, m);
        clear_work_area(two, *o, m);
        build_walls(walls.get(), pic, x, y, *o);
        fill_over_walls(cursor, pic, walls.get(), one, x, y, o);
    } else if (o->use_all_layers) {
        clear_work_area(one, *o, m);
        clear_work_area(two, *o, m);
        c_src_dib24 source{pic->display, pic->width, pic->height, 1, 1};
        c_src_dib24::bound_check_col_range bound = make_dib24_range(pic->get_display_pixel(x, y), o->tolerance);
        c_fill_bitmap_obj filler{one};
        c_seed_fill<c_src_dib24, c_src_dib24::bound_check_col_range, c_fill_bitmap_obj> fill(
            &source, &bound, &filler, pic->width, pic->height);
        run_fill(fill, cursor, x, y, o);
    } else {
        be_bitmap* canvas = pic->get_paper_bitmap();
        if (!canvas)
            return nullptr;
        clear_work_area(one, *o, m);
        clear_work_area(two, *o, m);
        load_all_paper_tiles(pic);
        unsigned char seed[4];
        layer_pixel(seed, pic->get_current_layer(), x, y);
        c_src_color_bitmap source{canvas, pic->width, pic->height, 0, 0};
        c_src_color_bitmap::bound_check_col_range bound = make_color_range(color16(seed), o->tolerance);
        c_fill_bitmap_obj filler{one};
        c_seed_fill<c_src_color_bitmap, c_src_color_bitmap::bound_check_col_range, c_fill_bitmap_obj> fill(
            &source, &bound, &filler, pic->width, pic->height);
        run_fill(fill, cursor, x, y, o);
    }
    return post_passes(pic, one, two, o);
}

c_bitmap<unsigned char>* seed_fill_close_gaps(c_set_cursor* cursor, Pic* pic, int x, int y,
                                              c_bitmap<unsigned char>* one, c_bitmap<unsigned char>* two,
                                              seed_fill_options* o)
{
    if (!can_sample(pic, x, y))
        return nullptr;
    set_window(pic, x, y, o);
    const int m = margin(*o);
    const int wl = o->window[0], wr = o->window[1], wt = o->window[2], wb = o->window[3];

    auto walls = picture_mask(pic);
    const DWORD start = timeGetTime();
    auto a = picture_mask(pic);
    auto b = picture_mask(pic);
    clear_work_area(one, *o, m);
    clear_work_area(two, *o, m);
    build_walls(walls.get(), pic, x, y, *o);
    // A search of every matching pixel has no gaps to close, and a click on a wall finds
    // nothing.
    if (!o->contiguous || *walls->pixel(x, y)) {
        fill_over_walls(cursor, pic, walls.get(), one, x, y, o);
        return post_passes(pic, one, two, o);
    }

    // A: the walls inside the window grown by the gap size, which seals the gaps; B a copy of
    // it that the sharing out of the band marks.
    mask_fill_corners(a.get(), 0, 0, a->width, a->height, 0);
    mask_copy_rect(a.get(), walls.get(), wl, wt, wr, wb);
    grow_mask_window(a.get(), o->gap_size, b.get(), wl, wt, wr, wb);
    const DWORD grown = timeGetTime();

    // The seed's open area, or the one it sees from the band beside an outline or in a corner,
    // then the band out to the outlines as far as that area is the nearer one.  A seed that
    // sees none lies in a narrow area, which is the region.
    int sx = x, sy = y;
    const int reach = static_cast<int>(std::ceil(std::sqrt(2.0) * (o->gap_size + 1)));
    DWORD filled;
    if (!*a->pixel(x, y) || open_pixel_in_view(*walls, *a, wl, wt, wr, wb, reach, sx, sy)) {
        fill_over_walls(cursor, pic, a.get(), one, sx, sy, o);
        filled = timeGetTime();
        add_seed_side_band(*walls, b.get(), one, wl, wt, wr, wb, o->result_bounds, cursor);
    } else {
        mark_narrow_area(*walls, *a, b.get(), one, o->gap_size, wl, wt, wr, wb, x, y, o->result_bounds);
        filled = timeGetTime();
    }
    const DWORD shared = timeGetTime();

    debug_print_int(static_cast<int>(grown - start));
    debug_print_int(static_cast<int>(filled - grown));
    debug_print_int(static_cast<int>(shared - filled));
    return post_passes(pic, one, two, o);
}

void magic_wand_simple(Pic* pic, int x, int y)
{
    c_set_cursor cursor(500);
    if (!can_sample(pic, x, y))
        return;
    const unsigned char value = key_state.alt ? 0 : 255;
    const int tolerance = prm::wand_tolerance;
    const unsigned char use_size = prm::wand_size_limit_on, contiguous = prm::wand_contiguous;
    const int size = prm::wand_size_limit;
    c_fill_select_obj filler{value, pic, pic->get_selection_mask()};

    if (prm::wand_all_layers) {
        c_src_dib24 source{pic->display, pic->width, pic->height, 1, 1};
        c_src_dib24::bound_check_col_range bound = make_dib24_range(pic->get_display_pixel(x, y), tolerance);
        c_seed_fill<c_src_dib24, c_src_dib24::bound_check_col_range, c_fill_select_obj> fill(
            &source, &bound, &filler, pic->width, pic->height);
        fill.run(&cursor, x, y, use_size, size, contiguous);
        return;
    }
    if (Layer* reference = pic->get_reference_layer()) {
        // The working canvas holds the current layer: the reference layer is searched through
        // its walls, so that the seed colour and the pixels compared come from one layer.
        seed_fill_options o;
        o.tolerance = tolerance;
        o.use_all_layers = 0;
        o.use_selection = 0;
        unsigned char seed[4];
        layer_pixel(seed, reference, x, y);
        auto walls = picture_mask(pic);
        walls_from_layer(walls.get(), pic, reference, seed, o);
        c_src_bitmap_byte source{walls.get(), pic->width, pic->height};
        bound_check_bitmap bound;
        c_seed_fill<c_src_bitmap_byte, bound_check_bitmap, c_fill_select_obj> fill(&source, &bound, &filler,
                                                                                  pic->width, pic->height);
        fill.run(&cursor, x, y, use_size, size, contiguous);
        return;
    }
    be_bitmap* canvas = pic->get_paper_bitmap();
    if (!canvas)
        return;
    load_all_paper_tiles(pic);
    unsigned char seed[4];
    layer_pixel(seed, pic->get_current_layer(), x, y);
    c_src_color_bitmap source{canvas, pic->width, pic->height, 0, 0};
    c_src_color_bitmap::bound_check_col_range bound = make_color_range(color16(seed), tolerance);
    c_seed_fill<c_src_color_bitmap, c_src_color_bitmap::bound_check_col_range, c_fill_select_obj> fill(
        &source, &bound, &filler, pic->width, pic->height);
    fill.run(&cursor, x, y, use_size, size, contiguous);
}

} // namespace paint
