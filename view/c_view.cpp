/*
 * Ties a native control's window to the canvas view drawn in it. Window messages reach TCUI
 * through dispatch_message and the paint, resize and mouse overrides, which pass them to the
 * canvas view if one is attached. The c_view of kind 0 builds that pair, attaches both ends and
 * takes them down in the reverse order of use. For a layout change, get_screen_mapping arms a
 * position record, and the next on_resize that finds the control's own record armed uses it up to
 * put the canvas origin back in its old screen place.
 */
#include "view/c_view.h"

#include "seams/app/app_seam.h"
#include "document/picture.h"
#include "view/canvas_view.h"
#include "view/qv2/q_canvas_view.h"

#include <QWidget>

namespace paint {

namespace {

// Both constructors take the next number, so ids start at 0 and a closed view's number is not
// handed out again.
int g_next_view_id = 0;

constexpr UINT kTabletPacket = 0x7FF0;
constexpr UINT kTabletProximity = 0x7FF5;
constexpr UINT kTabletPacketExt = 0x7FF8;

// The screen position of the canvas origin under a transform, through the control's window;
// the answer of MapWindowPoints (0: nothing usable).
int map_origin_to_screen(HWND window, const c_view_transform& t, POINT* out)
{
    const c_dpoint p = view_transform_canvas_to_screen(t, 0, 0);
    POINT pt{static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
    // A null target window makes the result screen coordinates, which stay comparable after the
    // control itself has moved.
    const int answer = MapWindowPoints(window, nullptr, &pt, 1);
    *out = pt;
    return answer;
}

} // namespace

// ---- The host control -----------------------------------------------------------------------

TCUI::TCUI()
{
    // The canvas view paints every pixel of the window.
    erase_background = false;
}

TCUI::~TCUI() = default;

void TCUI::paint()
{
    if (canvas_view)
        canvas_view->repaint_all();
}

void TCUI::on_set_cursor()
{
    app_refresh_cursor();
}

void TCUI::on_resize()
{
    // The control gets its window before its canvas view exists, so a resize can come too early;
    // the constructor repeats the call once both are there.
    if (!window_handle || !canvas_view)
        return;
    const int w = client_width(), h = client_height();
    if (keep.state == 0) {
        canvas_view->resize(w, h);
        return;
    }
    // States 1 and 2 are both honoured, and one resize uses the record up; later ones take the
    // plain path above.
    keep.state = 0;
    // The mapping is worked out on a copy that already has the new size, because the origin's new
    // place has to be known before the view is resized.
    c_view_transform t = canvas_view->get_transform();
    t.width = w;
    t.height = h;
    if (keep.mapped != 0) {
        POINT now{0, 0};
        keep.mapped = map_origin_to_screen(window_handle, t, &now);
        // Scrolls by recorded minus present position: an origin recorded at screen x 300 that
        // would now land at 340 is scrolled by -40.
        view_transform_scroll_by(t, keep.screen.x - now.x, keep.screen.y - now.y);
    }
    // The centre and the cleared suspension go in before resize(), so that it already works with
    // the kept position and with output allowed.
    canvas_view->center = c_dpoint(t.center_x, t.center_y);
    canvas_view->suspended = 0;
    canvas_view->resize(w, h);
    if (keep.widget)
        keep.widget->setUpdatesEnabled(true);
}

void TCUI::on_left_down(int x, int y, int)
{
    if (canvas_view)
        canvas_view->on_mouse_down(0, x, y);
}

void TCUI::on_left_drag(int x, int y, int)
{
    if (canvas_view)
        canvas_view->on_mouse_move(x, y);
}

void TCUI::on_left_up(int x, int y, int)
{
    if (canvas_view)
        canvas_view->on_mouse_up(0, x, y);
}

void TCUI::on_right_down(int x, int y, int)
{
    if (canvas_view)
        canvas_view->on_mouse_down(1, x, y);
}

void TCUI::on_right_drag(int x, int y, int)
{
    // Drags and plain moves share one call without a button; the canvas view learns the button
    // only from the down and up calls.
    if (canvas_view)
        canvas_view->on_mouse_move(x, y);
}

void TCUI::on_right_up(int x, int y, int)
{
    if (canvas_view)
        canvas_view->on_mouse_up(1, x, y);
}

void TCUI::on_mouse_move(int x, int y, int)
{
    if (canvas_view)
        canvas_view->on_mouse_move(x, y);
}

void TCUI::dispatch_message(TMessage& message)
{
    try {
        switch (message.message) {
        case WM_ERASEBKGND:
            // A non-zero answer tells Windows that the background is done, so nothing is erased
            // before painting.
            message.result = 1;
            return;
        case WM_GETDLGCODE:
            // The toolkit answers first and the flags are added to its result; they bring arrow
            // and Tab keys here instead of to dialog navigation.
            TWinControl2::dispatch_message(message);
            message.result |= DLGC_WANTARROWS | DLGC_WANTTAB;
            return;
        case WM_MOUSEWHEEL: {
            POINT p{static_cast<LONG>(static_cast<uint16_t>(message.lparam & 0xFFFF)),
                    static_cast<LONG>(static_cast<uint16_t>((message.lparam >> 16) & 0xFFFF))};
            // Wheel messages carry screen coordinates, while the canvas view expects client ones.
            ScreenToClient(window_handle, &p);
            // The high word is signed: 0xFF88 becomes -120, a notch towards the user.
            const int delta = static_cast<int16_t>((message.wparam >> 16) & 0xFFFF);
            if (canvas_view)
                canvas_view->wheel(p.x, p.y, delta);
            return;
        }
        case kTabletPacket:
            message.result = 1;
            return;
        case kTabletProximity:
            if (canvas_view)
                canvas_view->pen_in_proximity = (message.lparam & 0xFFFF) != 0;
            message.result = 1;
            return;
        case kTabletPacketExt:
            return;
        default:
            TWinControl2::dispatch_message(message);
        }
    } catch (...) {
        // Exceptions end here because they must not unwind through the system's window procedure
        // call.
        message.result = 0;
    }
}

// ---- The document view ------------------------------------------------------------------------

c_view::c_view(CPicture* picture, int kind) : id(g_next_view_id++), picture_(picture), kind_(kind)
{
    if (kind == 1) {
        qt_view_ = new qv2::QCanvasView(dynamic_cast<Pic*>(picture));
        view_host().open_in_form(this);
        return;
    }
    if (kind != 0)
        return;
    host_ = new TCUI;
    host_->owner = this;
    // The page gives the control its window.
    view_host().open_in_form(this);
    // Built only after open_in_form, so that the control already has its window.
    canvas_view_ = new CanvasView(host_, host_->get_canvas(), picture);
    host_->canvas_view = canvas_view_;
    host_->picture = picture;
    // Sizes that arrived during open_in_form were dropped for lack of a canvas view, so the
    // present size is applied now.
    host_->on_resize();
}

c_view::c_view(CPicture* picture, TCUI* host, CanvasView* canvas, c_parts_given)
    : id(g_next_view_id++), canvas_view_(canvas), picture_(picture), host_(host)
{
    // The parts now belong to this view, whose destructor deletes them; either may be null.
    if (host_) {
        host_->owner = this;
        host_->canvas_view = canvas_view_;
        host_->picture = picture;
    }
}

c_view::~c_view()
{
    // The Qt-native view leaves its picture's listeners before the picture can go; a view Qt
    // already deleted with its parent left them then.
    delete qt_view_.data();
    qt_view_ = nullptr;
    if (host_) {
        // Detached first, because DestroyWindow sends messages synchronously and the handlers must
        // find no canvas view by then.
        host_->canvas_view = nullptr;
        if (host_->window_handle && IsWindow(host_->window_handle))
            DestroyWindow(host_->window_handle);
        host_->window_handle = nullptr;
    }
    delete canvas_view_;
    canvas_view_ = nullptr;
    // The canvas view deleted its tablet context last thing in its destructor, so the context
    // went after the canvas view that used it and before the host.
    delete host_;
    host_ = nullptr;
}

qv2::QCanvasView* c_view::qt_view() const
{
    return static_cast<qv2::QCanvasView*>(qt_view_.data());
}

QWidget* c_view::qt_widget() const
{
    return qt_view_.data();
}

void c_view::idle(int* budget, bool* done)
{
    if (qv2::QCanvasView* view = qt_view())
        view->follow_picture();
    if (!canvas_view_)
        return;
    canvas_view_->idle_render(budget, done);
    // Runs after the rendering, so the partner follows the placement this pass ended with.
    if (canvas_view_->pic && canvas_view_->mirror_partner)
        view_host().sync_view(canvas_view_);
}

void c_view::set_cursor(int kind)
{
    cursor_kind_ = kind;
    if (host_)
        host_->set_cursor_kind(kind);
    view_host().show_view_cursor(this, kind);
}

void c_view::get_screen_mapping(TCUI::c_keep_position* record, QWidget* widget, bool suspend)
{
    // Armed even when nothing can be measured; mapped and screen then keep the values the caller's
    // record came with.
    record->state = 1;
    record->widget = widget;
    if (!canvas_view_)
        return;
    if (suspend)
        canvas_view_->suspended = 1;
    if (host_ && host_->window_handle)
        record->mapped = map_origin_to_screen(host_->window_handle, canvas_view_->get_transform(), &record->screen);
}

void c_view::end_keep_position(TCUI::c_keep_position* record)
{
    record->state = 2;
}

} // namespace paint

paint::CPicture* get_view_picture(const paint::c_view* view)
{
    return view ? view->picture() : nullptr;
}

paint::CanvasView* get_view_canvas_view(const paint::c_view* view)
{
    return view ? view->canvas_view() : nullptr;
}
