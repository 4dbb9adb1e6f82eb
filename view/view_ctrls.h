// The toolkit controls that host the navigator and the layer view in their docks.
//
// Each registers with the application, which points it at every newly active document view
// (`set_view`) and gives it idle time (`idle`); each unregisters and deletes its view when it
// goes.  A control is made without a parent and embedded by its Qt host (a TWinHost); the host
// must be deleted before the control.  GUI thread only.
#pragma once

#include "seams/app/app_clients.h"
#include "toolkit/sgui/control.h"

namespace paint {
class c_sub_view;
class NaviView;
} // namespace paint

// Hosts a sub view (owned).
class TSubViewCtrl : public sgui::TWinControl2, public paint::c_view_ctrl {
public:
    // The parent is ignored: the control is embedded by its Qt host.
    explicit TSubViewCtrl(TControl* parent = nullptr);
    ~TSubViewCtrl() override;

    void paint() override;
    void on_resize() override;
    // The view's timed render.
    void idle(int* budget, bool* done) override;
    bool has_window() override { return window_handle != nullptr; }
    // Follows the document view's canvas view and picture; none shows the background.
    void set_view(paint::c_view* view) override;

    paint::c_sub_view* view = nullptr;
};

// Hosts the layer view of the active picture.
class TLayerViewCtrl : public TSubViewCtrl {
public:
    explicit TLayerViewCtrl(TControl* parent = nullptr);
};

// Hosts the navigator (owned) of the active picture, following the active canvas view.
class TNaviCtrl : public sgui::TWinControl2, public paint::c_view_ctrl {
public:
    explicit TNaviCtrl(TControl* parent = nullptr);
    ~TNaviCtrl() override;

    void paint() override;
    void on_resize() override;
    void on_set_cursor() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;
    void on_hover(int x, int y, int keys) override;
    // The navigator's timed render, then its frame.
    void idle(int* budget, bool* done) override;
    bool has_window() override { return window_handle != nullptr; }
    // As the sub view's; then, for a view of the same picture, the old frame goes, the
    // navigator fits again and draws the new frame; for another picture it only fits.
    void set_view(paint::c_view* view) override;

    paint::NaviView* view = nullptr;
};
