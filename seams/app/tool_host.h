// What the tool state, the tool box and the views tell the application about tools, and the
// tool cursors it keeps (slot `tool_host` of the seam table).
#pragma once

#include "seams/app/seams.h"
#include "platform/cursor.h"

namespace paint {

class c_tool_host {
public:
    // Selects a tool: the tool state, the cursor, the active view and the listeners follow.
    virtual void set_tool(int tool) = 0;
    // The tool state's mode setters report a changed mode (what: a MODE_KIND_* below) to the
    // application's listeners.
    virtual void notify_tool_mode(int tool, int what) = 0;
    // Applies the cursor of the effective tool again, even when its kind did not change.
    virtual void refresh_cursor() = 0;
    // The cursor of a cursor kind: null for a kind whose file was missing, the arrow for a
    // kind without an entry.
    virtual HCURSOR cursor(int kind) = 0;
    // The cursor kind the main windows show now (that of the effective tool).
    virtual int cursor_kind() = 0;
    // Stores the current ruler kind (setting 30501); kind 0 also switches the brush engine's
    // ruler snapping off; the application's listeners hear of the kind.
    virtual void set_current_ruler(int kind) = 0;
    // The application's listeners hear that a picture's rulers were shown or hidden.
    virtual void notify_rulers_toggled() = 0;

protected:
    ~c_tool_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_tool_host& tool_host()
{
    return require_seam(seams().tool_host, "tool_host");
}

// The mode kinds of the tool state, which its setters announce.
enum : int {
    MODE_KIND_BRUSH = 0,
    MODE_KIND_LASSO = 1,
    MODE_KIND_SHAPE = 2,
    MODE_KIND_GRADATION = 3,
};

} // namespace paint

inline void app_set_tool(int tool)
{
    paint::tool_host().set_tool(tool);
}
inline void app_notify_tool_mode(int tool, int what)
{
    paint::tool_host().notify_tool_mode(tool, what);
}
inline void app_refresh_cursor()
{
    paint::tool_host().refresh_cursor();
}
// The application's cursor of a kind (see c_tool_host::cursor).
inline HCURSOR app_get_cursor(int kind)
{
    return paint::tool_host().cursor(kind);
}
// The cursor kind the main windows show.
inline int app_cursor_kind()
{
    return paint::tool_host().cursor_kind();
}
inline void app_set_current_ruler(int kind)
{
    paint::tool_host().set_current_ruler(kind);
}
inline void app_notify_rulers_toggled()
{
    paint::tool_host().notify_rulers_toggled();
}
