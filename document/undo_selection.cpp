// Selection records and how they are applied.
#include "document/undo_selection.h"

#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "raster/tile_mgr.h"

#include <memory>

namespace paint {

UndoSelectData::UndoSelectData(ScTileMgr* pool, int across, int down) : across_(across), down_(down)
{
    type = UNDO_SELECT;
    // The tile grid stays in a local owner until the flag grid exists: when a constructor throws,
    // the destructor does not run, so a grid already stored in the member would leak.
    std::unique_ptr<ScTiles> t(new ScTiles(pool, across, down));
    flags = new_undo_flag_grid(across, down);
    tiles = t.release();
}

UndoSelectData::~UndoSelectData()
{
    delete flags;
    flags = nullptr;
    delete tiles;
    tiles = nullptr;
}

bool UndoSelectData::is_saved(int x, int y) const
{
    // The range test comes before the lookup because apply walks the picture's grid, not the
    // record's: a tile beyond the record's own size counts as not saved.
    return x >= 0 && y >= 0 && x < across_ && y < down_ && flags->get(x, y) != 0;
}

void UndoSelectData::set_saved(int x, int y)
{
    // Unlike is_saved there is no range test here, so x and y must lie inside the grid.
    flags->set(x, y, 1);
}

int UndoSelectData::saved_count() const
{
    int n = 0;
    for (int i = 0; i < across_ * down_; ++i)
        n += flags->cells[i] != 0;
    return n;
}

UndoData* UndoSelectData::apply(Pic& pic)
{
    pic.update();
    if (!pic.paper || !pic.paper->selection)
        throw "error";
    ScTileMgr* pool = pic.sc_tile_mgr;
    // Sized from the picture as it is now; if an allocation below throws, the inverse is freed and
    // the selection has not been touched.
    std::unique_ptr<UndoSelectData> inverse(new UndoSelectData(pool, pic.tiles_across, pic.tiles_down));
    // Buffers for every tile first; after that nothing can fail.
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx)
            if (is_saved(tx, ty)) {
                pool->alloc_tile(inverse->tiles->get_tile(tx, ty));
                inverse->set_saved(tx, ty);
            }
    c_bitmap_shift<unsigned char>* selection = pic.paper->selection;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            if (!is_saved(tx, ty))
                continue;
            ScTile* keep = inverse->tiles->get_tile(tx, ty);
            fill_sc_tile(keep, 0);
            // The current tile must be copied out before the next line overwrites it with the
            // saved one.
            selection->copy_block_to_tile(tx, ty, keep);
            selection->copy_tile_to_block(tx, ty, tiles->get_tile(tx, ty));
            pic.touch_tile(tx, ty);
        }
    inverse->has_selection = pic.has_selection ? 1 : 0;
    pic.has_selection = has_selection != 0;
    return inverse.release();
}

UndoData* UndoSelectReverse::apply(Pic& pic)
{
    // An inversion is its own opposite, so the record needs no tiles, and the picture's inversion
    // supplies the inverse record.
    return pic.do_invert_selection();
}

} // namespace paint
