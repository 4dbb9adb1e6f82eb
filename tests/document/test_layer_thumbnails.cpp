// Layer thumbnails: their scale, the sampling of tile pixels over white, and the refresh in
// the idle pass under a millisecond budget, only for tiles and layers that changed.
#include "layer_ops_util.h"

#include "document/layer_thumbnails.h"
#include "foundation/dib.h"
#include "platform/mmsystem.h"

using namespace paint;
using namespace qvtest;

namespace {

// A clock that moves on by `step` milliseconds at every read.
struct SteppingClock {
    explicit SteppingClock(DWORD step_) : step(step_)
    {
        platform::set_time_source([this] { return now += step; });
    }
    ~SteppingClock() { platform::set_time_source({}); }
    DWORD now = 1000;
    DWORD step;
};

std::vector<int> thumb_pixel(const Layer* layer, int x, int y)
{
    const unsigned char* p = layer->thumbnail->pixel(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(LayerThumbnails, ScaleGivesTheShorterSideAtLeast81Pixels)
{
    struct Case {
        int across, down, scale;
    };
    const Case cases[] = {{1, 1, 32}, {3, 10, 27}, {10, 3, 27}, {2, 2, 32}, {80, 90, 2}, {81, 200, 1}, {4, 4, 21}};
    for (const Case& c : cases)
        EXPECT_EQ(thumbnail_scale_for(c.across, c.down), c.scale) << c.across << " x " << c.down;

    LayerDoc small(64, 64, 0);
    small.base->ensure_thumbnail();
    ASSERT_NE(small.base->thumbnail, nullptr);
    EXPECT_EQ(small.base->thumbnail->width, 32);
    LayerDoc tall(3 * 64 - 5, 10 * 64, 0);
    tall.base->check_thumbnail();
    EXPECT_EQ(tall.base->thumbnail->width, 81);
    EXPECT_EQ(tall.base->thumbnail->height, 270);
    c_dib24* made = tall.base->thumbnail;
    tall.base->check_thumbnail();
    EXPECT_EQ(tall.base->thumbnail, made) << "kept while the size fits";
}

TEST(LayerThumbnails, TilesAreSampledOverWhite)
{
    LayerDoc d(192, 64, 0);
    Layer* l = d.base;
    paint_tile(l, 0, 0, make_pixel(0, 0, 255, 255));  // opaque red (grey 0 in the grayscale edition)
    paint_tile(l, 1, 0, make_pixel(10, 20, 30, 0));   // invisible colour
    paint_tile(l, 2, 0, make_pixel(0, 60, 200, 128)); // half transparent
    int budget = 100;
    std::uint8_t done = 1;
    update_layer_thumbnails(&d.pic, budget, done);
    ASSERT_EQ(l->thumbnail_scale, 32); // one tile down: 32 * 1 is not above 80
    ASSERT_EQ(l->thumbnail_level, THUMBNAIL_LEVEL);
    const bool color = PIXEL_BYTES == 4;
    // Opaque red: 255 * 255 >> 8 is 254.
    EXPECT_EQ(thumb_pixel(l, 5, 5), color ? std::vector<int>({0, 0, 254}) : std::vector<int>({0, 0, 0}));
    EXPECT_EQ(thumb_pixel(l, 32 + 13, 26), std::vector<int>({255, 255, 255}));
    // Over white: (255 - a) + (channel * a >> 8).
    EXPECT_EQ(thumb_pixel(l, 64, 0), color ? std::vector<int>({127, 127 + 30, 127 + 100})
                                           : std::vector<int>({127, 127, 127}));

    LayerDoc empty(100, 100, 0);
    update_layer_thumbnails(&empty.pic, budget, done);
    for (int y = 0; y < empty.base->thumbnail->height; y += 7)
        for (int x = 0; x < empty.base->thumbnail->width; x += 7)
            ASSERT_EQ(thumb_pixel(empty.base, x, y), std::vector<int>({255, 255, 255}));
}

TEST(LayerThumbnails, RefreshKeepsToTheBudgetAndRedrawsOnlyWhatChanged)
{
    LayerDoc d(128, 192, 0);
    Layer* a = d.add("a", 2);
    Layer* b = d.add("b", 3);
    LayerLog log;
    d.pic.add_listener(&log);
    {
        // Every clock read moves 2 ms on: a row costs 2 ms, so with a budget of 3 the second
        // row of the first layer starts and is finished, and the third never starts.
        SteppingClock clock(2);
        int budget = 3;
        std::uint8_t done = 1;
        update_layer_thumbnails(&d.pic, budget, done);
        EXPECT_EQ(done, 0);
        EXPECT_LT(budget, 1);
        EXPECT_TRUE(log.lines.empty()) << "nothing complete, nothing announced";
        EXPECT_EQ(d.base->thumbnail_level, 0);
        EXPECT_EQ(d.base->tile_info(0, 0).thumbnail_stamp, THUMBNAIL_LEVEL);
        EXPECT_EQ(d.base->tile_info(1, 1).thumbnail_stamp, THUMBNAIL_LEVEL);
        EXPECT_EQ(d.base->tile_info(0, 2).thumbnail_stamp, 0);
    }
    int budget = 1000;
    std::uint8_t done = 1;
    update_layer_thumbnails(&d.pic, budget, done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"thumbnail base", "thumbnail a", "thumbnail b"}));
    EXPECT_EQ(a->thumbnail_revision, 0);

    // Nothing changed: nothing redrawn or announced.
    log.lines.clear();
    update_layer_thumbnails(&d.pic, budget, done);
    EXPECT_TRUE(log.lines.empty());

    // One tile of one layer changes: only that tile is drawn again and only that layer
    // announced.  A mark in another tile's block survives.
    a->thumbnail->pixel(0, 0)[0] = 77;
    const int s = a->thumbnail_scale;
    a->thumbnail->pixel(s, 2 * s)[0] = 77;
    paint_tile(a, 1, 2, make_pixel(0, 0, 0, 255));
    update_layer_thumbnails(&d.pic, budget, done);
    EXPECT_EQ(log.lines, std::vector<std::string>{"thumbnail a"});
    EXPECT_EQ(a->thumbnail->pixel(0, 0)[0], 77);
    EXPECT_EQ(a->thumbnail->pixel(s, 2 * s)[0], 0);
    EXPECT_EQ(a->thumbnail_revision, 1);
    EXPECT_EQ(b->thumbnail_revision, 0);
    d.pic.remove_listener(&log);

    update_layer_thumbnails(nullptr, budget, done);
    update_layer_thumbnail(nullptr, budget, done);
}
