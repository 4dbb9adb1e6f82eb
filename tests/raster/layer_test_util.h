// A picture-sized setting for layer tests: both tile pools installed as the application's, a
// picture of the given size over them, and helpers to write and read layer pixels.
#pragma once

#include "tests/support/app_fixture.h"
#include "foundation/edition.h"
#include "raster/layer.h"
#include "raster/pic_base.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace qvtest {

// Writes pixel (x, y) of a colour grid as blue, green, red, alpha (grayscale edition:
// grey = blue, alpha), giving its tile a cleared buffer first when it has none.
inline void put_grid_pixel(paint::Tiles* grid, int x, int y, int b, int g, int r, int a)
{
    grid->ensure_tile(x / 64, y / 64);
    paint::c_tile_access w(grid->get_tile(x / 64, y / 64));
    if (!w.pixels)
        return;
    unsigned char* p = w.pixel(x % 64, y % 64);
    p[0] = static_cast<unsigned char>(b);
    if (paint::PIXEL_BYTES == 4) {
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
    }
    p[paint::PIXEL_BYTES - 1] = static_cast<unsigned char>(a);
}

class LayerFixture : public ::testing::Test {
protected:
    explicit LayerFixture(int width = 200, int height = 130) : width_(width), height_(height) {}

    void SetUp() override
    {
        app.tile_pool = &pool;
        app.sc_tile_pool = &sc_pool;
        pic.reset(new paint::PicBase(&pool, width_, height_));
        list.reset(new paint::c_layer_list(pic.get()));
    }
    void TearDown() override
    {
        list.reset();
        pic.reset();
        app.tile_pool = nullptr;
        app.sc_tile_pool = nullptr;
    }

    paint::Layer* add_layer(const std::string& name = std::string())
    {
        paint::Layer* l = list->insert_new_layer(list->count());
        l->name = name;
        return l;
    }

    // Writes pixel (x, y) of the layer's raster tiles as blue, green, red, alpha (grayscale
    // edition: grey = blue, alpha).
    static void put(paint::Layer* layer, int x, int y, int b, int g, int r, int a)
    {
        put_grid_pixel(layer->image->raster, x, y, b, g, r, a);
    }

    // Red, green, blue, alpha as the layer reports them.
    static std::array<int, 4> pixel(const paint::Layer* layer, int x, int y)
    {
        unsigned char out[4];
        layer->get_pixel(out, x, y);
        return {out[0], out[1], out[2], out[3]};
    }

    // What a pixel written as (b, g, r, a) reads back as: red, green, blue, alpha, or
    // grey, grey, grey, alpha in the grayscale edition.
    static std::array<int, 4> rgba(int b, int g, int r, int a)
    {
        if (paint::PIXEL_BYTES == 2)
            return {b, b, b, a};
        return {r, g, b, a};
    }

    AppSeams app; // the application's seams, with the pools below while a test runs
    paint::TileMgr pool;
    paint::ScTileMgr sc_pool;
    std::unique_ptr<paint::PicBase> pic;
    std::unique_ptr<paint::c_layer_list> list;

private:
    int width_;
    int height_;
};

} // namespace qvtest
