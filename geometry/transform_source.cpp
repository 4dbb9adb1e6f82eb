/*
 * Lifts the selected part of a layer into a bitmap and renders it, moved, scaled and turned, into
 * the tiles of a float object. The constructor saves the affected tiles for undo, then splits
 * their alpha between bitmap and layer. build_float can be called repeatedly with new parameters:
 * it leaves the bitmap unchanged, so each result is drawn from the lifted pixels and not from the
 * last result. It stores the parameters for canvas_to_source and the steps for
 * tile_touches_content and render_tile before it renders.
 */
#include "geometry/transform_source.h"

#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "tasks/task_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace paint {

namespace {

constexpr int N = PIXEL_BYTES;
constexpr int ALPHA = PIXEL_BYTES - 1;

// The selected share of an alpha, rounded to nearest: 0 for m = 0, a for m = 255.
inline unsigned lifted_alpha(unsigned a, unsigned m)
{
    return (a * m + 127u) / 255u;
}

} // namespace

c_transform_src::c_transform_src(Pic* picture, Layer* source_layer)
    : pic(picture), layer(source_layer), tiles_across(picture->tiles_across), tiles_down(picture->tiles_down)
{
    if (!layer)
        throw "error";
    tile_flags.assign(static_cast<std::size_t>(tiles_across) * tiles_down * 2, 0);
    bitmap.reset(new c_transform_bitmap(tiles_across * TILE_SIZE, tiles_down * TILE_SIZE));
    undo_copy.reset(new UndoPaintData(pic->tile_mgr, tiles_across, tiles_down));
    undo_copy->layer = layer;

    // Everything that can fail first: the saved copies and the writable layer tiles.
    std::vector<char> lifted(static_cast<std::size_t>(tiles_across) * tiles_down, 0);
    // No layer alpha is changed until every save has succeeded, so a failure in this loop loses
    // nothing of the layer's content. The choice is recorded here and reused by the second loop.
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            if (lifts_tile(tx, ty)) {
                save_tile(tx, ty);
                lifted[static_cast<std::size_t>(ty) * tiles_across + tx] = 1;
            }
    // Tiles that are not lifted are visited too, because their part of the bitmap has to be zeroed
    // before it can be sampled.
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            lift_tile(tx, ty, lifted[static_cast<std::size_t>(ty) * tiles_across + tx] != 0);
}

c_transform_src::~c_transform_src() = default;

bool c_transform_src::lifts_tile(int tx, int ty) const
{
    if (!tile_has_data(layer->find_raster_tile(tx, ty)))
        return false;
    // A selection without a paper lifts nothing, which is why lift_tile can use the paper without
    // a test.
    return !pic->has_selection || (pic->paper && pic->paper->tile_has_selection(tx, ty));
}

void c_transform_src::save_tile(int tx, int ty)
{
    Tile* from = layer->find_raster_tile(tx, ty);
    Tile* saved = undo_copy->tile_at(tx, ty);
    saved->kind = from->kind;
    std::memcpy(saved->color, from->color, sizeof saved->color);
    pic->tile_mgr->alloc_tile(saved);
    copy_tile_or_clear(saved, from);
    undo_copy->set_saved(tx, ty);
    // An encoded tile becomes raw now, so that lifting cannot fail.
    c_tile_access writable(from);
}

void c_transform_src::lift_tile(int tx, int ty, bool lifted)
{
    const int x0 = tx * TILE_SIZE, y0 = ty * TILE_SIZE;
    if (!lifted) {
        for (int row = 0; row < TILE_SIZE; ++row)
            std::memset(bitmap->at(x0, y0 + row), 0, TILE_SIZE * N);
        return;
    }
    c_tile_access w(layer->find_raster_tile(tx, ty));
    const bool selection = pic->has_selection;
    bool content = false;
    for (int row = 0; row < TILE_SIZE; ++row) {
        unsigned char* src = w.row(row);
        unsigned char* dst = bitmap->at(x0, y0 + row);
        const unsigned char* sel = selection ? pic->paper->selection->at(x0, y0 + row) : nullptr;
        for (int x = 0; x < TILE_SIZE; ++x, src += N, dst += N) {
            std::memcpy(dst, src, ALPHA);
            const unsigned a = src[ALPHA];
            const unsigned moved = sel ? lifted_alpha(a, sel[x]) : a;
            dst[ALPHA] = static_cast<unsigned char>(moved);
            // The layer keeps the remainder, so the two alphas add up to the old one: a = 200 with
            // a selection value of 128 moves 100 and leaves 100. The colour bytes stay in the
            // layer unchanged.
            src[ALPHA] = static_cast<unsigned char>(a - moved);
            content = content || moved != 0;
        }
    }
    if (content)
        tile_flags[(static_cast<std::size_t>(ty) * tiles_across + tx) * 2] = 1;
    pic->invalidate_tile(layer, tx, ty);
}

FloatObject* c_transform_src::build_float(double px, double py, double s, double a, FloatObject* object)
{
    // Owns a newly made object until rendering is done, so an exception on the way deletes it; an
    // object passed in stays the caller's.
    std::unique_ptr<FloatObject> made;
    if (!object) {
        made.reset(new FloatObject(pic));
        object = made.get();
    }
    object->clear();
    object->x = 0;
    object->y = 0;
    x = px;
    y = py;
    scale = s;
    angle = a;
    steps_ = transform_steps(x, y, scale, angle, pic->width, pic->height);
    // The buffers first (on this thread), then every tile rendered once, by the worker pool
    // when there is one: each task writes only its own tile, so the bytes are the serial ones.
    std::vector<int> reached;
    for (int row = 0; row < tiles_down; ++row)
        for (int col = 0; col < tiles_across; ++col) {
            if (!tile_touches_content(col, row))
                continue;
            pic->tile_mgr->alloc_tile(object->tile_at(col, row));
            // Row and column are packed into one number: with 10 tiles across, row 2 and column 3
            // give 23, and 23 / 10 and 23 % 10 give them back.
            reached.push_back(row * tiles_across + col);
        }
    run_indexed("transform", static_cast<int>(reached.size()), [&](int i) {
        const int col = reached[static_cast<std::size_t>(i)] % tiles_across;
        const int row = reached[static_cast<std::size_t>(i)] / tiles_across;
        render_tile(object->tile_at(col, row), col, row);
    });
    made.release();
    return object;
}

// The map of transform_steps in double, for any canvas point and without the half-pixel shift.
// With width 100, x = 50, scale 2 and angle 0, cx = 70 gives 20 / 2 + 50 = 60. The scale must not
// be zero.
Pos2d transform_map(double x, double y, double scale, double angle, int width, int height, double cx, double cy)
{
    const double u = cx - width * 0.5, v = cy - height * 0.5;
    const double c = std::cos(angle), n = std::sin(angle);
    return Pos2d((u * c - v * n) / scale + x, (u * n + v * c) / scale + y);
}

Pos2d c_transform_src::canvas_to_source(double cx, double cy) const
{
    return transform_map(x, y, scale, angle, pic->width, pic->height, cx, cy);
}

bool c_transform_src::tile_touches_content(int col, int row) const
{
    if (!steps_.valid)
        return false;
    // The fixed-point positions of the tile's corner pixels bound every position inside it;
    // both paths read within a pixel right of and below the whole pixel of a position.
    std::int64_t x_min = INT64_MAX, x_max = INT64_MIN, y_min = INT64_MAX, y_max = INT64_MIN;
    for (int corner = 0; corner < 4; ++corner) {
        const std::int64_t u = col * TILE_SIZE + (corner & 1 ? TILE_SIZE - 1 : 0);
        const std::int64_t v = row * TILE_SIZE + (corner & 2 ? TILE_SIZE - 1 : 0);
        const std::int64_t X = (steps_.x0 + u * steps_.col_dx + v * steps_.row_dx) >> 16;
        const std::int64_t Y = (steps_.y0 + u * steps_.col_dy + v * steps_.row_dy) >> 16;
        x_min = std::min(x_min, X);
        x_max = std::max(x_max, X + 1);
        y_min = std::min(y_min, Y);
        y_max = std::max(y_max, Y + 1);
    }
    // Whole pixels to tiles, floored, then clipped to the grid.
    const std::int64_t c0 = std::max<std::int64_t>(x_min >> 6, 0);
    const std::int64_t c1 = std::min<std::int64_t>((x_max >> 6) + 1, tiles_across);
    const std::int64_t r0 = std::max<std::int64_t>(y_min >> 6, 0);
    const std::int64_t r1 = std::min<std::int64_t>((y_max >> 6) + 1, tiles_down);
    for (std::int64_t r = r0; r < r1; ++r)
        for (std::int64_t c = c0; c < c1; ++c)
            if (has_content(static_cast<int>(c), static_cast<int>(r)))
                return true;
    return false;
}

void c_transform_src::render_tile(Tile* tile, int col, int row) const
{
    c_tile_access w(tile);
    if (!w.pixels)
        return;
    // The bounds are the picture's size, not that of the bitmap, which covers whole tiles, so
    // pixels past the picture's edge are not sampled.
    c_transform_sampler s(bitmap.get(), pic->width, pic->height, col * TILE_SIZE, row * TILE_SIZE, steps_);
    static const unsigned char clear[4] = {0, 0, 0, 0};
    for (int r = 0; r < TILE_SIZE; ++r, s.step_row()) {
        unsigned char* out = w.row(r);
        // Quality 1 is bilinear, any other value nearest. Positions outside the picture write
        // zeros, so every pixel of the tile is set.
        if (quality == 1) {
            for (int c = 0; c < TILE_SIZE; ++c, out += N, s.step_column())
                std::memcpy(out, s.inside() ? s.sample() : clear, N);
        } else {
            for (int c = 0; c < TILE_SIZE; ++c, out += N, s.step_column())
                std::memcpy(out, s.inside_nearest() ? s.nearest() : clear, N);
        }
    }
}

} // namespace paint
