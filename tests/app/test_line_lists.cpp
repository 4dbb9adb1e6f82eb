// Stepping through the zoom levels and brush sizes, default and loaded lists.
#include "app/line_lists.h"
#include "foundation/string_list.h"
#include "tests/app/app_test_util.h"
#include "tests/foundation/file_test_helpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace paint;

namespace {

// Each case steps both ways from one value, so the rows also pin what happens between levels and
// beyond either end of the list.
TEST(LineLists, ZoomStepsOverTheDefaultLevels)
{
    qvtest::ProgramDir dir(false);
    std::unique_ptr<TStringList> zoom(load_zoom_list(dir.program()));
    struct Case {
        double from, down, up;
    };
    // A value a hair off a level counts as that level: 0.33333 steps down to 0.25, not to 0.3333,
    // while 0.4 lies between levels and does step down to 0.3333. Beyond the ends the value stays
    // put: 100 stays 100 going up but drops to 16 going down.
    const Case cases[] = {
        {1, 0.75, 2}, {16, 8, 16}, {0.0625, 0.0625, 0.125}, {0.33333, 0.25, 0.5}, {0.4, 0.3333, 0.5},
        {0.3333, 0.25, 0.5}, {100, 16, 100}, {0.01, 0.01, 0.0625},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_step_down(zoom.get(), c.from), c.down) << c.from;
        EXPECT_DOUBLE_EQ(zoom_step_up(zoom.get(), c.from), c.up) << c.from;
    }
    EXPECT_DOUBLE_EQ(zoom_max(zoom.get()), 16);
    EXPECT_DOUBLE_EQ(zoom_min(zoom.get()), 0.0625);
    // No list: the value itself and the fallbacks.
    EXPECT_DOUBLE_EQ(zoom_step_up(nullptr, 3), 3);
    // The fallback maximum is 8, lower than the 16 that the default list gives.
    EXPECT_DOUBLE_EQ(zoom_max(nullptr), 8);
    EXPECT_DOUBLE_EQ(zoom_min(nullptr), 0.0625);
}

TEST(LineLists, BrushSizeStepsWithAMargin)
{
    qvtest::ProgramDir dir(false);
    std::unique_ptr<TStringList> sizes(load_brush_size_list(dir.program()));
    struct Case {
        double from, down, up;
    };
    // The margin lies between 0.0005 and 0.002: 5.0005 is taken as 5 and steps down to 4, but
    // 5.002 is past it and steps down to 5.
    const Case cases[] = {{5.0, 4.0, 6.0}, {5.0005, 4.0, 6.0}, {350.0, 300.0, 350.0}, {1.0, 1.0, 2.0},
                          {7.0, 6.0, 8.0}, {5.002, 5.0, 6.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(brush_size_step_down(sizes.get(), c.from), c.down) << c.from;
        EXPECT_DOUBLE_EQ(brush_size_step_up(sizes.get(), c.from), c.up) << c.from;
    }
}

TEST(LineLists, LoadedListsSkipEmptyLinesAndRefuseText)
{
    qvtest::ProgramDir dir(false);
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("config") + "'").c_str()), 0);
    qvtest::put_file(dir.file("config/scale.txt"), "0.5\r\n\r\n1\r\n\r\n3\r\n");
    std::unique_ptr<TStringList> zoom(load_zoom_list(dir.program()));
    EXPECT_DOUBLE_EQ(zoom_step_up(zoom.get(), 0.5), 1);
    EXPECT_DOUBLE_EQ(zoom_step_up(zoom.get(), 1), 3);
    EXPECT_DOUBLE_EQ(zoom_step_down(zoom.get(), 3), 1);
    EXPECT_DOUBLE_EQ(zoom_step_down(zoom.get(), 1), 0.5);
    EXPECT_DOUBLE_EQ(zoom_max(zoom.get()), 3);

    // A list with nothing but empty lines gives the same limits as no list at all.
    qvtest::put_file(dir.file("config/scale.txt"), "\r\n\r\n");
    zoom.reset(load_zoom_list(dir.program()));
    EXPECT_DOUBLE_EQ(zoom_max(zoom.get()), 8);
    EXPECT_DOUBLE_EQ(zoom_min(zoom.get()), 0.0625);

    // Loading accepts the text line; the error comes from the step that has to read it. Going down
    // from 20 ends at 9 without trouble, going up from 2 meets "big" and throws.
    qvtest::put_file(dir.file("config/brush_size.txt"), "1\nbig\n9\n");
    std::unique_ptr<TStringList> sizes(load_brush_size_list(dir.program()));
    EXPECT_DOUBLE_EQ(brush_size_step_down(sizes.get(), 20), 9);
    EXPECT_ANY_THROW(brush_size_step_up(sizes.get(), 2));
}

TEST(LineLists, TheViewCommandsStepThroughTheNumbersOfTheZoomList)
{
    qvtest::ProgramDir dir(false);
    std::unique_ptr<TStringList> zoom(load_zoom_list(dir.program()));
    EXPECT_EQ(zoom_levels(zoom.get()),
              (std::vector<double>{0.0625, 0.125, 0.25, 0.3333, 0.5, 0.75, 1, 2, 4, 8, 16}));
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("config") + "'").c_str()), 0);
    // Unlike the brush size step, zoom_levels drops bad lines without throwing: text, zero,
    // negatives and "2x", which is not read as 2.
    qvtest::put_file(dir.file("config/scale.txt"), "0.5\r\n\r\nbig\r\n-1\r\n0\r\n2x\r\n3\r\n");
    zoom.reset(load_zoom_list(dir.program()));
    EXPECT_EQ(zoom_levels(zoom.get()), (std::vector<double>{0.5, 3}));
    EXPECT_TRUE(zoom_levels(nullptr).empty());
}

TEST(LineLists, TheNewestLineIsLast)
{
    TStringList list;
    for (const char* p : {"a", "b", "c"})
        make_newest_line(&list, p);
    // Adding a line already present moves it to the end instead of duplicating it: a, b, c becomes
    // b, c, a.
    make_newest_line(&list, "a");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.get(0), "b");
    EXPECT_EQ(list.get(2), "a");
}

} // namespace
