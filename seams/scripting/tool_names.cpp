/*
 * Looks names up in the tool table; a missing row and a row with a null name both give the
 * fallback.
 */
#include "seams/scripting/tool_names.h"

#include "seams/app/tool_table.h"

namespace paint {

std::string tool_name_en(int tool)
{
    const tool_row* row = find_tool_row(tool);
    return row && row->english ? row->english : "unknown";
}

std::string tool_name_ja(int tool)
{
    const tool_row* row = find_tool_row(tool);
    return row && row->japanese ? row->japanese : "不明";
}

} // namespace paint
