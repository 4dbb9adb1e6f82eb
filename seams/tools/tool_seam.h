// What the tools' low library calls of the tool state: the flags its modifier bindings and its
// lasso options set.  The tool state implements it and the application installs it in the
// `tools` slot of the seam table (seams/app/seams.h).
#pragma once

#include "seams/app/seams.h"
#include "seams/app/tool_table.h"

namespace paint {

class c_tool_seam {
public:
    // The alternate flag, set by the modifier bindings (erase instead of fill, deselect instead
    // of select).
    virtual bool alternate_action() = 0;
    // The lasso tool's stroke mode: 1 fill, 2 select.
    virtual int lasso_mode() = 0;
    // The selected tool, the temporary tool that held keys make effective (0 none, 40 erase)
    // and the brush stroke mode (1 freehand .. 6 rectangle).  Without a tool state: 0, 0, 1.
    virtual int selected_tool() = 0;
    virtual int temporary_tool() = 0;
    virtual int brush_draw_mode() = 0;

protected:
    ~c_tool_seam() = default;
};

// The installed tool seam; throws "program error" when none is installed.
inline c_tool_seam& tool_seam()
{
    return require_seam(seams().tools, "tools");
}

// The tool that input applies now: the temporary tool when one is set, else the selected tool;
// the temporary tool "the eraser of the selected tool" gives the selection eraser while the
// selection brush is selected, else the eraser.
inline int effective_tool(int selected, int temporary)
{
    if (temporary == TOOL_ERASER_OF_SELECTED)
        return selected == TOOL_SELECT_BRUSH ? TOOL_SELECT_ERASER : TOOL_ERASER;
    return temporary != 0 ? temporary : selected;
}

} // namespace paint

// The tool library has functions of these names in namespace paint, for the same state.  Inside
// namespace paint a declaration of those hides these, so code that means the seam calls
// ::get_effective_tool() and ::get_brush_draw_mode(): what it calls then does not depend on what
// else its translation unit (or its unity batch) includes.
inline int get_effective_tool()
{
    paint::c_tool_seam& t = paint::tool_seam();
    return paint::effective_tool(t.selected_tool(), t.temporary_tool());
}
inline int get_brush_draw_mode()
{
    return paint::tool_seam().brush_draw_mode();
}
