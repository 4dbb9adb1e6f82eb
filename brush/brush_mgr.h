// The brush manager's services that the tool state calls.
#pragma once

namespace paint {

// Makes the tool's brush current, for the tool state's temporary tools.
void select_tool_brush(int tool);

} // namespace paint
