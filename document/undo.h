// Undo records: every change of a picture that the user can take back is one record, an
// object of a class derived from UndoData that holds what is needed to restore the earlier
// state.  The picture keeps them on its undo and redo stacks (paint::Pic).
//
// Records dispatch on their type code, not on their class.
#pragma once

#include "foundation/ptrvector.h"

#include <cstdint>

namespace paint {

class Layer;
class c_undo_temp_file;

enum UndoType : std::int32_t {
    UNDO_NONE = 0,            // the empty record at the bottom of a fresh history
    UNDO_SAVED = 1,           // the saved marker
    UNDO_SET = 2,
    UNDO_CANVAS_SIZE = 3,
    REDO_CANVAS_SIZE = 4,
    UNDO_PAINT = 5,
    UNDO_SELECT = 7,
    UNDO_SELECT_REVERSE = 8,
    UNDO_NEW_LAYER = 9,
    UNDO_DUPLICATE_LAYER = 10,
    UNDO_DEL_LAYER = 14,
    UNDO_MERGE_DOWN = 15,
    REDO_MERGE_DOWN = 16,
    UNDO_LAYER_OPACITY = 17,
    UNDO_LAYER_BLEND_MODE = 18,
    UNDO_LAYER_VISIBLE = 19,
    UNDO_LAYER_GROUP_PREV = 20,
    UNDO_LAYER_NAME = 21,
    UNDO_CHANNEL_NAME = 22,
    UNDO_MOVE_SELECT = 23,
    REDO_MOVE_SELECT = 24,
    UNDO_MOVE_SELECT2 = 25,
    REDO_MOVE_SELECT2 = 26,
    UNDO_MOVE_LAYER = 27,
    UNDO_BASE = 28,           // what the base constructor sets; no record keeps it
    UNDO_ALPHA_SAVE_SELECT = 29,
    UNDO_NEW_ALPHA = 30,
    UNDO_DEL_ALPHA = 31,
    UNDO_VEC_BRUSH = 32,
    REDO_VEC_BRUSH = 33,
    UNDO_VEC_BRUSH_TRANSFORM = 34,
    UNDO_VEC_TRANSFORM3 = 35,
    UNDO_NEW_LAYER2 = 36,
    UNDO_DEL_LAYER2 = 37,
    UNDO_MOVE_FOLDER = 38,
    UNDO_H_REVERSE_LAYER = 39,
    UNDO_V_REVERSE_LAYER = 40,
    UNDO_LAYERS_VISIBLE = 41,
};

class UndoData {
public:
    UndoData() = default;
    virtual ~UndoData() = default;
    UndoData(const UndoData&) = delete;
    UndoData& operator=(const UndoData&) = delete;

    // Idle work before `deadline` (multimedia milliseconds); nothing here.
    virtual void idle(std::uint32_t deadline) {}

    std::int32_t type = UNDO_BASE;
    // The record's swap file while the swap-file manager keeps one; not owned.
    c_undo_temp_file* temp_file = nullptr;
    // Left, top, right and bottom amounts of a canvas-size change; only that record uses them.
    std::int32_t margins[4];
};

// The empty record: the bottom of a fresh history, never undone.
class c_undo_none : public UndoData {
public:
    c_undo_none() { type = UNDO_NONE; }
};

// The saved marker: stands for the state last written to disk; undo and redo step over it.
class c_undo_saved : public UndoData {
public:
    c_undo_saved() { type = UNDO_SAVED; }
};

// A layer was added: holds the layer and the layer that was current before.
class UndoNewLayer : public UndoData {
public:
    UndoNewLayer(Layer* added, Layer* previous_current)
        : layer(added), current(previous_current)
    {
        type = UNDO_NEW_LAYER;
    }
    Layer* layer;   // not owned: it belongs to the picture
    Layer* current;
};

// Several layers were added at once (a folder and its end marker, a duplicated folder).
class UndoNewLayer2 : public UndoData {
public:
    explicit UndoNewLayer2(Layer* previous_current) : current(previous_current)
    {
        type = UNDO_NEW_LAYER2;
    }
    ptrvector<Layer> layers; // not owned: they belong to the picture
    Layer* current;
};

// False only for the empty record.
inline bool is_undoable_type(int type)
{
    return type != UNDO_NONE;
}

} // namespace paint
