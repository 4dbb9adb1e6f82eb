// The canvas view of the Qt-native kind: a picture view that routes mouse events to tools, the
// tool interface with its default press protocol, the click recogniser and the view's
// millisecond clock.
//
// No tool exists for this view yet: `tool_for_event` yields none, so a press captures nothing
// and changes nothing.
#pragma once

#include "view/qv2/pic_view.h"

#include <cstdint>
#include <functional>

namespace qv2 {

class CanvasView;

struct ViewMouseEvent {
    // While one of them is set a release keeps the captured tool.
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    // Widget pixels.
    double x = 0;
    double y = 0;
    CanvasView* view = nullptr;
    // The Qt mouse button: 1 left, 2 right, 4 middle.
    int button = 0;
};

class Tool {
public:
    virtual ~Tool() = default;
    // While true the renderer writes no pixels.
    virtual bool suspends_rendering() { return false; }
    // While true the renderer draws the view's overlay path.
    virtual bool shows_path() { return false; }
    // The default press protocol: a left press sets `pressed` and calls on_press, moves while
    // pressed call on_drag, a left release while pressed calls on_release and clears it.
    virtual void mouse_down(const ViewMouseEvent& event);
    virtual void mouse_move(const ViewMouseEvent& event);
    virtual void mouse_up(const ViewMouseEvent& event);
    virtual void on_press(const ViewMouseEvent& event) {}
    virtual void on_drag(const ViewMouseEvent& event) {}
    virtual void on_release(const ViewMouseEvent& event) {}
    virtual void on_key_down(int key) {}
    virtual void on_key_up(int key) {}
    virtual void on_enter(CanvasView* view) {}
    virtual void on_leave(CanvasView* view) {}
    virtual void* target() { return target_; }
    // What the tool is called in diagnostics.
    virtual const char* name() const = 0;

    bool pressed = false;

protected:
    void* target_ = nullptr;
};

class CanvasView : public PicView {
public:
    explicit CanvasView(paint::Pic* picture) : PicView(picture) {}

    // The tool for the event (captured while it is down); nothing without one.
    void on_mouse_down(const ViewMouseEvent& event);
    void on_mouse_move(const ViewMouseEvent& event);
    // The captured tool's release; the capture ends unless a flag of the event is set.
    void on_mouse_up(const ViewMouseEvent& event);
    // None: no tool works on this view.
    virtual Tool* tool_for_event(const ViewMouseEvent& event);

    Tool* captured_tool() const { return captured_; }

private:
    Tool* captured_ = nullptr; // not owned
};

// Tells a click from a drag: a press that travelled no distance, or less than 5 pixels within
// 430 ms.
class ClickTracker {
public:
    void start(int x, int y);
    void move_to(int x, int y);
    bool is_click() const;

    double last_x = 0;
    double last_y = 0;
    double travelled = 0;
    double start_time = 0;
};

// Milliseconds since the first call (which answers 0), from one process-wide timer.
std::int64_t elapsed_ms();
// Replaces the clock (tests); an empty function restores the timer.
void set_elapsed_clock(std::function<std::int64_t()> clock);

} // namespace qv2
