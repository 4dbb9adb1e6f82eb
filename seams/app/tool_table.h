// The tool ids and the mouse cursors of the tools, listed once.  Everything that depends on the
// set of tools is generated from these lists: the constants paint::TOOL_<name>, the family
// predicates (foundation/tool_ids.h), the names scripts and plug-ins use
// (seams/scripting/tool_names.cpp), the tool box's buttons (ui/panels/tool_box.cpp), the
// cursor of each tool (seams/tools/tool_cursor.cpp), the cursor files the application loads
// (app/app_impl.cpp), the brush slot of each tool (brush/brush_mgr.cpp) and the command that
// selects each tool (app/tool_commands.cpp, the legacy tool panel and the brush set forms).
//
// QV_TOOLS(X) calls X(name, id, English, Japanese, icon, box, cursor, alternate, mask, slot,
// command, families):
//  - name: the constant is paint::TOOL_<name>;
//  - English, Japanese: the tool's name for scripts, plug-ins and the key settings, nullptr for
//    an id without one ("unknown" / "不明");
//  - icon: the tool box button's picture in "icon\normal\", nullptr for a tool without a button;
//  - box: the button's place in the tool box, 1 first, 0 for none;
//  - cursor: the tool's cursor (QV_TOOL_CURSORS), 0 for the default one; alternate: its cursor
//    while the alternate action is held, 0 for the same one; mask: its cursor while the layer
//    mask is edited, 0 for the same one;
//  - slot: the tool's brush among the brush library's tool brushes, -1 for none;
//  - command: the command that selects the tool (seams/app/command_ids.h), 0 for none;
//  - families: the TOOL_IS_* bits below.
#pragma once

#include "seams/app/command_ids.h"

#include <cstring>

namespace paint {

enum : unsigned {
    // Paints with a brush in the brush stroke mode.
    TOOL_IS_BRUSH = 1u,
    // Its edits change pixels of the layer.
    TOOL_IS_PAINT = 2u,
    // Its edits change the selection.
    TOOL_IS_SELECTION = 4u,
    // Edits the current layer without being a paint tool.
    TOOL_IS_LAYER_EDIT = 8u,
    // Picks a colour.
    TOOL_IS_SPUIT = 16u,
};

// clang-format off
#define QV_TOOLS(X)                                                                                           \
    /*  name           id   English        Japanese            icon              box cursor alt mask slot command            families */ \
    X(HAND,             1, "hand",         "手のひら",         "hand.png",        5,  3,  0,  0, -1, CMD_HAND_TOOL,          0)                \
    X(BRUSH,            2, "brush",        "ブラシ",           "brush.png",       1,  4,  0,  6,  0, CMD_BRUSH_TOOL,         TOOL_IS_BRUSH | TOOL_IS_PAINT) \
    X(ERASER,           3, "erase",        "消しゴム",         "erase.png",       2,  5,  0,  7,  1, CMD_ERASER_TOOL,        TOOL_IS_BRUSH | TOOL_IS_PAINT) \
    X(MOVE,             4, "move",         "移動",             "move.png",        9, 10,  0,  0, -1, CMD_MOVE_TOOL,          TOOL_IS_LAYER_EDIT)   \
    X(SELECT_BRUSH,     5, "select brush", "選択ブラシ",       "sel_brush.png",   3,  8,  0,  0,  2, CMD_SELECT_BRUSH_TOOL,  TOOL_IS_BRUSH | TOOL_IS_SELECTION) \
    X(SELECT_ERASER,    6, "select erase", "選択消しゴム",     "sel_erase.png",   4,  9,  0,  0,  3, CMD_SELECT_ERASER_TOOL, TOOL_IS_BRUSH | TOOL_IS_SELECTION) \
    X(MAGIC_WAND,       7, "magic wand",   "マジックワンド",   "magic_wand.png", 12, 13,  0,  0, -1, CMD_MAGIC_WAND_TOOL,    TOOL_IS_SELECTION)    \
    X(BUCKET,           8, "bucket",       "バケツ",           "bucket.png",     11, 12,  0,  0,  7, CMD_BUCKET_TOOL,        TOOL_IS_PAINT)        \
    X(ZOOM,             9, "zoom",         "ズーム",           "zoom.png",        7,  1,  0,  0, -1, CMD_ZOOM_TOOL,          0)                    \
    X(ROTATE,          10, "rotate",       "回転",             "rotate.png",      6,  2,  0,  0, -1, CMD_ROTATE_TOOL,        0)                    \
    X(SPUIT,           11, "spuit",        "スポイト",         "spuit.png",       8, 11,  0,  0, -1, CMD_SPUIT_TOOL,         TOOL_IS_SPUIT)        \
    X(PATH,            12, "path",         "パス",             nullptr,           0,  0,  0,  0, -1, CMD_PATH_TOOL,          0)                    \
    /* The lasso's cursors are those of the lasso fill, or of the selection (14, 15) in lasso mode 2. */ \
    X(LASSO,           13, "lasso",        "投げ縄",           "lasso.png",      13, 16, 17,  0,  4, CMD_LASSO_TOOL,         0)                    \
    X(SHAPE,           15, "shape",        "図形",             "rect_sel.png",   15, 18, 19,  0,  6, CMD_SHAPE_TOOL,         0)                    \
    /* The vector tools, by the vector tool mode. */                                                          \
    X(VECTOR,          16, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, CMD_VECTOR_TOOL,        0)                    \
    X(GRADATION,       17, "gradation",    "グラデーション",   "gradation.png",  10,  0,  0,  0, -1, CMD_GRADATION_TOOL,     0)                    \
    X(ROTATE2,         18, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(CENTER_VIEW,     19, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(ROTATE3,         20, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(ZOOM3,           21, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(ROTATE_ZOOM,     22, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(ROTATE4,         26, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(PANEL_GUIDE,     29, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, CMD_PANEL_GUIDE_TOOL,   0)                    \
    X(LASSO_FILL,      33, "lasso fill",   "投げ縄塗りつぶし", "lasso_fill.png", 14, 16, 17,  0,  5, CMD_LASSO_FILL_TOOL,    0)                    \
    /* The edit ids of the picture's own pixel and selection operations. */                                   \
    X(PIXEL_OPERATION, 34, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      TOOL_IS_PAINT)        \
    X(SELECTION_OPERATION, 35, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      TOOL_IS_SELECTION)    \
    X(SELECT_LAYER,    36, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(BRUSH_SIZE,      37, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(ZOOM_BOX,        38, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(ZOOM_OUT,        39, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    /* A binding's target: the eraser that belongs to the selected tool. */                                   \
    X(ERASER_OF_SELECTED, 40, nullptr,     nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    /* The binding tool groups: any brush-like tool, and the brush on a vector layer that is not a */         \
    /* vector-edit layer. */                                                                                  \
    X(GROUP_BRUSHES, 1000, nullptr,        nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(GROUP_VECTOR_BRUSH, 1001, nullptr,   nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    /* Erases the vector stroke nearest to the click. */                                                      \
    X(ERASE_VECTOR_STROKE, 1002, nullptr,  nullptr,            nullptr,           0,  0,  0,  0, -1, 0,                      0)                    \
    X(SELECT_LAYER_IN_FOLDERS, 1100, nullptr, nullptr,         nullptr,           0,  0,  0,  0, -1, 0,                      0)

// QV_TOOL_CURSORS(X) calls X(name, kind, file): the cursor paint::CURSOR_<name> is loaded from
// the file in "cursor\".  Kind 1 is also the cursor of a tool without one of its own.
#define QV_TOOL_CURSORS(X)                          \
    X(ZOOM, 1, "zoom.cur")                          \
    X(ROTATE, 2, "rotate.cur")                      \
    X(HAND, 3, "hand.cur")                          \
    X(BRUSH, 4, "brush.cur")                        \
    X(ERASE, 5, "erase.cur")                        \
    X(BRUSH_MASK, 6, "brush_lm.cur")                \
    X(ERASE_MASK, 7, "erase_lm.cur")                \
    X(SELECT_BRUSH, 8, "selbrush.cur")              \
    X(SELECT_ERASE, 9, "selerase.cur")              \
    X(MOVE, 10, "move.cur")                         \
    X(SPUIT, 11, "spuit.cur")                       \
    X(MAGIC_WAND, 13, "mwand.cur")                  \
    X(BUCKET, 12, "bucket.cur")                     \
    X(SELECT, 18, "sel.cur")                        \
    X(SELECT_MINUS, 19, "sel_minus.cur")            \
    X(LASSO_PLUS, 14, "lasso_plus.cur")             \
    X(LASSO_MINUS, 15, "lasso_minus.cur")           \
    X(LASSO_FILL_PLUS, 16, "lasso_fill_plus.cur")   \
    X(LASSO_FILL_MINUS, 17, "lasso_fill_minus.cur")
// clang-format on

#define QV_TOOL_CONSTANT(name, id, ...) constexpr int TOOL_##name = id;
QV_TOOLS(QV_TOOL_CONSTANT)
#undef QV_TOOL_CONSTANT

#define QV_CURSOR_CONSTANT(name, kind, file) constexpr int CURSOR_##name = kind;
QV_TOOL_CURSORS(QV_CURSOR_CONSTANT)
#undef QV_CURSOR_CONSTANT

struct tool_row {
    int id;
    const char* english;
    const char* japanese;
    const char* icon;
    int box;
    int cursor;
    int alternate_cursor;
    int mask_cursor;
    int brush_slot;
    int command;
    unsigned families;
};

#define QV_TOOL_ROW(name, id, english, japanese, icon, box, cursor, alternate, mask, slot, command, families) \
    {id, english, japanese, icon, box, cursor, alternate, mask, slot, command, families},
inline constexpr tool_row TOOL_ROWS[] = {QV_TOOLS(QV_TOOL_ROW)};
#undef QV_TOOL_ROW

// The row of the tool id, null for an id not in the table.
constexpr const tool_row* find_tool_row(int tool)
{
    for (const tool_row& row : TOOL_ROWS)
        if (row.id == tool)
            return &row;
    return nullptr;
}

// The command that selects the tool, 0 for none.
constexpr int tool_command(int tool)
{
    const tool_row* row = find_tool_row(tool);
    return row ? row->command : 0;
}

// The row of the tool with the Japanese name (the name brush sets keep their tool by), null for
// a name no tool has.
inline const tool_row* find_tool_by_japanese(const char* name)
{
    for (const tool_row& row : TOOL_ROWS)
        if (row.japanese && std::strcmp(row.japanese, name) == 0)
            return &row;
    return nullptr;
}

// The TOOL_IS_* bits of the tool id, 0 for an id not in the table.
constexpr unsigned tool_families(int tool)
{
    switch (tool) {
#define QV_TOOL_FAMILY_BITS(name, id, english, japanese, icon, box, cursor, alternate, mask, slot, command, families) \
    case id:                                                                                            \
        return families;
        QV_TOOLS(QV_TOOL_FAMILY_BITS)
#undef QV_TOOL_FAMILY_BITS
    default:
        return 0;
    }
}

} // namespace paint
