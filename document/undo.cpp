#include "document/undo.h"

#include "foundation/geometry.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/tile.h"

#include <memory>
#include <new>

namespace paint {

namespace {
// A zeroed flag grid; running out of memory throws qv_bad_alloc like the tile grids.
c_int_grid* new_flag_grid(int across, int down)
{
    try {
        return new c_int_grid(across, down);
    } catch (const std::bad_alloc&) {
        throw qv_bad_alloc();
    }
}
} // namespace

UndoData::~UndoData() = default;

void UndoData::idle(std::uint32_t)
{
}

void delete_all_undo_records(ptrvector<UndoData>& records)
{
    delete_all(records);
}

UndoSet::~UndoSet()
{
    delete_all_undo_records(records);
}

// --- Pixel record -------------------------------------------------------------------------------

UndoPaintData::UndoPaintData(TileMgr* pool, int across, int down) : across_(across), down_(down)
{
    type = UNDO_PAINT;
    std::unique_ptr<Tiles> t(new Tiles(pool, across, down));
    flags = new_flag_grid(across, down);
    tiles = t.release();
}

UndoPaintData::~UndoPaintData()
{
    delete flags;
    flags = nullptr;
    delete tiles;
    tiles = nullptr;
    delete mask_flags;
    mask_flags = nullptr;
    delete mask_tiles;
    mask_tiles = nullptr;
}

Tile* UndoPaintData::tile_at(int x, int y) const
{
    return tiles ? tiles->get_tile(x, y) : nullptr;
}

bool UndoPaintData::is_saved(int x, int y) const
{
    return x >= 0 && y >= 0 && x < across_ && y < down_ && flags->get(x, y) != 0;
}

void UndoPaintData::set_saved(int x, int y)
{
    flags->set(x, y, 1);
}

ScTile* UndoPaintData::mask_tile_at(int x, int y) const
{
    if (!mask_tiles)
        throw "error";
    return mask_tiles->get_tile(x, y);
}

bool UndoPaintData::is_mask_saved(int x, int y) const
{
    return mask_flags && x >= 0 && y >= 0 && x < across_ && y < down_ && mask_flags->get(x, y) != 0;
}

void UndoPaintData::set_mask_saved(int x, int y)
{
    mask_flags->set(x, y, 1);
}

void UndoPaintData::ensure_mask_grids(ScTileMgr* sc_pool)
{
    if (mask_tiles && mask_flags)
        return;
    std::unique_ptr<ScTiles> t(mask_tiles ? nullptr : new ScTiles(sc_pool, across_, down_));
    std::unique_ptr<c_int_grid> f(mask_flags ? nullptr : new_flag_grid(across_, down_));
    if (t)
        mask_tiles = t.release();
    if (f)
        mask_flags = f.release();
}

int UndoPaintData::saved_count() const
{
    int n = 0;
    for (int i = 0; i < across_ * down_; ++i)
        n += flags->cells[i] != 0;
    return n;
}

int UndoPaintData::saved_mask_count() const
{
    if (!mask_flags)
        return 0;
    int n = 0;
    for (int i = 0; i < across_ * down_; ++i)
        n += mask_flags->cells[i] != 0;
    return n;
}

void UndoPaintData::idle(std::uint32_t deadline)
{
    if (!prm::compress_undo || !tiles || !tiles->tile_array())
        return;
    for (int y = 0; y < down_; ++y) {
        if (static_cast<std::uint32_t>(timeGetTime()) > deadline)
            return;
        for (int x = 0; x < across_; ++x) {
            Tile* t = tiles->get_tile(x, y);
            if (t->data)
                compress(t);
        }
    }
}

// --- Selection record ---------------------------------------------------------------------------

UndoSelectData::UndoSelectData(ScTileMgr* pool, int across, int down) : across_(across), down_(down)
{
    type = UNDO_SELECT;
    std::unique_ptr<ScTiles> t(new ScTiles(pool, across, down));
    flags = new_flag_grid(across, down);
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
    return x >= 0 && y >= 0 && x < across_ && y < down_ && flags->get(x, y) != 0;
}

void UndoSelectData::set_saved(int x, int y)
{
    flags->set(x, y, 1);
}

int UndoSelectData::saved_count() const
{
    int n = 0;
    for (int i = 0; i < across_ * down_; ++i)
        n += flags->cells[i] != 0;
    return n;
}

} // namespace paint
