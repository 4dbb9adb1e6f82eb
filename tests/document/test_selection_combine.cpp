// Combining an 8-bit mask into the selection: the arithmetic, the tiles touched and saved, and
// the copies of a mask window into a bitmap.
#include "document/edit_scope.h"
#include "raster/tile_mgr.h"
#include "tests/document/selection_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace paint;
using seltest::Doc;

namespace {

using mask = c_bitmap<unsigned char>;
using tile_list = std::vector<std::pair<int, int>>;

std::unique_ptr<mask> filled(int w, int h, unsigned char v)
{
    auto m = std::make_unique<mask>(w, h);
    m->fill_rect(0, 0, w, h, v);
    return m;
}

// Runs the combination as one magic-wand edit; the tiles the record saved.
tile_list in_edit(Doc& doc, const std::function<void()>& combine)
{
    const std::size_t steps = doc.pic.history.undo_stack.size();
    // The tiles are read from the record on top of the undo stack, so end() has to run before they
    // are looked up. One new step is expected even when the combination touches nothing; its list
    // of saved tiles is then empty.
    c_edit_scope edit(&doc.pic, seltest::fake_view(), 7);
    combine();
    edit.end();
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    return doc.saved(doc.top_select());
}

} // namespace

TEST(SelectionCombine, ValuesAddReplaceAndSubtract)
{
    struct Case {
        unsigned char selection, mask;
        int strength;
        unsigned char subtract, replace;
        unsigned char expected;
    };
    // The mask value is scaled by strength / 256 and cut to a whole number, then applied and held
    // within 0 to 255. Adding 200 at 256 gives 300, held at 255; at 128 it adds 100 and gives 200.
    // Replacing with 255 at 128 gives 127.5, cut to 127. Subtracting 50 at 128 takes off 25 and
    // leaves 75.
    const Case cases[] = {
        {100, 200, 256, 0, 0, 255}, {100, 200, 128, 0, 0, 200}, {100, 255, 128, 0, 1, 127},
        {100, 30, 256, 0, 1, 30},   {100, 200, 256, 1, 0, 0},   {100, 50, 128, 1, 0, 75},
        {100, 50, 128, 1, 1, 75}, // subtract ignores replace
    };
    for (const Case& c : cases) {
        Doc doc(100, 70);
        doc.set(5, 6, c.selection);
        doc.set(40, 6, c.selection); // outside the rectangle
        auto m = filled(100, 70, c.mask);
        // Both probed pixels lie in the same 64-pixel tile, so a combination that worked on whole
        // tiles instead of the rectangle would show at (40, 6).
        in_edit(doc, [&] { doc.pic.combine_selection_bitmap(m.get(), 0, 0, 20, 20, c.strength, c.subtract, c.replace); });
        EXPECT_EQ(doc.at(5, 6), c.expected) << int(c.selection) << " " << int(c.mask) << " " << c.strength;
        // Replace covers the whole picture whatever the rectangle; add and subtract keep to it.
        const unsigned char outside = c.replace && !c.subtract ? doc.at(5, 6) : c.selection;
        EXPECT_EQ(doc.at(40, 6), outside);
        EXPECT_TRUE(doc.pic.has_selection);
    }
}

TEST(SelectionCombine, OnlyTilesWithContentAreTouched)
{
    struct Case {
        const char* what;
        unsigned char mask_value; // at (5, 5) only
        unsigned char subtract, replace;
        bool selected;      // the selection holds 200 at (150, 150)
        tile_list saved;
        unsigned char far;  // the selection at (150, 150) afterwards
    };
    // Pixel (5, 5) lies in tile (0, 0) and (150, 150) in tile (2, 2), as 150 / 64 is 2. Add and
    // subtract skip tiles where the mask is empty; replace also has to save tiles where the old
    // selection had content, because it clears them.
    const Case cases[] = {
        {"an empty mask changes nothing", 0, 0, 0, true, {}, 200},
        {"an empty mask subtracted changes nothing", 0, 1, 0, true, {}, 200},
        {"an empty mask replaces an existing selection", 0, 0, 1, true, {{2, 2}}, 0},
        {"an empty mask replaces no selection: nothing", 0, 0, 1, false, {}, 0},
        {"a partial replace clears the rest", 180, 0, 1, true, {{0, 0}, {2, 2}}, 0},
        {"an add touches the mask's tile only", 180, 0, 0, true, {{0, 0}}, 200},
    };
    for (const Case& c : cases) {
        Doc doc(200, 200);
        if (c.selected)
            doc.set(150, 150, 200);
        auto m = filled(200, 200, 0);
        *m->pixel(5, 5) = c.mask_value;
        const tile_list saved =
            in_edit(doc, [&] { doc.pic.combine_selection_bitmap(m.get(), 0, 0, 200, 200, 256, c.subtract, c.replace); });
        EXPECT_EQ(saved, c.saved) << c.what;
        EXPECT_EQ(doc.at(150, 150), c.far) << c.what;
        if (!c.subtract) {
            EXPECT_EQ(doc.at(5, 5), c.mask_value) << c.what;
        }
    }
}

TEST(SelectionCombine, RectanglesAreClippedToThePicture)
{
    Doc doc(70, 70);
    auto m = filled(70, 70, 90);
    // Clipping leaves columns 0 to 69 and rows 60 to 69, 700 pixels. Both ranges cross the tile
    // border at 64, hence four tiles, listed row by row; the comparison depends on that order.
    const tile_list saved = in_edit(doc, [&] { doc.pic.add_to_selection_bitmap(m.get(), -10, 60, 1000, 1000, 256, 0); });
    EXPECT_EQ(saved, (tile_list{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(doc.count(90), 70 * 10);
    EXPECT_EQ(doc.at(0, 59), 0);
    EXPECT_EQ(doc.at(69, 69), 90);
    // A mask smaller than the picture reads as 0 beyond its size.
    auto small = filled(10, 10, 40);
    // The last argument asks for replace, so the 90s left by the first call must go as well: 100
    // pixels hold 40 and the other 4800 hold 0.
    in_edit(doc, [&] { doc.pic.add_to_selection_bitmap(small.get(), 0, 0, 70, 70, 256, 1); });
    EXPECT_EQ(doc.count(40), 100);
    EXPECT_EQ(doc.count(0), 70 * 70 - 100);
}

TEST(SelectionCombine, SubtractingAWholeMaskAndUndo)
{
    Doc doc(130, 70);
    for (int x = 0; x < 130; ++x)
        doc.set(x, 3, 150);
    const std::vector<unsigned char> before = doc.mask_bytes();
    auto m = filled(130, 70, 0);
    // The filled area runs from column 60 to 129 and so reaches into three tiles of the upper row.
    // The lower tile row has no mask content and must not be saved.
    m->fill_rect(60, 0, 70, 10, 100);
    const tile_list saved = in_edit(doc, [&] { doc.pic.subtract_bitmap_from_selection(m.get()); });
    EXPECT_EQ(saved, (tile_list{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(doc.at(59, 3), 150);
    EXPECT_EQ(doc.at(60, 3), 50);
    EXPECT_EQ(doc.at(129, 3), 50);
    doc.pic.undo();
    EXPECT_EQ(doc.mask_bytes(), before);
}

TEST(SelectionCombine, ABackupWithoutMemoryThrowsBeforeAnyChange)
{
    Doc doc(100, 100);
    doc.set(1, 1, 10);
    const std::vector<unsigned char> before = doc.mask_bytes();
    auto m = filled(100, 100, 255);
    c_edit_scope edit(&doc.pic, seltest::fake_view(), 7);
    // The hook goes in after the mask and the selection are set up, so the request that fails is
    // one made by the combination. EXPECT_THROW carries on after a failure, so the hook is taken
    // out either way.
    set_tile_malloc_hook([](std::size_t) -> void* { return nullptr; });
    EXPECT_THROW(doc.pic.add_to_selection_bitmap(m.get(), 0, 0, 100, 100, 256, 0), qv_bad_alloc);
    set_tile_malloc_hook(nullptr);
    EXPECT_EQ(doc.mask_bytes(), before);
}

TEST(SelectionCombine, WindowCopiesKeepToTheCommonArea)
{
    auto source = filled(10, 10, 9);
    c_bitmap_shift<unsigned char> window(source.get(), 0, 0, 10, 10, false);
    for (bool copy : {false, true}) {
        auto dest = filled(5, 20, 1);
        *dest->pixel(0, 0) = 30; // max keeps the larger value
        if (copy)
            window.copy_to(dest.get());
        else
            window.max_into(dest.get());
        int nine = 0, one = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 5; ++x) {
                nine += *dest->pixel(x, y) == 9;
                one += *dest->pixel(x, y) == 1;
            }
        // The common area is 5 wide and 10 high, 50 pixels. A copy turns them all to 9; max leaves
        // the 30 at (0, 0) and so counts 49.
        EXPECT_EQ(nine, copy ? 50 : 49);
        EXPECT_EQ(one, 50);
        EXPECT_EQ(*dest->pixel(0, 0), copy ? 9 : 30);
    }
}
