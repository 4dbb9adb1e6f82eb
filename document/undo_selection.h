// Selection records: the saved selection tiles of a selection edit with the selection flag as
// it was, and the inversion of the whole selection.
#pragma once

#include "document/undo.h"
#include "foundation/geometry.h"
#include "raster/tiles.h"

namespace paint {

// The saved selection tiles of a selection edit and the selection flag as it was.
class UndoSelectData : public UndoData {
public:
    // Grids of across x down tiles; buffers from the one-channel pool. Throws qv_bad_alloc.
    UndoSelectData(ScTileMgr* pool, int across, int down);
    ~UndoSelectData() override;

    // Writes the canvas back, then exchanges the saved tiles and the flag with the picture's
    // selection; the inverse holds what they replaced.  All or nothing.
    UndoData* apply(Pic& pic) override;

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

// The selection was inverted; applying it inverts it again.
class UndoSelectReverse : public UndoData {
public:
    UndoSelectReverse() { type = UNDO_SELECT_REVERSE; }
    UndoData* apply(Pic& pic) override;
};

} // namespace paint
