// Edits: every change a tool makes to the current layer, its mask or the selection runs
// between begin_edit and end_edit.  Each rectangle about to be painted is announced with
// commit_area, which prepares every tile under it here (store_paper_tile, or
// backup_selection_tile in a selection edit): the tile is loaded into the working canvas and,
// at the first touch in the edit, the layer tile's buffer moves into the open undo record (the
// canvas holds the content until it is written back).  Closing the edit writes the canvas
// back, redraws and pushes the record as one undo step.
//
// An edit never stays open after a failure: end_edit closes it on every path, and a caller
// whose painting fails closes it with abort_edit (c_edit_scope does so by itself).
#include "document/edit_scope.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "document/undo_selection.h"

#include "seams/app/app_seam.h"
#include "document/stroke_source.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "foundation/tool_ids.h"

#include <exception>
#include <memory>

namespace paint {

namespace {

bool inside(const PicBase& pic, int tx, int ty)
{
    return tx >= 0 && ty >= 0 && tx < pic.tiles_across && ty < pic.tiles_down;
}

// The saved tile takes the layer tile's kind and colour, then the two exchange their contents:
// the record holds the layer's unpainted pixels and the layer tile is left without pixels.
template <int S, int N>
void save_into_record(t_tile<S, N>* saved, t_tile<S, N>* layer_tile)
{
    saved->kind = layer_tile->kind;
    for (int i = 0; i < 3; ++i)
        saved->color[i] = layer_tile->color[i];
    exchange_tile_contents(saved, layer_tile);
}

// Hands a record to the undo stack; when pushing fails the record is deleted.
void push_owned(Pic* pic, UndoData* record)
{
    std::unique_ptr<UndoData> held(record);
    pic->push_undo(record, 0);
    held.release();
}

} // namespace

// ---- Opening and closing ---------------------------------------------------------------------

void Pic::begin_edit(CanvasView* owner, int tool)
{
    // An edit its caller left open is closed first, so that its record and its tiles are not
    // lost under the new one.
    if (edit_mode != 0)
        abort_edit();
    if (layer_mask_editing() != mask_edit_mode) {
        mask_edit_mode = layer_mask_editing();
        if (paper)
            paper->reset_tile_states(PAPER_NOT_LOADED);
    }
    // The canvas may hold tiles loaded for the other target since the last edit (a view
    // update loads layer pixels while mask editing is off): nothing loaded then counts.
    if (paper && paper->holds_mask != mask_edit_mode) {
        paper->reset_tile_states(PAPER_NOT_LOADED);
        paper->holds_mask = mask_edit_mode;
    }
    if (floating)
        commit_floating();
    ++edit_counter;

    c_stroke_brush brush;
    stroke_opacity_mode = tool == TOOL_BRUSH && stroke_source().current_brush(brush) &&
                          static_cast<unsigned>(brush.stroke_opacity) < static_cast<unsigned>(FULL_STROKE_OPACITY);
    if (is_transparent_color())
        stroke_opacity_mode = false;
    if (stroke_opacity_mode && paper)
        paper->reset_tile_states(PAPER_NOT_LOADED);

    if (is_paint_tool(tool)) {
        auto* record = new UndoPaintData(tile_mgr, tiles_across, tiles_down);
        record->layer = current_layer;
        history.open_record = record;
        open_paint_record = record;
    } else if (is_selection_tool(tool)) {
        auto* record = new UndoSelectData(sc_tile_mgr, tiles_across, tiles_down);
        record->has_selection = has_selection ? 1 : 0;
        history.open_record = record;
        open_paint_record = nullptr;
    } else {
        throw "error";
    }
    edit_mode = tool;
    edit_tool = owner;
    // Kept while a vector stroke is replayed.  An edit of a vector layer discards it only when
    // it records a step (end_edit).
    if (!(current_layer && current_layer->vector))
        clear_redo();
}

void Pic::begin_edit_silent(CanvasView* owner, int tool)
{
    if (edit_mode != 0)
        abort_edit();
    if (floating)
        commit_floating();
    ++edit_counter;
    edit_mode = tool;
    edit_tool = owner;
}

void Pic::roll_back_edit()
{
    UndoPaintData* record = open_paint_record;
    Layer* layer = record ? record->layer : nullptr;
    if (layer) {
        for (int ty = 0; ty < tiles_down; ++ty)
            for (int tx = 0; tx < tiles_across; ++tx) {
                const bool color = record->is_saved(tx, ty);
                const bool mask = record->is_mask_saved(tx, ty) && layer->mask;
                if (mask)
                    exchange_tile_contents(layer->mask->get_tile(tx, ty), record->mask_tiles->get_tile(tx, ty));
                if (color)
                    exchange_tile_contents(layer->raster_tile(tx, ty), record->tile_at(tx, ty));
                if (color || mask) {
                    c_pic_tile_info& info = tile_states->at(tx, ty);
                    info.flags = 1;
                    ++info.counter;
                    layer->set_tile_dirty(tx, ty, true);
                }
            }
    }
    // The canvas may hold paint that never reached the layer: every tile is reloaded.
    if (paper)
        paper->reset_tile_states(PAPER_NOT_LOADED);
    edit_mode = 0;
    edit_tool = nullptr;
    history.open_record = nullptr;
    open_paint_record = nullptr;
    delete record;
}

void Pic::end_edit()
{
    if (is_paint_tool(edit_mode)) {
        // The write-back first: when it fails the edit is undone in place and closed.
        try {
            update();
        } catch (...) {
            roll_back_edit();
            throw;
        }
        // What was painted is in the layer now; a failing redraw still closes the edit.
        std::exception_ptr failure;
        try {
            redraw_all();
        } catch (...) {
            failure = std::current_exception();
        }
        // On a vector layer an edit that changed nothing (an eraser over strokes, which live in
        // the layer's objects) is no undo step and leaves the redo history: the layer takes
        // its own tiles back from the record, for the copies the canvas wrote.
        if (open_paint_record && open_paint_record->layer && open_paint_record->layer->vector &&
            open_paint_record->changes_nothing()) {
            roll_back_edit();
            if (failure)
                std::rethrow_exception(failure);
            return;
        }
        const bool reset = stroke_opacity_mode;
        UndoData* record = history.open_record;
        edit_mode = 0;
        edit_tool = nullptr;
        history.open_record = nullptr;
        open_paint_record = nullptr;
        push_owned(this, record);
        if (reset && paper)
            paper->reset_tile_states(PAPER_NOT_LOADED);
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    if (is_selection_tool(edit_mode)) {
        std::exception_ptr failure;
        try {
            redraw_all();
        } catch (...) {
            failure = std::current_exception();
        }
        UndoData* record = history.open_record;
        edit_mode = 0;
        edit_tool = nullptr;
        history.open_record = nullptr;
        push_owned(this, record);
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    throw "error";
}

void Pic::finish_edit()
{
    if (floating)
        commit_floating();
    if (edit_mode != 0)
        end_edit();
}

void Pic::abort_edit()
{
    if (edit_mode == 0)
        return;
    try {
        if (is_paint_tool(edit_mode) || is_selection_tool(edit_mode)) {
            end_edit();
            return;
        }
        // A silent edit or one of another tool: its tiles are written back, nothing is kept.
        redraw_all();
    } catch (...) {
        // end_edit has closed the edit (rolling it back when the write-back failed); a
        // failing redraw leaves the display to catch up later.
        if (paper && edit_mode != 0)
            paper->reset_tile_states(PAPER_NOT_LOADED);
    }
    if (edit_mode != 0) {
        // Only an edit without a record gets here; its record pointers are null.
        edit_mode = 0;
        edit_tool = nullptr;
    }
}

// ---- One tile --------------------------------------------------------------------------------

void Pic::store_paper_tile(int tx, int ty)
{
    if (mask_edit_mode) {
        load_mask_paper_tile(tx, ty);
        return;
    }
    Layer* layer = current_layer;
    if (!layer || !paper || !inside(*this, tx, ty))
        return;
    if (!paper->bitmap)
        throw "error"; // painting needs the working bitmap of the active picture
    const int state = paper->tile_state(tx, ty);
    Tile* layer_tile = layer->raster_tile(tx, ty);
    if (state == PAPER_NOT_LOADED) {
        paper->load_tile(stroke_opacity_mode ? nullptr : layer_tile, tx * TILE_SIZE, ty * TILE_SIZE);
        paper->clear_borders_beside_tile(tx, ty);
    } else if (state == PAPER_CHANGED) {
        return;
    }
    if (open_paint_record && !open_paint_record->is_saved(tx, ty)) {
        save_into_record(open_paint_record->tile_at(tx, ty), layer_tile);
        open_paint_record->set_saved(tx, ty);
    }
    paper->set_tile_state(tx, ty, PAPER_CHANGED);
}

bool Pic::mark_paper_tile_changed(int tx, int ty)
{
    if (!inside(*this, tx, ty))
        return false;
    const bool kept = open_paint_record && open_paint_record->is_saved(tx, ty);
    // A tile loaded already, or kept earlier in this edit (the layer then holds what the edit
    // painted there before), goes the plain way.
    if (paper->tile_state(tx, ty) != PAPER_NOT_LOADED || kept) {
        store_paper_tile(tx, ty);
        return false;
    }
    if (open_paint_record) {
        save_into_record(open_paint_record->tile_at(tx, ty), current_layer->raster_tile(tx, ty));
        open_paint_record->set_saved(tx, ty);
    }
    paper->set_tile_state(tx, ty, PAPER_CHANGED);
    return true;
}

void Pic::load_mask_paper_tile(int tx, int ty)
{
    Layer* layer = current_layer;
    if (!layer || !paper || !inside(*this, tx, ty))
        return;
    if (!paper->bitmap)
        throw "error";
    const int state = paper->tile_state(tx, ty);
    if (!layer->mask)
        layer->mask = new LayerMask(layer);
    ScTile* mask_tile = layer->mask->get_tile(tx, ty);
    if (state == PAPER_NOT_LOADED) {
        paper->load_mask_tile(mask_tile, tx * TILE_SIZE, ty * TILE_SIZE, layer->mask->default_value);
        paper->clear_borders_beside_tile(tx, ty);
    } else if (state == PAPER_CHANGED) {
        return;
    }
    if (open_paint_record) {
        open_paint_record->ensure_mask_grids(sc_tile_mgr);
        if (!open_paint_record->is_mask_saved(tx, ty)) {
            save_into_record(open_paint_record->mask_tile_at(tx, ty), mask_tile);
            open_paint_record->set_mask_saved(tx, ty);
        }
    }
    paper->set_tile_state(tx, ty, PAPER_CHANGED);
}

void Pic::backup_selection_tile(int tx, int ty)
{
    if (!inside(*this, tx, ty))
        return;
    UndoData* open = history.open_record;
    UndoSelectData* record = open && open->type == UNDO_SELECT ? static_cast<UndoSelectData*>(open) : nullptr;
    if (record && !record->is_saved(tx, ty) && paper) {
        ScTile* saved = record->tiles->get_tile(tx, ty);
        sc_tile_mgr->alloc_tile(saved);
        fill_sc_tile(saved, 0);
        paper->selection->copy_block_to_tile(tx, ty, saved);
        record->set_saved(tx, ty);
    }
    touch_tile(tx, ty);
}

// ---- Scope -----------------------------------------------------------------------------------

c_edit_scope::c_edit_scope(Pic* picture, CanvasView* owner, int tool) : pic_(picture)
{
    pic_->begin_edit(owner, tool);
}

c_edit_scope::~c_edit_scope()
{
    if (pic_)
        pic_->abort_edit();
}

void c_edit_scope::end()
{
    Pic* p = pic_;
    pic_ = nullptr;
    p->end_edit();
}

} // namespace paint
