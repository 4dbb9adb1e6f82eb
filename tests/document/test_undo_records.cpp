// Undo records on their own: groups own their members, pixel records keep saved tiles and flags
// and compress them in idle time within the deadline.
#include "document/undo.h"
#include "document/undo_paint.h"
#include "document/undo_selection.h"

#include "foundation/geometry.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace paint;

namespace {

struct CountedRecord : UndoData {
    explicit CountedRecord(int* deaths_) : deaths(deaths_) { type = UNDO_LAYER_OPACITY; }
    ~CountedRecord() override { ++*deaths; }
    int* deaths;
};

// Clock under test control for the scope of a test.
struct FakeClock {
    FakeClock() { platform::set_time_source([this] { return now; }); }
    ~FakeClock() { platform::set_time_source({}); }
    DWORD now = 1000;
};

// A compressible tile content: one flat colour.
void fill_flat(Tile* t, TileMgr& pool)
{
    pool.alloc_tile(t);
    fill_tile(t, 10, 20, 30, 255);
}

} // namespace

TEST(UndoRecords, TypesAndUndoability)
{
    c_undo_none none;
    c_undo_saved saved;
    UndoSet set;
    EXPECT_EQ(none.type, 0);
    EXPECT_EQ(saved.type, 1);
    EXPECT_EQ(set.type, 2);
    EXPECT_FALSE(is_undoable_type(none.type));
    EXPECT_TRUE(is_undoable_type(saved.type));
    EXPECT_TRUE(is_undoable_type(UNDO_PAINT));
    EXPECT_EQ(none.temp_file, nullptr);
}

TEST(UndoRecords, GroupDeletesEveryMember)
{
    int deaths = 0;
    {
        UndoSet set;
        auto* inner = new UndoSet;
        inner->records.push_back(new CountedRecord(&deaths));
        set.records.push_back(new CountedRecord(&deaths));
        set.records.push_back(inner);
        set.records.push_back(new CountedRecord(&deaths));
    }
    EXPECT_EQ(deaths, 3);

    ptrvector<UndoData> list;
    list.push_back(new CountedRecord(&deaths));
    list.push_back(new CountedRecord(&deaths));
    delete_all_undo_records(list);
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(list.size(), 0);
}

TEST(UndoRecords, PaintRecordGridsFlagsAndBuffers)
{
    TileMgr pool;
    ScTileMgr sc_pool;
    {
        UndoPaintData rec(&pool, 3, 2);
        EXPECT_EQ(rec.type, UNDO_PAINT);
        EXPECT_EQ(rec.layer, nullptr);
        EXPECT_EQ(rec.stroke, nullptr);
        EXPECT_FALSE(rec.has_mask_grids());
        EXPECT_EQ(rec.tile_at(3, 0), nullptr);
        EXPECT_EQ(rec.tile_at(-1, 0), nullptr);
        ASSERT_NE(rec.tile_at(2, 1), nullptr);
        EXPECT_FALSE(rec.is_saved(2, 1));
        EXPECT_FALSE(rec.is_saved(5, 5));
        // Reading a saved mask tile before any mask tile was saved is refused.
        EXPECT_THROW(rec.mask_tile_at(0, 0), const char*);

        pool.alloc_tile(rec.tile_at(2, 1));
        rec.set_saved(2, 1);
        rec.set_saved(0, 0); // a saved empty tile
        EXPECT_EQ(rec.saved_count(), 2);

        rec.ensure_mask_grids(&sc_pool);
        ASSERT_TRUE(rec.has_mask_grids());
        ScTiles* grid = rec.mask_tiles;
        rec.ensure_mask_grids(&sc_pool); // made once
        EXPECT_EQ(rec.mask_tiles, grid);
        sc_pool.alloc_tile(rec.mask_tile_at(1, 1));
        rec.set_mask_saved(1, 1);
        EXPECT_TRUE(rec.is_mask_saved(1, 1));
        EXPECT_EQ(rec.saved_mask_count(), 1);
    }
    // Buffers went back to their pools.
    EXPECT_EQ(pool.free_raw_blocks(), 1);
    EXPECT_EQ(sc_pool.free_raw_blocks(), 1);
}

TEST(UndoRecords, ExchangeTileContentsMovesWholeState)
{
    TileMgr pool;
    Tiles a(&pool, 1, 1), b(&pool, 1, 1);
    Tile* ta = a.get_tile(0, 0);
    Tile* tb = b.get_tile(0, 0);
    pool.alloc_tile(ta);
    fill_tile(ta, 1, 2, 3, 4);
    ta->kind = TILE_KIND_COLOR;
    tb->color[0] = 9;
    unsigned char* buf = ta->data;
    exchange_tile_contents(ta, tb);
    EXPECT_EQ(ta->data, nullptr);
    EXPECT_EQ(ta->size, 0);
    EXPECT_EQ(ta->color[0], 9);
    EXPECT_EQ(tb->data, buf);
    EXPECT_EQ(tb->size, Tile::RAW_SIZE);
    EXPECT_EQ(tb->color[0], 0);
}

TEST(UndoRecords, IdleCompressionHonoursDeadlineAndSetting)
{
    TileMgr pool;
    FakeClock clock;
    const bool saved_setting = prm::compress_undo;

    UndoPaintData rec(&pool, 2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            fill_flat(rec.tile_at(x, y), pool);
            rec.set_saved(x, y);
        }

    // A deadline already passed compresses nothing.
    prm::compress_undo = true;
    rec.idle(999);
    EXPECT_EQ(rec.tile_at(0, 0)->encoding, TILE_RAW);

    // Setting off: nothing even with time to spare.
    prm::compress_undo = false;
    rec.idle(5000);
    EXPECT_EQ(rec.tile_at(0, 0)->encoding, TILE_RAW);

    // The clock passes the deadline after the first row: one row is compressed, whole.
    prm::compress_undo = true;
    int reads = 0;
    platform::set_time_source([&] { return static_cast<DWORD>(++reads == 1 ? 1000 : 3000); });
    rec.idle(2000);
    EXPECT_EQ(rec.tile_at(0, 0)->encoding, TILE_RLE);
    EXPECT_EQ(rec.tile_at(1, 0)->encoding, TILE_RLE);
    EXPECT_EQ(rec.tile_at(0, 1)->encoding, TILE_RAW);

    // Enough time: the rest follows, and the pixels are unchanged.
    platform::set_time_source([] { return static_cast<DWORD>(1000); });
    rec.idle(2000);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(rec.tile_at(x, y)->encoding, TILE_RLE);
            c_tile_reader r(rec.tile_at(x, y));
            ASSERT_NE(r.pixels, nullptr);
            EXPECT_EQ(r.pixel(63, 63)[PIXEL_BYTES - 1], 255);
        }
    prm::compress_undo = saved_setting;
}

TEST(UndoRecords, SelectionRecord)
{
    ScTileMgr sc_pool;
    UndoSelectData rec(&sc_pool, 4, 4);
    EXPECT_EQ(rec.type, UNDO_SELECT);
    EXPECT_EQ(rec.has_selection, 0);
    EXPECT_EQ(rec.tiles->across(), 4);
    EXPECT_FALSE(rec.is_saved(3, 3));
    rec.set_saved(3, 3);
    EXPECT_TRUE(rec.is_saved(3, 3));
    EXPECT_FALSE(rec.is_saved(4, 3));
    EXPECT_EQ(rec.saved_count(), 1);
}
