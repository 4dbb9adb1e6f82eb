// What the tools' low library calls of the tool state: the flags its modifier bindings and its
// lasso options set.  The tool state implements it and the application installs it in the
// `tools` slot of the seam table (app/services/seams.h).
#pragma once

#include "app/services/seams.h"

namespace paint {

class c_tool_seam {
public:
    // The alternate flag, set by the modifier bindings (erase instead of fill, deselect instead
    // of select).
    virtual bool alternate_action() = 0;
    // The lasso tool's stroke mode: 1 fill, 2 select.
    virtual int lasso_mode() = 0;

protected:
    ~c_tool_seam() = default;
};

// The installed tool seam; throws "program error" when none is installed.
inline c_tool_seam& tool_seam()
{
    return require_seam(seams().tools, "tools");
}

} // namespace paint
