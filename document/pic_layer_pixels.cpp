// Whole-layer pixel edits, each one undo step: clearing a layer (its tiles move into the
// record), line extraction (a drawing on white into black lines whose alpha is the darkness)
// and mirroring left-right or top-bottom over the picture's width or height.
#include "document/picture.h"

#include "seams/app/app_seam.h"
#include "document/undo_layer_ops.h"
#include "document/undo_paint.h"
#include "foundation/tool_ids.h"
#include "raster/bitmap.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace paint {

// One pixel of the picture's layout in the mirroring strip.
struct c_rev_pixel {
    unsigned char bytes[PIXEL_BYTES];
};

namespace {

constexpr int ALPHA = PIXEL_BYTES - 1;

void take_kind(Tile* to, const Tile* from)
{
    to->kind = from->kind;
    for (int i = 0; i < 3; ++i)
        to->color[i] = from->color[i];
}

// Transparent white, what an empty tile reads as while it is mirrored.
c_rev_pixel transparent_white()
{
    c_rev_pixel p;
    std::memset(p.bytes, 255, sizeof p.bytes);
    p.bytes[ALPHA] = 0;
    return p;
}

// The tile's 64 x 64 pixels into the strip at (x, y), or transparent white for an empty tile.
void load_block(const Tile* tile, c_bitmap<c_rev_pixel>& strip, int x, int y)
{
    c_tile_reader r(tile);
    if (!r.pixels) {
        strip.fill_rect(x, y, TILE_SIZE, TILE_SIZE, transparent_white());
        return;
    }
    for (int row = 0; row < TILE_SIZE; ++row)
        std::memcpy(strip.pixel(x, y + row), r.row(row), Tile::ROW);
}

// The block at (x, y) back into the layer's tile; a block without a visible pixel empties
// the tile.
void store_block(Pic& pic, Layer* layer, int tx, int ty, const c_bitmap<c_rev_pixel>& strip, int x, int y)
{
    bool visible = false;
    for (int row = 0; row < TILE_SIZE && !visible; ++row) {
        const c_rev_pixel* p = strip.pixel(x, y + row);
        for (int col = 0; col < TILE_SIZE; ++col)
            if (p[col].bytes[ALPHA]) {
                visible = true;
                break;
            }
    }
    Tile* tile = layer->raster_tile(tx, ty);
    if (visible) {
        if (!tile->data)
            pic.tile_mgr->alloc_tile(tile);
        c_tile_access w(tile);
        for (int row = 0; row < TILE_SIZE; ++row)
            std::memcpy(w.row(row), strip.pixel(x, y + row), Tile::ROW);
    } else if (tile->data) {
        pic.tile_mgr->free_tile(tile);
    }
    pic.invalidate_tile(layer, tx, ty);
}

} // namespace

void extract_line_pixels(unsigned char* out, const unsigned char* in, int n)
{
    for (int i = 0; i < n; ++i, in += PIXEL_BYTES, out += PIXEL_BYTES) {
#if QV_GRAY
        const int luma = in[0];
#else
        const int luma = (77 * in[2] + 150 * in[1] + 29 * in[0]) >> 8;
#endif
        const int alpha = in[ALPHA] * (255 - luma) / 255;
        std::memset(out, 0, PIXEL_BYTES);
        out[ALPHA] = static_cast<unsigned char>(alpha);
    }
}

// ---- Clearing ----------------------------------------------------------------------------------

void Pic::clear_layer(Layer* layer)
{
    if (edit_mode != 0 || !layer)
        return;
    push_undo(do_clear_layer(layer), 0);
    update();
}

UndoData* Pic::do_clear_layer(Layer* layer)
{
    std::unique_ptr<UndoPaintData> record(new UndoPaintData(tile_mgr, tiles_across, tiles_down));
    record->layer = layer;
    invalidate_layer(layer);
    for (int ty = 0; ty < tiles_down; ++ty)
        for (int tx = 0; tx < tiles_across; ++tx) {
            Tile* saved = record->tile_at(tx, ty);
            Tile* tile = layer->raster_tile(tx, ty);
            take_kind(saved, tile);
            exchange_tile_contents(saved, tile);
            if (saved->data) {
                invalidate_tile(layer, tx, ty);
                record->set_saved(tx, ty);
            }
        }
    return record.release();
}

// ---- Line extraction ---------------------------------------------------------------------------

void Pic::extract_line(Layer* layer)
{
    if (!layer)
        return;
    begin_edit(get_active_canvas_view2(), TOOL_PIXEL_OPERATION);
    UndoPaintData* record = open_paint_record;
    // The record restores the layer it was given, whichever layer is current.
    record->layer = layer;
    try {
        for (int ty = 0; ty < tiles_down; ++ty)
            for (int tx = 0; tx < tiles_across; ++tx) {
                Tile* tile = layer->find_raster_tile(tx, ty);
                if (!tile_has_data(tile))
                    continue;
                Tile* converted = record->tile_at(tx, ty);
                take_kind(converted, tile);
                tile_mgr->alloc_tile(converted);
                {
                    c_tile_reader r(tile);
                    c_tile_access w(converted);
                    extract_line_pixels(w.pixels, r.pixels, Tile::PIXELS);
                }
                exchange_tile_contents(converted, tile);
                invalidate_tile(layer, tx, ty);
                record->set_saved(tx, ty);
            }
    } catch (...) {
        abort_edit();
        throw;
    }
    end_edit();
}

// ---- Mirroring ---------------------------------------------------------------------------------

void Pic::flip_layer_horizontal(Layer* layer)
{
    if (edit_mode != 0 || !layer)
        return;
    push_undo(do_flip_layer_horizontal(layer), 0);
    update();
}

void Pic::flip_layer_vertical(Layer* layer)
{
    if (edit_mode != 0 || !layer)
        return;
    push_undo(do_flip_layer_vertical(layer), 0);
    update();
}

UndoData* Pic::do_flip_layer_horizontal(Layer* layer)
{
    if (!layer)
        throw "error";
    std::unique_ptr<UndoHReverseLayer> record(new UndoHReverseLayer);
    record->layer = layer;
    invalidate_layer(layer);
    c_bitmap<c_rev_pixel> strip(tiles_across * TILE_SIZE, TILE_SIZE);
    for (int ty = 0; ty < tiles_down; ++ty) {
        for (int tx = 0; tx < tiles_across; ++tx)
            load_block(layer->find_raster_tile(tx, ty), strip, tx * TILE_SIZE, 0);
        // Over the picture's width: what lies beyond it in the last tile stays in place.
        for (int row = 0; row < TILE_SIZE; ++row)
            std::reverse(strip.pixel(0, row), strip.pixel(0, row) + width);
        for (int tx = 0; tx < tiles_across; ++tx)
            store_block(*this, layer, tx, ty, strip, tx * TILE_SIZE, 0);
    }
    invalidate_layer(layer);
    return record.release();
}

UndoData* Pic::do_flip_layer_vertical(Layer* layer)
{
    if (!layer)
        throw "error";
    std::unique_ptr<UndoVReverseLayer> record(new UndoVReverseLayer);
    record->layer = layer;
    invalidate_layer(layer);
    c_bitmap<c_rev_pixel> strip(TILE_SIZE, tiles_down * TILE_SIZE);
    for (int tx = 0; tx < tiles_across; ++tx) {
        for (int ty = 0; ty < tiles_down; ++ty)
            load_block(layer->find_raster_tile(tx, ty), strip, 0, ty * TILE_SIZE);
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(strip.pixel(0, top), strip.pixel(0, top) + TILE_SIZE, strip.pixel(0, bottom));
        for (int ty = 0; ty < tiles_down; ++ty)
            store_block(*this, layer, tx, ty, strip, 0, ty * TILE_SIZE);
    }
    invalidate_layer(layer);
    return record.release();
}

} // namespace paint
