// The application observer: what the panels, views and libraries hear of the application
// (active picture, views, tools, rulers).
//
// Listeners register with the application through its seam (`app_add_listener`) and are
// called synchronously on the GUI thread, in registration order; a listener must not add or
// remove listeners while it is being notified.  The list does not own them.
#pragma once

#include "app/services/app_seam.h"

namespace paint {

class Pic;
class CanvasView;

class AppListener {
public:
    // Every operation does nothing unless overridden.
    virtual void on_active_picture_changed(Pic*) {}
    // Never raised.
    virtual void on_reserved() {}
    virtual void on_view_changed(CanvasView*) {}
    virtual void on_tool_changed(int tool) {}
    // what: 0 brush stroke mode, 1 lasso mode, 2 shape mode, 3 gradation mode.
    virtual void on_tool_mode_changed(int tool, int what) {}
    virtual void on_ruler_kind_changed(int kind) {}
    virtual void on_rulers_toggled() {}

protected:
    ~AppListener() = default;
};

// Appends the listener to the application's list; a null listener does nothing.
inline void app_add_listener(AppListener* listener)
{
    if (listener)
        app_seam().add_listener(listener);
}
// Removes it; a listener that was never added changes nothing.
inline void app_remove_listener(AppListener* listener)
{
    if (listener)
        app_seam().remove_listener(listener);
}

} // namespace paint
