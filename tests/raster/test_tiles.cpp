/*
 * Checks grids of 64 x 64 tiles and the functions that work on single tiles, for colour tiles in
 * either edition and for one-channel masks. A grid makes its tile records on first use and draws
 * pixel buffers from a pool, which keeps returned raw blocks for reuse. Pixels are then reached
 * through scoped reader and access objects, which hide whether a tile is raw, encoded or reduced
 * to an alpha plane. Placing blocks, finding visible bounds, filling and copying build on that,
 * and results are compared with plain arrays or full scans. Pools must outlive the grids that use
 * them.
 */
#include "raster/tiles.h"
#include "tests/raster/tile_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using paint::ScTile;
using paint::Tile;
using bytes = std::vector<unsigned char>;
// Alpha is the last byte of a pixel in both editions, so i * PX_BYTES + PX_BYTES - 1 addresses the
// alpha of pixel i throughout these tests.
constexpr int PX_BYTES = paint::PIXEL_BYTES;
constexpr int RAW = Tile::RAW_SIZE;

// The pools are fixture members, so they are destroyed after the grids local to a test, whose
// destructors still return buffers to them.
class TileGrid : public ::testing::Test {
protected:
    paint::TileMgr pool;
    paint::ScTileMgr sc_pool;

    // Returns a decoded copy that stays valid after the reader is gone. A tile without a buffer
    // gives an empty vector, so two such tiles compare equal.
    bytes pixels_of(const Tile* t)
    {
        paint::c_tile_reader r(t);
        return r.pixels ? bytes(r.pixels, r.pixels + r.count) : bytes();
    }
    // The access object decodes an encoded tile first, so the tile is raw afterwards. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    void write(Tile* t, const bytes& pixels)
    {
        paint::c_tile_access w(t);
        ASSERT_EQ(w.count, static_cast<int>(pixels.size()));
        std::memcpy(w.pixels, pixels.data(), pixels.size());
    }
};

TEST_F(TileGrid, RecordsStartEmptyAndOutsideIsNull)
{
    paint::Tiles grid(&pool, 3, 2);
    EXPECT_EQ(grid.across(), 3);
    EXPECT_EQ(grid.down(), 2);
    EXPECT_EQ(grid.pool(), &pool);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Tile* t = grid.get_tile(x, y);
            ASSERT_NE(t, nullptr);
            // Records lie row by row in one array: in a grid 3 across, tile (2, 1) is element 2 +
            // 1 * 3 = 5.
            EXPECT_EQ(t, grid.tile_array() + x + y * 3);
            EXPECT_EQ(t->data, nullptr);
            EXPECT_EQ(t->size, 0);
            EXPECT_EQ(t->kind, 0);
            EXPECT_EQ(t->encoding, 0);
            // The OR is 0 only if the three colour bytes are all 0.
            EXPECT_EQ(t->color[0] | t->color[1] | t->color[2], 0);
        }
    EXPECT_EQ(grid.get_tile(-1, 0), nullptr);
    EXPECT_EQ(grid.get_tile(3, 0), nullptr);
    EXPECT_EQ(grid.get_tile(0, -1), nullptr);
    EXPECT_EQ(grid.get_tile(0, 2), nullptr);
    // With no buffers in the grid there is no used or visible range, and -1 stands for that in
    // each of these queries.
    EXPECT_EQ(grid.first_used_column(), -1);
    EXPECT_EQ(grid.last_used_column(), -1);
    EXPECT_EQ(grid.first_used_row(), -1);
    EXPECT_EQ(grid.last_used_row(), -1);
    EXPECT_EQ(grid.visible_left(), -1);
    EXPECT_EQ(grid.visible_right(), -1);
    EXPECT_EQ(grid.visible_top(), -1);
    EXPECT_EQ(grid.visible_bottom(), -1);
}

TEST_F(TileGrid, RecordArrayAllocationFailureThrows)
{
    // Made before the grids, so constructing them under failing allocation shows that the
    // constructors do not allocate tile memory.
    qvtest::TileAllocFailure fail;
    // The records are made on first use, not with the grid.
    paint::Tiles grid(&pool, 40, 30);
    paint::ScTiles sc_grid(&sc_pool, 1, 1);
    // find_tile only looks and returns null when there are no records, whereas get_tile creates
    // them and so throws here.
    EXPECT_EQ(grid.find_tile(0, 0), nullptr);
    EXPECT_THROW(grid.get_tile(39, 29), paint::qv_bad_alloc);
    EXPECT_THROW(sc_grid.ensure_tile(0, 0), paint::qv_bad_alloc);
    EXPECT_FALSE(grid.has_records());  // a failure leaves the grid empty and usable
    EXPECT_EQ(grid.first_used_row(), -1);
    EXPECT_EQ(grid.get_tile(40, 0), nullptr);  // outside the grid: nothing is tried
    paint::Tiles none(&pool, 0, 5); // nothing to allocate
    EXPECT_EQ(none.get_tile(0, 0), nullptr);
}

// The pool hands a returned block out again with its old bytes, so clearing is up to ensure_tile.
// The block is dirtied with 0xEE and freed, and the second tile must receive the same address with
// its pixels zeroed.
TEST_F(TileGrid, EnsureTileClearsAReusedBlock)
{
    paint::Tiles grid(&pool, 2, 1);
    grid.ensure_tile(0, 0);
    Tile* a = grid.get_tile(0, 0);
    unsigned char* block = a->data;
    std::memset(a->data, 0xEE, RAW);
    pool.free_tile(a);

    grid.ensure_tile(1, 0);
    Tile* b = grid.get_tile(1, 0);
    EXPECT_EQ(b->data, block);
    EXPECT_EQ(pixels_of(b), bytes(RAW, 0));

    // A tile that has a buffer is left alone; outside the grid nothing happens.
    std::memset(b->data, 0x12, RAW);
    grid.ensure_tile(1, 0);
    EXPECT_EQ(pixels_of(b), bytes(RAW, 0x12));
    grid.ensure_tile(2, 0);
    grid.ensure_tile(-1, 0);

    paint::ScTiles mask(&sc_pool, 1, 1);
    // The third argument is the byte a new buffer is filled with; left out, it is 0.
    mask.ensure_tile(0, 0, 7);
    EXPECT_TRUE(paint::is_sc_tile_uniform(mask.get_tile(0, 0), 7));

    // A one-bit tile gets a cleared plane.
    paint::Tiles bits(&pool, 1, 1);
    Tile* t = bits.get_tile(0, 0);
    // The plane is dirtied and returned first, so the following ensure_tile draws a used 512-byte
    // block: 4096 pixels at 8 to a byte. The tile keeps its kind through free_tile, which is why
    // the block matches again.
    t->kind = paint::TILE_KIND_1BIT;
    pool.alloc_tile(t);
    std::memset(t->data, 0xFF, 512);
    pool.free_tile(t);
    bits.ensure_tile(0, 0);
    EXPECT_EQ(t->size, 512);
    EXPECT_EQ(bytes(t->data, t->data + 512), bytes(512, 0));
}

// Reading leaves the tile's storage alone and decodes into a buffer of its own when needed.
// Opening for writing decodes the tile itself, and it stays raw after the access object is gone,
// so it has to be compressed again if that is wanted.
TEST_F(TileGrid, ReadKeepsAnEncodedTileWriteLeavesItRaw)
{
    paint::Tiles grid(&pool, 1, 1);
    grid.ensure_tile(0, 0);
    Tile* t = grid.get_tile(0, 0);
    const bytes painted = qvtest::painted_pixels(PX_BYTES, 5);
    write(t, painted);
    {
        paint::c_tile_reader r(t);
        EXPECT_EQ(r.pixels, t->data); // a raw tile is read in place
    }
    paint::compress(t);
    ASSERT_EQ(t->encoding, paint::TILE_RLE);
    unsigned char* encoded = t->data;
    {
        paint::c_tile_reader r(t);
        ASSERT_EQ(r.count, RAW);
        EXPECT_NE(r.pixels, t->data);
        EXPECT_EQ(bytes(r.pixels, r.pixels + RAW), painted);
        // Pixel (3, 2) lies two rows of 64 pixels and three pixels in: byte 524 at four bytes per
        // pixel, 262 at two.
        EXPECT_EQ(r.pixel(3, 2), r.pixels + 2 * 64 * PX_BYTES + 3 * PX_BYTES);
    }
    EXPECT_EQ(t->encoding, paint::TILE_RLE);
    EXPECT_EQ(t->data, encoded);
    {
        paint::c_tile_access w(t);
        EXPECT_EQ(t->encoding, paint::TILE_RAW);
        EXPECT_EQ(w.pixels, t->data);
        EXPECT_EQ(w.count, RAW);
        EXPECT_EQ(bytes(w.pixels, w.pixels + RAW), painted);
        EXPECT_EQ(w.row(5), w.pixels + 5 * 64 * PX_BYTES);
    }
    EXPECT_EQ(t->encoding, paint::TILE_RAW);
    EXPECT_EQ(t->size, RAW);
}

// Plane tiles store only alpha and take their colour from the record. Access objects expand them
// to full pixels and fold the alpha back when they go out of scope.
TEST_F(TileGrid, OneBitAndEightBitTilesKeepTheirColour)
{
    paint::Tiles grid(&pool, 2, 1);
    const unsigned char alphas[] = {0, 1, 128, 255};
    for (int kind : {paint::TILE_KIND_1BIT, paint::TILE_KIND_8BIT}) {
        SCOPED_TRACE(kind);
        // kind - 1 selects the column, which works only while these kinds are 1 and 2 and the grid
        // is two tiles across.
        Tile* t = grid.get_tile(kind - 1, 0);
        t->kind = static_cast<std::uint8_t>(kind);
        t->color[0] = 200; // red (grey)
        t->color[1] = 100;
        t->color[2] = 50;
        {
            paint::c_tile_access none(t); // no buffer yet
            EXPECT_EQ(none.pixels, nullptr);
            EXPECT_EQ(none.count, 0);
        }
        grid.ensure_tile(kind - 1, 0);
        const int plane = kind == paint::TILE_KIND_1BIT ? 512 : 4096;
        EXPECT_EQ(t->size, plane);
        {
            paint::c_tile_access w(t);
            ASSERT_EQ(w.count, RAW);
            ASSERT_NE(w.pixels, t->data);
            for (int i = 0; i < 4096; ++i) {
                // The colour bytes written here must be lost, since the plane has room for alpha
                // only. The checks below expect the record's colour and not 0x11.
                std::memset(w.pixels + i * PX_BYTES, 0x11, PX_BYTES);
                w.pixels[i * PX_BYTES + PX_BYTES - 1] = alphas[i % 4];
            }
        }
        EXPECT_EQ(t->size, plane);
        // Opened after the writing scope has closed, as the plane receives the new alpha only
        // then.
        paint::c_tile_reader r(t);
        ASSERT_EQ(r.count, RAW);
        for (int i = 0; i < 4096; ++i) {
            const unsigned char* px = r.pixels + i * PX_BYTES;
            // The record holds red first and the pixel blue first, so 200, 100, 50 reads back as
            // 50, 100, 200. The two-byte edition uses color[0] as its grey.
            if (PX_BYTES == 4) {
                ASSERT_EQ(px[0], 50);
                ASSERT_EQ(px[1], 100);
                ASSERT_EQ(px[2], 200);
            } else {
                ASSERT_EQ(px[0], 200);
            }
            // Any non-zero alpha sets the bit, so 1, 128 and 255 all come back as 255 from a
            // one-bit tile; an eight-bit tile returns them unchanged.
            const int expect = kind == paint::TILE_KIND_1BIT ? (alphas[i % 4] ? 255 : 0) : alphas[i % 4];
            ASSERT_EQ(px[PX_BYTES - 1], expect) << i;
        }
    }
    paint::c_tile_access null_access(nullptr);
    EXPECT_EQ(null_access.pixels, nullptr);
    paint::c_tile_reader null_reader(nullptr);
    EXPECT_EQ(null_reader.count, 0);
}

TEST_F(TileGrid, OneChannelOneBitTile)
{
    paint::ScTiles mask(&sc_pool, 1, 1);
    ScTile* t = mask.get_tile(0, 0);
    t->kind = paint::TILE_KIND_1BIT;
    mask.ensure_tile(0, 0);
    {
        paint::c_sc_tile_access w(t);
        ASSERT_EQ(w.count, 4096);
        // Odd pixels get 5, which a bit can keep only as set, so they read back as 255. Even
        // pixels stay 0, and the tile is therefore not uniform.
        for (int i = 0; i < 4096; ++i)
            w.pixels[i] = static_cast<unsigned char>(i % 2 ? 5 : 0);
    }
    paint::c_sc_tile_reader r(t);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(r.pixels[i], i % 2 ? 255 : 0);
    EXPECT_FALSE(paint::is_sc_tile_uniform(t, 255));
}

// --- put_block against a plain picture of the grid ---------------------------------------------

template <int M>
unsigned char block_byte(int bx, int by, int c)
{
    // The one-channel value runs from 1 to 63 * 3 + 63 + 1 = 253, so it fits a byte without
    // wrapping and differs from the 0 of an unwritten pixel.
    if (M == 1)
        return static_cast<unsigned char>(bx * 3 + by + 1);
    // Column and row are stored in separate bytes, so a shifted copy shows which way it moved. The
    // two-channel edition uses only the first two, and its alpha, by + 1, is never 0.
    const unsigned char v[4] = {static_cast<unsigned char>(bx), static_cast<unsigned char>(by + 1), 7, 255};
    return v[c];
}

template <int M>
bytes make_block()
{
    bytes b(64 * 64 * M);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < M; ++c)
                b[static_cast<std::size_t>((y * 64 + x) * M + c)] = block_byte<M>(x, y, c);
    return b;
}

// Puts the block at (x, y) into a 3 x 2 grid whose tile (1, 1) already holds bytes of 0x33 and
// compares every tile and pixel with what the block covers.
template <int M>
void check_put_block(paint::t_tile_mgr<64, M>* pool, int x, int y, unsigned char value)
{
    SCOPED_TRACE(testing::Message() << "block at " << x << ", " << y);
    paint::t_tiles<64, M> grid(pool, 3, 2);
    grid.ensure_tile(1, 1, 0x33);
    paint::t_tile<64, M> block;
    qvtest::set_raw(block, make_block<M>());
    grid.put_block(&block, x, y, value);

    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 3; ++tx) {
            // Half-open ranges that overlap: a block at x = 37 ends before 101, so it meets tile
            // columns 0 and 1, while column 2 begins at 128. A block that only touches a tile's
            // edge does not cover it.
            const bool covered = x < 64 * tx + 64 && x + 64 > 64 * tx && y < 64 * ty + 64 && y + 64 > 64 * ty;
            const bool prefilled = tx == 1 && ty == 1;
            auto* t = grid.get_tile(tx, ty);
            // Also proves the negative: a tile the block does not reach must not be given a
            // buffer.
            ASSERT_EQ(paint::tile_has_data(t), covered || prefilled) << "tile " << tx << ", " << ty;
            if (!t->data)
                continue;
            for (int py = 0; py < 64; ++py)
                for (int px = 0; px < 64; ++px) {
                    const int gx = 64 * tx + px, gy = 64 * ty + py;
                    const bool inside = gx >= x && gx < x + 64 && gy >= y && gy < y + 64;
                    for (int c = 0; c < M; ++c) {
                        // The fill value belongs only to buffers put_block makes itself. The
                        // prefilled tile must keep its 0x33 wherever the block does not cover it.
                        const unsigned char expect = inside ? block_byte<M>(gx - x, gy - y, c)
                                                            : prefilled ? 0x33 : value;
                        ASSERT_EQ(t->data[(py * 64 + px) * M + c], expect) << gx << ", " << gy << " c" << c;
                    }
                }
        }
}

TEST_F(TileGrid, PutBlockWritesExactlyThePartInsideTheGrid)
{
    // The grid is 192 x 128 pixels. (-63, -63) and (191, 127) leave a single corner pixel inside,
    // while (-64, 0), (192, 0), (0, 128) and (10, -64) miss by exactly one step and must make
    // nothing. (64, 0) fills one tile exactly, and (37, -20) straddles two.
    const int positions[][2] = {{-1, -1}, {64, 0},   {-64, 0},  {0, 0},     {37, -20},
                                {150, 100}, {-63, -63}, {192, 0}, {0, 128},  {130, 70},
                                {-100, 10}, {10, -64}, {-65, -65}, {191, 127}, {-127, 5}};
    for (const auto& p : positions) {
        check_put_block<PX_BYTES>(&pool, p[0], p[1], 0);
        // The mask run passes 9 as its fill value, so a buffer wrongly cleared to 0 would be
        // noticed.
        check_put_block<1>(&sc_pool, p[0], p[1], 9);
    }
}

TEST_F(TileGrid, PutBlockFromEncodedOrEmptyBlock)
{
    paint::Tiles grid(&pool, 2, 2);
    Tile empty;
    // A block without a buffer has nothing to place, so no tile gets one either.
    grid.put_block(&empty, 10, 10);
    EXPECT_EQ(grid.first_used_column(), -1);

    paint::Tiles plain(&pool, 2, 2);
    Tile block;
    qvtest::set_raw(block, qvtest::painted_pixels(PX_BYTES, 9));
    // The same pixels are placed once raw and once encoded, at an offset that reaches all four
    // tiles, and both grids must agree. The encoded block must not be unpacked by being read.
    plain.put_block(&block, 10, 20);
    paint::compress(&block);
    ASSERT_EQ(block.encoding, paint::TILE_RLE);
    grid.put_block(&block, 10, 20);
    EXPECT_EQ(block.encoding, paint::TILE_RLE);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            EXPECT_EQ(pixels_of(grid.get_tile(tx, ty)), pixels_of(plain.get_tile(tx, ty)));
}

TEST_F(TileGrid, PutBlockOutOfMemoryKeepsEarlierTiles)
{
    paint::Tiles grid(&pool, 2, 2);
    // Without this the record array would use up the single allocation that is let through below,
    // and no tile would get a buffer.
    grid.get_tile(0, 0);  // the records
    Tile block;
    qvtest::set_raw(block, bytes(RAW, 1));
    qvtest::TileAllocFailure fail(1);
    // The block reaches four tiles. The first buffer succeeds and the second throws, and nothing
    // is rolled back: tile (0, 0) keeps its buffer.
    EXPECT_THROW(grid.put_block(&block, 32, 32), paint::qv_bad_alloc);
    EXPECT_TRUE(paint::tile_has_data(grid.get_tile(0, 0)));
    EXPECT_FALSE(paint::tile_has_data(grid.get_tile(1, 0)));
}

// --- Bounds ------------------------------------------------------------------------------------

TEST_F(TileGrid, VisibleBounds)
{
    paint::Tiles grid(&pool, 3, 2);
    grid.ensure_tile(1, 0);
    grid.ensure_tile(0, 1); // a buffer without a visible pixel
    // Pixel (6, 5) of tile (1, 0) is grid pixel (64 + 6, 5). An alpha of 1 already counts as
    // visible.
    paint::c_tile_access(grid.get_tile(1, 0)).pixel(6, 5)[PX_BYTES - 1] = 1;
    EXPECT_EQ(grid.visible_left(), 70);
    EXPECT_EQ(grid.visible_right(), 70);
    EXPECT_EQ(grid.visible_top(), 5);
    EXPECT_EQ(grid.visible_bottom(), 5);
    EXPECT_EQ(grid.first_used_column(), 0);
    // The last used column and row are one past the end: buffers in columns 0 and 1 give 2. The
    // visible bounds above are inclusive pixel positions instead, and count no tile that lacks
    // visible pixels.
    EXPECT_EQ(grid.last_used_column(), 2);
    EXPECT_EQ(grid.first_used_row(), 0);
    EXPECT_EQ(grid.last_used_row(), 2);

    // A compressed tile and a one-bit tile are judged by their pixels.
    grid.ensure_tile(2, 1);
    // This becomes grid pixel (128 + 10, 64 + 40), which moves the right and bottom bounds to 138
    // and 104.
    paint::c_tile_access(grid.get_tile(2, 1)).pixel(10, 40)[PX_BYTES - 1] = 200;
    paint::compress(grid.get_tile(2, 1));
    ASSERT_EQ(grid.get_tile(2, 1)->encoding, paint::TILE_RLE);
    Tile* bits = grid.get_tile(0, 0);
    bits->kind = paint::TILE_KIND_1BIT;
    grid.ensure_tile(0, 0);
    // Bits run from the highest down: pixel number 20 * 64 + 3 = 1283 is bit 3 of byte 160, mask
    // 0x10.
    bits->data[(20 * 64 + 3) / 8] = 0x80 >> ((20 * 64 + 3) % 8); // pixel (3, 20)
    EXPECT_EQ(grid.visible_left(), 3);
    EXPECT_EQ(grid.visible_right(), 138);
    EXPECT_EQ(grid.visible_top(), 5);
    EXPECT_EQ(grid.visible_bottom(), 104);
    EXPECT_EQ(paint::tile_first_visible_row(bits), 20);
    EXPECT_EQ(paint::tile_last_visible_column(bits), 3);
    EXPECT_EQ(grid.get_tile(2, 1)->encoding, paint::TILE_RLE);
    EXPECT_EQ(paint::tile_first_visible_column(grid.get_tile(1, 1)), -1);
}

TEST_F(TileGrid, TileVisibleBoundsMatchAFullScan)
{
    // The fixed seed makes the rounds repeat exactly, so a failure can be reproduced.
    std::mt19937 rng(3);
    paint::Tiles grid(&pool, 1, 1);
    grid.ensure_tile(0, 0);
    Tile* t = grid.get_tile(0, 0);
    for (int round = 0; round < 60; ++round) {
        // Colour bytes are non-zero while alpha is 0, so a search that looked at colour would find
        // pixels that are not visible.
        std::memset(t->data, 0x80, RAW);
        for (int i = 0; i < 4096; ++i)
            t->data[i * PX_BYTES + PX_BYTES - 1] = 0;
        const int dots = round % 6; // none at all in some rounds
        // Dots may fall on the same pixel; that does no harm, as the expected bounds come from the
        // scan below. The alpha is 1 to 255, so a dot is never invisible.
        for (int d = 0; d < dots; ++d)
            t->data[(rng() % 4096) * PX_BYTES + PX_BYTES - 1] = static_cast<unsigned char>(1 + rng() % 255);
        int left = 64, right = -1, top = 64, bottom = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (t->data[(y * 64 + x) * PX_BYTES + PX_BYTES - 1]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // Without a visible pixel, right and bottom are still -1, but left and top hold their
        // starting value 64 and have to be set to the -1 the functions return.
        if (right < 0)
            left = top = -1;
        EXPECT_EQ(paint::tile_first_visible_column(t), left);
        EXPECT_EQ(paint::tile_last_visible_column(t), right);
        EXPECT_EQ(paint::tile_first_visible_row(t), top);
        EXPECT_EQ(paint::tile_last_visible_row(t), bottom);
    }
}

// --- Helpers -----------------------------------------------------------------------------------

TEST_F(TileGrid, TransparencyAndUniformity)
{
    paint::Tiles grid(&pool, 2, 1);
    // A null pointer gives the compiler no tile type to deduce, hence the explicit arguments; the
    // extra parentheses keep their comma from splitting the macro's argument.
    EXPECT_TRUE((paint::is_tile_transparent<64, PX_BYTES>(nullptr)));
    EXPECT_TRUE(paint::is_tile_transparent(grid.get_tile(0, 0)));
    grid.ensure_tile(0, 0);
    Tile* t = grid.get_tile(0, 0);
    std::memset(t->data, 0xFF, RAW);
    for (int i = 0; i < 4096; ++i)
        t->data[i * PX_BYTES + PX_BYTES - 1] = 0; // colour without alpha is invisible
    EXPECT_TRUE(paint::is_tile_transparent(t));
    // The last byte of the buffer is the alpha of the last pixel, so the check has to run to the
    // very end and accept the smallest alpha.
    t->data[RAW - 1] = 1;
    EXPECT_FALSE(paint::is_tile_transparent(t));

    paint::ScTiles mask(&sc_pool, 1, 1);
    ScTile* m = mask.get_tile(0, 0);
    EXPECT_FALSE(paint::is_sc_tile_uniform(m, 0)); // no buffer is not "all 0"
    mask.ensure_tile(0, 0, 4);
    EXPECT_TRUE(paint::is_sc_tile_uniform(m, 4));
    EXPECT_FALSE(paint::is_sc_tile_uniform(m, 0));
    m->data[4095] = 5;
    EXPECT_FALSE(paint::is_sc_tile_uniform(m, 4));
    paint::fill_sc_tile(m, 6);
    EXPECT_TRUE(paint::is_sc_tile_uniform(m, 6));
}

TEST_F(TileGrid, FillAndCopy)
{
    paint::Tiles grid(&pool, 4, 1);
    for (int x = 0; x < 3; ++x)
        grid.ensure_tile(x, 0);
    Tile* a = grid.get_tile(0, 0);
    Tile* b = grid.get_tile(1, 0);
    Tile* c = grid.get_tile(2, 0);
    Tile* none = grid.get_tile(3, 0);

    paint::fill_tile(a, 10, 20, 30, 40); // red, green, blue, alpha
    // fill_tile takes red first but pixels are stored blue first. The two-byte edition keeps the
    // blue argument, 30, as its grey.
    const bytes pixel = PX_BYTES == 4 ? bytes{30, 20, 10, 40} : bytes{30, 40};
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(bytes(a->data + i * PX_BYTES, a->data + i * PX_BYTES + PX_BYTES), pixel) << i;
    paint::fill_tile(none, 1, 2, 3, 4);
    EXPECT_EQ(none->data, nullptr);

    const bytes painted = qvtest::painted_pixels(PX_BYTES, 4);
    write(b, painted);
    paint::compress(b);
    paint::copy_tile(c, b); // from an encoded source, which stays encoded
    EXPECT_EQ(pixels_of(c), painted);
    EXPECT_EQ(b->encoding, paint::TILE_RLE);

    paint::copy_tile(c, none); // no source pixels: nothing
    EXPECT_EQ(pixels_of(c), painted);
    // Where copy_tile leaves the destination as it was, this variant zeroes it when the source has
    // no pixels.
    paint::copy_tile_or_clear(c, none);
    EXPECT_EQ(pixels_of(c), bytes(RAW, 0));
    paint::copy_tile_or_clear(c, a);
    EXPECT_EQ(pixels_of(c), pixels_of(a));
    paint::copy_tile(none, a); // no destination buffer: nothing
    EXPECT_EQ(none->data, nullptr);

    paint::ScTiles mask(&sc_pool, 2, 1);
    mask.ensure_tile(0, 0, 3);
    mask.ensure_tile(1, 0, 8);
    // The destination comes first: the tile filled with 8 takes over the 3.
    paint::copy_sc_tile(mask.get_tile(1, 0), mask.get_tile(0, 0));
    EXPECT_TRUE(paint::is_sc_tile_uniform(mask.get_tile(1, 0), 3));
}

TEST_F(TileGrid, ReleaseAllReturnsBuffersToThePool)
{
    {
        paint::Tiles grid(&pool, 2, 2);
        for (int i = 0; i < 4; ++i)
            grid.ensure_tile(i % 2, i / 2);
        paint::compress(grid.get_tile(1, 1)); // all zero: becomes a small encoded block
        ASSERT_EQ(grid.get_tile(1, 1)->encoding, paint::TILE_RLE);
        grid.release_all();
        // Only the three raw buffers join the raw list; the encoded one is not a raw block and
        // does not.
        EXPECT_EQ(pool.free_raw_blocks(), 3);
        // The records go as well, not just the buffers. find_tile is used because get_tile would
        // make them anew.
        EXPECT_EQ(grid.find_tile(0, 0), nullptr);
        EXPECT_EQ(grid.tile_array(), nullptr);
        grid.release_all(); // twice is harmless
    }
    {
        paint::Tiles grid(&pool, 2, 2);
        for (int i = 0; i < 4; ++i)
            grid.ensure_tile(i % 2, i / 2);
        EXPECT_EQ(pool.free_raw_blocks(), 0);
        // The count still includes the block of the tile that was encoded: four from the first
        // grid plus the one that the list could not supply.
        EXPECT_EQ(pool.allocated_count(), 5); // three blocks reused, one new
    }
    EXPECT_EQ(pool.free_raw_blocks(), 4); // the destructor released them
}

} // namespace
