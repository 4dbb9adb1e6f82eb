// Growing or cropping the canvas on each side, undoably.
//
// A change is made in two halves.  First everything of the new size is built beside the
// picture: each layer's grids with its tiles moved to their new places, the alpha channels'
// grids, the working canvas, the tile states and the display bitmaps.  When all of it exists
// the second half switches the picture over; it only exchanges pointers and tile buffers, so
// it cannot fail.  A failure in the first half (qv_bad_alloc, also for display bitmaps that
// cannot be made) leaves the picture, its listeners and its history as they were.
//
// A tile that a change cuts, even partly, moves whole into the record, so that undo brings
// back exactly what was cut.
#include "document/canvas_size.h"

#include "document/alpha_channel.h"
#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/undo_canvas.h"
#include "document/undo_paint.h"
#include "raster/dib_cache.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/mask_growth.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace paint {

namespace {

// The largest width or height a change may give.
constexpr long long MAX_SIDE = 30000;

using layer_data = UndoCanvasSize::c_layer_data;

// True when a change by the amounts cuts tile (tx, ty) of a w x h picture, even partly.
bool is_cut(const UndoCanvasSize* record, int w, int h, int tx, int ty)
{
    const int x = tx * TILE_SIZE;
    const int y = ty * TILE_SIZE;
    return (record->left() < 0 && x < -record->left()) ||
           (record->right() < 0 && w + record->right() < x + TILE_SIZE) ||
           (record->top() < 0 && y < -record->top()) ||
           (record->bottom() < 0 && h + record->bottom() < y + TILE_SIZE);
}

// Every tile of `from` that has pixels into `to` with its top-left corner at pixel
// (64 x + dx, 64 y + dy); tiles that receive pixels are made filled with `value` first.
template <int S, int N>
void move_tiles(const t_tiles<S, N>* from, t_tiles<S, N>* to, int dx, int dy, unsigned char value)
{
    if (!from->has_records())
        return;
    for (int ty = 0; ty < from->down(); ++ty)
        for (int tx = 0; tx < from->across(); ++tx) {
            const t_tile<S, N>* tile = from->find_tile(tx, ty);
            if (tile_has_data(tile))
                to->put_block(tile, tx * S + dx, ty * S + dy, value);
        }
}

// Keeps the pixels of the rectangle [x0, x1) x [y0, y1) of the grid: every other pixel of a
// tile with a buffer takes `value`, and a tile wholly outside the rectangle gives its buffer
// back (a tile without buffer reads as `value`).  Pixels that lay beyond the picture's edge
// before the change thus never show in the area a change adds, nor come back with a later
// one.
template <int S, int N>
void keep_only(t_tiles<S, N>* grid, int x0, int y0, int x1, int y1, unsigned char value)
{
    if (!grid->has_records())
        return;
    for (int ty = 0; ty < grid->down(); ++ty)
        for (int tx = 0; tx < grid->across(); ++tx) {
            t_tile<S, N>* tile = grid->find_tile(tx, ty);
            if (!tile_has_data(tile))
                continue;
            const int left = tx * S, top = ty * S;
            // The kept part in tile coordinates.
            const int kx0 = std::max(0, x0 - left), kx1 = std::min(S, x1 - left);
            const int ky0 = std::max(0, y0 - top), ky1 = std::min(S, y1 - top);
            if (kx0 == 0 && ky0 == 0 && kx1 == S && ky1 == S)
                continue;
            if (kx0 >= kx1 || ky0 >= ky1) {
                grid->pool()->free_tile(tile);
                continue;
            }
            t_tile_write<S, N> w(tile);
            for (int y = 0; y < S; ++y) {
                unsigned char* row = w.row(y);
                if (y < ky0 || y >= ky1) {
                    std::memset(row, value, static_cast<size_t>(S * N));
                    continue;
                }
                std::memset(row, value, static_cast<size_t>(kx0 * N));
                std::memset(row + kx1 * N, value, static_cast<size_t>((S - kx1) * N));
            }
        }
}

// The w x h picture area of one selection into another (a to_w x to_h picture's) with its
// top-left corner at (dx, dy); what falls outside is skipped.
void copy_selection_area(const c_bitmap_shift<unsigned char>* from, int w, int h,
                         c_bitmap_shift<unsigned char>* to, int to_w, int to_h, int dx, int dy)
{
    const int sx = std::max(0, -dx), sy = std::max(0, -dy);
    const int tx = std::max(0, dx), ty = std::max(0, dy);
    const int cols = std::min(w - sx, to_w - tx);
    const int rows = std::min(h - sy, to_h - ty);
    if (cols <= 0 || rows <= 0)
        return;
    mask_copy_into(from->at(sx, sy), from->stride, cols, rows, to->at(tx, ty), to->stride, cols, rows);
}

// The rectangle of a picture of to_w x to_h that shows a w x h picture placed at (dx, dy).
struct kept_area {
    int x0, y0, x1, y1;
};

kept_area overlap(int dx, int dy, int w, int h, int to_w, int to_h)
{
    return kept_area{std::max(0, dx), std::max(0, dy), std::min(to_w, dx + w), std::min(to_h, dy + h)};
}

// Exchanges the tiles with pixels of `held` and the tiles at the same places of `grid`, where
// `take` says so.  Both grids have their records already.
template <int S, int N, class Pred>
void exchange_tiles(t_tiles<S, N>* held, t_tiles<S, N>* grid, Pred take)
{
    if (!held || !held->has_records() || !grid)
        return;
    for (int ty = 0; ty < held->down(); ++ty)
        for (int tx = 0; tx < held->across(); ++tx)
            if (take(tx, ty))
                exchange_tile_contents(held->get_tile(tx, ty), grid->get_tile(tx, ty));
}

// Deletes the grids prepared in the entries and not handed over.
void drop_prepared_grids(UndoCanvasSize* record)
{
    for (int i = 0; i < record->layer_data.size(); ++i) {
        layer_data* d = record->layer_data.at(i);
        delete d->new_grid;
        d->new_grid = nullptr;
        delete d->new_mask_grid;
        d->new_mask_grid = nullptr;
        delete d->new_tiles_info;
        d->new_tiles_info = nullptr;
    }
}

} // namespace

// ---- The replacement parts -----------------------------------------------------------------------

c_canvas_size_temp::c_canvas_size_temp(Pic* picture, int w, int h) : width(w), height(h)
{
    try {
        paper = new c_paper(picture, w, h, picture->paper && picture->paper->bitmap);
        if (picture->paper)
            paper->holds_mask = picture->paper->holds_mask;
        tile_states = new PicTilesInfo(PicBase::tiles_for(w), PicBase::tiles_for(h));
    } catch (...) {
        release();
        throw;
    }
    try {
        picture->make_display_parts(this);
    } catch (const qv_bad_alloc&) {
        // Reported by bitmaps_made(); what was made is deleted with the holder.
    }
}

c_canvas_size_temp::~c_canvas_size_temp()
{
    release();
}

void c_canvas_size_temp::release()
{
    delete paper;
    paper = nullptr;
    delete tile_states;
    tile_states = nullptr;
    delete display;
    display = nullptr;
    for (c_dib_cache*& copy : reduced) {
        delete copy;
        copy = nullptr;
    }
}

bool c_canvas_size_temp::bitmaps_made() const
{
    if (!display)
        return false;
    for (const c_dib_cache* copy : reduced)
        if (!copy || !copy->bitmap)
            return false;
    return true;
}

void Pic::make_display_parts(c_canvas_size_temp* parts)
{
    parts->display = new_framed_dib24(parts->width + 3, parts->height + 3);
    const int factors[3] = {2, 4, 8};
    for (int i = 0; i < 3; ++i)
        parts->reduced[i] = new c_dib_cache(this, parts->width, parts->height, factors[i]);
}

void Pic::switch_canvas_parts(c_canvas_size_temp* parts)
{
    width = parts->width;
    height = parts->height;
    tiles_across = tiles_for(width);
    tiles_down = tiles_for(height);
    std::swap(paper, parts->paper);
    std::swap(tile_states, parts->tile_states);
    // No tile of the new grid carries flag 2: positions listed in the old one are dropped.
    written_back.clear();
    std::swap(display, parts->display);
    for (int i = 0; i < 3; ++i)
        std::swap(reduced[i], parts->reduced[i]);
}

// ---- The change ----------------------------------------------------------------------------------

bool Pic::resize_canvas(int left, int top, int right, int bottom)
{
    const long long l = left, t = top, r = right, b = bottom;
    const long long w = width, h = height;
    if (l == 0 && t == 0 && r == 0 && b == 0)
        return false;
    if (-l >= w || -r >= w || -t >= h || -b >= h)
        return false;
    if (-l - r >= w || -t - b >= h)
        return false;
    const long long nw = w + l + r, nh = h + t + b;
    if (nw < 0 || nw > MAX_SIDE || nh < 0 || nh > MAX_SIDE)
        return false;
    std::unique_ptr<UndoData> record(do_resize_canvas(left, top, right, bottom));
    push_undo(record.get(), 0);
    record.release();
    return true;
}

UndoCanvasSize* Pic::do_resize_canvas(int left, int top, int right, int bottom)
{
    finish_edit();
    const int w = width, h = height;
    const int old_across = tiles_across, old_down = tiles_down;
    const int new_w = w + left + right, new_h = h + top + bottom;
    const int new_across = tiles_for(new_w), new_down = tiles_for(new_h);
    std::unique_ptr<UndoCanvasSize> record(new UndoCanvasSize(left, top, right, bottom));
    // The part of the new picture that shows the old one.
    const kept_area kept = overlap(left, top, w, h, new_w, new_h);

    // Each layer's grids of the new size, its tiles moved; the grids that will receive the
    // cut tiles, with their records made.
    for (int i = 0; i < layers->count(); ++i) {
        Layer* layer = layers->at(i);
        std::unique_ptr<layer_data> entry(new layer_data(layer));
        record->layer_data.push_back(entry.get());
        layer_data* d = entry.release();
        Tiles* raster = layer->image->raster;
        d->cut_tiles = new Tiles(raster->pool(), old_across, old_down);
        d->cut_tiles->apply_kind(layer->kind_record);
        if (layer->mask)
            d->cut_mask_tiles = new ScTiles(layer->mask->tiles->pool(), old_across, old_down);
        for (int ty = 0; ty < old_down; ++ty)
            for (int tx = 0; tx < old_across; ++tx) {
                if (!is_cut(record.get(), w, h, tx, ty))
                    continue;
                if (tile_has_data(raster->find_tile(tx, ty)))
                    d->cut_tiles->get_tile(tx, ty);
                if (layer->mask && tile_has_data(layer->mask->tiles->find_tile(tx, ty)))
                    d->cut_mask_tiles->get_tile(tx, ty);
            }
        d->new_grid = new Tiles(raster->pool(), new_across, new_down);
        d->new_grid->apply_kind(layer->kind_record);
        move_tiles(raster, d->new_grid, left, top, 0);
        keep_only(d->new_grid, kept.x0, kept.y0, kept.x1, kept.y1, 0);
        if (layer->mask) {
            d->new_mask_grid = new ScTiles(layer->mask->tiles->pool(), new_across, new_down);
            move_tiles(layer->mask->tiles, d->new_mask_grid, left, top, layer->mask->default_value);
            keep_only(d->new_mask_grid, kept.x0, kept.y0, kept.x1, kept.y1, layer->mask->default_value);
        }
        d->new_tiles_info = new LayerTilesInfo(new_across, new_down);
    }
    std::unique_ptr<c_canvas_size_temp> parts(new c_canvas_size_temp(this, new_w, new_h));
    std::vector<std::unique_ptr<ScTiles>> channel_grids;
    for (int i = 0; i < alpha_channels.size(); ++i) {
        ScTiles* old = alpha_channels.at(i)->tiles;
        channel_grids.emplace_back(new ScTiles(old->pool(), new_across, new_down));
        move_tiles(old, channel_grids.back().get(), left, top, 0);
        keep_only(channel_grids.back().get(), kept.x0, kept.y0, kept.x1, kept.y1, 0);
    }
    record->old_channel_grids.resize(alpha_channels.size());
    if (!parts->bitmaps_made())
        throw qv_bad_alloc();

    // Nothing fails from here on.
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_canvas_resizing(this, new_w, new_h);
    copy_selection_area(paper->selection, w, h, parts->paper->selection, new_w, new_h, left, top);
    if (record->cuts()) {
        record->old_selection = paper->selection;
        paper->selection = nullptr;
    }
    switch_canvas_parts(parts.get());
    for (int i = 0; i < record->layer_data.size(); ++i) {
        layer_data* d = record->layer_data.at(i);
        Layer* layer = d->layer;
        Tiles* old = layer->image->raster;
        exchange_tiles(d->cut_tiles, old, [&](int tx, int ty) {
            return is_cut(record.get(), w, h, tx, ty) && tile_has_data(old->find_tile(tx, ty));
        });
        layer->image->raster = d->new_grid;
        d->new_grid = nullptr;
        delete old;
        delete layer->tiles_info;
        layer->tiles_info = d->new_tiles_info;
        d->new_tiles_info = nullptr;
        if (layer->mask && d->new_mask_grid) {
            ScTiles* old_mask = layer->mask->tiles;
            exchange_tiles(d->cut_mask_tiles, old_mask, [&](int tx, int ty) {
                return is_cut(record.get(), w, h, tx, ty) && tile_has_data(old_mask->find_tile(tx, ty));
            });
            layer->mask->tiles = d->new_mask_grid;
            d->new_mask_grid = nullptr;
            delete old_mask;
        }
    }
    for (int i = 0; i < alpha_channels.size(); ++i) {
        AlphaChannel* channel = alpha_channels.at(i);
        record->old_channel_grids.at(i) = channel->tiles;
        channel->tiles = channel_grids[static_cast<size_t>(i)].release();
    }
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_canvas_resized(this);

    layers->resize_all(width, height);
    drop_layer_tree();
    rebuild_layer_tree();
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            invalidate_tile(nullptr, tx, ty);
    return record.release();
}

UndoData* Pic::undo_resize_canvas(UndoCanvasSize* record)
{
    const int left = record->left(), top = record->top();
    const int w = width, h = height;
    const int old_w = w - left - record->right(), old_h = h - top - record->bottom();
    const int old_across = tiles_for(old_w), old_down = tiles_for(old_h);
    std::unique_ptr<RedoCanvasSize> redo(new RedoCanvasSize(left, top, record->right(), record->bottom()));
    const kept_area kept = overlap(-left, -top, w, h, old_w, old_h);

    // A layer the record does not know (none, while the history is in order) still gets
    // grids of the old size.
    for (int i = 0; i < layers->count(); ++i) {
        Layer* layer = layers->at(i);
        bool known = false;
        for (int k = 0; k < record->layer_data.size() && !known; ++k)
            known = record->layer_data.at(k)->layer == layer;
        if (!known) {
            std::unique_ptr<layer_data> entry(new layer_data(layer));
            record->layer_data.push_back(entry.get());
            entry.release();
        }
    }
    std::unique_ptr<c_canvas_size_temp> parts;
    std::vector<std::unique_ptr<ScTiles>> made_channel_grids;
    try {
        for (int i = 0; i < record->layer_data.size(); ++i) {
            layer_data* d = record->layer_data.at(i);
            Layer* layer = d->layer;
            Tiles* raster = layer->image->raster;
            d->new_grid = new Tiles(raster->pool(), old_across, old_down);
            d->new_grid->apply_kind(layer->kind_record);
            move_tiles(raster, d->new_grid, -left, -top, 0);
            keep_only(d->new_grid, kept.x0, kept.y0, kept.x1, kept.y1, 0);
            if (d->cut_tiles && d->cut_tiles->has_records())
                d->new_grid->get_tile(0, 0);
            if (layer->mask) {
                d->new_mask_grid = new ScTiles(layer->mask->tiles->pool(), old_across, old_down);
                move_tiles(layer->mask->tiles, d->new_mask_grid, -left, -top, layer->mask->default_value);
                keep_only(d->new_mask_grid, kept.x0, kept.y0, kept.x1, kept.y1, layer->mask->default_value);
                if (d->cut_mask_tiles && d->cut_mask_tiles->has_records())
                    d->new_mask_grid->get_tile(0, 0);
            }
            d->new_tiles_info = new LayerTilesInfo(old_across, old_down);
        }
        // Each channel takes its grid from before the change back; one the record lacks is
        // moved like the layers.
        for (int i = 0; i < alpha_channels.size(); ++i) {
            if (i < record->old_channel_grids.size() && record->old_channel_grids.at(i)) {
                made_channel_grids.emplace_back(nullptr);
                continue;
            }
            ScTiles* current = alpha_channels.at(i)->tiles;
            made_channel_grids.emplace_back(new ScTiles(current->pool(), old_across, old_down));
            move_tiles(current, made_channel_grids.back().get(), -left, -top, 0);
            keep_only(made_channel_grids.back().get(), kept.x0, kept.y0, kept.x1, kept.y1, 0);
        }
        parts.reset(new c_canvas_size_temp(this, old_w, old_h));
        if (!parts->bitmaps_made())
            throw qv_bad_alloc();
    } catch (...) {
        // The record stays as it was, to be applied again later.
        drop_prepared_grids(record);
        throw;
    }

    // Nothing fails from here on.
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_canvas_resizing(this, old_w, old_h);
    if (record->old_selection)
        std::swap(record->old_selection, parts->paper->selection);
    else
        copy_selection_area(paper->selection, w, h, parts->paper->selection, old_w, old_h, -left, -top);
    switch_canvas_parts(parts.get());
    for (int i = 0; i < record->layer_data.size(); ++i) {
        layer_data* d = record->layer_data.at(i);
        Layer* layer = d->layer;
        // The cut tiles come back whole over what the move put there.
        exchange_tiles(d->cut_tiles, d->new_grid, [&](int tx, int ty) {
            return tile_has_data(d->cut_tiles->find_tile(tx, ty));
        });
        delete layer->image->raster;
        layer->image->raster = d->new_grid;
        d->new_grid = nullptr;
        delete layer->tiles_info;
        layer->tiles_info = d->new_tiles_info;
        d->new_tiles_info = nullptr;
        if (layer->mask && d->new_mask_grid) {
            exchange_tiles(d->cut_mask_tiles, d->new_mask_grid, [&](int tx, int ty) {
                return tile_has_data(d->cut_mask_tiles->find_tile(tx, ty));
            });
            delete layer->mask->tiles;
            layer->mask->tiles = d->new_mask_grid;
            d->new_mask_grid = nullptr;
        }
    }
    for (int i = 0; i < alpha_channels.size(); ++i) {
        AlphaChannel* channel = alpha_channels.at(i);
        ScTiles* back = made_channel_grids[static_cast<size_t>(i)].release();
        if (!back) {
            back = record->old_channel_grids.at(i);
            record->old_channel_grids.at(i) = nullptr;
        }
        delete channel->tiles;
        channel->tiles = back;
    }
    delete_all(record->old_channel_grids);
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_canvas_resized(this);

    layers->resize_all(width, height);
    drop_layer_tree();
    rebuild_layer_tree();
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx)
            invalidate_tile(nullptr, tx, ty);
    return redo.release();
}

} // namespace paint
