/*
 * Runs a layer's pixels through lookup tables, reading from a backup taken at construction, so a
 * new setting replaces the previous result instead of adding to it. The preview works through the
 * tiles in time slices, and invalidate() makes it start over once the tables have changed. Each
 * tile has two flags in progress: done means filtered since the last invalidate(), changed means
 * filtered at least once. The filter ends with commit(), which finishes the open tiles and hands
 * the backup to an undo record, or with cancel(), which copies the backup into the layer.
 */
#include "document/filter.h"

#include "seams/app/app_seam.h"
#include "seams/app/filter_preview.h"
#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "foundation/hsv.h"
#include "platform/mmsystem.h"
#include "raster/layer.h"
#include "color/hsv_fixed.h"

#include <memory>

namespace paint {

namespace {

void set_identity(unsigned char* table)
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
}

Pic* picture_of(Layer* layer)
{
    // Runs from the constructor's initializer list, so a null layer, or one whose picture is not a
    // Pic, throws before anything is allocated. The exception is a const char*.
    Pic* pic = layer ? dynamic_cast<Pic*>(layer->picture()) : nullptr;
    if (!pic)
        throw "error";
    return pic;
}

} // namespace

Filter::Filter(Layer* layer_) : picture(picture_of(layer_)), layer(layer_)
{
    // Paint still held by the working canvas belongs in the backup.
    picture->update();
    const int across = picture->tiles_across, down = picture->tiles_down;
    // Held by smart pointers until the copy is complete, because the destructor does not run when
    // a constructor throws.
    std::unique_ptr<c_filter_tiles_info> p(new c_filter_tiles_info(across, down));
    TileMgr* pool = get_tile_mgr() ? get_tile_mgr() : picture->tile_mgr;
    std::unique_ptr<Tiles> b(new Tiles(pool, across, down));
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            const Tile* src = layer->raster_tile(tx, ty);
            // A tile without data stays empty in the backup too; commit and cancel rely on this to
            // pass over it.
            if (!tile_has_data(src))
                continue;
            Tile* copy = b->get_tile(tx, ty);
            copy->kind = src->kind;
            for (int i = 0; i < 3; ++i)
                copy->color[i] = src->color[i];
            b->pool()->alloc_tile(copy);
            copy_tile(copy, src);
        }
    progress = p.release();
    backup = b.release();
    for (unsigned char* t : {master, red, green, blue, alpha, saturation, value})
        set_identity(t);
    for (int i = 0; i < 360; ++i)
        hue[i] = i;
}

Filter::~Filter()
{
    delete backup;
    delete progress;
}

// A null result has two meanings. With skip false there is no selection mask and the whole row is
// filtered; with skip true a selection exists but misses this tile, which must stay untouched.
// Otherwise the result points to the row's mask values, one for each pixel.
const unsigned char* Filter::selection_row(int tx, int ty, int row, bool& skip) const
{
    skip = false;
    c_paper* paper = picture->paper;
    if (!picture->has_selection || !paper || !paper->selection)
        return nullptr;
    if (!paper->tile_has_selection(tx, ty)) {
        skip = true;
        return nullptr;
    }
    return paper->selection->at(tx * TILE_SIZE, ty * TILE_SIZE + row);
}

void Filter::apply_tile(Tile* dst, const Tile* src, int tx, int ty)
{
    c_tile_reader r(src);
    c_tile_access w(dst);
    if (!r.pixels || !w.pixels)
        return;
    // One table for each byte of a pixel, the master table folded into the colour tables.
    unsigned char map[PIXEL_BYTES][256];
    for (int i = 0; i < 256; ++i) {
        if (GRAY_EDITION) {
            map[0][i] = master[i];
        } else {
            // The channel's own table comes first and master second: with blue[100] = 120 and
            // master[120] = 90, a blue of 100 becomes 90. Byte 0 of a pixel is blue and byte 2 is
            // red.
            map[0][i] = master[blue[i]];
            map[1][i] = master[green[i]];
            map[2][i] = master[red[i]];
        }
        // Alpha has its own table only; master does not touch it.
        map[PIXEL_BYTES - 1][i] = alpha[i];
    }
    for (int y = 0; y < TILE_SIZE; ++y) {
        bool skip;
        const unsigned char* sel = selection_row(tx, ty, y, skip);
        // The answer does not depend on the row, so this leaves at row 0, before anything is
        // written.
        if (skip)
            return;
        const unsigned char* s = r.row(y);
        unsigned char* d = w.row(y);
        if (!sel) {
            for (int x = 0; x < TILE_SIZE * PIXEL_BYTES; x += PIXEL_BYTES)
                for (int c = 0; c < PIXEL_BYTES; ++c)
                    d[x + c] = map[c][s[x + c]];
            continue;
        }
        // Blends from the backup's byte, not from the layer's, so repeated previews do not build
        // up at soft selection edges.
        for (int x = 0; x < TILE_SIZE; ++x, s += PIXEL_BYTES, d += PIXEL_BYTES)
            for (int c = 0; c < PIXEL_BYTES; ++c)
                d[c] = static_cast<unsigned char>(mix_selected(s[c], map[c][s[c]], sel[x]));
    }
}

// Maps hue, saturation and value through their own tables instead of the colour tables, and does
// not write the alpha byte.
void c_filter_hsv::apply_tile(Tile* dst, const Tile* src, int tx, int ty)
{
    c_tile_reader r(src);
    c_tile_access w(dst);
    if (!r.pixels || !w.pixels)
        return;
    for (int y = 0; y < TILE_SIZE; ++y) {
        bool skip;
        const unsigned char* sel = selection_row(tx, ty, y, skip);
        if (skip)
            return;
        const unsigned char* s = r.row(y);
        unsigned char* d = w.row(y);
        // Neighbours often share a colour: the last conversion is kept.
        int last = -1;
        unsigned char mapped[3] = {0, 0, 0};
        for (int x = 0; x < TILE_SIZE; ++x, s += PIXEL_BYTES, d += PIXEL_BYTES) {
            // An unselected pixel keeps its bytes and costs no conversion; the kept colour stays
            // valid across it.
            if (sel && sel[x] == 0)
                continue;
            // The packed colour lies in 0..0xFFFFFF, so it cannot equal the initial -1 and the
            // first pixel handled in a row is converted.
            const int key = GRAY_EDITION ? s[0] : s[0] | s[1] << 8 | s[2] << 16;
            if (key != last) {
                last = key;
                const Rgb in = GRAY_EDITION ? Rgb(s[0], s[0], s[0]) : Rgb(s[2], s[1], s[0]);
                const Hsv h = rgb_to_hsv(in);
                // Entries of the hue table have to stay in 0..359: 360 would give sector 6, which
                // comes back black unless the saturation is 0.
                const Rgb out = hsv_to_rgb_fixed(Hsv(hue[h.h], saturation[h.s], value[h.v]));
                // B, G, R (grayscale edition: the blue component into the grey byte).
                mapped[0] = out.b;
                mapped[1] = out.g;
                mapped[2] = out.r;
            }
            for (int c = 0; c < COLOR_CHANNELS; ++c)
                d[c] = sel ? static_cast<unsigned char>(mix_selected(s[c], mapped[c], sel[x])) : mapped[c];
        }
    }
}

void Filter::filter_tile(int tx, int ty)
{
    apply_tile(layer->raster_tile(tx, ty), backup->get_tile(tx, ty), tx, ty);
    picture->invalidate_tile(layer, tx, ty);
    c_filter_tile_info& info = progress->at(tx, ty);
    info.done = 1;
    info.changed = 1;
}

// done is only ever cleared here, so the caller sets it to true first. It is also cleared when
// time runs out right after the last row; a later call then finds no tile left to filter.
void Filter::update_preview(int& budget, bool& done)
{
    const DWORD start = timeGetTime();
    for (int ty = 0; ty < progress->down; ++ty) {
        for (int tx = 0; tx < progress->across; ++tx)
            if (!progress->at(tx, ty).done)
                filter_tile(tx, ty);
        // The unsigned subtraction stays right when the millisecond counter wraps around to 0.
        const int spent = static_cast<int>(timeGetTime() - start);
        // The clock is read once per row of tiles, so a slow row can overrun. With a budget of 50,
        // work stops after the first row that ends past 40 ms.
        if (spent > budget - 10) {
            done = false;
            budget = 0;
            break;
        }
    }
    picture->update();
}

void Filter::invalidate()
{
    // changed is left set, so that cancel still restores tiles filtered under earlier settings.
    for (int i = 0; i < progress->count; ++i)
        progress->records[i].done = 0;
}

void Filter::commit()
{
    // Chosen in the same way as the backup's pool, because the two sets of tiles exchange buffers
    // below.
    TileMgr* pool = get_tile_mgr() ? get_tile_mgr() : picture->tile_mgr;
    std::unique_ptr<UndoPaintData> record(new UndoPaintData(pool, picture->tiles_across, picture->tiles_down));
    record->layer = layer;
    // Filtering may fail (a compressed layer tile needs memory to open); the backup is still
    // whole then and cancel can restore the layer.
    for (int ty = 0; ty < progress->down; ++ty)
        for (int tx = 0; tx < progress->across; ++tx)
            if (!progress->at(tx, ty).done)
                filter_tile(tx, ty);
    // The record takes the backup's buffers; nothing below allocates a tile.
    for (int ty = 0; ty < progress->down; ++ty)
        for (int tx = 0; tx < progress->across; ++tx) {
            Tile* kept = backup->get_tile(tx, ty);
            if (!tile_has_data(kept))
                continue;
            Tile* saved = record->tile_at(tx, ty);
            saved->kind = kept->kind;
            for (int i = 0; i < 3; ++i)
                saved->color[i] = kept->color[i];
            exchange_tile_contents(saved, kept);
            picture->invalidate_tile(layer, tx, ty);
            record->set_saved(tx, ty);
        }
    try {
        picture->push_undo(record.get(), 0);
    } catch (...) {
        // The backup gets its buffers back, so that cancel can still restore the layer.
        for (int ty = 0; ty < progress->down; ++ty)
            for (int tx = 0; tx < progress->across; ++tx)
                if (record->is_saved(tx, ty))
                    exchange_tile_contents(backup->get_tile(tx, ty), record->tile_at(tx, ty));
        throw;
    }
    // Given up only after push_undo has returned; on a throw the smart pointer still frees the
    // record.
    record.release();
    picture->update();
}

void Filter::cancel()
{
    for (int ty = 0; ty < progress->down; ++ty)
        for (int tx = 0; tx < progress->across; ++tx) {
            if (!progress->at(tx, ty).changed)
                continue;
            const Tile* kept = backup->get_tile(tx, ty);
            Tile* tile = layer->raster_tile(tx, ty);
            if (!tile_has_data(kept) || !tile_has_data(tile))
                continue;
            // Copied, not exchanged, so the backup stays whole.
            copy_tile(tile, kept);
            picture->invalidate_tile(layer, tx, ty);
        }
    picture->update();
}

bool idle_filter_preview()
{
    Filter* filter = get_filter_preview();
    if (!filter)
        return true;
    // A local copy, since update_preview sets the budget to 0 when the time is used up.
    int budget = FILTER_PREVIEW_BUDGET_MS;
    bool done = true;
    filter->update_preview(budget, done);
    return done;
}

} // namespace paint
