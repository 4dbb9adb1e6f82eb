/*
 * Offers window-system events and idle-pass polls to the 3D-mouse driver and turns what it takes
 * into view motion. Both roads build a message record and go through one filter function, which
 * reads the event's type and motion only after the driver has accepted the message. An accepted
 * message counts as handled whatever follows: no active view, another event type or an exception.
 */
#include "app/native_filter.h"

#include "platform/debug_output.h"
#include "seams/app/document_host.h"
#include "view/canvas_view.h"
#include "view/pic_view.h"
#include "view/snavi.h"

namespace {
// The dead zones of the motion fields: 150 for the translations, 500 for the twist.
constexpr int k_pan_zone = 150;
constexpr int k_twist_zone = 500;
// Bounds one idle pass, so that a driver which keeps answering cannot hold up the event loop.
constexpr int k_polls_per_pass = 64;
} // namespace

bool qqvapplication_win_event_filter(MSG* message, long* result)
{
    using namespace paint;
    if (!snavi_filter_bound() || !snavi_event_filter(message, result))
        return false;
    try {
        switch (snavi_get_event_type()) {
        case 1:
            if (get_active_canvas_view2())
                end_3d_mouse_motion();
            break;
        case 2: {
            const snavi_motion m = snavi_get_motion_data();
            const int pan_x = snavi_dead_zone(m.m6, k_pan_zone);
            const int pan_y = snavi_dead_zone(m.m4, k_pan_zone);
            const int zoom = snavi_dead_zone(m.m2, k_pan_zone);
            const int turn = snavi_dead_zone(m.m5, k_twist_zone);
            // Without an active view the motion is dropped. A motion inside all the zones still
            // reaches the view, as four zeros.
            if (CanvasView* view = get_active_canvas_view2())
                PicView::apply_3d_mouse_motion(view, -pan_x, -pan_y, -zoom, -turn);
            break;
        }
        default:
            break;
        }
    } catch (...) {
        // A failure inside the view must not unwind through the event loop's native filter.
        OutputDebugStringA("3D mouse: the motion failed\n");
    }
    return true;
}

namespace paint {

int snavi_dead_zone(int value, int zone)
{
    // The zone is subtracted, so motion grows from 0 at its edge instead of jumping: with zone
    // 150, 200 gives 50, -200 gives -50 and 100 gives 0.
    if (value > 0)
        return value - zone > 0 ? value - zone : 0;
    return value + zone < 0 ? value + zone : 0;
}

int poll_snavi()
{
    if (!snavi_filter_bound())
        return 0;
    int taken = 0;
    while (taken < k_polls_per_pass) {
        MSG poll{};
        poll.message = WM_INPUT;
        long result = 0;
        if (!qqvapplication_win_event_filter(&poll, &result))
            break;
        ++taken;
    }
    return taken;
}

} // namespace paint

bool c_native_event_filter::nativeEventFilter(const QByteArray&, void* message, long* result)
{
    if (!paint::snavi_filter_bound())
        return false;
    MSG record{};
    record.message = QV_NATIVE_EVENT_MESSAGE;
    record.lParam = reinterpret_cast<intptr_t>(message);
    return qqvapplication_win_event_filter(&record, result);
}
