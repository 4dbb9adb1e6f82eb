// Whole-layer pixel edits: clearing, line extraction and mirroring against per-pixel
// references, on pictures whose size is not a multiple of the tile size.
#include "layer_ops_util.h"

#include "document/edit_scope.h"
#include "document/undo_paint.h"

#include <cstring>

using namespace paint;
using namespace qvtest;

namespace {

// Tile pixel (x, y) of the layer as the mirroring reads it: transparent white where the tile
// has no pixels.
Pixel raw_pixel(Layer* layer, int x, int y)
{
    // Division picks the tile and the remainder the pixel inside it, so x and y may run past the
    // picture's edge as long as the tile itself exists.
    c_tile_reader r(layer->find_raster_tile(x / TILE_SIZE, y / TILE_SIZE));
    if (!r.pixels)
        return make_pixel(255, 255, 255, 0);
    Pixel p;
    std::memcpy(p.data(), r.pixel(x % TILE_SIZE, y % TILE_SIZE), p.size());
    return p;
}

// Covers whole tiles, including the part beyond the picture's size, row by row. Index i therefore
// stands for column i % row and line i / row, with row = tiles_across * TILE_SIZE, which is how
// the tests below turn an index back into a position.
std::vector<Pixel> all_pixels(Pic& pic, Layer* layer)
{
    std::vector<Pixel> out;
    for (int y = 0; y < pic.tiles_down * TILE_SIZE; ++y)
        for (int x = 0; x < pic.tiles_across * TILE_SIZE; ++x)
            out.push_back(raw_pixel(layer, x, y));
    return out;
}

} // namespace

// Expected alpha is a * (255 - luma) / 255, rounded down, on black. Grey 128 at alpha 100 gives
// 100 * 127 / 255 = 49.8, hence 49; black keeps its alpha and opaque white drops to 0.
TEST(LayerPixels, LineExtractionOfOnePixel)
{
    struct Case {
        Pixel in;
        int alpha;
    };
    // Grey (or blue, green, red) 128 has luma 128 in both editions.
    const Case cases[] = {
        {make_pixel(255, 255, 255, 255), 0},
        {make_pixel(0, 0, 0, 255), 255},
        {make_pixel(128, 128, 128, 255), 127},
        {make_pixel(0, 0, 0, 128), 128},
        {make_pixel(128, 128, 128, 100), 49},
    };
    for (const Case& c : cases) {
        // Starts from values that no expected result has, so a channel the extraction leaves
        // unwritten makes the comparison fail.
        Pixel out = make_pixel(1, 2, 3, 4);
        extract_line_pixels(out.data(), c.in.data(), 1);
        EXPECT_EQ(out, make_pixel(0, 0, 0, c.alpha)) << int(c.in[0]) << " alpha " << int(c.in[PIXEL_BYTES - 1]);
    }
    // Separate colour channels exist only with four bytes a pixel. The weights add up to 256, so
    // white still reaches 255 after the shift by 8, and green gives 150 * 255 >> 8 = 149.
    if (PIXEL_BYTES == 4) {
        // Luma weighs red 77, green 150, blue 29: pure green (luma 149) keeps 106 of 255.
        Pixel out;
        const Pixel green = make_pixel(0, 255, 0, 255);
        extract_line_pixels(out.data(), green.data(), 1);
        EXPECT_EQ(out[3], 255 * (255 - 149) / 255);
    }
}

TEST(LayerPixels, LineExtractionOfALayerIsOneStep)
{
    LayerDoc d(100, 70, 0);
    Layer* layer = d.add("ink", 3);
    d.pic.rebuild_layer_tree();
    d.pic.set_current_layer(layer);
    const std::vector<Pixel> before = all_pixels(d.pic, layer);
    // Noted before the extraction, because transparent white pixels alone do not tell an absent
    // tile from one that holds such pixels.
    std::vector<bool> had(static_cast<size_t>(d.pic.tiles_across * d.pic.tiles_down));
    for (int ty = 0; ty < d.pic.tiles_down; ++ty)
        for (int tx = 0; tx < d.pic.tiles_across; ++tx)
            had[static_cast<size_t>(tx + ty * d.pic.tiles_across)] = tile_has_data(layer->find_raster_tile(tx, ty));
    const int steps = d.undo_size();
    d.pic.extract_line(layer);
    EXPECT_EQ(d.undo_size(), steps + 1);
    const std::vector<Pixel> after = all_pixels(d.pic, layer);
    const int row = d.pic.tiles_across * TILE_SIZE;
    for (size_t i = 0; i < before.size(); ++i) {
        const int x = static_cast<int>(i) % row, y = static_cast<int>(i) / row;
        const bool tile = had[static_cast<size_t>(x / TILE_SIZE + y / TILE_SIZE * d.pic.tiles_across)];
        if (!tile) {
            // The formula below would ask for black at alpha 0 here, while a tile without pixels
            // reads as white at alpha 0, so these tiles are compared with their old content
            // instead.
            ASSERT_EQ(after[i], before[i]) << "empty tiles stay empty";
            continue;
        }
        const Pixel& p = before[i];
        // Bytes are stored blue, green, red, alpha, so index 2 takes the red weight. The grayscale
        // edition uses its single grey value as the luma.
        const int luma = PIXEL_BYTES == 4 ? (77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8 : p[0];
        ASSERT_EQ(after[i], make_pixel(0, 0, 0, p[PIXEL_BYTES - 1] * (255 - luma) / 255)) << x << "," << y;
    }
    d.pic.undo();
    EXPECT_EQ(all_pixels(d.pic, layer), before);
}

// Mirroring reverses the picture's width (height), not the tiles': a picture 100 pixels wide
// mirrors columns 0 to 99, and columns 100 to 127 of the second tile stay where they are.
TEST(LayerPixels, MirroringOverThePictureSize)
{
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        // The mirrored side is 100 in both passes and ends inside the second tile; the other side,
        // 130, reaches into a third tile.
        const int w = horizontal ? 100 : 130, h = horizontal ? 130 : 100;
        LayerDoc d(w, h, 0);
        Layer* layer = d.add("l", 5);
        // Opaque content in the first tile's first 10 columns (rows) only: it moves entirely
        // into the second tile, leaving the first one empty.
        Layer* edge = d.add("edge");
        // Transparent pixels fill the rest of the tile, so nothing opaque remains in it once the
        // band has moved out.
        paint_tile(edge, 0, 0, make_pixel(0, 0, 0, 0));
        for (int y = 0; y < 10; ++y) {
            c_tile_access a(edge->raster_tile(0, 0));
            for (int k = 0; k < TILE_SIZE; ++k) {
                const Pixel p = make_pixel(9, 8, 7, 255);
                // Here y counts across the band and k along it: y is the column for the horizontal
                // pass and the row for the vertical one.
                std::memcpy(horizontal ? a.pixel(y, k) : a.pixel(k, y), p.data(), p.size());
            }
        }
        d.pic.rebuild_layer_tree();
        const std::vector<Pixel> before = all_pixels(d.pic, layer);
        const int row = d.pic.tiles_across * TILE_SIZE;
        // The edge layer goes second, so the step on top of the undo stack at the end is its own.
        for (Layer* l : {layer, edge}) {
            if (horizontal)
                d.pic.flip_layer_horizontal(l);
            else
                d.pic.flip_layer_vertical(l);
        }
        const std::vector<Pixel> after = all_pixels(d.pic, layer);
        for (size_t i = 0; i < before.size(); ++i) {
            const int x = static_cast<int>(i) % row, y = static_cast<int>(i) / row;
            // Positions outside the picture keep themselves as source. With w = 100, column 0
            // reads column 99 and column 95 reads column 4, while column 120 reads column 120.
            int sx = x, sy = y;
            if (horizontal && x < w)
                sx = w - 1 - x;
            if (!horizontal && y < h)
                sy = h - 1 - y;
            ASSERT_EQ(after[i], before[static_cast<size_t>(sx + sy * row)]) << x << "," << y;
        }
        // The band at 0 to 9 lands on 90 to 99, all in the second tile, and the first tile
        // receives only transparent pixels. It must then count as having no data, not merely look
        // empty.
        EXPECT_FALSE(tile_has_data(edge->find_raster_tile(0, 0))) << "content moved out entirely";
        // This is the neighbour along the side that is not mirrored; neither it nor the tile it is
        // mirrored with ever had pixels.
        EXPECT_FALSE(tile_has_data(edge->find_raster_tile(horizontal ? 0 : 1, horizontal ? 1 : 0)))
            << "an empty tile stays empty";
        // Position 95 comes from 99 - 95 = 4, inside the band, and 3 is a place along its length.
        const Pixel moved = raw_pixel(edge, horizontal ? 95 : 3, horizontal ? 3 : 95);
        EXPECT_EQ(moved, make_pixel(9, 8, 7, 255));
        EXPECT_EQ(d.pic.history.undo_stack.back()->type, horizontal ? UNDO_H_REVERSE_LAYER : UNDO_V_REVERSE_LAYER);
    }
}

TEST(LayerPixels, NothingWhileAnEditIsOpenAndClearingAnEmptyLayerIsAStep)
{
    LayerDoc d(64, 64);
    const std::vector<Pixel> before = all_pixels(d.pic, d.base);
    {
        // While this scope is open, the flips and the clearing must return without touching pixels
        // or adding a step.
        c_edit_scope edit(&d.pic, nullptr, 2);
        const int steps = d.undo_size();
        d.pic.flip_layer_horizontal(d.base);
        d.pic.flip_layer_vertical(d.base);
        d.pic.clear_layer(d.base);
        EXPECT_EQ(d.undo_size(), steps);
        EXPECT_EQ(all_pixels(d.pic, d.base), before);
        edit.end();
    }
    Layer* empty = d.add("empty");
    // Counted after the layer is added, so the difference below belongs to the clearing alone.
    const int steps = d.undo_size();
    d.pic.clear_layer(empty);
    ASSERT_EQ(d.undo_size(), steps + 1);
    // The cast relies on the clearing being the newest step, which the assertion above has to
    // establish first. No tile had pixels, so none was saved.
    EXPECT_EQ(static_cast<UndoPaintData*>(d.pic.history.undo_stack.back())->saved_count(), 0);
    d.pic.clear_layer(d.base);
    // Clearing must leave the tile without data, and the undo below has to bring its pixels back
    // from the saved step.
    EXPECT_FALSE(tile_has_data(d.base->find_raster_tile(0, 0)));
    d.pic.undo();
    EXPECT_EQ(all_pixels(d.pic, d.base), before);
}
