// Undo records: the base every undoable change of a picture is kept in, the type codes, the
// two records without data that mark places in the history, and groups of records applied as
// one step.  The records with data live in one file per family: undo_paint.h (pixels of a
// layer and its mask), undo_selection.h (the selection), undo_alpha.h (alpha channels),
// undo_layer.h (the layer list).
//
// A record is made by the operation that changes the picture, pushed once, and from then on
// owned by exactly one stack of its picture (or by a group).  Applying a record never changes it
// in a way that matters (objects it hands back to the picture, such as a removed channel, are
// taken out of it): apply() builds a new record, the inverse, and the caller deletes the applied
// one.  Pic::apply_undo is the one entry point; it hands the record its picture and the record
// does the rest, so the picture knows no record kind but through this base.
//
// Adding a kind: give it the next code in UndoType.  Derive a class from UndoData in its family's
// header, set the code in the constructor, free in the destructor what the record still owns,
// and override apply() to change the picture back, mostly by calling the do_X operation that the
// user action calls, with the saved values: the record that do_X returns is the inverse.
// Nothing else changes: neither apply_undo nor the stacks list the kinds.  Where a kind can fail
// part-way, apply it all or nothing: whatever can throw (the inverse, grids, buffers) is made
// before the picture changes (undo_paint.cpp shows how).  The moved selection (23 to 26) is in
// undo_floating.h, the canvas size (3, 4) in undo_canvas.h.  The families to come: the layer
// records (properties, moves, additions, deletions, merge-down) in undo_layer.h; the vector
// strokes (32 to 35) in a new undo_<family>.h/.cpp pair.  The code
// stays what the swap files and the merge rules read (they look at `type` of the record on top
// of a stack), so a kind keeps its number.
#pragma once

#include "foundation/ptrvector.h"

#include <cstdint>

struct c_int_grid;

namespace paint {

class Pic;
class c_undo_temp_file;

// Type codes of undo records, one per kind.  Swapping and merging dispatch on these numbers;
// applying goes by the record's class.
enum UndoType : std::int32_t {
    UNDO_NONE = 0,         // the empty record at the bottom of a history; never applied
    UNDO_SAVED = 1,        // the saved marker; never applied
    UNDO_SET = 2,          // a group of records applied as one step
    UNDO_CANVAS_SIZE = 3,
    REDO_CANVAS_SIZE = 4,
    UNDO_PAINT = 5,        // pixels (and mask pixels) of one layer
    UNDO_SELECT = 7,       // selection tiles and the selection flag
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
    UNDO_BASE = 28,        // what the base constructor sets; no record keeps it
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
    UNDO_VEC_OBJECT = 42,          // a vector object put on its layer
    REDO_VEC_OBJECT = 43,          // a vector object taken off its layer
    UNDO_VEC_OBJECT_CONTENTS = 44, // what a vector object held before it was edited
    UNDO_LAYER_COLOR = 45,         // the colour of a one-bit or eight-bit layer
};

// Base of every undo record.
class UndoData {
public:
    UndoData() = default;
    virtual ~UndoData();
    UndoData(const UndoData&) = delete;
    UndoData& operator=(const UndoData&) = delete;

    // Idle work with the multimedia clock's deadline (timeGetTime); nothing in the base.
    virtual void idle(std::uint32_t deadline);
    // Changes the picture back and returns the inverse (owned by the caller) or null.  Throws
    // "error" in the base: the empty record and the saved marker are never applied, and a code
    // without a kind has nothing to apply.  Called through Pic::apply_undo.
    virtual UndoData* apply(Pic& pic);

    // The record's type code (UndoType); every concrete class sets its own.
    std::int32_t type = UNDO_BASE;
    // The record's swap file, set by the swap-file manager when it takes the record; not owned.
    // The destructor has the manager forget the record (and delete the file).
    c_undo_temp_file* temp_file = nullptr;
    // Left, top, right and bottom amounts of a canvas-size change; only that record uses them.
    std::int32_t margins[4] = {0, 0, 0, 0};
};

// True for every type but the empty record.
inline bool is_undoable_type(int type)
{
    return type != UNDO_NONE;
}

// Deletes every record of an owning list (children of a group included) and empties it.
void delete_all_undo_records(ptrvector<UndoData>& records);

// A zeroed grid of saved flags, one per tile, for the records that save tiles.  Running out of
// memory throws qv_bad_alloc like the tile grids.
c_int_grid* new_undo_flag_grid(int across, int down);

// The empty record: bottom of a fresh history.
class c_undo_none : public UndoData {
public:
    c_undo_none() { type = UNDO_NONE; }
};

// The saved marker: the state last written to disk.
class c_undo_saved : public UndoData {
public:
    c_undo_saved() { type = UNDO_SAVED; }
};

// A group of records applied as one step: members in the order they were made, owned.
class UndoSet : public UndoData {
public:
    UndoSet() { type = UNDO_SET; }
    ~UndoSet() override;

    // The members from the last to the first; the inverse is the group of their inverses in
    // that order.  All or nothing: a member that fails takes back those applied before it.
    UndoData* apply(Pic& pic) override;

    ptrvector<UndoData> records;
};

} // namespace paint
