// The effect runners on a picture: clouds over the whole tile grid of a 100 x 100 picture as
// one undo step, undone and redone; blur and add noise the same way; and every layer that is
// not a plain raster layer, or no picture at all, left alone.
#include "color/color_mgr.h"
#include "geometry/clouds_effect.h"
#include "geometry/effect_runners.h"
#include "geometry/work_surface.h"
#include "platform/mmsystem.h"
#include "raster/tile_mgr.h"
#include "tests/document/layer_ops_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace paint;
using qvtest::LayerDoc;

namespace {

// Every tile of the layer: empty for a tile without pixels, else its raw pixels.
std::vector<std::vector<unsigned char>> tiles_of(const Pic& pic, const Layer* layer)
{
    std::vector<std::vector<unsigned char>> out;
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            c_tile_reader r(layer->find_raster_tile(tx, ty));
            out.emplace_back(r.pixels ? std::vector<unsigned char>(r.pixels, r.pixels + Tile::RAW_SIZE)
                                      : std::vector<unsigned char>());
        }
    return out;
}

// A picture with sample content in its base layer, active, with the colour model set and the
// clock fixed.
struct EffectDoc : LayerDoc {
    explicit EffectDoc(Rgb fore = Rgb(0, 0, 0), Rgb back = Rgb(255, 255, 255), int w = 100, int h = 100)
        : LayerDoc(w, h, 1)
    {
        pools.active = &pic;
        colors.set_rgb(fore);
        colors.set_other_rgb(back);
        platform::set_time_source([] { return DWORD(424242); });
    }
    ~EffectDoc() { platform::set_time_source({}); }

    ColorMgr colors;
};

} // namespace

TEST(EffectRunners, CloudsCoverTheTileGridAsOneUndoStep)
{
    EffectDoc d;
    const auto before = tiles_of(d.pic, d.base);
    std::vector<int> counters;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            counters.push_back(d.pic.tile_counter(tx, ty));
    const int steps = d.undo_size();
    pdn::run_clouds();
    EXPECT_EQ(d.undo_size(), steps + 1);
    EXPECT_EQ(d.pic.edit_mode, 0);

    // The pattern of a 128 x 128 surface, centred at (64, 64): every pixel of all four tiles,
    // beyond the picture's edge too, opaque.
    pdn::CloudsEffect reference;
    const pdn::CloudsEffectConfigToken token(250, 50, 0);
    pdn::WorkSurface s(128, 128);
    const pdn::Rectangle all{0, 0, 128, 128};
    reference.render(&token, &s, nullptr, &all, 0, 1);
    const auto after = tiles_of(d.pic, d.base);
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
            const std::vector<unsigned char>& tile = after[static_cast<std::size_t>(tx + 2 * ty)];
            ASSERT_EQ(tile.size(), static_cast<std::size_t>(Tile::RAW_SIZE)) << tx << " " << ty;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const unsigned char* p = &tile[static_cast<std::size_t>((y * 64 + x) * PIXEL_BYTES)];
                    const unsigned char* q = s.pixel(tx * 64 + x, ty * 64 + y);
                    ASSERT_EQ(p[PIXEL_BYTES - 1], 255);
                    for (int b = 0; b < PIXEL_BYTES; ++b)
                        ASSERT_EQ(p[b], q[b]) << tx * 64 + x << " " << ty * 64 + y;
                }
        }
    EXPECT_EQ(s.blue(64, 64), 127) << "the centre is halfway from black to white";
    for (int ty = 0, i = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx, ++i)
            EXPECT_GT(d.pic.tile_counter(tx, ty), counters[static_cast<std::size_t>(i)]) << "views see the tile changed";

    d.pic.undo();
    EXPECT_EQ(tiles_of(d.pic, d.base), before);
    d.pic.redo();
    EXPECT_EQ(tiles_of(d.pic, d.base), after);
}

TEST(EffectRunners, BlurAndAddNoiseAreOneUndoStepEach)
{
    EffectDoc d;
    // One opaque colour over the whole grid: blur gives it back unchanged.
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            qvtest::paint_tile(d.base, tx, ty, qvtest::make_pixel(40, 90, 160, 255));
    const auto painted = tiles_of(d.pic, d.base);
    const int steps = d.undo_size();
    pdn::apply_blur();
    EXPECT_EQ(d.undo_size(), steps + 1);
    EXPECT_EQ(tiles_of(d.pic, d.base), painted);

    // A pattern of alphas: add noise keeps every alpha and changes colours.
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            qvtest::sample_fill(d.base->raster_tile(tx, ty), 3, tx, ty);
    const auto sampled = tiles_of(d.pic, d.base);
    pdn::apply_add_noise();
    EXPECT_EQ(d.undo_size(), steps + 2);
    const auto noisy = tiles_of(d.pic, d.base);
    int changed = 0;
    for (std::size_t t = 0; t < noisy.size(); ++t)
        for (std::size_t i = 0; i < noisy[t].size(); i += PIXEL_BYTES) {
            ASSERT_EQ(noisy[t][i + PIXEL_BYTES - 1], sampled[t][i + PIXEL_BYTES - 1]);
            changed += noisy[t][i] != sampled[t][i];
        }
    EXPECT_GT(changed, 4 * 4096 / 2);
    d.pic.undo();
    EXPECT_EQ(tiles_of(d.pic, d.base), sampled);
}

TEST(EffectRunners, OnlyAPlainRasterLayerOfTheActivePictureIsChanged)
{
    struct Case {
        const char* what;
        std::function<void(EffectDoc&)> arrange;
    } cases[] = {
        {"no active picture", [](EffectDoc& d) { d.pools.active = nullptr; }},
        {"no current layer", [](EffectDoc& d) { d.pic.change_current_layer(nullptr); }},
        {"folder",
         [](EffectDoc& d) {
             d.add("</F>", 0, SECTION_FOLDER_END);
             Layer* folder = d.add("F", 0, SECTION_OPEN_FOLDER);
             d.pic.rebuild_layer_tree();
             d.pic.set_current_layer(folder);
         }},
        {"vector layer", [](EffectDoc& d) { d.base->vector = 1; }},
        {"vector-edit layer", [](EffectDoc& d) { d.base->vector_restricted = 1; }},
    };
    for (const Case& c : cases) {
        EffectDoc d;
        c.arrange(d);
        const int steps = d.undo_size();
        std::vector<std::vector<std::vector<unsigned char>>> before;
        for (int i = 0; i < d.pic.layers->count(); ++i)
            before.push_back(tiles_of(d.pic, d.pic.layers->at(i)));
        pdn::run_clouds();
        pdn::apply_blur();
        pdn::apply_add_noise();
        EXPECT_EQ(d.undo_size(), steps) << c.what;
        for (int i = 0; i < d.pic.layers->count(); ++i)
            EXPECT_EQ(tiles_of(d.pic, d.pic.layers->at(i)), before[static_cast<std::size_t>(i)]) << c.what;
    }
}

namespace {

// Tile memory that runs out after a given number of blocks.
int g_blocks_left = 0;
void* short_tile_malloc(std::size_t bytes)
{
    return g_blocks_left-- > 0 ? std::malloc(bytes) : nullptr;
}

} // namespace

TEST(EffectRunners, RunningOutOfTileMemoryLosesNothing)
{
    // Wherever the memory ends, the edit is closed, each tile holds its former pixels or the
    // clouds (none is left empty or half written), and one undo step gives the layer back.
    std::vector<std::vector<unsigned char>> clouds;
    {
        EffectDoc d;
        pdn::run_clouds();
        clouds = tiles_of(d.pic, d.base);
    }
    int failures = 0;
    for (int blocks : {0, 1, 2, 3, 4, 6, 10}) {
        EffectDoc d;
        const auto before = tiles_of(d.pic, d.base);
        const int steps = d.undo_size();
        g_blocks_left = blocks;
        set_tile_malloc_hook(short_tile_malloc);
        try {
            pdn::run_clouds();
        } catch (const qv_bad_alloc&) {
            ++failures;
        }
        set_tile_malloc_hook(nullptr);
        EXPECT_EQ(d.pic.edit_mode, 0) << blocks;
        const auto now = tiles_of(d.pic, d.base);
        for (std::size_t t = 0; t < now.size(); ++t)
            EXPECT_TRUE(now[t] == before[t] || now[t] == clouds[t]) << blocks << " tile " << t;
        if (d.undo_size() > steps)
            d.pic.undo();
        EXPECT_EQ(tiles_of(d.pic, d.base), before) << blocks;
    }
    EXPECT_GE(failures, 3);
}
