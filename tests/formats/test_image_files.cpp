// Pictures to image files: the composite at full size, scaled and fitted for previews, a layer
// with its transparency, and the names the kit refuses.
#include "document/picture.h"
#include "formats/image_files.h"
#include "foundation/cx_image.h"
#include "platform/path_map.h"
#include "raster/layer.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/app_pools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace paint;

namespace {

// Each test starts with its own new folder and app fixture. picture() builds the input, the code
// under test writes under path(), and read() or a direct load brings the file back for checking.
// Save and load calls take the converted path, while qvtest::exists and file_content take the
// plain one made from the folder.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // string literal. The result is copied into the folder string before the array goes out of
        // scope.
        char pattern[] = "/tmp/qv-img-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
    std::string path(const std::string& name) { return platform::to_program_path(folder + "/" + name); }
    std::unique_ptr<Pic> picture(int w, int h)
    {
        std::unique_ptr<Pic> p(new Pic(&seams.tiles, w, h));
        Layer* layer = p->layers->insert_new_layer(0);
        // Made current here because ALayerKeepsItsTransparency fetches this layer again through
        // get_current_layer.
        p->set_current_layer(layer);
        // The left half opaque red (grey in the grayscale edition), the rest transparent.
        cx_image half(w / 2, h, 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) {
                // Colour bytes stand in the order blue, green, red, so index 2 is the red one. The
                // alpha is set apart through alpha_at.
                unsigned char* px = half.pixel(x, y);
                px[0] = 0;
                px[1] = 0;
                px[2] = 255;
                *half.alpha_at(x, y) = 255;
            }
        // The pixels go straight into the layer's tiles, not through the picture, so the layer has
        // to be invalidated afterwards for the composite to take them in.
        copy_cximage_to_tiles(&seams.tiles, layer->image->raster, 0, 0, w / 2, h, half, 0, 0);
        p->invalidate_layer(layer);
        return p;
    }
    std::unique_ptr<cx_image> read(const std::string& name)
    {
        std::unique_ptr<cx_image> image(new cx_image);
        image->load(path(name));
        return image;
    }

    // Pictures and grids keep using this tile pool. As a fixture member it outlives them, since
    // they are locals of the test bodies.
    qvtest::AppFixture seams;
    std::string folder;
};

TEST_F(ImageFiles, PreviewsFitTheirMaximumSide)
{
    std::unique_ptr<Pic> p = picture(1000, 500);
    struct Case {
        const char* name;
        int max_side;
        int w, h;
    };
    // The longer side is brought down to the maximum and the other follows in proportion, cut to a
    // whole number: 500 * 333 / 1000 = 166.5 gives 166. A maximum of 5000 does not enlarge the
    // picture.
    const Case cases[] = {{"a.jpg", 100, 100, 50}, {"b.png", 1000, 1000, 500}, {"c.bmp", 5000, 1000, 500},
                          {"d.png", 333, 333, 166}};
    for (const Case& c : cases) {
        save_preview_image(path(c.name), p.get(), c.max_side);
        cx_image image;
        image.load(path(c.name));
        EXPECT_EQ(image.width, c.w) << c.name;
        EXPECT_EQ(image.height, c.h) << c.name;
    }
    // A maximum side of 0 and a name the kit does not write: nothing.
    save_preview_image(path("zero.png"), p.get(), 0);
    EXPECT_FALSE(qvtest::exists(folder + "/zero.png"));
    EXPECT_FALSE(save_picture_image(path("e.gif"), p.get(), 90));
    EXPECT_FALSE(save_picture_image(path("e.tif"), nullptr, 90));
    EXPECT_FALSE(qvtest::exists(folder + "/e.gif"));
}

TEST_F(ImageFiles, TheCompositeIsWrittenOverWhite)
{
    std::unique_ptr<Pic> p = picture(64, 32);
    ASSERT_TRUE(save_picture_image(path("full.bmp"), p.get(), 90));
    std::unique_ptr<cx_image> full = read("full.bmp");
    cx_image& image = *full;
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 32);
    // The red half covers columns 0 to 31 of 64, so x = 5 is painted and x = 50 is bare.
    const unsigned char* left = image.pixel(5, 5);
    const unsigned char* right = image.pixel(50, 5);
#if QV_GRAY
    // 77 * 255 = 19635, and shifted right by 8 that is 76. The tolerance of 1 allows for a
    // different rounding.
    const int grey = (77 * 255) >> 8;
    EXPECT_NEAR(left[0], grey, 1);
    EXPECT_NEAR(left[2], grey, 1);
#else
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[2], 255);
#endif
    // The AND of the three bytes is 255 only when each of them is 255, so one check proves white.
    EXPECT_EQ(right[0] & right[1] & right[2], 255);
    // At its own size the sized save is the plain one, at the given quality.
    ASSERT_TRUE(save_picture_sized(path("q50.jpg"), p.get(), 64, 32, 50));
    ASSERT_TRUE(save_picture_image(path("ref50.jpg"), p.get(), 50));
    // The files are compared byte for byte, so both ways of saving must hand the encoder the same
    // pixels and the same quality.
    EXPECT_EQ(qvtest::file_content(folder + "/q50.jpg"), qvtest::file_content(folder + "/ref50.jpg"));
    EXPECT_FALSE(save_picture_sized(path("none.png"), p.get(), 0, 10, 90));
}

TEST_F(ImageFiles, ALayerKeepsItsTransparency)
{
    std::unique_ptr<Pic> p = picture(80, 40);
    ASSERT_TRUE(save_layer_image(path("layer.png"), p.get(), p->get_current_layer()));
    std::unique_ptr<cx_image> saved = read("layer.png");
    cx_image& image = *saved;
    ASSERT_EQ(image.width, 80);
    ASSERT_TRUE(image.has_alpha());
    // Columns 0 to 39 are painted: x = 10 must stay opaque and x = 60 fully transparent, without
    // the white the composite is laid on.
    EXPECT_EQ(*image.alpha_at(10, 10), 255);
    EXPECT_EQ(*image.alpha_at(60, 10), 0);

    // An empty layer: transparent black at the picture's size.
    Layer* empty = p->layers->insert_new_layer(1);
    ASSERT_TRUE(export_layer_image(path("empty.png"), p.get(), empty));
    std::unique_ptr<cx_image> empty_image = read("empty.png");
    cx_image& blank = *empty_image;
    ASSERT_EQ(blank.width, 80);
    ASSERT_EQ(blank.height, 40);
    ASSERT_TRUE(blank.has_alpha());
    EXPECT_EQ(*blank.alpha_at(79, 39), 0);
    // The OR is 0 only when the three colour bytes are all 0. The last pixel is tested, so the
    // blank image must be filled up to its corner.
    EXPECT_EQ(blank.pixel(79, 39)[0] | blank.pixel(79, 39)[1] | blank.pixel(79, 39)[2], 0);
    EXPECT_FALSE(save_layer_image(path("null.png"), p.get(), nullptr));
}

TEST_F(ImageFiles, CopiesAreClippedToBothSides)
{
    Tiles grid(&seams.tiles, 2, 1);
    cx_image image(10, 10, 32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // x * 10 + y gives each of the 100 pixels its own value, so a byte found in the grid
            // tells which image pixel it came from.
            image.pixel(x, y)[0] = static_cast<unsigned char>(x * 10 + y);
            *image.alpha_at(x, y) = 200;
        }
    // Negative places on either side move both right and down; only the first tile is touched.
    copy_cximage_to_tiles(&seams.tiles, &grid, -3, 2, 10, 10, image, 0, -1);
    EXPECT_EQ(grid.get_tile(1, 0)->data, nullptr);
    c_tile_reader t(grid.get_tile(0, 0));
    ASSERT_NE(t.pixels, nullptr);
    // Grid (0, 3) takes image (3, 0).
    EXPECT_EQ(t.pixel(0, 3)[PIXEL_BYTES - 1], 200);
    // Source row -1 does not exist, so the copy starts one row lower, at 3, and row 2 stays empty.
    // Columns -3 to 6 are asked for, so 7 is the first one beyond the copy.
    EXPECT_EQ(t.pixel(0, 2)[PIXEL_BYTES - 1], 0);
    EXPECT_EQ(t.pixel(7, 3)[PIXEL_BYTES - 1], 0);
#if !QV_GRAY
    EXPECT_EQ(t.pixel(0, 3)[0], 30);
    EXPECT_EQ(t.pixel(6, 11)[0], 98);
#endif
    // Reads grid rows 3 to 6 back into a small image. They lie inside the copied area, so both
    // corners tested must be opaque to the same degree as the source.
    cx_image back(4, 4, 32);
    copy_tiles_to_cximage(back, 0, 0, 4, 4, &grid, 0, 3);
    EXPECT_EQ(*back.alpha_at(0, 0), 200);
    EXPECT_EQ(*back.alpha_at(0, 3), 200);
}

} // namespace
