// Undo records: the polymorphic base every undoable change of a picture is kept in, the two
// records without data that mark places in the history, groups of records applied as one step,
// and the pixel and selection records that edits fill tile by tile.
//
// A record is made by the operation that changes the picture, pushed once, and from then on
// owned by exactly one stack of its picture (or by a group). Applying a record never changes it
// in a way that matters: it builds a new record, the inverse, and the applied one is deleted.
#pragma once

#include "foundation/geometry.h"
#include "foundation/ptrvector.h"
#include "raster/tiles.h"

#include <cstdint>

namespace paint {

class Layer;
class c_pen_points;
class c_undo_temp_file;

// Type codes of undo records. Applying, swapping and merging dispatch on these numbers.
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

    // The record's type code (UndoType); every concrete class sets its own.
    std::int32_t type = UNDO_BASE;
    // The record's swap file, set by the swap-file manager when it takes the record; not owned.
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

    ptrvector<UndoData> records;
};

// The earlier content of the tiles of one layer (and of its mask) that an edit changed.
//
// The grids span the whole picture, but only saved tiles hold buffers; a cell whose flag is 0
// is ignored whatever its tile holds. A saved tile keeps the layer tile's whole state, the empty
// state of a tile without buffer included.
class UndoPaintData : public UndoData {
public:
    // Grids of across x down tiles; colour buffers come from the pool. Throws qv_bad_alloc.
    UndoPaintData(TileMgr* pool, int across, int down);
    ~UndoPaintData() override;

    // Compresses saved tiles row by row until the deadline passes (setting "圧縮 Undo").
    void idle(std::uint32_t deadline) override;

    int across() const { return across_; }
    int down() const { return down_; }
    // The saved tile at (x, y); null outside the grid.
    Tile* tile_at(int x, int y) const;
    bool is_saved(int x, int y) const;
    void set_saved(int x, int y);
    // Saved mask tile at (x, y). Throws "error" when no mask tile was saved yet.
    ScTile* mask_tile_at(int x, int y) const;
    bool has_mask_grids() const { return mask_tiles != nullptr; }
    bool is_mask_saved(int x, int y) const;
    void set_mask_saved(int x, int y);
    // Makes the saved-mask grids (buffers from the one-channel pool) unless they exist.
    void ensure_mask_grids(ScTileMgr* sc_pool);
    // Number of flagged tiles (colour and mask).
    int saved_count() const;
    int saved_mask_count() const;

    Tiles* tiles = nullptr;
    c_int_grid* flags = nullptr;
    ScTiles* mask_tiles = nullptr;
    c_int_grid* mask_flags = nullptr;
    // The vector stroke this record added to a vector layer; not owned.
    c_pen_points* stroke = nullptr;
    // The layer whose tiles were saved; not owned.
    Layer* layer = nullptr;

protected:
    int across_;
    int down_;
};

// The saved selection tiles of a selection edit and the selection flag as it was.
class UndoSelectData : public UndoData {
public:
    // Grids of across x down tiles; buffers from the one-channel pool. Throws qv_bad_alloc.
    UndoSelectData(ScTileMgr* pool, int across, int down);
    ~UndoSelectData() override;

    int across() const { return across_; }
    int down() const { return down_; }
    bool is_saved(int x, int y) const;
    void set_saved(int x, int y);
    int saved_count() const;

    ScTiles* tiles = nullptr;
    c_int_grid* flags = nullptr;
    // A selection existed when the record was made.
    unsigned char has_selection = 0;

private:
    int across_;
    int down_;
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

// Exchanges the whole state of two tile records: buffer, data size, encoding, kind and colour.
template <int S, int N>
void exchange_tile_contents(t_tile<S, N>* a, t_tile<S, N>* b)
{
    std::int32_t size = a->size;
    unsigned char* data = a->data;
    std::uint8_t encoding = a->encoding;
    std::uint8_t kind = a->kind;
    std::uint8_t color[3] = {a->color[0], a->color[1], a->color[2]};
    a->size = b->size;
    a->data = b->data;
    a->encoding = b->encoding;
    a->kind = b->kind;
    for (int i = 0; i < 3; ++i)
        a->color[i] = b->color[i];
    b->size = size;
    b->data = data;
    b->encoding = encoding;
    b->kind = kind;
    for (int i = 0; i < 3; ++i)
        b->color[i] = color[i];
}

} // namespace paint
