// What a main window hands to the application: its two timers, the files dropped on it and
// its key events (slot `main_window` of the seam table).
#pragma once

#include "seams/app/seams.h"

#include <string>

namespace paint {

class c_main_window_host {
public:
    // One idle pass and one 400 ms tick (the main windows' timers call them).
    virtual void on_idle(bool* done) = 0;
    virtual void timer_tick() = 0;
    // Opens a file named on the command line or dropped on a main window (program path form);
    // a failure is reported and does not throw.
    virtual void open_dropped_file(const std::string& path) = 0;
    // A key going down or up at a main window (virtual-key code, the event's flags byte): the
    // application's key bindings and shortcuts.
    virtual void key_down(int vk, int flags) = 0;
    virtual void key_up(int vk, int flags) = 0;

protected:
    ~c_main_window_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_main_window_host& main_window_host()
{
    return require_seam(seams().main_window, "main_window");
}

} // namespace paint

// The main windows' timers: one idle pass, one 400 ms tick.
inline void app_on_idle(bool* done)
{
    paint::main_window_host().on_idle(done);
}
inline void app_timer_tick()
{
    paint::main_window_host().timer_tick();
}
// A file dropped on a main window, in the program's path form.
inline void app_open_dropped_file(const std::string& path)
{
    paint::main_window_host().open_dropped_file(path);
}
// The main windows' key events, as virtual-key codes with the event's flags byte.
inline void app_key_down(int vk, int flags)
{
    paint::main_window_host().key_down(vk, flags);
}
inline void app_key_up(int vk, int flags)
{
    paint::main_window_host().key_up(vk, flags);
}
