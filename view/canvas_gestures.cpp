// The canvas view's gesture recorder and recognizer.  Nothing feeds it yet: no input path calls
// gesture_point or recognize_gesture, so the lists stay empty in the program.
//
// A gesture is read backwards from its newest point S: every point is classed by where it lies
// from S (5 within 20 pixels, 2 above, 8 below, 4 left, 6 right, each up to 200 pixels), the
// classes are gathered into runs, and the runs up to the first later one that lasted 200 ms or
// more spell the gesture as digits ("5454").
#include "view/canvas_view.h"

#include "platform/mmsystem.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "tools/stroke_tablet.h"
#include "tools/tool_data.h"
#include "foundation/tool_ids.h"

#include <cmath>
#include <string>

namespace paint {

namespace {

// Points kept: a new one beyond this count reuses the oldest.
constexpr size_t GESTURE_POINTS_KEPT = 1001;
constexpr double NEAR = 20;
constexpr double FAR = 200;
// The first run may last at most this long, and the gesture ends at a run this long.
constexpr int64_t FIRST_RUN_LIMIT_MS = 1001;
constexpr int64_t PAUSE_MS = 200;

bool strictly_between(double v, double low, double high)
{
    return v > low && v < high;
}

int direction_code(double x, double y, double sx, double sy)
{
    const bool in_column = strictly_between(x, sx - NEAR, sx + NEAR);
    const bool in_row = strictly_between(y, sy - NEAR, sy + NEAR);
    if (in_column && strictly_between(y, sy - FAR, sy - NEAR))
        return 2;
    if (in_column && strictly_between(y, sy + NEAR, sy + FAR))
        return 8;
    if (in_row && strictly_between(x, sx - FAR, sx - NEAR))
        return 4;
    if (in_row && strictly_between(x, sx + NEAR, sx + FAR))
        return 6;
    if (in_column && in_row)
        return 5;
    return 0;
}

} // namespace

void CanvasView::gesture_point(int x, int y, int)
{
    c_tablet* t = get_tablet();
    c_ges_data point;
    point.x = x;
    point.y = y;
    point.time = timeGetTime();
    point.pen = t && t->packet_count() > 0;
    if (gesture_points.size() >= GESTURE_POINTS_KEPT)
        gesture_points.pop_front();
    gesture_points.push_back(point);
}

void CanvasView::clear_gestures()
{
    gesture_points.clear();
    gesture_runs.clear();
}

std::string CanvasView::recognize_gesture()
{
    gesture_runs.clear();
    if (gesture_points.empty())
        return std::string();
    const c_ges_data& newest = gesture_points.back();
    gesture_start = c_dpoint(newest.x, newest.y);
    for (auto it = gesture_points.rbegin(); it != gesture_points.rend(); ++it) {
        const int code = direction_code(it->x, it->y, gesture_start.x, gesture_start.y);
        if (code == 0)
            continue;
        if (!gesture_runs.empty() && gesture_runs.back().code == code)
            gesture_runs.back().start = it->time;
        else
            gesture_runs.push_back(c_ges_push_data{code, it->time, it->time});
    }

    std::string text;
    if (!gesture_runs.empty() && gesture_runs[0].duration() < FIRST_RUN_LIMIT_MS) {
        std::string digits = std::to_string(gesture_runs[0].code);
        for (size_t i = 1; i < gesture_runs.size(); ++i) {
            if (gesture_runs[i].duration() >= PAUSE_MS) {
                text = digits;
                break;
            }
            digits += std::to_string(gesture_runs[i].code);
        }
    }

    if (text == "58")
        last_gesture = "5858";
    if (!text.empty() && text == last_gesture) {
        exec_command(CMD_UNDO);
        last_gesture += "58";
    }
    if (text == "5454") {
        exec_command(CMD_FLIP_VIEW_H);
        gesture_points.clear();
    } else if (text == "548548") {
        exec_command(CMD_CLEAR_LAYER);
        gesture_points.clear();
    } else if (text == "58424") {
        exec_command(CMD_ZOOM_IN);
    } else if (text == "5656") {
        exec_command(get_effective_tool() == TOOL_BRUSH ? CMD_ERASER_TOOL : CMD_BRUSH_TOOL);
        gesture_points.clear();
    }
    return text;
}

} // namespace paint
