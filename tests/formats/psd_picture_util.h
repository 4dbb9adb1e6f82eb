// Helpers of the PSD picture tests: the application's pools, loading and saving pictures,
// compositing a whole picture and comparing two pictures property by property and tile by
// tile.
#pragma once

#include "psd_test_util.h"

#include "tests/support/app_pools.h"
#include "document/alpha_channel.h"
#include "document/picture.h"
#include "formats/psd_reader.h"
#include "formats/psd_writer.h"
#include "raster/blend.h"
#include "raster/compositor.h"
#include "raster/layer.h"
#include "raster/layer_storage.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"
#include "seams/app/pic_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace psdtest {

using Pools = qvtest::AppFixture;

inline std::unique_ptr<paint::Pic> load(paint::TileMgr* pool, const std::string& path)
{
    std::unique_ptr<c_read_stream> in(open_shared(path));
    return std::unique_ptr<paint::Pic>(paint::load_psd(pool, in.get()));
}

// The text of the failure of load_psd, or "ok".
inline std::string load_result(paint::TileMgr* pool, const std::string& path)
{
    try {
        load(pool, path);
        return "ok";
    } catch (const char* e) {
        return e;
    } catch (const paint::qv_bad_alloc&) {
        return "bad alloc";
    }
}

// Pictures of the registry not yet deleted.
inline int alive_pictures(const paint::c_pic_registry& registry)
{
    int alive = 0;
    for (const auto& e : registry.entries)
        alive += !e.removed;
    return alive;
}

inline void save(paint::Pic* pic, const std::string& path)
{
    c_write_stream out(path);
    paint::PsdSaver saver(pic, &out);
    saver.write_header();
    saver.write_color_mode_data();
    saver.write_image_resources();
    saver.write_layer_and_mask_section();
    saver.write_image_data();
    out.close();
}

// The composite over white, paint::PIXEL_BYTES a pixel, row by row over the picture.
inline std::vector<unsigned char> composite(paint::Pic& pic)
{
    using namespace paint;
    std::vector<unsigned char> out(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height) * PIXEL_BYTES);
    Tile tile;
    pic.tile_mgr->alloc_tile(&tile);
    for (int ty = 0; ty < pic.tiles_down; ++ty)
        for (int tx = 0; tx < pic.tiles_across; ++tx) {
            copy_tile(&tile, &pic.background);
            pic.layer_tree()->compose_tile(pic.compose_context(), &tile, tx, ty);
            c_tile_reader r(&tile);
            for (int y = ty * 64; y < std::min(pic.height, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(pic.width, tx * 64 + 64); ++x)
                    std::memcpy(&out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) + static_cast<std::size_t>(x)) * PIXEL_BYTES],
                                r.pixel(x - tx * 64, y - ty * 64), PIXEL_BYTES);
        }
    pic.tile_mgr->free_tile(&tile);
    return out;
}

// The pixels of a tile as plain bytes; a tile without data reads as zeros.
inline std::vector<unsigned char> tile_bytes(const paint::Tile* tile)
{
    paint::c_tile_reader r(tile);
    if (!r.pixels)
        return std::vector<unsigned char>(paint::Tile::RAW_SIZE, 0);
    return std::vector<unsigned char>(r.pixels, r.pixels + r.count);
}

inline std::vector<unsigned char> sc_tile_bytes(const paint::ScTile* tile, int empty_value)
{
    paint::c_sc_tile_reader r(tile);
    if (!r.pixels)
        return std::vector<unsigned char>(paint::ScTile::RAW_SIZE, static_cast<unsigned char>(empty_value));
    return std::vector<unsigned char>(r.pixels, r.pixels + r.count);
}

// The alpha channels equal in number, order and name, and every tile byte for byte (a tile
// without a buffer reads as zeros).
inline void expect_same_alpha_channels(paint::Pic& a, paint::Pic& b)
{
    ASSERT_EQ(a.alpha_channels.size(), b.alpha_channels.size());
    for (int i = 0; i < a.alpha_channels.size(); ++i) {
        SCOPED_TRACE("alpha channel " + std::to_string(i));
        const paint::AlphaChannel* x = a.alpha_channels.at(i);
        const paint::AlphaChannel* y = b.alpha_channels.at(i);
        EXPECT_EQ(x->name, y->name);
        EXPECT_EQ(y->picture, &b);
        for (int ty = 0; ty < a.tiles_down; ++ty)
            for (int tx = 0; tx < a.tiles_across; ++tx)
                ASSERT_EQ(sc_tile_bytes(x->tiles->get_tile(tx, ty), 0), sc_tile_bytes(y->tiles->get_tile(tx, ty), 0))
                    << "tile " << tx << "," << ty;
    }
}

// Every property of every layer equal, every tile of every non-folder layer and mask equal
// byte for byte, the alpha channels equal; folders' tiles are the compositor's cache and are
// not compared.
inline void expect_same_pictures(paint::Pic& a, paint::Pic& b)
{
    using namespace paint;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(a.xres_fix, b.xres_fix);
    EXPECT_EQ(a.yres_fix, b.yres_fix);
    EXPECT_EQ(a.hres_unit, b.hres_unit);
    EXPECT_EQ(a.height_unit, b.height_unit);
    ASSERT_EQ(a.layer_count(), b.layer_count());
    EXPECT_EQ(a.get_current_layer() ? a.index_of_layer(a.get_current_layer()) : -1,
              b.get_current_layer() ? b.index_of_layer(b.get_current_layer()) : -1);
    for (int i = 0; i < a.layer_count(); ++i) {
        SCOPED_TRACE("layer " + std::to_string(i));
        Layer* x = a.layer_at(i);
        Layer* y = b.layer_at(i);
        EXPECT_EQ(x->name, y->name);
        EXPECT_EQ(blend_key_text(x->blend_key), blend_key_text(y->blend_key));
        EXPECT_EQ(x->opacity, y->opacity);
        EXPECT_EQ(x->visible, y->visible);
        EXPECT_EQ(x->group_prev, y->group_prev);
        EXPECT_EQ(x->preserve_transparency, y->preserve_transparency);
        EXPECT_EQ(x->section, y->section);
        EXPECT_EQ(x->pass_through, y->pass_through);
        EXPECT_EQ(std::vector<int>(x->kind_record, x->kind_record + 4), std::vector<int>(y->kind_record, y->kind_record + 4));
        ASSERT_EQ(x->mask != nullptr, y->mask != nullptr);
        if (x->mask) {
            EXPECT_EQ(x->mask->default_value, y->mask->default_value);
            EXPECT_EQ(x->mask->disabled, y->mask->disabled);
            EXPECT_EQ(x->mask->inverted, y->mask->inverted);
        }
        if (x->section != SECTION_LAYER)
            continue;
        for (int ty = 0; ty < a.tiles_down; ++ty)
            for (int tx = 0; tx < a.tiles_across; ++tx) {
                ASSERT_EQ(tile_bytes(x->compose_tile(tx, ty)), tile_bytes(y->compose_tile(tx, ty)))
                    << "tile " << tx << "," << ty;
                if (x->mask) {
                    ASSERT_EQ(sc_tile_bytes(x->mask->get_tile(tx, ty), x->mask->default_value),
                              sc_tile_bytes(y->mask->get_tile(tx, ty), y->mask->default_value))
                        << "mask tile " << tx << "," << ty;
                }
            }
    }
    expect_same_alpha_channels(a, b);
}

} // namespace psdtest
