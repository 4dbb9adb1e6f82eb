// What the tool table gives the names scripts and plug-ins use and the brush library's tool
// brush slots.
#include "seams/app/tool_table.h"
#include "brush/brush_mgr.h"
#include "seams/scripting/tool_names.h"
#include "foundation/interface_language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace paint;

TEST(ToolNames, NamedToolsHaveTheirNamesAndBrushSlotsAndOthersTheFallbacks)
{
    // A slot of -1 means the tool has no tool brush slot. The other slots run from 0 to 7, one
    // tool each, and do not follow the order of the rows: the bucket has 7, the lasso 4.
    struct row {
        int tool;
        const char* english;
        const char* japanese;
        int slot;
    };
    const row rows[] = {
        {TOOL_HAND, "hand", "手のひら", -1},
        {TOOL_BRUSH, "brush", "ブラシ", 0},
        {TOOL_ERASER, "erase", "消しゴム", 1},
        {TOOL_SELECT_BRUSH, "select brush", "選択ブラシ", 2},
        {TOOL_SELECT_ERASER, "select erase", "選択消しゴム", 3},
        {TOOL_BUCKET, "bucket", "バケツ", 7},
        {TOOL_PATH, "path", "パス", -1},
        {TOOL_LASSO, "lasso", "投げ縄", 4},
        {TOOL_SHAPE, "shape", "図形", 6},
        {TOOL_GRADATION, "gradation", "グラデーション", -1},
        {TOOL_LASSO_FILL, "lasso fill", "投げ縄塗りつぶし", 5},
        // Ids in the table without a name, and ids outside it.
        {TOOL_VECTOR, "unknown", "不明", -1},
        {TOOL_ROTATE2, "unknown", "不明", -1},
        {TOOL_SELECT_LAYER_IN_FOLDERS, "unknown", "不明", -1},
        {0, "unknown", "不明", -1},
        {14, "unknown", "不明", -1},
        {-1, "unknown", "不明", -1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(tool_name_en(r.tool), r.english) << r.tool;
        EXPECT_EQ(tool_name_ja(r.tool), r.japanese) << r.tool;
        EXPECT_EQ(tool_brush_slot(r.tool), r.slot) << r.tool;
    }
}

TEST(ToolNames, TheDisplayNameFollowsTheInterfaceLanguage)
{
    // The language is a global of the whole test program, so it is put back at the end. The checks
    // are EXPECT, which carry on after a failure, so the last line is reached even when a name is
    // wrong.
    const unsigned char saved = g_interface_language;
    g_interface_language = 1;
    // 1 gives the Japanese names and 0 the English ones, for the fallback of an unknown id as
    // well.
    EXPECT_EQ(tool_name(TOOL_ERASER), "消しゴム");
    EXPECT_EQ(tool_name(-1), "不明");
    g_interface_language = 0;
    EXPECT_EQ(tool_name(TOOL_ERASER), "erase");
    EXPECT_EQ(tool_name(-1), "unknown");
    g_interface_language = saved;
}

} // namespace
