// The ten swatch colour tables: black from start-up, made black again by construction, reached
// only by valid indices.
#include "geometry/swatch_table.h"

#include <gtest/gtest.h>

#include <new>

namespace {

bool black(const paint::RgbHsv& c)
{
    // Stricter than looking black: a colour with v at 0 is black at any hue, yet h and s must be 0
    // here too.
    return c.rgb.r == 0 && c.rgb.g == 0 && c.rgb.b == 0 && c.hsv.h == 0 && c.hsv.s == 0 && c.hsv.v == 0;
}

} // namespace

// Runs before any test writes a table.
TEST(SwatchTables, AtStartUpEveryEntryIsBlackInBothForms)
{
    for (int t = 0; t < paint::SWATCH_TABLE_COUNT; ++t) {
        paint::SwatchTable* table = paint::swatch_table(t);
        // Stops the test before the loop below would dereference a null table.
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < paint::SwatchTable::SIZE; ++i)
            ASSERT_TRUE(black(table->at(i))) << "table " << t << " entry " << i;
    }
    EXPECT_NE(paint::swatch_table(0), paint::swatch_table(9));
    EXPECT_EQ(paint::swatch_table(-1), nullptr);
    EXPECT_EQ(paint::swatch_table(10), nullptr);
    // An added field or virtual function would enlarge the type and fail here.
    EXPECT_EQ(sizeof(paint::SwatchTable), 256 * sizeof(paint::RgbHsv)) << "the table holds nothing else";
}

TEST(SwatchTables, EntriesAreWrittenWholeAndConstructionMakesThemBlackAgain)
{
    paint::SwatchTable& table = *paint::swatch_table(9);
    paint::RgbHsv orange;
    orange.rgb = paint::Rgb(255, 128, 0);
    orange.hsv = paint::rgb_to_hsv(orange.rgb);
    for (int i = 0; i < paint::SwatchTable::SIZE; ++i)
        table.set(i, orange);
    EXPECT_EQ(table.at(255).rgb.g, 128);
    EXPECT_EQ(table.at(255).hsv.h, orange.hsv.h);
    // 256 is one past the last entry, 255, read just above.
    EXPECT_THROW(table.set(256, orange), const char*);
    EXPECT_THROW(table.at(-1), const char*);
    // Placement new reruns the constructor in the table's own storage, so the reference stays
    // usable. It also clears the orange, which would otherwise outlast this test in the shared
    // table 9.
    new (&table) paint::SwatchTable();
    for (int i = 0; i < paint::SwatchTable::SIZE; ++i)
        ASSERT_TRUE(black(table.at(i))) << i;
}
