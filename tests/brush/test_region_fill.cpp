// The engine's mask fills: the tile walk (empty mask blocks and unselected tiles untouched and
// kept out of the record), the coverage with and without a selection, the clamping, the
// texture's colours from the colour model's gradient, the mask texture product, and the Fill
// command's body.
#include "brush/region_fill.h"

#include "brush/library_pictures.h"
#include "brush/paint_kernels.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "tests/brush/fill_test_util.h"
#include "color/color_mgr.h"

#include <gtest/gtest.h>

using namespace paint;
using qvtest::FillRig;
using qvtest::make_mask;
using qvtest::mask8;

namespace {

// The colour model over the test's own main settings file.
struct ColourModel {
    c_config_file file{0};
    std::unique_ptr<ColorMgr> mgr;
    ColourModel(const Rgb& active, const Rgb& other)
    {
        set_app_config_files(&file, nullptr);
        mgr.reset(new ColorMgr);
        mgr->set_rgb(active);
        mgr->set_other_rgb(other);
    }
    ~ColourModel()
    {
        mgr.reset();
        set_app_config_files(nullptr, nullptr);
    }
};

} // namespace

TEST(RegionFill, EmptyMaskBlocksAndUnselectedTilesStayOutOfTheRecord)
{
    // Three tiles across, two down; the mask is full in tiles (0, 0) and (2, 0) only.
    FillRig f(192, 128);
    auto mask = make_mask(192, 128, 0, 0, 0, 64, 64, 255);
    mask->fill_rect(128, 0, 64, 64, 255);
    f.select(0, 0, 32, 64, 255);
    f.select(32, 0, 64, 64, 128); // the rest of tile (0, 0) half selected; tile (2, 0) not at all
    const size_t steps = f.pic().history.undo_stack.size();

    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.engine().fill_bitmap(mask.get(), 0, 0, 192, 128, 256, kernel_normal);
    UndoPaintData* record = f.pic().open_paint_record;
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->is_saved(0, 0));
    EXPECT_FALSE(record->is_saved(1, 0)) << "empty mask block";
    EXPECT_FALSE(record->is_saved(2, 0)) << "full mask, no selection";
    EXPECT_FALSE(record->is_saved(0, 1));
    f.engine().end_paint();

    EXPECT_EQ(f.pic().history.undo_stack.size(), steps + 1);
    EXPECT_EQ(f.alpha(10, 10), 255);
    EXPECT_EQ(f.pixel(10, 10)[1], 90) << "the foreground colour";
    // Mask 255 x selection 128: (255 x 128 x 257 + 255) >> 16 = 128 parts of 255.
    EXPECT_NEAR(f.alpha(40, 10), 128, 1);
    EXPECT_EQ(f.alpha(140, 10), 0);
    EXPECT_EQ(f.alpha(80, 10), 0);

    EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(f.alpha(10, 10), 0);
    EXPECT_EQ(f.alpha(40, 10), 0);
}

TEST(RegionFill, StrengthScalesCoverageAndTheRectangleIsClampedToThePicture)
{
    // 100 x 70: the last tiles reach past the picture's right and bottom edges.
    FillRig f(100, 70);
    auto mask = make_mask(100, 70, 255);
    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.engine().fill_bitmap(mask.get(), -20, -20, 500, 500, 128, kernel_normal);
    f.engine().end_paint();
    EXPECT_NEAR(f.alpha(0, 0), 128, 1);
    EXPECT_NEAR(f.alpha(99, 69), 128, 1);
    EXPECT_EQ(f.alpha(100, 5), 0) << "past the right edge in the last tile";
    EXPECT_EQ(f.alpha(5, 70), 0) << "past the bottom edge";

    // A mask smaller than the rectangle limits it too.
    FillRig g(100, 70);
    auto small = make_mask(30, 20, 255);
    g.engine().begin_paint(&g.pic(), nullptr, 34);
    g.engine().fill_bitmap(small.get(), 0, 0, 100, 70, 256, kernel_normal);
    g.engine().end_paint();
    EXPECT_EQ(g.alpha(29, 19), 255);
    EXPECT_EQ(g.alpha(30, 5), 0);
    EXPECT_EQ(g.alpha(5, 20), 0);
}

TEST(RegionFill, NothingWithoutAnOperationOrWithoutAWorkingCanvas)
{
    FillRig f(64, 64);
    auto mask = make_mask(64, 64, 255);
    f.engine().fill_bitmap(mask.get(), 0, 0, 64, 64, 256, kernel_normal);
    f.engine().fill_selection();
    EXPECT_EQ(f.alpha(3, 3), 0);
    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.pic().get_paper()->release_bitmap();
    f.engine().fill_bitmap(mask.get(), 0, 0, 64, 64, 256, kernel_normal);
    f.engine().fill_selection();
    f.engine().abort_paint();
    EXPECT_EQ(f.alpha(3, 3), 0);
}

TEST(RegionFill, TexturedFillTakesItsColoursFromTheGradient)
{
    ColourModel colours(Rgb(200, 200, 200), Rgb(40, 40, 40));
    FillRig f(64, 64);
    f.doc.pools.fore = Rgb(200, 200, 200);
    // Texture 255 picks the active colour (entry 255), 0 the other one (entry 0) at amount 256.
    mask8 texture(2, 1);
    *texture.pixel(0, 0) = 255;
    *texture.pixel(1, 0) = 0;
    f.rig.brush.param_slots[BP_TEXTURE_AMOUNT].u = 256;
    auto mask = make_mask(64, 64, 255);
    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.engine().fill_bitmap_textured(mask.get(), 0, 0, 64, 64, 256, &texture, kernel_normal);
    f.engine().end_paint();
    const Rgb16* g = colours.mgr->gradient();
    EXPECT_EQ(f.pixel(10, 3), (std::vector<int>{255, g[255].b >> 8}));
    EXPECT_EQ(f.pixel(11, 3), (std::vector<int>{255, g[0].b >> 8}));
    EXPECT_NEAR(f.pixel(10, 3)[1], 200, 1);
    EXPECT_NEAR(f.pixel(11, 3)[1], 40, 1);

    // At amount 0 every pixel takes entry 255.
    FillRig h(64, 64);
    h.rig.brush.param_slots[BP_TEXTURE_AMOUNT].u = 0;
    h.engine().begin_paint(&h.pic(), nullptr, 34);
    h.engine().fill_bitmap_textured(mask.get(), 0, 0, 64, 64, 256, &texture, kernel_normal);
    h.engine().end_paint();
    EXPECT_EQ(h.pixel(11, 3)[1], g[255].b >> 8);
}

TEST(RegionFill, MaskTimesTexture)
{
    struct Case {
        unsigned char mask, texture, expected;
    };
    const Case cases[] = {{255, 255, 255}, {200, 255, 200}, {1, 255, 1}, {255, 0, 0}, {200, 128, 100}, {0, 255, 0}};
    for (const Case& c : cases) {
        auto mask = make_mask(5, 3, c.mask);
        auto texture = make_mask(2, 2, c.texture);
        multiply_mask_by_texture(mask.get(), texture.get());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(*mask->pixel(x, y), c.expected) << int(c.mask) << " x " << int(c.texture);
    }
    // The texture repeats from the origin in both directions.
    auto mask = make_mask(5, 3, 255);
    mask8 texture(2, 2);
    *texture.pixel(0, 0) = 255;
    *texture.pixel(1, 0) = 0;
    *texture.pixel(0, 1) = 0;
    *texture.pixel(1, 1) = 255;
    multiply_mask_by_texture(mask.get(), &texture);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(*mask->pixel(x, y), (x + y) % 2 ? 0 : 255) << x << "," << y;
    multiply_mask_by_texture(static_cast<mask8*>(nullptr), &texture);
    multiply_mask_by_texture(static_cast<c_bitmap_shift<unsigned char>*>(nullptr), &texture);
    multiply_mask_by_texture(mask.get(), nullptr);
    EXPECT_EQ(*mask->pixel(0, 0), 255);
}

TEST(FillSelection, WithoutSelectionWholeTilesInTheForegroundEvenWithTextureColours)
{
    // A textured brush with texture effect 2 and no selection: the plain foreground fill, whole
    // 64-pixel rows of the edge tiles included.
    FillRig f(100, 70);
    c_texture_bitmap tex;
    tex.bitmap = new mask8(2, 2);
    tex.bitmap->fill_rect(0, 0, 2, 2, 0);
    f.rig.brush.set_texture(&tex, false);
    f.rig.brush.param_slots[BP_TEXTURE_INVERT].i = 0;
    f.rig.brush.param_slots[BP_TEXTURE_EFFECT].i = 2;
    ASSERT_NE(f.rig.brush.texture_bitmap(), nullptr);
    const auto before = f.layer_bytes();

    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.engine().fill_selection();
    f.engine().end_paint();
    f.rig.brush.set_texture(nullptr, false);
    for (int y : {0, 69, 70, 127})
        for (int x : {0, 99, 100, 127})
            EXPECT_EQ(f.pixel(x, y), (std::vector<int>{255, 90})) << x << "," << y;
    EXPECT_EQ(f.engine().paint_color[0], 90 << 8);

    EXPECT_EQ(f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(f.layer_bytes(), before);
}

TEST(FillSelection, SelectionScalesCoverageAndTexturedBrushPaintsItsGradient)
{
    FillRig f(128, 64);
    f.select(0, 0, 10, 10, 255);
    f.select(10, 0, 20, 10, 128);
    f.engine().begin_paint(&f.pic(), nullptr, 34);
    f.engine().fill_selection();
    EXPECT_FALSE(f.pic().open_paint_record->is_saved(1, 0)) << "no selection in the tile";
    f.engine().end_paint();
    EXPECT_EQ(f.alpha(5, 5), 255);
    EXPECT_NEAR(f.alpha(15, 5), 128, 1);
    EXPECT_EQ(f.alpha(25, 5), 0);

    // Texture effect 2 with a selection: the texture's colours inside the selection.
    ColourModel colours(Rgb(200, 200, 200), Rgb(40, 40, 40));
    FillRig t(128, 64);
    c_texture_bitmap tex;
    tex.bitmap = new mask8(1, 1);
    *tex.bitmap->pixel(0, 0) = 0;
    t.rig.brush.set_texture(&tex, false);
    t.rig.brush.param_slots[BP_TEXTURE_INVERT].i = 0;
    t.rig.brush.param_slots[BP_TEXTURE_EFFECT].i = 2;
    t.rig.brush.param_slots[BP_TEXTURE_AMOUNT].u = 256;
    t.select(0, 0, 10, 10, 255);
    t.engine().begin_paint(&t.pic(), nullptr, 34);
    t.engine().fill_selection();
    t.engine().end_paint();
    t.rig.brush.set_texture(nullptr, false);
    EXPECT_NEAR(t.pixel(5, 5)[1], 40, 1) << "gradient entry 0, the other colour";
    EXPECT_NEAR(t.alpha(5, 5), 254, 1) << "strength 255";
    EXPECT_EQ(t.alpha(15, 5), 0);
}
