// The application's observers, with the front ends through which the lower subsystems
// register them.
//
// Everything here goes through the application seam (app/services/app_seam.h): without an
// application object nothing is listed.  Every call runs on the GUI thread.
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
    // Never raised.
    virtual void on_reserved() {}
    // The zoom, scroll, rotation or mirroring of a canvas view changed.
    virtual void on_view_changed(CanvasView* view) {}
    virtual void on_tool_changed(int tool) {}
    // what: 0 brush stroke mode, 1 lasso mode, 2 shape mode, 3 gradation mode.
    virtual void on_tool_mode_changed(int tool, int what) {}
    // The current ruler kind (0 none).
    virtual void on_ruler_kind_changed(int kind) {}
    virtual void on_rulers_toggled() {}

protected:
    ~AppListener() = default;
};

} // namespace paint

inline void app_add_listener(paint::AppListener* listener)
{
    paint::app_seam().add_listener(listener);
}
inline void app_remove_listener(paint::AppListener* listener)
{
    paint::app_seam().remove_listener(listener);
}
