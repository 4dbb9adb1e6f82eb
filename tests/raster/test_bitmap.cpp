#include "raster/bitmap.h"

#include "platform/debug_output.h"
#include "raster/pic_base.h"
#include "tests/raster/tile_test_util.h"
#include "tests/support/sanitizer.h"
#include "tasks/task.h"
#include "tasks/task_mgr.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using paint::be_bitmap;
using bitmap8 = paint::c_bitmap<unsigned char>;

// Counts the bytes of the bitmap that hold value.
int count_value(const bitmap8& b, unsigned char value)
{
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            n += *b.pixel(x, y) == value;
    return n;
}

TEST(Bitmap8, LayoutHasOneSpareRowAndPitchEqualToWidth)
{
    bitmap8 b(37, 5);
    EXPECT_EQ(b.width, 37);
    EXPECT_EQ(b.height, 5);
    EXPECT_EQ(b.pitch, 37);
    EXPECT_EQ(b.stride, 37);
    EXPECT_EQ(b.pixels, b.block + 37);
    EXPECT_EQ(b.pixel(0, 0), b.pixels);
    EXPECT_EQ(b.pixel(3, 4), b.pixels + 4 * 37 + 3);
    EXPECT_EQ(b.at(3, 4), b.pixel(3, 4));
    // The whole block, spare row included, is ours to write.
    std::memset(b.block, 7, 6 * 37);
    EXPECT_EQ(count_value(b, 7), 37 * 5);

    paint::c_bitmap<unsigned short> w(10, 3);
    EXPECT_EQ(w.pixels, w.block + 10);
    EXPECT_EQ(reinterpret_cast<char*>(w.pixel(2, 1)) - reinterpret_cast<char*>(w.pixels),
              static_cast<long>((10 + 2) * sizeof(unsigned short)));
}

TEST(Bitmap8, FillDiscRadiusTwoSetsThirteenPixels)
{
    bitmap8 b(5, 5);
    std::memset(b.block, 9, 6 * 5);
    b.fill_disc(2);
    const char* expected[5] = {"00100", "01110", "11111", "01110", "00100"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(*b.pixel(x, y), expected[y][x] - '0') << x << "," << y;
    EXPECT_EQ(count_value(b, 1), 13);

    bitmap8 one(1, 1);
    one.fill_disc(0);
    EXPECT_EQ(*one.pixel(0, 0), 1);
    bitmap8 three(3, 3);
    three.fill_disc(1);
    EXPECT_EQ(count_value(three, 1), 5);
}

TEST(Bitmap8, FillRectIsClippedToTheBitmap)
{
    struct Case {
        int x, y, w, h;
        int first_col, end_col, first_row, end_row; // expected filled area, end exclusive
    };
    const Case cases[] = {
        {2, 1, 3, 2, 2, 5, 1, 3},             // inside
        {-3, 0, 5, 1, 0, 2, 0, 1},            // negative x
        {8, 2, 10, 10, 8, 10, 2, 6},          // past the right and bottom edges
        {-5, -5, 100, 100, 0, 10, 0, 6},      // covering everything
        {10, 0, 3, 3, 0, 0, 0, 0},            // right of the bitmap
        {-4, 0, 4, 6, 0, 0, 0, 0},            // ends at column 0
        {0, 6, 3, 3, 0, 0, 0, 0},             // below
        {3, 3, 0, 2, 0, 0, 0, 0},             // empty width
        {3, 3, -2, 2, 0, 0, 0, 0},            // negative width
        {2147483000, 0, 1000, 2, 0, 0, 0, 0}, // x + w past the int range
    };
    for (const Case& c : cases) {
        bitmap8 b(10, 6);
        std::memset(b.pixels, 0, 60);
        b.fill_rect(c.x, c.y, c.w, c.h, 200);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in =
                    x >= c.first_col && x < c.end_col && y >= c.first_row && y < c.end_row;
                ASSERT_EQ(*b.pixel(x, y), in ? 200 : 0)
                    << "rect " << c.x << "," << c.y << "," << c.w << "," << c.h << " at " << x
                    << "," << y;
            }
    }
}

TEST(Bitmap8, BlockEmptinessLooksOnlyInsideTheBitmap)
{
    // 100 x 70: the right blocks are 36 wide, the bottom ones 6 high.
    bitmap8 b(100, 70);
    std::memset(b.pixels, 0, 100 * 70);
    // Offset 100 from row 0: pixel (0, 1), which an unclipped block (1, 0) would take for
    // its column 100 of row 0.
    *b.pixel(0, 1) = 1;
    EXPECT_FALSE(b.is_block_empty(0, 0));
    EXPECT_TRUE(b.is_block_empty(1, 0));
    EXPECT_TRUE(b.is_block_empty(0, 1));
    EXPECT_TRUE(b.is_block_empty(1, 1));

    *b.pixel(0, 1) = 0;
    *b.pixel(99, 69) = 3;
    EXPECT_TRUE(b.is_block_empty(0, 0));
    EXPECT_FALSE(b.is_block_empty(1, 1));
    // Blocks outside the bitmap hold nothing.
    EXPECT_TRUE(b.is_block_empty(2, 0));
    EXPECT_TRUE(b.is_block_empty(0, 2));
    EXPECT_TRUE(b.is_block_empty(-1, 0));
}

TEST(Bitmap8, SizesThatCannotBeAllocatedThrowBadAlloc)
{
    EXPECT_THROW(bitmap8(-1, 10), paint::qv_bad_alloc);
    EXPECT_THROW(bitmap8(10, -2), paint::qv_bad_alloc);
    // 3 GB does not fit the allocator's signed 32-bit size: refused, never wrapped around.
    EXPECT_THROW(bitmap8(60000, 50000), paint::qv_bad_alloc);
    EXPECT_THROW(paint::c_bitmap<unsigned int>(30000, 20000), paint::qv_bad_alloc);
    bitmap8 empty(0, 0);
    EXPECT_NE(empty.block, nullptr);
}

#ifndef QV_TEST_SANITIZED
TEST(Bitmap8DeathTest, ShortHeapThrowsBadAlloc)
{
    // In a child process whose address space is capped, a 1 GB bitmap cannot be had.
    EXPECT_EXIT(
        {
            rlimit lim{};
            getrlimit(RLIMIT_AS, &lim);
            lim.rlim_cur = 512ull << 20;
            setrlimit(RLIMIT_AS, &lim);
            try {
                bitmap8 b(32768, 32768);
            } catch (const paint::qv_bad_alloc&) {
                _exit(7);
            }
            _exit(1);
        },
        ::testing::ExitedWithCode(7), "");
}
#endif

// Worker tasks that make, use and drop bitmaps while the batch runs.
class disc_task : public paint::c_task {
public:
    explicit disc_task(int radius) : radius_(radius) { caller_owned = 1; }
    void run() override
    {
        for (int i = 0; i < 20; ++i) {
            bitmap8 b(2 * radius_ + 1, 2 * radius_ + 1);
            b.fill_disc(radius_);
            ones = count_value(b, 1);
        }
    }
    int ones = -1;

private:
    int radius_;
};

TEST(Bitmap8, WorkerTasksCreateAndDestroyBitmaps)
{
    std::unique_ptr<std::string> saved;
    if (const char* old = std::getenv("QV_PROCESSORS"))
        saved = std::make_unique<std::string>(old);
    paint::reset_task_mgr_for_test();
    setenv("QV_PROCESSORS", "4", 1);

    std::vector<std::unique_ptr<disc_task>> tasks;
    paint::c_task_mgr* pool = paint::get_task_mgr("drawbitmap2");
    ASSERT_NE(pool, nullptr);
    for (int i = 0; i < 64; ++i) {
        tasks.push_back(std::make_unique<disc_task>(2));
        pool->push_task(tasks.back().get());
    }
    pool->run_all();
    for (const auto& t : tasks)
        EXPECT_EQ(t->ones, 13);
    tasks.clear();

    paint::reset_task_mgr_for_test();
    if (saved)
        setenv("QV_PROCESSORS", saved->c_str(), 1);
    else
        unsetenv("QV_PROCESSORS");
}

// --- be_bitmap ---------------------------------------------------------------------------------

// Hands out blocks full of 0xCD, as a reused heap block may be.
void* dirty_malloc(std::size_t bytes)
{
    void* p = std::malloc(bytes);
    if (p)
        std::memset(p, 0xCD, bytes);
    return p;
}

TEST(BeBitmap, LayoutWithOnePixelBorderAndClearedTopBorderAlpha)
{
    paint::set_tile_malloc_hook(&dirty_malloc);
    be_bitmap b(5, 3);
    paint::set_tile_malloc_hook(nullptr);

    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.pitch, 7);
    EXPECT_EQ(b.origin, b.block + (7 + 1) * 6);
    EXPECT_EQ(b.pixel(-1, -1), b.block);
    EXPECT_EQ(b.pixel(0, 0), b.origin);
    EXPECT_EQ(b.pixel(2, 1), b.origin + (7 + 2) * 6);
    EXPECT_EQ(b.pixel(5, 3), b.block + (4 * 7 + 6) * 6); // last border pixel
    EXPECT_EQ(sizeof(*b.block) * 6, 12u);
    for (int x = -1; x <= 5; ++x)
        EXPECT_EQ(b.pixel(x, -1)[0], 0) << x;
    // The whole block, border included, can be written.
    std::memset(b.block, 0, 7 * 5 * 12);
    b.pixel(5, 3)[5] = 0xFFFF;
}

TEST(BeBitmap, FailedAllocationLogsSizeAndThrowsError)
{
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    {
        qvtest::TileAllocFailure fail;
        try {
            be_bitmap b(300, 200);
            ADD_FAILURE() << "no exception";
        } catch (const char* text) {
            EXPECT_STREQ(text, "error");
        }
    }
    platform::set_debug_output_hook({});
    EXPECT_EQ(lines, (std::vector<std::string>{"300\n", "200\n", "12\n"}));

    EXPECT_THROW(be_bitmap(-5, 10), const char*);
}

// --- One-channel grid into an 8-bit bitmap ---------------------------------------------------

TEST(ScTilesToBitmap, CopiesTilesAndFillsWhereThereAreNoPixels)
{
    paint::ScTileMgr pool;
    paint::ScTiles grid(&pool, 2, 2);
    grid.ensure_tile(0, 0);
    grid.ensure_tile(1, 1);
    {
        paint::c_sc_tile_access w0(grid.get_tile(0, 0));
        paint::c_sc_tile_access w1(grid.get_tile(1, 1));
        for (int i = 0; i < 4096; ++i) {
            w0.pixels[i] = static_cast<unsigned char>(i % 251);
            w1.pixels[i] = static_cast<unsigned char>(i % 13 + 1);
        }
    }
    // A one-bit tile reads as 0 and 255.
    paint::ScTile* bits = grid.get_tile(1, 0);
    bits->kind = paint::TILE_KIND_1BIT;
    pool.alloc_tile(bits);
    std::memset(bits->data, 0x80, 512); // the first pixel of every 8

    paint::PicBase pic(nullptr, 128, 128);  // 2 x 2 tiles
    // Narrower and lower than the grid: only the part inside is written.
    bitmap8 b(100, 70);
    std::memset(b.block, 0x5A, 71 * 100);
    paint::sc_tiles_to_bitmap(&pic, &grid, &b, 77);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x) {
            const int i = (y % 64) * 64 + x % 64;
            int want;
            if (x < 64 && y < 64)
                want = i % 251;
            else if (x >= 64 && y >= 64)
                want = i % 13 + 1;
            else if (y < 64)
                want = i % 8 == 0 ? 255 : 0;
            else
                want = 77;
            ASSERT_EQ(*b.pixel(x, y), want) << x << "," << y;
        }
    // The spare row is not touched.
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(b.block[x], 0x5A) << x;
}

TEST(ScTilesToBitmap, EmptyOrSmallerGridGivesFillValue)
{
    paint::ScTileMgr pool;
    paint::ScTiles empty(&pool, 2, 1);
    paint::ScTiles small(&pool, 1, 1);
    small.ensure_tile(0, 0, 9);

    paint::PicBase pic(nullptr, 128, 64);  // 2 x 1 tiles
    bitmap8 b(128, 64);
    std::memset(b.pixels, 1, 128 * 64);
    paint::sc_tiles_to_bitmap(&pic, &empty, &b, 255);
    EXPECT_EQ(count_value(b, 255), 128 * 64);

    // Positions outside the grid take the fill value too.
    paint::sc_tiles_to_bitmap(&pic, &small, &b, 4);
    EXPECT_EQ(*b.pixel(63, 63), 9);
    EXPECT_EQ(*b.pixel(64, 0), 4);
    EXPECT_EQ(count_value(b, 4), 64 * 64);

    // Nothing happens without a picture, a grid or a bitmap.
    std::memset(b.pixels, 1, 128 * 64);
    paint::sc_tiles_to_bitmap(static_cast<const paint::PicBase*>(nullptr), &empty, &b, 0);
    paint::sc_tiles_to_bitmap(&pic, nullptr, &b, 0);
    paint::sc_tiles_to_bitmap(&pic, &empty, nullptr, 0);
    EXPECT_EQ(count_value(b, 1), 128 * 64);
}

} // namespace
