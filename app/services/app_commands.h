// The command front ends: every menu item, button, key binding, script or remote request runs
// a command by id (0x8000 + n) through exec_command and asks is_command_enabled for its state.
// The application's command dispatcher answers them; until it is built, the application runs
// nothing and answers false (c_app_seam::exec_command, is_command_enabled).
#pragma once

#include "app/services/app_seam.h"

inline void exec_command(int id)
{
    paint::app_seam().exec_command(id);
}
inline bool is_command_enabled(int id)
{
    return paint::app_seam().is_command_enabled(id);
}
