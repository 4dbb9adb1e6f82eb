/*
 * Maps a tool number to its English or Japanese display name through one constant table. Both
 * public functions go through the same lookup, so a new tool needs just one new row to get both
 * names. A number without a row yields a fixed fallback text instead of an error.
 */
#include "scripting/services/tool_names.h"

namespace paint {

namespace {

// The name pointers refer to string literals, which live for the whole run, so a row owns nothing.
struct tool_name_row {
    int tool;
    const char* en;
    const char* ja;
};

// The numbers have gaps (14, 16 and 18 to 32 have no row), so a tool number must not be used as an
// index here.
const tool_name_row k_tool_names[] = {
    {1, "hand", "手のひら"},
    {2, "brush", "ブラシ"},
    {3, "erase", "消しゴム"},
    {4, "move", "移動"},
    {5, "select brush", "選択ブラシ"},
    {6, "select erase", "選択消しゴム"},
    {7, "magic wand", "マジックワンド"},
    {8, "bucket", "バケツ"},
    {9, "zoom", "ズーム"},
    {10, "rotate", "回転"},
    {11, "spuit", "スポイト"},
    {12, "path", "パス"},
    {13, "lasso", "投げ縄"},
    {15, "shape", "図形"},
    {17, "gradation", "グラデーション"},
    {33, "lasso fill", "投げ縄塗りつぶし"},
};

const tool_name_row* find_tool(int tool)
{
    // A linear search by number; the first row that matches wins, so a second row with the same
    // number would have no effect.
    for (const tool_name_row& row : k_tool_names)
        if (row.tool == tool)
            return &row;
    // Callers must test for null: 14, for example, has no row and ends here.
    return nullptr;
}

} // namespace

std::string tool_name_en(int tool)
{
    // The row's text is copied into a new string, so the caller keeps nothing that points into the
    // table.
    const tool_name_row* row = find_tool(tool);
    return row ? row->en : "unknown";
}

std::string tool_name_ja(int tool)
{
    const tool_name_row* row = find_tool(tool);
    return row ? row->ja : "不明";
}

} // namespace paint
