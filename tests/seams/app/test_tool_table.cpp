// The tool table: the rows the generated lookups rely on are consistent with one another.
#include "seams/app/tool_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace paint;

// Expands the cursor list into one insert per entry. A kind listed twice makes insert report
// false, and the failure names the file of the second entry.
std::set<int> cursor_kinds()
{
    std::set<int> kinds;
#define QV_KIND(name, kind, file) EXPECT_TRUE(kinds.insert(kind).second) << file;
    QV_TOOL_CURSORS(QV_KIND)
#undef QV_KIND
    return kinds;
}

TEST(ToolTable, IdsBoxPlacesBrushSlotsAndCursorsAreEachTakenOnce)
{
    const std::set<int> kinds = cursor_kinds();
    std::set<int> ids;
    std::vector<int> places;
    std::vector<int> slots;
    for (const tool_row& row : TOOL_ROWS) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        // Addresses are compared, so the lookup must return this very row and not one with equal
        // contents.
        EXPECT_EQ(find_tool_row(row.id), &row);
        // A button needs its picture; a name comes in both languages.
        EXPECT_EQ(row.box > 0, row.icon != nullptr) << row.id;
        EXPECT_EQ(row.english != nullptr, row.japanese != nullptr) << row.id;
        // A cursor of 0 passes unchecked; other numbers must be among the listed kinds.
        for (int cursor : {row.cursor, row.alternate_cursor, row.mask_cursor})
            EXPECT_TRUE(cursor == 0 || kinds.count(cursor)) << row.id;
        if (row.box > 0)
            places.push_back(row.box);
        if (row.brush_slot >= 0)
            slots.push_back(row.brush_slot);
    }
    std::sort(places.begin(), places.end());
    std::sort(slots.begin(), slots.end());
    // After sorting, the places must be exactly 1 to n, which catches gaps and duplicates alike:
    // 1, 2, 2 fails at i = 2, where 3 is expected. Brush slots follow the same rule from 0.
    for (int i = 0; i < static_cast<int>(places.size()); ++i)
        EXPECT_EQ(places[i], i + 1);
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        EXPECT_EQ(slots[i], i);
    // No row has id 14, so the lookup gives null and the families have no bits set.
    EXPECT_EQ(find_tool_row(14), nullptr);
    EXPECT_EQ(tool_families(14), 0u);
    EXPECT_EQ(tool_families(TOOL_BRUSH), TOOL_IS_BRUSH | TOOL_IS_PAINT);
}

} // namespace
