// The modal view modes: while the canvas view has an active mode, the mode takes every mouse
// button of the view (setting the rotational-symmetry centre or the mirror axis by pointing).
#pragma once

#include "foundation/points.h"

#include <string>

namespace paint {

class CanvasView;

// The base: its six button handlers do nothing and its hint is empty.
class c_ui_mode {
public:
    c_ui_mode() = default;
    virtual ~c_ui_mode() = default;
    c_ui_mode(const c_ui_mode&) = delete;
    c_ui_mode& operator=(const c_ui_mode&) = delete;

    virtual void left_down(int x, int y, int flags) {}
    virtual void left_drag(int x, int y, int flags) {}
    virtual void left_up(int x, int y, int flags) {}
    virtual void right_down(int x, int y, int flags) {}
    virtual void right_drag(int x, int y, int flags) {}
    virtual void right_up(int x, int y, int flags) {}
    virtual std::string hint_text() { return std::string(); }

    // The canvas point of a view point of the mode's view.
    c_dpoint to_canvas(int x, int y);

    CanvasView* view = nullptr;

protected:
    // The view's active mode becomes none when it is this one.
    void end_mode();
};

// Sets the rotational-symmetry centre by a click; a right click resets it.
class c_ui_mode_set_rot_center : public c_ui_mode {
public:
    void left_down(int x, int y, int flags) override;
    void left_drag(int x, int y, int flags) override;
    void left_up(int x, int y, int flags) override;
    void right_up(int x, int y, int flags) override;
    std::string hint_text() override;
};

// Sets the mirror axis by a drag; a right click resets it.
class c_ui_mode_set_mirror : public c_ui_mode {
public:
    void left_down(int x, int y, int flags) override;
    void left_up(int x, int y, int flags) override;
    void right_up(int x, int y, int flags) override;
    std::string hint_text() override;

    // Canvas points of the axis and its angle in radians.
    c_dpoint axis_start;
    c_dpoint axis_end;
    double axis_angle = 0;
};

} // namespace paint
