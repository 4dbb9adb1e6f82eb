// Memory of a picture of many empty layers: an empty layer keeps no tile records, so the
// picture's memory follows the pixels it holds, not the number of layers times the canvas.
#include "doc_test_util.h"

#include "tests/support/alloc_meter.h"

namespace {

using namespace paint;
using namespace qvtest;

TEST(EmptyLayers, CostNextToNothingUntilATileHoldsPixels)
{
    AppFixture pools;
    Pic pic(&pools.tiles, 4600, 4600);  // 72 x 72 tiles
    const int count = 2000;
    AllocMeter meter;
    for (int i = 0; i < count; ++i)
        pic.layers->insert_new_layer(pic.layer_count());
    pic.rebuild_layer_tree();
    // What a file reader and the display do with each layer and tile.
    for (int i = 0; i < count; ++i) {
        Layer* layer = pic.layer_at(i);
        pic.invalidate_layer(layer);
        EXPECT_EQ(layer->image->content_top(), -1);
    }
    for (int ty = 0; ty < pic.tiles_down; ty += 35)
        for (int tx = 0; tx < pic.tiles_across; tx += 35) {
            Composite shown(pic, tx, ty);
            EXPECT_EQ(shown.at(5, 5), make_pixel(255, 255, 255, 255));
        }
    // A grid of records alone would be 72 x 72 x 32 bytes = 165 KB a layer.
    const long long per_layer = meter.peak() / count;
    EXPECT_LT(per_layer, 4096) << "bytes a layer: " << per_layer;

    // Pixels in one tile of one layer: that layer's records and one tile buffer appear, no more.
    AllocMeter painted;
    Layer* layer = pic.layer_at(count / 2);
    paint_tile(layer, 40, 40, make_pixel(0, 0, 255, 255));
    EXPECT_TRUE(layer->image->raster->has_records());
    EXPECT_FALSE(pic.layer_at(count / 2 + 1)->image->raster->has_records());
    EXPECT_LT(painted.held(), 72 * 72 * 64 + 2 * TILE_PIXELS * PIXEL_BYTES);
    {
        Composite shown(pic, 40, 40);
        EXPECT_EQ(shown.at(5, 5), make_pixel(0, 0, 255, 255));
    }
    EXPECT_EQ(layer->image->content_top(), 40);
}

} // namespace
