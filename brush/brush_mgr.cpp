#include "brush/brush_mgr.h"

namespace paint {

// No brush manager yet: there is no tool brush to make current.
void select_tool_brush(int)
{
}

} // namespace paint
