#include "seams/app/app_seam.h"
#include "tests/support/app_pools.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"
#include "tests/raster/tile_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using paint::Tile;

// Pool records are given back before they die, as grid records are.
struct PoolTile : Tile {
    explicit PoolTile(paint::TileMgr& pool, int kind = 0) : pool_(pool)
    {
        this->kind = static_cast<std::uint8_t>(kind);
    }
    ~PoolTile() override { pool_.free_tile(this); }
    paint::TileMgr& pool_;
};

TEST(TilePool, ReusesTheLastReleasedBlockWithItsPixels)
{
    paint::TileMgr pool;
    PoolTile a(pool), b(pool);
    pool.alloc_tile(&a);
    pool.alloc_tile(&b);
    ASSERT_NE(a.data, nullptr);
    EXPECT_EQ(a.size, Tile::RAW_SIZE);
    EXPECT_EQ(pool.allocated_count(), 2);
    unsigned char* block_a = a.data;
    unsigned char* block_b = b.data;
    a.data[0] = 0xAB;
    a.data[Tile::RAW_SIZE - 1] = 0xCD;

    pool.free_tile(&b);
    pool.free_tile(&a);
    EXPECT_EQ(pool.free_raw_blocks(), 2);

    PoolTile c(pool), d(pool);
    pool.alloc_tile(&c);
    EXPECT_EQ(c.data, block_a); // last in, first out
    EXPECT_EQ(c.data[0], 0xAB);  // not cleared
    EXPECT_EQ(c.data[Tile::RAW_SIZE - 1], 0xCD);
    pool.alloc_tile(&d);
    EXPECT_EQ(d.data, block_b);
    EXPECT_EQ(pool.free_raw_blocks(), 0);
    EXPECT_EQ(pool.allocated_count(), 2);
}

// Every block of every kind starts on a cache line, so any two tile buffers lie at the same
// offset in their lines (a copy between buffers at different offsets can run many times
// slower); small runtime blocks need not.
TEST(TilePool, BlocksOfEveryKindStartOnACacheLine)
{
    paint::TileMgr pool;
    std::vector<std::unique_ptr<PoolTile>> tiles;
    for (int i = 0; i < 24; ++i) {
        tiles.push_back(std::make_unique<PoolTile>(pool, i % 3));
        pool.alloc_tile(tiles.back().get());
        ASSERT_NE(tiles.back()->data, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tiles.back()->data) % paint::TILE_BLOCK_ALIGN, 0u)
            << "block " << i << " of kind " << i % 3;
    }
    void* big = paint::tile_malloc(5000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big) % paint::TILE_BLOCK_ALIGN, 0u);
    std::free(big);
}

TEST(TilePool, EachKindHasItsOwnList)
{
    paint::TileMgr pool;
    struct Case {
        int kind;
        int size;
    } cases[] = {{paint::TILE_KIND_1BIT, 512}, {paint::TILE_KIND_8BIT, 4096}, {0, Tile::RAW_SIZE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PoolTile t(pool, c.kind);
        t.color[0] = 1;
        t.color[1] = 2;
        t.color[2] = 3;
        pool.alloc_tile(&t);
        EXPECT_EQ(t.size, c.size);
        t.encoding = 0;
        pool.free_tile(&t);
        EXPECT_EQ(t.data, nullptr);
        EXPECT_EQ(t.size, 0);
        EXPECT_EQ(t.kind, c.kind); // kind and colour survive
        EXPECT_EQ(t.color[2], 3);
    }
    EXPECT_EQ(pool.free_bit_plane_blocks(), 1);
    EXPECT_EQ(pool.free_alpha_plane_blocks(), 1);
    EXPECT_EQ(pool.free_raw_blocks(), 1);
    EXPECT_EQ(pool.allocated_count(), 3);

    // A freed one-bit block is not handed to an eight-bit tile.
    PoolTile eight(pool, paint::TILE_KIND_8BIT), eight2(pool, paint::TILE_KIND_8BIT);
    pool.alloc_tile(&eight);
    pool.alloc_tile(&eight2);
    EXPECT_EQ(eight2.size, 4096);
    EXPECT_EQ(pool.free_bit_plane_blocks(), 1);
    EXPECT_EQ(pool.free_alpha_plane_blocks(), 0);
    EXPECT_EQ(pool.allocated_count(), 4);
}

TEST(TilePool, EncodedBuffersGoBackToTheRuntime)
{
    paint::TileMgr pool;
    PoolTile t(pool);
    pool.alloc_tile(&t);
    std::memset(t.data, 0, Tile::RAW_SIZE);
    paint::compress(&t);
    ASSERT_EQ(t.encoding, paint::TILE_RLE);
    pool.free_tile(&t);
    EXPECT_EQ(t.encoding, 0);
    EXPECT_EQ(t.data, nullptr);
    EXPECT_EQ(pool.free_raw_blocks(), 0);
    EXPECT_EQ(pool.free_bit_plane_blocks(), 0);
    EXPECT_EQ(pool.free_alpha_plane_blocks(), 0);

    // The exact-size raw block a decompression makes joins the raw list.
    pool.alloc_tile(&t);
    std::memset(t.data, 0, Tile::RAW_SIZE);
    paint::compress(&t);
    paint::decompress(&t);
    pool.free_tile(&t);
    EXPECT_EQ(pool.free_raw_blocks(), 1);

    // So does an incompressible one, whose encoding is cleared on the way.
    pool.alloc_tile(&t);
    t.encoding = paint::TILE_INCOMPRESSIBLE;
    pool.free_tile(&t);
    EXPECT_EQ(t.encoding, 0);
    EXPECT_EQ(pool.free_raw_blocks(), 1);
}

TEST(TilePool, AllocOnATileWithBufferChangesNothing)
{
    paint::TileMgr pool;
    PoolTile t(pool);
    pool.alloc_tile(&t);
    unsigned char* block = t.data;
    t.size = 77;
    pool.alloc_tile(&t);
    EXPECT_EQ(t.data, block);
    EXPECT_EQ(t.size, 77);
    EXPECT_EQ(pool.allocated_count(), 1);
    t.size = Tile::RAW_SIZE;
    pool.alloc_tile(nullptr);
    pool.free_tile(nullptr);
}

TEST(TilePool, ExhaustionThrowsAndLeavesTheTileEmpty)
{
    paint::TileMgr pool;
    PoolTile kept(pool), t(pool);
    pool.alloc_tile(&kept);
    {
        qvtest::TileAllocFailure fail;
        EXPECT_THROW(pool.alloc_tile(&t), paint::qv_bad_alloc);
        EXPECT_EQ(t.data, nullptr);
        EXPECT_EQ(t.size, 0);
        EXPECT_EQ(pool.allocated_count(), 1);
        // A block on the list needs no allocation.
        pool.free_tile(&kept);
        pool.alloc_tile(&t);
        EXPECT_NE(t.data, nullptr);
    }
}

TEST(TilePool, OneChannelPool)
{
    paint::ScTileMgr pool;
    paint::ScTile t;
    pool.alloc_tile(&t);
    EXPECT_EQ(t.size, 4096);
    pool.free_tile_data(&t);
    EXPECT_EQ(t.data, nullptr);
    // A raw one-channel block is as large as an alpha plane but lives on the raw list.
    EXPECT_EQ(pool.free_raw_blocks(), 1);
    EXPECT_EQ(pool.free_alpha_plane_blocks(), 0);
    t.kind = paint::TILE_KIND_1BIT;
    pool.alloc_tile(&t);
    EXPECT_EQ(t.size, 512);
    pool.free_tile_data(&t);
    EXPECT_EQ(pool.free_bit_plane_blocks(), 1);
}

// Compositing tasks take and give back buffers on several threads at once: no block is ever
// handed to two tiles at the same time, and every block ends up on its list.
TEST(TilePool, ThreadsTakingAndReturningBlocksNeverShareOne)
{
    paint::TileMgr pool;
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 400;
    std::vector<std::thread> threads;
    std::vector<int> clashes(THREADS, 0);
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            const unsigned char mark = static_cast<unsigned char>(t + 1);
            for (int r = 0; r < ROUNDS; ++r) {
                Tile held[3];
                held[2].kind = paint::TILE_KIND_8BIT;
                for (Tile& tile : held) {
                    pool.alloc_tile(&tile);
                    std::memset(tile.data, mark, static_cast<std::size_t>(tile.size));
                }
                std::this_thread::yield();
                for (Tile& tile : held) {
                    for (int i = 0; i < tile.size; ++i)
                        if (tile.data[i] != mark) {
                            ++clashes[static_cast<std::size_t>(t)];
                            break;
                        }
                    pool.free_tile(&tile);
                }
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(clashes[static_cast<std::size_t>(t)], 0) << "thread " << t;
    EXPECT_EQ(pool.free_raw_blocks() + pool.free_alpha_plane_blocks(), pool.allocated_count());
    EXPECT_LE(pool.allocated_count(), THREADS * 3);
}

TEST(TilePool, ApplicationAccessors)
{
    {
        qvtest::AppFixture app;
        EXPECT_EQ(get_tile_mgr(), &app.tiles);
        EXPECT_EQ(get_sc_tile_mgr(), &app.sc_tiles);
    }
    EXPECT_EQ(get_tile_mgr(), nullptr);
}

} // namespace
