// The application's observers and the clients of its idle pass and 400 ms tick, with the front
// ends through which the lower subsystems register them.
//
// Everything here goes through the application seam (app/services/app_seam.h): without an
// application object nothing is listed and a posted message is deleted unrun.  Every call runs
// on the GUI thread.
#pragma once

#include "app/services/app_seam.h"

namespace paint {

class CPicture;
class CanvasView;

// The application observer.  Every notification goes to every registered listener in
// registration order, synchronously; a listener must not add or remove listeners while it is
// notified.  Not deleted through this base.
class AppListener {
public:
    // The active view was set (on every call, also when it did not change).
    virtual void on_active_picture_changed(CPicture* picture) {}
    // Never raised; the navigator's sliders treat it as on_view_changed.
    virtual void on_view_changed2(void* view) {}
    // The zoom, scroll, rotation or mirroring of a canvas view changed.
    virtual void on_view_changed(CanvasView* view) {}
    virtual void on_tool_changed(int tool) {}
    // what: 0 brush stroke mode, 1 lasso mode, 2 shape mode, 3 gradation mode.
    virtual void on_tool_mode_changed(int tool, int what) {}
    // The current ruler kind (0 none).
    virtual void on_ruler_changed(int kind) {}
    virtual void on_rulers_toggled() {}

protected:
    ~AppListener() = default;
};

// A client that wants a share of every idle pass; registered with app_add_idle_handler, owned
// by whoever registers it.
class c_idle_handler {
public:
    virtual ~c_idle_handler() = default;
    // The share of one pass: budget in milliseconds; a handler that leaves work for a later
    // pass sets *done to false.
    virtual void idle(int budget, bool* done) {}
    // Only handlers of kind 3 are called (app_add_idle_handler stores the kind).
    int kind = 3;
};

// A client of the 400 ms tick: registers itself when made and leaves when destroyed.
class c_timer_ui {
public:
    c_timer_ui();
    virtual ~c_timer_ui();
    c_timer_ui(const c_timer_ui&) = delete;
    c_timer_ui& operator=(const c_timer_ui&) = delete;
    virtual void unused_hook() {}
    virtual void tick() {}
};

// A message run by the next idle pass, then deleted; the application owns it once posted.
class c_app_message {
public:
    virtual ~c_app_message() = default;
    virtual void execute() {}
};

// The idle hook of the own toolkit's windowed and windowless controls that register for it.
class c_idle_control {
public:
    virtual void idle() = 0;

protected:
    ~c_idle_control() = default;
};

// What the idle pass and the active-view switch call of a navigator or sub-view control.
class c_view_ctrl {
public:
    // Whether the control has its native window.
    virtual bool has_window() = 0;
    virtual void idle(int* budget, bool* done) = 0;
    // Follows a view (null detaches).
    virtual void set_view(c_view* view) = 0;

protected:
    ~c_view_ctrl() = default;
};

// The two flags that choose the idle timer's interval: the canvas view sets the gamepad one
// after each idle tick and the 3D-mouse one after each motion record; a 3D-mouse button
// clears the latter.
void set_gamepad_moving(bool moving);
void set_3d_mouse_moving(bool moving);
bool gamepad_moving();
bool mouse_3d_moving();

} // namespace paint

inline void app_add_listener(paint::AppListener* listener)
{
    paint::app_seam().add_listener(listener);
}
inline void app_remove_listener(paint::AppListener* listener)
{
    paint::app_seam().remove_listener(listener);
}
// Every caller passes kind 3.
void app_add_idle_handler(paint::c_idle_handler* handler, int kind);
inline void app_remove_idle_handler(paint::c_idle_handler* handler)
{
    paint::app_seam().remove_idle_handler(handler);
}
inline void app_add_idle_control(paint::c_idle_control* control)
{
    paint::app_seam().add_idle_control(control);
}
inline void app_remove_idle_control(paint::c_idle_control* control)
{
    paint::app_seam().remove_idle_control(control);
}
inline void app_add_idle_graphic(paint::c_idle_control* control)
{
    paint::app_seam().add_idle_graphic(control);
}
inline void app_remove_idle_graphic(paint::c_idle_control* control)
{
    paint::app_seam().remove_idle_graphic(control);
}
inline void app_add_navi_ctrl(paint::c_view_ctrl* control)
{
    paint::app_seam().add_navi_ctrl(control);
}
inline void app_remove_navi_ctrl(paint::c_view_ctrl* control)
{
    paint::app_seam().remove_navi_ctrl(control);
}
inline void app_add_sub_view_ctrl(paint::c_view_ctrl* control)
{
    paint::app_seam().add_sub_view_ctrl(control);
}
inline void app_remove_sub_view_ctrl(paint::c_view_ctrl* control)
{
    paint::app_seam().remove_sub_view_ctrl(control);
}
inline void app_post_message(paint::c_app_message* message)
{
    paint::app_seam().post_message(message);
}
// The main windows' timers: one idle pass, one 400 ms tick.
inline void app_on_idle(bool* done)
{
    paint::app_seam().on_idle(done);
}
inline void app_timer_tick()
{
    paint::app_seam().timer_tick();
}
// A file dropped on a main window, in the program's path form.
inline void app_open_dropped_file(const std::string& path)
{
    paint::app_seam().open_dropped_file(path);
}
// The application's cursor of a kind (see c_app_seam::cursor).
inline HCURSOR app_get_cursor(int kind)
{
    return paint::app_seam().cursor(kind);
}
// The cursor kind the main windows show.
inline int app_cursor_kind()
{
    return paint::app_seam().cursor_kind();
}
// The main windows' key events, as virtual-key codes with the event's flags byte; nothing
// without an application object.
inline void app_key_down(int vk, int flags)
{
    paint::app_seam().key_down(vk, flags);
}
inline void app_key_up(int vk, int flags)
{
    paint::app_seam().key_up(vk, flags);
}
