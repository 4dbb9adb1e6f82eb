// The command table: the rows the generated lookups rely on are consistent with one another.
#include "seams/app/command_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace paint;

TEST(CommandIds, IdsAreEachTakenOnceInsideTheBlocksAndTextsComeInPairs)
{
    constexpr unsigned known_flags = CMD_IS_CHECKABLE | CMD_ON_VECTOR_LAYER | CMD_NOT_ON_VECTOR_LAYER | CMD_BRACKETED;
    std::set<int> ids;
    for (const command_row& row : COMMAND_ROWS) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_EQ(find_command_row(row.id), &row);
        // 0x8000 + n, inside a block (0xNNFF belongs to none).
        EXPECT_GE(row.id, 0x8000) << row.id;
        EXPECT_LE(row.id, 0xFFFE) << row.id;
        EXPECT_NE(row.id & 0xFF, 0xFF) << row.id;
        // A default key belongs to an entry of the shortcut table; menu items and display names
        // come in both languages.
        EXPECT_TRUE(!row.keys || row.label) << row.id;
        EXPECT_EQ(row.menu_japanese != nullptr, row.menu_english != nullptr) << row.id;
        EXPECT_EQ(row.name_japanese != nullptr, row.name_english != nullptr) << row.id;
        EXPECT_EQ(row.flags & ~known_flags, 0u) << row.id;
        EXPECT_FALSE((row.flags & CMD_ON_VECTOR_LAYER) && (row.flags & CMD_NOT_ON_VECTOR_LAYER)) << row.id;
    }
    EXPECT_EQ(find_command_row(0), nullptr);
    EXPECT_EQ(command_flags(0x8000), 0u);
    EXPECT_EQ(command_flags(CMD_FLIP_VIEW_V), CMD_IS_CHECKABLE | CMD_NOT_ON_VECTOR_LAYER);
}

} // namespace
