// The command front ends: every menu item, button, key binding, script or remote request runs
// a command by id (0x8000 + n) through exec_command and asks is_command_enabled for its state.
// The application's command dispatcher answers them (slot `command_host` of the seam table).
#pragma once

#include "seams/app/seams.h"

namespace paint {

class c_command_host {
public:
    // Runs a command by id and tells whether it is enabled.
    virtual void exec_command(int id) = 0;
    virtual bool is_command_enabled(int id) = 0;

protected:
    ~c_command_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_command_host& command_host()
{
    return require_seam(seams().command_host, "command_host");
}

} // namespace paint

inline void exec_command(int id)
{
    paint::command_host().exec_command(id);
}
inline bool is_command_enabled(int id)
{
    return paint::command_host().is_command_enabled(id);
}
