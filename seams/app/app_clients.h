// The application's observers and the clients of its idle pass and 400 ms tick, with the front
// ends through which the lower subsystems register them (slot `clients` of the seam table).
//
// Without an application object nothing is listed and a posted message is deleted unrun.
// Every call runs on the GUI thread.
#pragma once

#include "seams/app/seams.h"

namespace paint {

class CPicture;
class CanvasView;
class c_view;
class AppListener;
class c_idle_handler;
class c_timer_ui;
class c_app_message;
class c_idle_control;
class c_view_ctrl;
class c_navi_ui;

// The application's lists of observers and idle and tick clients.  Adding one that is listed
// or removing one that is not changes nothing; none of the lists owns its clients.
class c_client_registry {
public:
    // Whether the application object exists (the listener bases register only with it).
    virtual bool app_object_exists() = 0;
    // The application's observers, in registration order.
    virtual void add_listener(AppListener* listener) = 0;
    virtual void remove_listener(AppListener* listener) = 0;
    // Clients of the idle pass and of the 400 ms tick.
    virtual void add_idle_handler(c_idle_handler* handler) = 0;
    virtual void remove_idle_handler(c_idle_handler* handler) = 0;
    virtual void add_idle_control(c_idle_control* control) = 0;
    virtual void remove_idle_control(c_idle_control* control) = 0;
    virtual void add_idle_graphic(c_idle_control* control) = 0;
    virtual void remove_idle_graphic(c_idle_control* control) = 0;
    virtual void add_navi_ctrl(c_view_ctrl* control) = 0;
    virtual void remove_navi_ctrl(c_view_ctrl* control) = 0;
    // The navigator clients of the first-generation panels (the application only keeps them).
    virtual void add_navi_ui(c_navi_ui* client) = 0;
    virtual void remove_navi_ui(c_navi_ui* client) = 0;
    virtual void add_sub_view_ctrl(c_view_ctrl* control) = 0;
    virtual void remove_sub_view_ctrl(c_view_ctrl* control) = 0;
    virtual void add_timer_ui(c_timer_ui* client) = 0;
    virtual void remove_timer_ui(c_timer_ui* client) = 0;
    // Takes the deferred message; without an application object it is deleted unrun.
    virtual void post_message(c_app_message* message) = 0;

protected:
    ~c_client_registry() = default;
};

// The installed registry; throws "program error" when none is installed.
inline c_client_registry& client_registry()
{
    return require_seam(seams().clients, "clients");
}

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

// A navigator client: hears when the active canvas view's zoom, scroll, rotation or mirroring
// changed and when another view became active, in registration order.  Registered with
// app_add_navi_ui; whoever registers it owns it.
class c_navi_ui {
public:
    virtual ~c_navi_ui() = default;
    virtual void view_changed() {}
    virtual void active_view_changed() {}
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
    paint::client_registry().add_listener(listener);
}
inline void app_remove_listener(paint::AppListener* listener)
{
    paint::client_registry().remove_listener(listener);
}
// Every caller passes kind 3.
void app_add_idle_handler(paint::c_idle_handler* handler, int kind);
inline void app_remove_idle_handler(paint::c_idle_handler* handler)
{
    paint::client_registry().remove_idle_handler(handler);
}
inline void app_add_idle_control(paint::c_idle_control* control)
{
    paint::client_registry().add_idle_control(control);
}
inline void app_remove_idle_control(paint::c_idle_control* control)
{
    paint::client_registry().remove_idle_control(control);
}
inline void app_add_idle_graphic(paint::c_idle_control* control)
{
    paint::client_registry().add_idle_graphic(control);
}
inline void app_remove_idle_graphic(paint::c_idle_control* control)
{
    paint::client_registry().remove_idle_graphic(control);
}
inline void app_add_navi_ctrl(paint::c_view_ctrl* control)
{
    paint::client_registry().add_navi_ctrl(control);
}
inline void app_remove_navi_ctrl(paint::c_view_ctrl* control)
{
    paint::client_registry().remove_navi_ctrl(control);
}
inline void app_add_navi_ui(paint::c_navi_ui* client)
{
    paint::client_registry().add_navi_ui(client);
}
inline void app_remove_navi_ui(paint::c_navi_ui* client)
{
    paint::client_registry().remove_navi_ui(client);
}
inline void app_add_sub_view_ctrl(paint::c_view_ctrl* control)
{
    paint::client_registry().add_sub_view_ctrl(control);
}
inline void app_remove_sub_view_ctrl(paint::c_view_ctrl* control)
{
    paint::client_registry().remove_sub_view_ctrl(control);
}
inline void app_post_message(paint::c_app_message* message)
{
    paint::client_registry().post_message(message);
}
