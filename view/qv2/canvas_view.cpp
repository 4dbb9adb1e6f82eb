/*
 * Routes mouse input to one tool at a time and measures whether a press was a click. A press picks
 * the tool and captures it, so later moves and the release reach that same tool wherever the
 * pointer goes. The tool's default handlers turn these into press, drag and release calls, using
 * its `pressed` state. Click timing reads a shared millisecond clock that can be replaced.
 */
#include "view/qv2/canvas_view.h"

#include "foundation/geometry.h"

#include <QElapsedTimer>

namespace qv2 {

// ---- Tools ---------------------------------------------------------------------------------------

void Tool::mouse_down(const ViewMouseEvent& event)
{
    if (event.button != 1)
        return;
    pressed = true;
    on_press(event);
}

void Tool::mouse_move(const ViewMouseEvent& event)
{
    if (pressed)
        on_drag(event);
}

void Tool::mouse_up(const ViewMouseEvent& event)
{
    if (!pressed || event.button != 1)
        return;
    // The handler still sees `pressed` as true; it is cleared only afterwards.
    on_release(event);
    pressed = false;
}

// ---- Mouse routing -------------------------------------------------------------------------------

void CanvasView::on_mouse_down(const ViewMouseEvent& event)
{
    Tool* tool = tool_for_event(event);
    if (!tool)
        return;
    captured_ = tool;
    tool->mouse_down(event);
}

void CanvasView::on_mouse_move(const ViewMouseEvent& event)
{
    if (captured_) {
        captured_->mouse_move(event);
        return;
    }
    if (Tool* tool = tool_for_event(event))
        tool->mouse_move(event);
}

void CanvasView::on_mouse_up(const ViewMouseEvent& event)
{
    if (!captured_)
        return;
    // Kept in a local because the capture may end before the tool handles the release; its handler
    // then finds captured_tool() null.
    Tool* tool = captured_;
    if (!event.flag1 && !event.flag2 && !event.flag3)
        captured_ = nullptr;
    tool->mouse_up(event);
}

Tool* CanvasView::tool_for_event(const ViewMouseEvent&)
{
    return nullptr;
}

// ---- Click recogniser ----------------------------------------------------------------------------

void ClickTracker::start(int x, int y)
{
    last_x = x;
    last_y = y;
    travelled = 0;
    start_time = static_cast<double>(elapsed_ms());
}

void ClickTracker::move_to(int x, int y)
{
    // Adds up the path, not the distance from the press: 3 pixels out and 3 back make 6, too far
    // for a click.
    travelled += paint::point_distance(last_x, last_y, x, y);
    last_x = x;
    last_y = y;
}

bool ClickTracker::is_click() const
{
    if (travelled == 0)
        return true;
    return static_cast<double>(elapsed_ms()) - start_time < 430 && travelled < 5;
}

// ---- Clock ---------------------------------------------------------------------------------------

namespace {

std::function<std::int64_t()>& clock_override()
{
    // Being function-local, it is constructed on first use, even during static initialisation.
    static std::function<std::int64_t()> clock;
    return clock;
}

} // namespace

std::int64_t elapsed_ms()
{
    if (clock_override())
        return clock_override()();
    static QElapsedTimer* timer = nullptr;
    if (!timer) {
        timer = new QElapsedTimer;
        timer->start();
        return 0;
    }
    return timer->elapsed();
}

void set_elapsed_clock(std::function<std::int64_t()> clock)
{
    clock_override() = std::move(clock);
}

} // namespace qv2
