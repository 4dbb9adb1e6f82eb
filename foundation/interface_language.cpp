/*
 * Holds the language flag, Japanese unless changed, and consults it afresh at each tool name
 * lookup.
 */
#include "foundation/interface_language.h"

#include "seams/scripting/tool_names.h"

namespace paint {

unsigned char g_interface_language = 1;

std::string tool_name(int tool)
{
    return interface_is_japanese() ? tool_name_ja(tool) : tool_name_en(tool);
}

} // namespace paint
