// The English and Japanese names of the tools that scripts, plug-ins and the key settings name
// (the canvas view maps the English name of a press's tool to a plug-in).
#pragma once

#include <string>

namespace paint {

// The English name of a tool of the tool table (seams/app/tool_table.h) that has one;
// "unknown" for any other id.
std::string tool_name_en(int tool);
// The Japanese name of the same ids; "不明" for any other id.
std::string tool_name_ja(int tool);

} // namespace paint
