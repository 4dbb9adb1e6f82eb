// The picture's whole-selection operations: select all, deselect, invert, selection from a
// layer's alpha, growth and shrink by a disc and the bounding box, each one undo step that
// saves only the tiles it changes, in an edit of tool 35 owned by the active canvas view.
#include "selection_test_util.h"

#include "document/alpha_channel.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace paint;
using seltest::Doc;

namespace {

using Tiles2 = std::vector<std::pair<int, int>>;

} // namespace

TEST(Selection, SelectAllSetsTheWholeMaskAndTheBoundsAndUndoesExactly)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    EXPECT_EQ(pic.selection_left(), -1);
    EXPECT_EQ(pic.selection_bottom(), -1);

    pic.select_all();
    EXPECT_TRUE(pic.has_selection);
    const std::vector<unsigned char> bytes = doc.mask_bytes();
    ASSERT_EQ(bytes.size(), 128u * 128u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 255), 128 * 128);
    EXPECT_EQ(pic.selection_left(), 0);
    EXPECT_EQ(pic.selection_top(), 0);
    EXPECT_EQ(pic.selection_right(), 100);
    EXPECT_EQ(pic.selection_bottom(), 100);

    // One step, opened with tool 35 by the active canvas view, holding the four changed tiles.
    EXPECT_EQ(doc.probe.pushes, 1);
    ASSERT_EQ(doc.probe.modes.size(), 1u);
    EXPECT_EQ(doc.probe.modes[0], 35);
    EXPECT_EQ(doc.probe.owners[0], seltest::fake_view());
    EXPECT_EQ(pic.edit_mode, 0);
    EXPECT_EQ(doc.top_select()->saved_count(), 4);
    EXPECT_EQ(doc.top_select()->has_selection, 0);

    // Selecting all again changes no tile: a step without saved tiles.
    pic.select_all();
    EXPECT_EQ(doc.probe.pushes, 2);
    EXPECT_EQ(doc.top_select()->saved_count(), 0);

    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_FALSE(pic.has_selection);
    EXPECT_EQ(doc.mask_bytes(), std::vector<unsigned char>(128 * 128, 0));
    EXPECT_EQ(pic.selection_right(), -1);
    EXPECT_EQ(pic.redo(), UNDO_SELECT);
    EXPECT_TRUE(pic.has_selection);
    EXPECT_EQ(doc.mask_bytes(), bytes);
}

TEST(Selection, DeselectPushesAStepEvenWithoutASelection)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pic.deselect();
    EXPECT_EQ(doc.probe.pushes, 1);
    EXPECT_EQ(doc.top_select()->saved_count(), 0);
    EXPECT_FALSE(pic.has_selection);

    // With a selection in one tile: only that tile is saved; the margins are cleared too.
    seltest::select_square(doc, 70, 10, 5, 180);
    c_bitmap<unsigned char>* under = doc.sel()->bitmap;
    *under->pixel(0, 0) = 9; // a margin byte outside the window
    const int before = pic.tile_counter(1, 0);
    pic.deselect();
    EXPECT_EQ(doc.saved(doc.top_select()), (Tiles2{{1, 0}}));
    EXPECT_EQ(doc.top_select()->has_selection, 1);
    EXPECT_GT(pic.tile_counter(1, 0), before);
    EXPECT_FALSE(pic.has_selection);
    EXPECT_EQ(doc.count(0), 100 * 100);
    EXPECT_EQ(*under->pixel(0, 0), 0);

    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_TRUE(pic.has_selection);
    EXPECT_EQ(doc.count(180), 25);
    EXPECT_EQ(doc.at(72, 12), 180);
    EXPECT_EQ(pic.redo(), UNDO_SELECT);
    EXPECT_EQ(doc.count(180), 0);
}

TEST(Selection, InvertingAnEmptySelectionSelectsAllButKeepsTheFlagClear)
{
    Doc doc(100, 70);
    Pic& pic = doc.pic;
    doc.set(5, 5, 55);
    pic.invert_selection();
    EXPECT_FALSE(pic.has_selection);
    EXPECT_EQ(doc.at(5, 5), 200);
    EXPECT_EQ(doc.count(255), 100 * 70 - 1);
    EXPECT_EQ(doc.at(127, 127), 255); // beyond the picture, inside the mask
    ASSERT_EQ(doc.top()->type, UNDO_SELECT_REVERSE);

    // Without the flag the growth operations do nothing and push nothing.
    const int pushes = doc.probe.pushes;
    pic.expand_selection(3);
    pic.contract_selection(3);
    EXPECT_EQ(doc.probe.pushes, pushes);
    EXPECT_EQ(doc.at(5, 5), 200);

    EXPECT_EQ(pic.undo(), UNDO_SELECT_REVERSE);
    EXPECT_EQ(doc.at(5, 5), 55);
    EXPECT_EQ(doc.count(0), 100 * 70 - 1);
    EXPECT_EQ(pic.redo(), UNDO_SELECT_REVERSE);
    EXPECT_EQ(doc.at(5, 5), 200);
    EXPECT_FALSE(pic.has_selection);
}

TEST(Selection, GrowthAndShrinkByADisc)
{
    struct Case {
        const char* what;
        int x0, y0, size, value; // the square selected before
        bool grow;
        int radius;
        int value_count; // picture pixels of `value` afterwards
        Tiles2 saved;
    };
    const Case cases[] = {
        {"a pixel grows into a plus", 30, 30, 1, 200, true, 1, 5, {{0, 0}}},
        {"a pixel grows into the disc of 2", 30, 30, 1, 200, true, 2, 13, {{0, 0}}},
        {"growth crosses into the next tile", 63, 10, 1, 200, true, 2, 13, {{0, 0}, {1, 0}}},
        {"a 3 x 3 square shrinks to its centre", 40, 40, 3, 255, false, 1, 1, {{0, 0}}},
        {"radius 0 changes nothing inside", 40, 40, 3, 255, true, 0, 9, {}},
    };
    for (const Case& c : cases) {
        Doc doc(100, 100);
        seltest::select_square(doc, c.x0, c.y0, c.size, static_cast<unsigned char>(c.value));
        if (c.grow)
            doc.pic.expand_selection(c.radius);
        else
            doc.pic.contract_selection(c.radius);
        EXPECT_EQ(doc.count(static_cast<unsigned char>(c.value)), c.value_count) << c.what;
        EXPECT_EQ(doc.count(0), 100 * 100 - c.value_count) << c.what;
        EXPECT_EQ(doc.probe.modes, std::vector<int>{35}) << c.what;
        EXPECT_EQ(doc.saved(doc.top_select()), c.saved) << c.what;
        EXPECT_TRUE(doc.pic.has_selection);
    }
}

TEST(Selection, ShrinkKeepsAFullSelectionAndDropsWhatLiesBeyondThePicture)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    pic.select_all();
    pic.contract_selection(3);
    EXPECT_EQ(doc.count(255), 100 * 100);
    EXPECT_EQ(doc.at(100, 5), 0);
    EXPECT_EQ(doc.at(5, 127), 0);
    // The tile wholly inside the picture did not change and is not saved.
    EXPECT_EQ(doc.saved(doc.top_select()), (Tiles2{{1, 0}, {0, 1}, {1, 1}}));
    pic.undo();
    EXPECT_EQ(doc.at(100, 5), 255);

    // Growth by 0 also drops the bytes beyond the edges.
    pic.expand_selection(0);
    EXPECT_EQ(doc.count(255), 100 * 100);
    EXPECT_EQ(doc.at(127, 127), 0);
}

TEST(Selection, GrowthOfASoftLargeAreaTakesTheLargestValueInReach)
{
    // A large uniform block with a soft rim beside a lone brighter pixel.
    Doc doc(200, 150);
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 140; ++x) {
            const int rim = std::min(std::min(x - 20, 139 - x), std::min(y - 20, 119 - y));
            doc.set(x, y, static_cast<unsigned char>(rim >= 4 ? 160 : 40 * (rim + 1)));
        }
    doc.set(170, 70, 250);
    doc.pic.has_selection = true;
    std::vector<unsigned char> before = doc.mask_bytes();
    const int stride = doc.sel()->width;
    doc.pic.expand_selection(5);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            int best = 0;
            for (int j = std::max(0, y - 5); j <= std::min(149, y + 5); ++j)
                for (int i = std::max(0, x - 5); i <= std::min(199, x + 5); ++i)
                    if ((i - x) * (i - x) + (j - y) * (j - y) <= 25)
                        best = std::max<int>(best, before[static_cast<size_t>(j * stride + i)]);
            ASSERT_EQ(doc.at(x, y), best) << x << "," << y;
        }
}

TEST(Selection, SelectionFromALayersAlpha)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    doc.fill_layer_tile(1, 0, 0);
    doc.set_layer_alpha(70, 5, 120);
    doc.set_layer_alpha(71, 5, 255);
    seltest::select_square(doc, 10, 10, 2, 90);   // tile (0, 0): no layer pixels there
    seltest::select_square(doc, 80, 20, 1, 200);  // tile (1, 0): replaced by the alpha

    // Add: the maximum, only where the layer has pixels.
    pic.selection_from_layer(doc.layer, true);
    EXPECT_EQ(doc.at(70, 5), 120);
    EXPECT_EQ(doc.at(80, 20), 200);
    EXPECT_EQ(doc.at(10, 10), 90);
    EXPECT_EQ(doc.saved(doc.top_select()), (Tiles2{{1, 0}}));

    // Replace: the alpha, and tiles without pixels are emptied.
    pic.selection_from_layer(doc.layer, false);
    EXPECT_EQ(doc.at(70, 5), 120);
    EXPECT_EQ(doc.at(71, 5), 255);
    EXPECT_EQ(doc.at(80, 20), 0);
    EXPECT_EQ(doc.at(10, 10), 0);
    EXPECT_EQ(doc.saved(doc.top_select()), (Tiles2{{0, 0}, {1, 0}}));

    // Subtract saturates at 0 and leaves tiles without pixels alone.
    seltest::select_square(doc, 10, 10, 1, 77);
    doc.set(70, 5, 200);
    pic.selection_subtract_layer(doc.layer);
    EXPECT_EQ(doc.at(70, 5), 80);
    EXPECT_EQ(doc.at(71, 5), 0);
    EXPECT_EQ(doc.at(10, 10), 77);
    EXPECT_EQ(doc.saved(doc.top_select()), (Tiles2{{1, 0}}));

    // Each was one step.
    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_EQ(doc.at(70, 5), 200);
    EXPECT_EQ(doc.at(71, 5), 255);
    EXPECT_EQ(pic.undo(), UNDO_SELECT);
    EXPECT_EQ(doc.at(80, 20), 200);

    // Null layers do nothing and push nothing.
    const int pushes = doc.probe.pushes;
    pic.selection_from_layer(nullptr, false);
    pic.selection_subtract_layer(nullptr);
    pic.selection_from_clayer(nullptr, true);
    EXPECT_EQ(doc.probe.pushes, pushes);
}

TEST(Selection, FromAnEmptyLayerClearsAndSetsTheFlagAndAnOpaqueLayerSubtractsAll)
{
    Doc doc(100, 100);
    Pic& pic = doc.pic;
    seltest::select_square(doc, 5, 5, 90, 255);
    pic.has_selection = false;
    pic.selection_from_layer(doc.layer, false);
    EXPECT_EQ(doc.count(0), 100 * 100);
    EXPECT_TRUE(pic.has_selection);

    pic.select_all();
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            doc.fill_layer_tile(tx, ty, 255);
    pic.selection_subtract_layer(doc.layer);
    EXPECT_EQ(doc.mask_bytes(), std::vector<unsigned char>(128 * 128, 0));
    EXPECT_TRUE(pic.has_selection);
}

TEST(Selection, BoundsLookOnlyAtThePicture)
{
    Doc doc(100, 90);
    Pic& pic = doc.pic;
    doc.set(120, 3, 255); // beyond the right edge
    doc.set(3, 100, 255); // beyond the bottom edge
    EXPECT_EQ(pic.selection_left(), -1);
    EXPECT_EQ(pic.selection_top(), -1);
    int left = -2, top = -2, right = -2, bottom = -2;
    EXPECT_FALSE(pic.selection_box(left, top, right, bottom));
    EXPECT_EQ(left + top + right + bottom, -8);
    doc.set(7, 30, 1);
    doc.set(60, 12, 1);
    doc.set(99, 89, 1);
    EXPECT_EQ(pic.selection_left(), 7);
    EXPECT_EQ(pic.selection_top(), 12);
    EXPECT_EQ(pic.selection_right(), 100);
    EXPECT_EQ(pic.selection_bottom(), 90);
    ASSERT_TRUE(pic.selection_box(left, top, right, bottom));
    EXPECT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({7, 12, 100, 90}));
}

// The bounds are scanned in blocks of bytes: set pixels on either side of a block's edge, in the
// first and last columns and rows, and in a row whose earlier blocks are empty must all count.
// The four bounds at once (rows in strips of 64, on one processor and on four) give the same,
// also where the bounds come from different strips.
TEST(Selection, BoundsFindPixelsAtEveryColumnOfTheScanBlocks)
{
    struct bounds_case {
        std::vector<std::pair<int, int>> pixels;
        int left, top, right, bottom;
    };
    const bounds_case cases[] = {
        {{{0, 0}}, 0, 0, 1, 1},
        {{{130, 70}}, 130, 70, 131, 71},
        {{{31, 5}, {32, 6}}, 31, 5, 33, 7},
        {{{63, 1}, {64, 2}, {95, 3}, {96, 4}}, 63, 1, 97, 5},
        {{{3, 9}, {129, 2}}, 3, 2, 130, 10}, // the right bound from the earlier row
        {{{90, 40}, {50, 41}, {120, 42}, {1, 43}}, 1, 40, 121, 44},
        {{{5, 0}, {108, 70}}, 5, 0, 109, 71},
        {{{100, 63}, {2, 64}}, 2, 63, 101, 65},
        {{{40, 20}, {3, 66}, {130, 65}, {60, 30}}, 3, 20, 131, 67},
    };
    qvtest::Processors processors;
    for (const bounds_case& c : cases) {
        Doc doc(131, 71);
        for (const auto& xy : c.pixels)
            doc.set(xy.first, xy.second, 1);
        SCOPED_TRACE(::testing::Message() << "first pixel " << c.pixels[0].first << ", " << c.pixels[0].second);
        EXPECT_EQ(doc.pic.selection_left(), c.left);
        EXPECT_EQ(doc.pic.selection_top(), c.top);
        EXPECT_EQ(doc.pic.selection_right(), c.right);
        EXPECT_EQ(doc.pic.selection_bottom(), c.bottom);
        for (int n : {1, 4}) {
            processors.use(n);
            int box[4] = {-1, -1, -1, -1};
            ASSERT_TRUE(doc.pic.selection_box(box[0], box[1], box[2], box[3]));
            EXPECT_EQ(std::vector<int>(box, box + 4), std::vector<int>({c.left, c.top, c.right, c.bottom}))
                << "on " << n;
        }
    }
}
