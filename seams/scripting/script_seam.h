// What the canvas view and the window manager call of the script host and of the plug-ins.  The
// script host and the plug-in manager lie above them; the application installs their
// implementation in the `scripts` slot of the seam table (seams/app/seams.h).  While neither
// exists the installed answers are: no plug-in is mapped to any tool, no plug-in hears of a
// window, and there is no suspended script to resume.
#pragma once

#include "seams/app/seams.h"

#include <string>

namespace paint {

class CanvasView;

class c_script_seam {
public:
    // Resumes the script that waits for a click on the view (read_mouse_input); the view has
    // already stored the answer (its script point and status).
    virtual void resume_script(CanvasView* view) = 0;
    // The plug-in mapped to the tool of that English name; empty when none.
    virtual std::string plugin_for_tool(const std::string& tool_name) = 0;
    // A left press, drag and release for the mapped plug-in's tool_lbdown, tool_lbdrag and
    // tool_lbup (view client coordinates, the flags of the canvas view).
    virtual void plugin_tool_lbdown(const std::string& tool_name, int x, int y, int flags) = 0;
    virtual void plugin_tool_lbdrag(const std::string& tool_name, int x, int y, int flags) = 0;
    virtual void plugin_tool_lbup(const std::string& tool_name, int x, int y, int flags) = 0;
    // Every loaded plug-in hears that a main window was built.
    virtual void plugins_on_form_create() = 0;

protected:
    ~c_script_seam() = default;
};

// The installed script seam; throws "program error" when none is installed.
inline c_script_seam& script_seam()
{
    return require_seam(seams().scripts, "scripts");
}

// The entry points under the names the canvas view uses.
inline std::string plugin_for_tool(const std::string& tool_name)
{
    return script_seam().plugin_for_tool(tool_name);
}
inline void plugin_tool_lbdown(const std::string& name, int x, int y, int flags)
{
    script_seam().plugin_tool_lbdown(name, x, y, flags);
}
inline void plugin_tool_lbdrag(const std::string& name, int x, int y, int flags)
{
    script_seam().plugin_tool_lbdrag(name, x, y, flags);
}
inline void plugin_tool_lbup(const std::string& name, int x, int y, int flags)
{
    script_seam().plugin_tool_lbup(name, x, y, flags);
}
// The window manager calls it at the end of making a main window, once the window is
// registered, shown, current and has its idle handler.
inline void plugins_on_form_create()
{
    script_seam().plugins_on_form_create();
}

namespace qas {
inline void resume_script(CanvasView* view)
{
    script_seam().resume_script(view);
}
} // namespace qas

} // namespace paint
