// The native window of a control and the message switch.
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"

#include "foundation/gdi_helpers.h"
#include "platform/debug_output.h"
#include "platform/keyboard.h"

#include <QCoreApplication>

namespace {

constexpr UINT WT_PACKET = 0x7FF0;
constexpr UINT WT_PROXIMITY = 0x7FF5;

// Cleared by the first registration attempt, so RegisterClassA is called at most once however many
// windows are created.
bool g_registration_pending = true;
// Set when a left press takes the mouse capture and cleared when the capture is given back, either
// on the button's release or through release_toolkit_capture.
HWND g_capture_window = nullptr;
// The control that owns forms; the program never sets one.
TControl* g_main_control = nullptr;
// A box for an exception of WM_PAINT waits for the paint event to end; one at a time.
bool g_paint_error_box_pending = false;

void show_error_box()
{
    toolkit_message_box("error", "error", 0);
}

// The box of an exception thrown while painting: not inside the paint event (its modal loop
// would ask for the same paint again), but once the event has returned.
void show_paint_error_box_later()
{
    // The flag stays set from queuing until the box is closed. A repaint that fails again while
    // the box's modal loop runs therefore adds no second box.
    if (g_paint_error_box_pending)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to deliver a queued call, so the box
    // has to be shown at once.
    if (!app) {
        show_error_box();
        return;
    }
    g_paint_error_box_pending = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            show_error_box();
            g_paint_error_box_pending = false;
        },
        Qt::QueuedConnection);
}

bool key_down(int vk)
{
    // GetKeyState returns a SHORT whose top bit means "down", so a held key reads as a negative
    // number.
    return GetKeyState(vk) < 0;
}

void key_down_state(int vk)
{
    // A key press only sets flags and never clears one; clearing is left to key_up_state. The
    // modifiers come from the keyboard state, the other three from the key of this message.
    paint::c_key_state& k = paint::key_state;
    if (key_down(VK_SHIFT))
        k.shift = 1;
    if (key_down(VK_CONTROL))
        k.ctrl = 1;
    if (key_down(VK_MENU))
        k.alt = 1;
    if (vk == VK_SPACE)
        k.space = 1;
    else if (vk == VK_CONVERT)
        k.henkan = 1;
    else if (vk == VK_NONCONVERT)
        k.muhenkan = 1;
}

void key_up_state(int vk)
{
    // The modifiers and muhenkan are read afresh on every release, so a flag left over from a
    // release that went to another window is corrected here. Space and henkan are cleared only by
    // their own key.
    paint::c_key_state& k = paint::key_state;
    k.shift = key_down(VK_SHIFT) ? 1 : 0;
    k.ctrl = key_down(VK_CONTROL) ? 1 : 0;
    k.alt = key_down(VK_MENU) ? 1 : 0;
    k.muhenkan = key_down(VK_NONCONVERT) ? 1 : 0;
    if (vk == VK_SPACE)
        k.space = 0;
    else if (vk == VK_CONVERT)
        k.henkan = 0;
}

// Ends the paint even when the handler throws: the context goes back and the canvas lets go.
struct paint_scope {
    HWND window;
    TCanvas* canvas;
    PAINTSTRUCT ps;
    paint_scope(HWND w, TCanvas* c) : window(w), canvas(c)
    {
        // The paint context is lent to the canvas for the lifetime of this object, and BeginPaint
        // must be matched by exactly one EndPaint in the destructor.
        BeginPaint(window, &ps);
        canvas->set_dc(ps.hdc);
    }
    ~paint_scope()
    {
        // A context the canvas took after losing the paint context goes back as well.
        HDC held = canvas->held_dc();
        // The paint context itself is returned by EndPaint, so only a different one may go through
        // ReleaseDC.
        if (held && held != ps.hdc)
            ReleaseDC(window, held);
        EndPaint(window, &ps);
        canvas->set_dc(nullptr);
    }
    // A copy would end the same paint a second time.
    paint_scope(const paint_scope&) = delete;
    paint_scope& operator=(const paint_scope&) = delete;
};

} // namespace

HWND toolkit_capture_window()
{
    return g_capture_window;
}

void release_toolkit_capture()
{
    // With no capture recorded, ReleaseCapture is not called, so a capture taken by other code
    // stays. The record is cleared first because ReleaseCapture sends messages before it returns,
    // and their handlers should already find no capture.
    if (!g_capture_window)
        return;
    g_capture_window = nullptr;
    ReleaseCapture();
}

void register_toolkit_window_class()
{
    if (!g_registration_pending)
        return;
    g_registration_pending = false;
    WNDCLASSA c{};
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK; the two redraw styles repaint the
    // whole client area when its width or height changes.
    c.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    c.lpfnWndProc = toolkit_window_proc;
    c.hInstance = toolkit_instance();
    c.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = TOOLKIT_WINDOW_CLASS;
    RegisterClassA(&c);
}

LRESULT toolkit_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The slot is zero until create_window fills it, so messages sent from inside CreateWindowExA,
    // WM_CREATE among them, get the default handling and do not reach the control.
    auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (control)
        return control->handle_message(message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

void TControl::create_window()
{
    if (window_handle)
        return;
    register_toolkit_window_class();
    HWND parent = parent_window();
    // Asking the parent for its window made the parent's tree, this control's window with it.
    if (window_handle)
        return;
    DWORD style;
    if (parent) {
        style = WS_CHILD;
    } else {
        OutputDebugStringA("overlap\n");
        style = WS_OVERLAPPEDWINDOW;
    }
    if (wants_double_clicks)
        style |= 0x8;
    if (visible)
        style |= WS_VISIBLE;
    if (g_main_control && g_main_control != this && is_form() && !is_tool_window())
        parent = g_main_control->handle();
    if (is_tool_window())
        ex_style |= WS_EX_TOOLWINDOW;
    if (is_popup_window()) {
        // Assigned, not or-ed: the child or frame bits chosen above are dropped and only the
        // visibility is kept. Since the window is not a child, the parent passed below acts as its
        // owner.
        style = visible ? WS_VISIBLE : 0;
        ex_style |= WS_EX_TOOLWINDOW;
    }
    HWND h = CreateWindowExA(ex_style, TOOLKIT_WINDOW_CLASS, caption.c_str(), style, left_, top_, width_,
                             height_, parent, nullptr, toolkit_instance(), nullptr);
    // After a failure the handle stays null, so the next call of handle() tries again.
    if (!h)
        return;
    // The handle is stored before the control is attached, because messages can arrive as soon as
    // it is attached and their handlers use window_handle. on_resize is called by hand since the
    // messages sent during creation did not reach the control.
    window_handle = h;
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    after_create();
    on_resize();
}

void TControl::create_window_tree()
{
    create_window();
    create_children_windows();
}

void TControl::create_children_windows()
{
    // Parents come before their children, as a child window needs its parent's handle. Controls
    // that already have a window are passed over by create_window, but their children are still
    // visited.
    for (TControl* child : children_) {
        child->create_window();
        child->create_children_windows();
    }
}

HWND TControl::handle()
{
    // For a child of a form without a window, create_window asks the form for its handle, the form
    // builds its whole tree including this child, and the outer create_window then finds the
    // window made and returns.
    if (!window_handle)
        create_window_tree();
    return window_handle;
}

HWND TControl::create_handle_under(HWND native)
{
    // Used only by a control without a toolkit parent, and only when its window is still to be
    // made; an existing window is not moved under the new parent.
    native_parent = native;
    if (!window_handle)
        create_window_tree();
    return window_handle;
}

HWND TControl::parent_window()
{
    // The toolkit parent takes precedence and gets its window created if needed. A null result
    // makes create_window build a top-level window.
    if (parent_)
        return parent_->handle();
    return native_parent;
}

LRESULT TControl::handle_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    TMessage record{message, wparam, lparam, 0};
    // No exception may leave through the system's call of the window procedure, so all of them end
    // here as a box and a zero result.
    try {
        dispatch_message(record);
        // A context the canvas took during the message goes back now.
        if (HDC dc = canvas->held_dc()) {
            ReleaseDC(window_handle, dc);
            canvas->set_dc(nullptr);
        }
        return record.result;
    } catch (...) {
        // By now unwinding has destroyed the paint_scope, so EndPaint has already run.
        if (message == WM_PAINT) {
            // Asking again would throw again: the area counts as painted.
            ValidateRect(window_handle, nullptr);
            show_paint_error_box_later();
        } else {
            show_error_box();
        }
        return 0;
    }
}

void TControl::dispatch_message(TMessage& message)
{
    message.result = window_proc(message.message, message.wparam, message.lparam);
}

LRESULT TControl::handle_close(UINT message, WPARAM wparam, LPARAM lparam)
{
    bool can_close = true;
    close_query(&can_close);
    if (!can_close)
        return 0;
    // A control that is not the main window is only notified; nothing here destroys its window.
    if (!main_window) {
        on_close();
        return 0;
    }
    // For WM_CLOSE the default handling destroys the window, which leads to WM_DESTROY and the
    // quit message; for WM_QUERYENDSESSION it agrees to the end of the session.
    if (allow_main_destroy())
        return DefWindowProcA(window_handle, message, wparam, lparam);
    return 0;
}

LRESULT TControl::window_pos_changed(const WINDOWPOS* pos)
{
    RECT client{0, 0, 0, 0};
    GetClientRect(window_handle, &client);
    const int old_left = left_, old_top = top_;
    if (pos) {
        left_ = pos->x;
        top_ = pos->y;
        width_ = pos->cx;
        height_ = pos->cy;
    }
    // Compared by client size, so a pure move does not count as a resize: going from (10, 10) to
    // (30, 10) with an unchanged client area calls on_move alone.
    if (client.right != client_width_cache || client.bottom != client_height_cache) {
        client_width_cache = client.right;
        client_height_cache = client.bottom;
        on_resize();
    }
    if (left_ != old_left || top_ != old_top)
        on_move();
    return 0;
}

LRESULT TControl::window_proc(UINT message, WPARAM wparam, LPARAM lparam)
{
    // The coordinates are signed: a low word of 0xFFFF is x = -1, as happens when a captured mouse
    // is dragged past the left edge.
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    const int keys = static_cast<int>(wparam);
    switch (message) {
    case WM_CREATE:
        if (window_handle)
            on_resize();
        return 0;
    case WM_DESTROY:
        if (main_window)
            PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        on_activate(LOWORD(wparam) != 0);
        return 0;
    case WM_SETFOCUS:
        on_set_focus(reinterpret_cast<HWND>(wparam));
        return 0;
    case WM_KILLFOCUS:
        on_kill_focus(reinterpret_cast<HWND>(wparam));
        return 0;
    case WM_PAINT: {
        paint_scope scope(window_handle, canvas);
        paint_message();
        return 0;
    }
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return handle_close(message, wparam, lparam);
    case WM_ERASEBKGND:
        return erase_background ? 0 : 1;
    case WM_ACTIVATEAPP:
        if (wparam == 0)
            proximity_count = 0;
        if (Application)
            Application->active = wparam == 1;
        on_activate_app(wparam == 1);
        return 0;
    case WM_SETCURSOR:
        on_set_cursor();
        return 0;
    case WM_WINDOWPOSCHANGED:
        return window_pos_changed(reinterpret_cast<const WINDOWPOS*>(lparam));
    case WM_GETDLGCODE:
        // Keeps dialog-style keyboard navigation from consuming the arrow keys and Tab, so they
        // arrive as ordinary key messages.
        return DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The shared key state is updated before the handler runs, so on_key_down sees the key
        // already held.
        key_down_state(static_cast<int>(wparam));
        on_key_down(static_cast<int>(wparam));
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        key_up_state(static_cast<int>(wparam));
        on_key_up(static_cast<int>(wparam));
        return 0;
    case WM_CHAR:
        on_char(static_cast<int>(wparam & 0xFF));
        return 0;
    case WM_COMMAND:
        // A menu choice has a zero high word and its id goes to the command table. An accelerator
        // has 1 there, so it goes to on_command with the control notifications.
        if (HIWORD(wparam) == 0) {
            if (Application)
                Application->execute_command(LOWORD(wparam));
        } else {
            on_command(HIWORD(wparam), LOWORD(wparam), lparam);
        }
        return 0;
    case WM_INITMENUPOPUP:
        on_init_menu_popup(reinterpret_cast<HMENU>(wparam));
        return 0;
    case WM_MOUSEMOVE:
        if (mouse_enabled)
            on_mouse_move(x, y, keys);
        return 0;
    case WM_LBUTTONDOWN:
        if (mouse_enabled) {
            if (focus_on_click)
                SetFocus(window_handle);
            // The capture brings the release here even when the mouse has left the window. It is
            // recorded before on_left_down so that the handler can already give it back with
            // release_toolkit_capture.
            SetCapture(window_handle);
            g_capture_window = window_handle;
            left_button_down = true;
            on_left_down(x, y, keys);
        }
        return 0;
    case WM_LBUTTONUP:
        if (mouse_enabled) {
            // The capture is gone before the handler runs, while left_button_down stays true until
            // it returns.
            g_capture_window = nullptr;
            ReleaseCapture();
            on_left_up(x, y, keys);
            left_button_down = false;
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (mouse_enabled) {
            // The system sends this in place of the second press, giving down, up, double click,
            // up. No capture is taken here, and the last release clears the flag.
            left_button_down = true;
            on_left_double_click(x, y, keys);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (mouse_enabled) {
            right_button_down = true;
            on_right_down(x, y, keys);
        }
        return 0;
    case WM_RBUTTONUP:
        if (mouse_enabled) {
            on_right_up(x, y, keys);
            right_button_down = false;
        }
        return 0;
    case WM_MOUSEWHEEL: {
        // Unlike the other mouse messages, the wheel reports screen coordinates, so they are
        // converted for the handler.
        POINT p{x, y};
        ScreenToClient(window_handle, &p);
        on_wheel(p.x, p.y, GET_WHEEL_DELTA_WPARAM(wparam));
        return 0;
    }
    case WM_RENDERFORMAT:
        if (wparam == 8)
            on_render_format();
        return 0;
    case WM_RENDERALLFORMATS:
        on_render_all_formats();
        return 0;
    case WT_PACKET:
        on_tablet_packet();
        return 0;
    case WT_PROXIMITY:
        // Counts entries against departures: one entry gives 1 and sets in_proximity, the matching
        // departure gives 0 and clears it.
        proximity_count += LOWORD(static_cast<uintptr_t>(lparam)) != 0 ? 1 : -1;
        in_proximity = proximity_count != 0;
        on_proximity(lparam);
        return 0;
    default:
        return DefWindowProcA(window_handle, message, wparam, lparam);
    }
}
