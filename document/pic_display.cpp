// The picture's display: the composite of all layers in a 24-bit bitmap with its three
// reduced copies, brought up to date one tile at a time when a view asks; and the write-back
// of the working canvas into the current layer, which marks most of the tiles to update while
// painting.
//
// Threads: every operation here is called on the GUI thread.  The whole-picture updates
// (update_tiles, and through it invalidate_all_tiles and redraw_all; redraw_all_timed)
// recomposite their tiles as one batch of the worker pool when there are several
// processors: the tree is built and prepared first, and each tile's work writes only that
// tile's state record, its rectangle of the display bitmap and of the reduced copies, and the
// layers' caches at that tile position.  A single update_tile, which may rebuild the tree,
// stays on the calling thread (the views' task group "update" gets no pool).

#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/picture.h"
#include "document/stroke_blend.h"
#include "document/stroke_source.h"
#include "document/undo_paint.h"
#include "foundation/strings.h"
#include "platform/mmsystem.h"
#include "raster/blend.h"
#include "raster/byte_gather.h"
#include "raster/layer.h"
#include "raster/layer_node.h"
#include "tasks/task_mgr.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace paint {

namespace {

constexpr int N = PIXEL_BYTES;
constexpr int ALPHA = PIXEL_BYTES - 1;

// A colour tile with a buffer from a pool for the length of a scope.
class scratch_tile {
public:
    explicit scratch_tile(TileMgr* pool_) : pool(pool_) { pool->alloc_tile(&tile); }
    ~scratch_tile() { pool->free_tile(&tile); }
    scratch_tile(const scratch_tile&) = delete;
    scratch_tile& operator=(const scratch_tile&) = delete;

    Tile tile;

private:
    TileMgr* pool;
};

// The background's pixels into the scratch tile.
void start_from_background(Tile* scratch, const Tile* background)
{
    c_tile_access w(scratch);
    c_tile_reader r(background);
    if (w.pixels && r.pixels)
        std::memcpy(w.pixels, r.pixels, static_cast<size_t>(Tile::RAW_SIZE));
}

// Sixteen composite pixels as display pixels: blue, green, red (grey three times), no alpha.
struct display_pattern {
    static constexpr byte_pattern<16 * N, 48> value{[](int o) { return (o / 3) * N + (GRAY_EDITION ? 0 : o % 3); }};
};

// Tile (tx, ty) of the composite into the display bitmap: picture pixel (x, y) at bitmap pixel
// (x + 1, y + 1), alpha dropped; pixels beyond the picture are skipped.
void copy_tile_to_display(c_dib24* display, const Tile* tile, int tx, int ty, int width, int height)
{
    if (!display || !display->bits)
        return;
    c_tile_reader r(tile);
    if (!r.pixels)
        return;
    const int x0 = tx * TILE_SIZE;
    const int y0 = ty * TILE_SIZE;
    const int cols = std::min(TILE_SIZE, width - x0);
    const int rows = std::min(TILE_SIZE, height - y0);
    const int whole = cols / 16 * 16;
    for (int row = 0; row < rows; ++row) {
        const unsigned char* s = r.row(row);
        unsigned char* d = display->pixel(x0 + 1, y0 + row + 1);
        gather_bytes<display_pattern>(d, s, whole / 16);
        s += whole * N;
        d += whole * 3;
        for (int col = whole; col < cols; ++col, s += N, d += 3) {
            if (GRAY_EDITION) {
                d[0] = d[1] = d[2] = s[0];
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
    }
}

int factor_index(int factor)
{
    return factor == 2 ? 0 : factor == 4 ? 1 : factor == 8 ? 2 : -1;
}

} // namespace

// ---- Display bitmaps --------------------------------------------------------------------------

void Pic::create_display_bitmaps()
{
    delete display;
    display = nullptr;
    for (c_dib_cache*& copy : reduced) {
        delete copy;
        copy = nullptr;
    }
    display = new_framed_dib24(width + 3, height + 3);
    const int factors[3] = {2, 4, 8};
    for (int i = 0; i < 3; ++i)
        reduced[i] = new c_dib_cache(this, width, height, factors[i]);
}

const c_dib_cache* Pic::reduced_copy(int factor) const
{
    const int i = factor_index(factor);
    return i < 0 ? nullptr : reduced[i];
}

int Pic::display_tile_revision(int tx, int ty) const
{
    return tile_states->at(tx, ty).counter;
}

void Pic::prepare_display()
{
    const DWORD start = timeGetTime();
    if (!display)
        create_display_bitmaps();
    if (!paper->bitmap) {
        paper->prepare_bitmap(width, height);
        // The new bitmap holds no copy of the reference layer yet.
        for (int i = 0; i < tile_states->count; ++i)
            tile_states->records[i].reference_layer = nullptr;
    }
    debug_print_int(static_cast<int>(timeGetTime() - start));
}

void Pic::release_display()
{
    const DWORD start = timeGetTime();
    // Strokes still waiting in the working bitmap go into the layer before it is dropped.
    if (paper->bitmap)
        update();
    paper->release_bitmap();
    debug_print_int(static_cast<int>(timeGetTime() - start));
}

c_paper* Pic::get_paper()
{
    return paper;
}

be_bitmap* Pic::get_paper_bitmap()
{
    return paper ? paper->bitmap : nullptr;
}

// ---- Write-back -------------------------------------------------------------------------------

std::vector<c_tile_pos> Pic::tiles_due_for_write_back(Layer* layer)
{
    // Only tiles on the canvas's changed list can be in PAPER_CHANGED.
    std::vector<c_tile_pos> due;
    for (const c_tile_pos& t : paper->changed_tiles())
        if (paper->tile_state(t.tx, t.ty) == PAPER_CHANGED)
            due.push_back(t);
    if (!due.empty()) {
        // The records of the grid written are made here, before the tiles' work.
        if (mask_edit_mode) {
            if (!layer->mask)
                layer->mask = new LayerMask(layer);
            layer->mask->get_tile(0, 0);
        } else {
            layer->raster_tile(0, 0);
        }
    }
    return due;
}

void Pic::update()
{
    Layer* layer = current_layer;
    if (!layer || !paper || !paper->bitmap)
        return;
    const std::vector<c_tile_pos> due = tiles_due_for_write_back(layer);
    // The pixels of each tile are written on their own, as one batch of the pool when there
    // are several; the bookkeeping follows on this thread, for every tile written even when
    // another failed.  The changed list is emptied once every tile on it is written back:
    // after a failure the rest wait for the next call.
    std::vector<char> written(due.size(), 0);
    try {
        run_indexed("blend", static_cast<int>(due.size()), [&](int i) {
            write_back_tile(layer, due[static_cast<std::size_t>(i)].tx, due[static_cast<std::size_t>(i)].ty);
            written[static_cast<std::size_t>(i)] = 1;
        });
    } catch (...) {
        finish_write_back(layer, due, written);
        throw;
    }
    finish_write_back(layer, due, written);
    paper->clear_changed_tiles();
}

void Pic::write_back_tile(Layer* layer, int tx, int ty)
{
    const int x = tx * TILE_SIZE;
    const int y = ty * TILE_SIZE;
    if (mask_edit_mode) {
        layer->mask->tiles->ensure_tile(tx, ty, 0);
        paper->store_mask_tile(layer->mask->get_tile(tx, ty), x, y);
        return;
    }
    Tile* tile = layer->raster_tile(tx, ty);
    if (stroke_opacity_mode || !layer->preserve_transparency) {
        // store_tile writes every byte of the tile.
        layer->image->raster->ensure_tile_unfilled(tx, ty);
        paper->store_tile(tile, x, y);
        return;
    }
    layer->image->raster->ensure_tile(tx, ty, 0);
    // The alpha comes from the tile as it was before the edit.  Without a saved copy (an edit
    // that keeps no record) the layer tile still holds that alpha itself, since only a record
    // takes its buffer away.
    const Tile* saved = tile;
    if (open_paint_record && open_paint_record->is_saved(tx, ty)) {
        Tile* kept = open_paint_record->tile_at(tx, ty);
        kept->kind = tile->kind;
        std::memcpy(kept->color, tile->color, sizeof kept->color);
        saved = kept;
    }
    paper->store_tile_keep_alpha(tile, x, y, saved);
}

void Pic::finish_write_back(Layer* layer, const std::vector<c_tile_pos>& tiles, const std::vector<char>& written,
                            bool shown)
{
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!written[i])
            continue;
        const int tx = tiles[i].tx, ty = tiles[i].ty;
        if (stroke_opacity_mode && !mask_edit_mode)
            composite_stroke(layer->raster_tile(tx, ty), tx, ty);
        paper->set_tile_state(tx, ty, PAPER_LOADED);
        if (shown)
            continue;
        c_pic_tile_info& info = tile_states->at(tx, ty);
        if (!(info.flags & 2))
            written_back.push_back(tiles[i]);
        info.flags = 3;
        layer->set_tile_dirty(tx, ty, true);
    }
}

void Pic::composite_stroke(Tile* tile, int tx, int ty)
{
    c_stroke_brush brush;
    if (stroke_source().current_brush(brush))
        stroke_opacity = brush.stroke_opacity;
    if (!open_paint_record)
        return;
    Tile* saved = open_paint_record->tile_at(tx, ty);
    if (!saved)
        return;
    saved->kind = tile->kind;
    std::memcpy(saved->color, tile->color, sizeof saved->color);
    composite_stroke_tile(tile, saved, stroke_opacity,
                          brush.kernel,
                          current_layer->preserve_transparency != 0);
}

// ---- Recompositing ----------------------------------------------------------------------------

void Pic::update_tile(int tx, int ty, int mask)
{
    layer_tree();
    if (!tile_states->contains(tx, ty))
        return;
    if ((tile_states->at(tx, ty).flags & mask) == 0)
        return;
    recomposite_tile(tx, ty);
}

void Pic::recomposite_tile(int tx, int ty)
{
    {
        scratch_tile scratch(tile_mgr);
        start_from_background(&scratch.tile, &background);
        if (!show_current_layer_only) {
            tree->compose_tile(compose_context(), &scratch.tile, tx, ty);
        } else if (current_layer) {
            const Tile* src = current_layer->visible_tile(tx, ty);
            if (!tile_has_data(src))
                src = current_layer->raster_tile(tx, ty);
            c_tile_reader r(src);
            c_tile_access w(&scratch.tile);
            if (r.pixels && w.pixels)
                blend_keep_kernel(BLEND_NORM)(w.pixels, r.pixels, r.pixels + ALPHA, N, TILE_PIXELS);
        }
        copy_tile_to_display(display, &scratch.tile, tx, ty, width, height);
    }
    c_pic_tile_info& info = tile_states->at(tx, ty);
    info.flags = 0;
    ++info.counter;
    for (c_dib_cache* copy : reduced)
        if (copy)
            copy->update_tile(tx, ty);
}

void Pic::update_tiles(int mask)
{
    LayerNode* root = layer_tree();
    std::vector<c_tile_pos> scanned;
    std::vector<c_tile_pos>* tiles = &scanned;
    if (mask == 2) {
        // Flag 2 is set by the write-back alone, which lists the tile: the list, in row-major
        // order, without the tiles recomposited since (flags cleared) or listed twice, is the
        // scan's result.
        tiles = &written_back;
        std::sort(tiles->begin(), tiles->end(), row_major_before);
        tiles->erase(std::unique(tiles->begin(), tiles->end(),
                                 [](const c_tile_pos& a, const c_tile_pos& b) { return a.tx == b.tx && a.ty == b.ty; }),
                     tiles->end());
        tiles->erase(std::remove_if(tiles->begin(), tiles->end(),
                                    [this](const c_tile_pos& t) {
                                        return !tile_states->contains(t.tx, t.ty) || !(tile_states->at(t.tx, t.ty).flags & 2);
                                    }),
                     tiles->end());
    } else {
        for (int ty = 0; ty < tiles_down; ++ty)
            for (int tx = 0; tx < tiles_across; ++tx)
                if (tile_states->at(tx, ty).flags & mask)
                    scanned.push_back(c_tile_pos{tx, ty});
    }
    const int count = static_cast<int>(tiles->size());
    c_task_mgr* pool = count > 1 ? get_task_mgr("blend") : nullptr;
    if (!pool) {
        for (const c_tile_pos& t : *tiles)
            recomposite_tile(t.tx, t.ty);
    } else {
        root->prepare_batch(compose_context());
        const std::vector<c_tile_pos>& batch = *tiles;
        pool->run_indexed(count, [&](int i) {
            recomposite_tile(batch[static_cast<std::size_t>(i)].tx, batch[static_cast<std::size_t>(i)].ty);
        });
    }
    // Every tile with flag 2 is recomposited now.
    if (mask & 2)
        written_back.clear();
}

void Pic::write_back_and_recomposite()
{
    Layer* layer = current_layer;
    if (!layer || !paper || !paper->bitmap) {
        update();
        return;
    }
    const std::vector<c_tile_pos> due = tiles_due_for_write_back(layer);
    // A run of tiles is written back, recorded and recomposited before the next is begun, so
    // that the layer tiles just written are still in the processor's cache when they are
    // composited.  After a failure the tiles not written wait for the next call, as in update.
    for (std::size_t first = 0; first < due.size(); first += RECOMPOSITE_RUN) {
        const std::vector<c_tile_pos> run(due.begin() + static_cast<std::ptrdiff_t>(first),
                                          due.begin() + static_cast<std::ptrdiff_t>(std::min(due.size(), first + RECOMPOSITE_RUN)));
        std::vector<char> written(run.size(), 0);
        try {
            for (std::size_t i = 0; i < run.size(); ++i) {
                write_back_tile(layer, run[i].tx, run[i].ty);
                written[i] = 1;
            }
        } catch (...) {
            finish_write_back(layer, run, written);
            throw;
        }
        finish_write_back(layer, run, written);
        layer_tree();
        for (const c_tile_pos& t : run)
            if (tile_states->contains(t.tx, t.ty) && (tile_states->at(t.tx, t.ty).flags & 2))
                recomposite_tile(t.tx, t.ty);
    }
    paper->clear_changed_tiles();
}

void Pic::redraw_all()
{
    // With several processors the write-back and the recompositing are a batch of the pool
    // each; on one, tile runs go through both while they are in the cache.  update_tiles then
    // takes what other write-backs left (and forgets the tiles recomposited here).
    if (get_task_mgr("blend"))
        update();
    else
        write_back_and_recomposite();
    update_tiles(2);
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_redrawn();
}

int Pic::redraw_all_timed()
{
    LayerNode* root = layer_tree();
    const c_compose_context context = compose_context();
    const DWORD start = timeGetTime();
    compose_picture(root, context, &background, [](int, int, const Tile&) {});
    const int elapsed = static_cast<int>(timeGetTime() - start);
    debug_print_line("blend time:" + int_to_string(elapsed));
    compose_picture(root, context, &background, [this](int tx, int ty, const Tile& tile) {
        copy_tile_to_display(display, &tile, tx, ty, width, height);
    });
    return elapsed;
}

// ---- Background and show-current-layer-only ---------------------------------------------------

void Pic::fill_background(Rgb color)
{
    {
        c_tile_access w(&background);
        for (int i = 0; i < w.count / N; ++i) {
            unsigned char* p = w.pixels + i * N;
            if (GRAY_EDITION) {
                p[0] = static_cast<unsigned char>((77 * color.r + 150 * color.g + 29 * color.b) >> 8);
            } else {
                p[0] = color.b;
                p[1] = color.g;
                p[2] = color.r;
            }
        }
    }
    // A stroke still in the working canvas reaches the layer before the canvas forgets its
    // tiles.
    update();
    mark_all_tiles();
    invalidate_all_tiles(2);
}

void Pic::set_show_current_layer_only(bool flag)
{
    show_current_layer_only = flag;
    update();
    mark_all_tiles();
    invalidate_all_tiles(2);
}

} // namespace paint
