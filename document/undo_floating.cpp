// Applying the records of moved selections.  Undoing a move gives the layer its saved tiles
// back (the tiles the lift took and those the commit overwrote); redoing lifts the same
// selection again, moves it by the saved offset and commits it, which makes a new record.
#include "document/undo_floating.h"

#include "document/picture.h"
#include "raster/image_object.h"
#include "raster/layer.h"

#include <memory>

namespace paint {


UndoData* UndoMoveSelect::apply(Pic& pic)
{
    return pic.apply_move_select(this);
}

UndoData* c_undo_move_select2::apply(Pic& pic)
{
    return pic.apply_move_select2(this);
}

UndoData* RedoMoveSelect::apply(Pic& pic)
{
    return pic.apply_redo_move_select(this);
}

UndoData* RedoMoveSelect2::apply(Pic& pic)
{
    return pic.apply_redo_move_select2(this);
}

UndoData* Pic::apply_move_select(UndoMoveSelect* record)
{
    // Strokes still in the working canvas reach the layer before its tiles change hands.
    update();
    std::unique_ptr<UndoData> redo;
    if (record->type == UNDO_MOVE_SELECT2)
        redo.reset(new RedoMoveSelect2(record->layer, record->x, record->y));
    else
        redo.reset(new RedoMoveSelect(record->layer, record->x, record->y));
    restore_saved_tiles(record);
    drop_floating();
    update();
    return redo.release();
}

UndoData* Pic::apply_move_select2(c_undo_move_select2* record)
{
    return apply_move_select(record);
}

UndoData* Pic::apply_redo_move_select(RedoMoveSelect* record)
{
    if (floating)
        throw "logical_error";
    if (record->layer != current_layer)
        set_current_layer(record->layer);
    if (!record->layer || current_layer != record->layer)
        throw "error"; // the layer is no longer in the picture
    std::unique_ptr<UndoMoveSelect> held(do_float_selection());
    try {
        move_floating(record->x, record->y);
        commit_floating();
    } catch (...) {
        // The record holds the layer's tiles from before the lift wherever the lift or the
        // commit changed them: the layer takes them back and the object goes unmerged.
        restore_saved_tiles(held.get());
        if (floating) {
            invalidate_layer(floating->layer);
            delete floating;
            floating = nullptr;
        }
        history.floating_record = nullptr;
        throw;
    }
    return held.release();
}

UndoData* Pic::apply_redo_move_select2(RedoMoveSelect2* record)
{
    return move_layer_selection(record->layer, record->x, record->y);
}

} // namespace paint
