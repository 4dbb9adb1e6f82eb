// Records of moved selections: the tiles of a layer that lifting and committing a floating
// object changed, with the object's final offset, and the records that move the same pixels
// again.  A folder's move is a group of per-layer records (one UndoSet).
#pragma once

#include "document/undo_paint.h"

#include <cstdint>

namespace paint {

class Layer;

// The move of a floating object lifted from one layer: the saved tiles hold the layer as it
// was before the lift, also for the tiles the commit overwrote.
class UndoMoveSelect : public UndoPaintData {
public:
    UndoMoveSelect(TileMgr* pool, int across, int down) : UndoPaintData(pool, across, down)
    {
        type = UNDO_MOVE_SELECT;
    }
    // The layer takes its saved tiles back; a floating object is dropped.
    UndoData* apply(Pic& pic) override;

    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The same for one layer inside a moved folder.
class c_undo_move_select2 : public UndoMoveSelect {
public:
    c_undo_move_select2(TileMgr* pool, int across, int down) : UndoMoveSelect(pool, across, down)
    {
        type = UNDO_MOVE_SELECT2;
    }
    UndoData* apply(Pic& pic) override;
};

// Lifts the selection of the layer again, moves it to the offset and commits it.
class RedoMoveSelect : public UndoData {
public:
    RedoMoveSelect(Layer* moved, int offset_x, int offset_y) : layer(moved), x(offset_x), y(offset_y)
    {
        type = REDO_MOVE_SELECT;
    }
    UndoData* apply(Pic& pic) override;

    Layer* layer; // not owned
    std::int32_t x;
    std::int32_t y;
};

// Moves the selected pixels of one layer of a folder again.
class RedoMoveSelect2 : public RedoMoveSelect {
public:
    RedoMoveSelect2(Layer* moved, int offset_x, int offset_y) : RedoMoveSelect(moved, offset_x, offset_y)
    {
        type = REDO_MOVE_SELECT2;
    }
    UndoData* apply(Pic& pic) override;
};

} // namespace paint
