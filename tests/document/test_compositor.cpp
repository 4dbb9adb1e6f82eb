// Compositing a picture tile through the tree: opacity, folders, pass-through folders,
// clipping groups, masks, movable objects, the caches and the worker pool.

#include "doc_test_util.h"
#include "sample_picture.h"

#include "raster/image_object.h"
#include "raster/layer_node.h"
#include "tests/support/processors.h"
#include "tasks/task_mgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace paint;
using qvtest::AppFixture;
using qvtest::Composite;
using qvtest::Pixel;
using qvtest::blended;
using qvtest::make_pixel;
using qvtest::paint_left;
using qvtest::paint_tile;

namespace {

const Pixel WHITE = make_pixel(255, 255, 255, 255);
const Pixel BLUE = make_pixel(200, 40, 10, 255);
const Pixel RED = make_pixel(20, 30, 230, 255);

class CompositorTest : public ::testing::Test {
protected:
    CompositorTest() : pic(&pools.tiles, 64, 64) {}

    Layer* add(int section = SECTION_LAYER)
    {
        Layer* layer = pic.layers->insert_new_layer(pic.layer_count());
        layer->section = section;
        return layer;
    }
    Layer* add_pass_folder(int opacity)
    {
        Layer* folder = add(SECTION_OPEN_FOLDER);
        folder->pass_through = 1;
        folder->blend_key = BLEND_PASS;
        folder->opacity = static_cast<std::uint8_t>(opacity);
        return folder;
    }
    Pixel pixel(int x, int y)
    {
        Composite c(pic, 0, 0);
        return c.at(x, y);
    }

    AppFixture pools;
    Pic pic;
};

} // namespace

TEST_F(CompositorTest, LayersBlendOverTheBackgroundByOpacityAndKeepItsAlpha)
{
    Layer* layer = add();
    paint_tile(layer, 0, 0, make_pixel(200, 40, 10, 255));
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(5, 5), BLUE);

    struct Case {
        int opacity;
        bool visible;
        Pixel expected;
    };
    const Case cases[] = {
        {128, true, blended(WHITE, BLUE, 128)},
        {0, true, WHITE},
        {255, false, WHITE},
    };
    for (const Case& c : cases) {
        layer->opacity = static_cast<std::uint8_t>(c.opacity);
        layer->visible = c.visible;
        pic.rebuild_layer_tree();
        EXPECT_EQ(pixel(63, 63), c.expected) << c.opacity;
    }

    // A half-transparent layer: the weight is its alpha; the composite stays opaque.
    layer->opacity = 255;
    layer->visible = 1;
    const Pixel half = make_pixel(200, 40, 10, 100);
    paint_tile(layer, 0, 0, half);
    pic.rebuild_layer_tree();
    Pixel got = pixel(0, 0);
    EXPECT_EQ(got, blended(WHITE, half, 100));
    EXPECT_EQ(got[PIXEL_BYTES - 1], 255);
}

TEST_F(CompositorTest, PassThroughAndNormalFoldersApplyTheirOpacityOnce)
{
    const Pixel expected = blended(WHITE, BLUE, 128);
    for (bool pass : {true, false}) {
        Pic p(&pools.tiles, 64, 64);
        auto add_to = [&](int section) {
            Layer* l = p.layers->insert_new_layer(p.layer_count());
            l->section = section;
            return l;
        };
        add_to(SECTION_FOLDER_END);
        paint_tile(add_to(SECTION_LAYER), 0, 0, BLUE);
        Layer* folder = add_to(SECTION_OPEN_FOLDER);
        folder->opacity = 128;
        folder->pass_through = pass;
        folder->blend_key = pass ? BLEND_PASS : BLEND_NORM;
        p.rebuild_layer_tree();
        Composite c(p, 0, 0);
        EXPECT_EQ(c.at(10, 10), expected) << (pass ? "pass-through" : "normal");
    }
}

TEST_F(CompositorTest, KeysWithoutAKernelAreDrawnAsNormalAtEveryLevel)
{
    // Keys other programs write that have no kernel here ('colr' in the grayscale edition
    // too), and 'pass' on a layer that is not a folder: the layer is drawn as a 'norm' layer
    // is, at the top level and inside a folder, and keeps its key.
    std::vector<std::uint32_t> keys = {blend_key("sLit"), blend_key("hue "), blend_key("lum "),
                                       blend_key("diss"), BLEND_PASS, 0u};
    if (GRAY_EDITION)
        keys.push_back(BLEND_COLR);
    const Pixel over = make_pixel(200, 40, 10, 160);
    for (bool in_folder : {false, true})
        for (std::uint32_t key : keys) {
            SCOPED_TRACE(blend_key_text(key) + (in_folder ? " in a folder" : " at the top"));
            auto composite = [&](std::uint32_t layer_key) {
                Pic p(&pools.tiles, 64, 64);
                auto add_to = [&](int section) {
                    Layer* l = p.layers->insert_new_layer(p.layer_count());
                    l->section = section;
                    return l;
                };
                paint_left(add_to(SECTION_LAYER), 0, 0, 32, RED);
                if (in_folder)
                    add_to(SECTION_FOLDER_END);
                Layer* layer = add_to(SECTION_LAYER);
                paint_tile(layer, 0, 0, over);
                layer->blend_key = layer_key;
                if (in_folder)
                    add_to(SECTION_OPEN_FOLDER);
                p.rebuild_layer_tree();
                EXPECT_EQ(layer->blend_key, layer_key);
                Composite c(p, 0, 0);
                return std::make_pair(c.at(5, 5), c.at(40, 5));
            };
            const auto normal = composite(BLEND_NORM);
            ASSERT_NE(normal.first, RED);
            ASSERT_NE(normal.second, WHITE);
            EXPECT_EQ(composite(key), normal);
        }
}

TEST_F(CompositorTest, ClippedLayersShowOnlyWhereTheBaseHasAlphaAndFollowItsOpacity)
{
    Layer* base = add();
    Layer* clipped = add();
    clipped->group_prev = 1;
    paint_left(base, 0, 0, 32, make_pixel(0, 255, 0, 255));
    paint_tile(clipped, 0, 0, RED);
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(0, 0), RED);
    EXPECT_EQ(pixel(40, 0), WHITE);

    base->opacity = 128;
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(0, 0), blended(WHITE, RED, 128));
    EXPECT_EQ(pixel(40, 0), WHITE);

    // A hidden clipped layer leaves the base alone.
    base->opacity = 255;
    clipped->visible = 0;
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(0, 0), make_pixel(0, 255, 0, 255));
}

TEST_F(CompositorTest, MasksHideOrWeakenTheLayer)
{
    Layer* layer = add();
    paint_tile(layer, 0, 0, BLUE);
    layer->mask = new LayerMask(layer);
    layer->mask->default_value = 0;
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(0, 0), WHITE) << "default 0 and no mask tile: nothing shows";

    ScTile* m = layer->mask->tiles->get_tile(0, 0);
    layer->mask->tiles->pool()->alloc_tile(m);
    fill_sc_tile(m, 128);
    pic.rebuild_layer_tree();
    Pixel masked = make_pixel(200, 40, 10, 128);
    EXPECT_EQ(pixel(0, 0), blended(WHITE, masked, 128));
}

TEST_F(CompositorTest, HiddenPassThroughFolderHidesItsMembersWhereverItSits)
{
    // Top level: a hidden pass-through folder over a blue layer.
    {
        Layer* bottom = add();
        paint_tile(bottom, 0, 0, BLUE);
        add(SECTION_FOLDER_END);
        paint_tile(add(), 0, 0, RED);
        add_pass_folder(255)->visible = 0;
        pic.rebuild_layer_tree();
        EXPECT_EQ(pixel(0, 0), BLUE);
    }
    // Inside a normal folder: the hidden pass-through folder's member adds nothing to the
    // folder's composite either.
    Pic p(&pools.tiles, 64, 64);
    auto add_to = [&](int section) {
        Layer* l = p.layers->insert_new_layer(p.layer_count());
        l->section = section;
        return l;
    };
    add_to(SECTION_FOLDER_END);               // end of the normal folder
    paint_tile(add_to(SECTION_LAYER), 0, 0, BLUE);
    add_to(SECTION_FOLDER_END);               // end of the pass-through folder
    Layer* member = add_to(SECTION_LAYER);
    paint_tile(member, 0, 0, RED);
    Layer* pass = add_to(SECTION_OPEN_FOLDER);
    pass->pass_through = 1;
    pass->blend_key = BLEND_PASS;
    pass->visible = 0;
    add_to(SECTION_OPEN_FOLDER);              // the normal folder
    p.rebuild_layer_tree();
    ASSERT_EQ(member->node->parent->layer, p.layer_at(5));
    {
        Composite c(p, 0, 0);
        EXPECT_EQ(c.at(0, 0), BLUE);
    }
    // Shown again, the member is back.
    pass->visible = 1;
    p.rebuild_layer_tree();
    Composite c(p, 0, 0);
    EXPECT_EQ(c.at(0, 0), RED);
}

TEST_F(CompositorTest, EmptyAndHiddenFoldersContributeNothing)
{
    Layer* bottom = add();
    paint_tile(bottom, 0, 0, BLUE);
    add(SECTION_FOLDER_END);
    Layer* empty = add(SECTION_OPEN_FOLDER);
    add(SECTION_FOLDER_END);
    paint_tile(add(), 0, 0, RED);
    Layer* hidden = add(SECTION_OPEN_FOLDER);
    hidden->visible = 0;
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(0, 0), BLUE);
    EXPECT_FALSE(tile_has_data(empty->raster_tile(0, 0)));
}

TEST_F(CompositorTest, UnchangedTilesRecomputeNoCacheAndChangesRecomputeOnlyTheirChain)
{
    Pic p(&pools.tiles, 128, 64); // two tiles
    auto add_to = [&](int section) {
        Layer* l = p.layers->insert_new_layer(p.layer_count());
        l->section = section;
        return l;
    };
    add_to(SECTION_FOLDER_END);
    Layer* base = add_to(SECTION_LAYER);
    Layer* clipped = add_to(SECTION_LAYER);
    clipped->group_prev = 1;
    add_to(SECTION_OPEN_FOLDER);
    for (int tx = 0; tx < 2; ++tx) {
        paint_tile(base, tx, 0, BLUE);
        paint_tile(clipped, tx, 0, make_pixel(1, 2, 3, 128));
    }
    p.rebuild_layer_tree();
    reset_compose_stats();
    std::vector<unsigned char> first;
    {
        Composite c(p, 0, 0);
        first = c.bytes();
    }
    EXPECT_EQ(compose_stats().folder_composites.load(), 1);
    EXPECT_EQ(compose_stats().group_composites.load(), 1);

    reset_compose_stats();
    {
        Composite c(p, 0, 0);
        EXPECT_EQ(c.bytes(), first);
    }
    EXPECT_EQ(compose_stats().folder_composites.load(), 0);
    EXPECT_EQ(compose_stats().group_composites.load(), 0);

    // A change of the clipped layer in tile 1 rebuilds that tile's group and folder only.
    paint_tile(clipped, 1, 0, RED);
    {
        Composite c(p, 0, 0);
    }
    EXPECT_EQ(compose_stats().folder_composites.load(), 0);
    {
        Composite c(p, 1, 0);
        EXPECT_EQ(c.at(0, 0), RED);
    }
    EXPECT_EQ(compose_stats().folder_composites.load(), 1);
    EXPECT_EQ(compose_stats().group_composites.load(), 1);
}

TEST_F(CompositorTest, FloatingObjectIsLaidOverItsLayer)
{
    Layer* below = add();
    Layer* layer = add();
    paint_tile(below, 0, 0, BLUE);
    pic.rebuild_layer_tree();
    auto* object = new FloatObject(&pic);
    object->layer = layer;
    object->x = 32;
    Tile* t = object->tile_at(0, 0);
    object->tiles->pool()->alloc_tile(t);
    fill_tile(t, 230, 30, 20, 255);
    pic.floating = object; // the picture deletes it
    EXPECT_EQ(pixel(10, 0), BLUE);
    EXPECT_EQ(pixel(40, 0), RED);
    object->layer = below; // now it belongs to the layer below, which the red covers anyway
    layer->visible = 0;
    pic.rebuild_layer_tree();
    EXPECT_EQ(pixel(40, 0), RED);
    EXPECT_EQ(pixel(10, 0), BLUE);
}

// ---- Many processors ----------------------------------------------------------------------------

namespace {

// 1, 2, 4 and every processor of the machine (at least 8, so that the pool has more threads
// than the machine when it is small).
std::vector<int> processor_counts()
{
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return {1, 2, 4, hardware > 8 ? hardware : 8};
}

std::uint64_t digest(const unsigned char* p, std::size_t n, std::uint64_t h = 1469598103934665603ull)
{
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The sample picture with a floating object over the masked layer, as the parallel tests use it.
void build_layered(Pic& pic, int sparsity)
{
    qvtest::build_sample_picture(pic, sparsity);
    auto* object = new FloatObject(&pic); // the picture deletes it
    object->layer = pic.layer_at(9);      // the masked layer
    object->x = 40;
    object->y = -20;
    for (int ty = 0; ty < pic.tiles_down; ty += 2)
        for (int tx = 0; tx < pic.tiles_across; tx += 3) {
            Tile* t = object->tile_at(tx, ty);
            object->tiles->pool()->alloc_tile(t);
            qvtest::sample_fill(t, 99, tx, ty);
        }
    pic.floating = object;
}

// The pool's batch number, or -1 without a pool.
int batches()
{
    c_task_mgr* mgr = get_task_mgr("blend");
    return mgr ? mgr->batch_number : -1;
}

// A digest of every tile of the composed picture, row by row; `rebuild` builds the layer tree
// (and so every cache) anew first.
std::vector<std::uint64_t> composed_digests(Pic& pic, bool rebuild = true)
{
    if (rebuild)
        pic.rebuild_layer_tree();
    std::vector<std::uint64_t> digests(static_cast<std::size_t>(pic.tiles_across * pic.tiles_down));
    compose_picture(pic.tree, pic.compose_context(), &pic.background, [&](int tx, int ty, const Tile& tile) {
        digests[static_cast<std::size_t>(ty * pic.tiles_across + tx)] = digest(tile.data, Tile::RAW_SIZE);
    });
    return digests;
}

} // namespace

TEST(CompositorParallel, LargeLayeredPictureIsIdenticalOnEveryProcessorCountInOneBatch)
{
    AppFixture pools;
    Pic pic(&pools.tiles, 4096, 4096);
    build_layered(pic, 8);
    ASSERT_EQ(pic.layer_count(), 12);

    // Every cache rebuild is counted, whichever thread did it.
    auto rebuilds = [&]() {
        return std::make_pair(compose_stats().folder_composites.load(), compose_stats().group_composites.load());
    };
    // Tile buffers taken from the pool and not given back.
    auto held_blocks = [&]() { return pools.tiles.allocated_count() - pools.tiles.free_raw_blocks(); };

    qvtest::Processors processors;
    const int live = get_live_task_count();
    std::vector<std::uint64_t> one;
    std::pair<long, long> one_rebuilds;
    for (int n : processor_counts()) {
        processors.use(n);
        reset_compose_stats();
        if (n == 1) {
            one = composed_digests(pic);
            one_rebuilds = rebuilds();
            EXPECT_GT(one_rebuilds.first, 0);
            EXPECT_GT(one_rebuilds.second, 0);
            EXPECT_EQ(get_task_mgr("blend"), nullptr);
            continue;
        }
        const int before = batches();
        ASSERT_GE(before, 0);
        EXPECT_EQ(composed_digests(pic), one) << n << " processors";
        EXPECT_EQ(batches(), before + 1) << "one batch for the whole picture";
        EXPECT_EQ(rebuilds(), one_rebuilds) << n << " processors";
        // Unchanged tiles a second time: every cache already up to date, same picture, and
        // every scratch buffer back in the pool.
        reset_compose_stats();
        const int held = held_blocks();
        EXPECT_EQ(composed_digests(pic, false), one) << n << " processors";
        EXPECT_EQ(held_blocks(), held) << n << " processors";
        EXPECT_EQ(compose_stats().folder_composites.load(), 0);
        EXPECT_EQ(compose_stats().group_composites.load(), 0);
    }

    // Most tiles show something of the layers.
    const std::uint64_t white = digest(pic.background.data, Tile::RAW_SIZE);
    int plain = 0;
    for (std::uint64_t d : one)
        plain += d == white;
    EXPECT_LT(plain, static_cast<int>(one.size()) * 3 / 4);
    EXPECT_EQ(get_live_task_count(), live);
}

TEST(CompositorParallel, RunningOutOfTileMemoryInABatchThrowsAndTheNextCompositeIsWhole)
{
    AppFixture pools;
    qvtest::Processors processors;
    processors.use(1);
    std::vector<std::uint64_t> one;
    {
        Pic pic(&pools.tiles, 1000, 700);
        build_layered(pic, 3);
        one = composed_digests(pic);
    }

    processors.use(4);
    // A fresh picture's caches need more buffers than the pool has spare; once memory is
    // back, the same picture composes whole.
    Pic fresh(&pools.tiles, 1000, 700);
    build_layered(fresh, 3);
    fresh.rebuild_layer_tree();
    set_tile_malloc_hook([](std::size_t) -> void* { return nullptr; });
    EXPECT_THROW(compose_picture(fresh.tree, fresh.compose_context(), &fresh.background,
                                 [](int, int, const Tile&) {}),
                 qv_bad_alloc);
    set_tile_malloc_hook(nullptr);
    EXPECT_EQ(composed_digests(fresh), one);
}

namespace {

// What the display shows: the display bitmap, the three reduced copies and every tile's
// flags and counter.
std::uint64_t display_digest(Pic& pic)
{
    std::uint64_t h = digest(pic.display->bits, static_cast<std::size_t>(pic.display->stride) * pic.display->height);
    for (const c_dib_cache* copy : pic.reduced)
        h = digest(copy->bitmap->bits, static_cast<std::size_t>(copy->bitmap->stride) * copy->bitmap->height, h);
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            const int state[2] = {pic.tile_info(tx, ty)->flags, pic.tile_counter(tx, ty)};
            h = digest(reinterpret_cast<const unsigned char*>(state), sizeof state, h);
        }
    return h;
}

} // namespace

TEST(CompositorParallel, DisplayUpdatesAreIdenticalOnEveryProcessorCount)
{
    AppFixture pools;
    qvtest::Processors processors;
    std::vector<std::uint64_t> one;
    for (int n : processor_counts()) {
        processors.use(n);
        // Edges that are not tile multiples; one tile row changes between the updates.
        Pic pic(&pools.tiles, 1000, 700);
        build_layered(pic, 3);
        std::vector<std::uint64_t> seen;

        const int first = batches();
        pic.invalidate_all_tiles(1);
        seen.push_back(display_digest(pic));
        if (n > 1) {
            EXPECT_EQ(batches(), first + 1) << n << " processors: one batch for the update";
        }

        // A change in one row of tiles of a clipped member inside the normal folder: only
        // those tiles are marked, and the caches above it are rebuilt there.
        Layer* clipped = pic.layer_at(3);
        ASSERT_TRUE(clipped->group_prev);
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            qvtest::paint_tile(clipped, tx, 5, make_pixel(10 * tx, 200, 30, 150));
            pic.invalidate_tile(clipped, tx, 5);
        }
        pic.update_tiles(1);
        seen.push_back(display_digest(pic));

        // The composite after opening a file: two passes, the second into the display.
        pic.fill_background(Rgb(30, 60, 90));
        seen.push_back(display_digest(pic));
        const int timed = batches();
        pic.redraw_all_timed();
        seen.push_back(display_digest(pic));
        if (n > 1) {
            EXPECT_EQ(batches(), timed + 2) << n << " processors: one batch a pass";
        }

        if (n == 1) {
            one = seen;
        } else {
            EXPECT_EQ(seen, one) << n << " processors";
        }
    }
}
