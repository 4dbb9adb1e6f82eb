// The control model: construction, hierarchy, geometry and state.
#include "toolkit/sgui/control.h"

#include "toolkit/sgui/application.h"
#include "toolkit/sgui/canvas.h"

#include <algorithm>

TControl::TControl() : canvas(new TCanvas(this)) {}

TControl::~TControl()
{
    delete canvas;
}

void TControl::paint_message()
{
    HDC dc = canvas->handle();
    // Whatever paint() selects or changes in the context is undone by the restore, so the held
    // context comes out with its earlier font, pens and modes.
    SaveDC(dc);
    select_toolkit_font(dc);
    paint();
    RestoreDC(dc, -1);
}

void TControl::on_activate_app(bool active)
{
    if (activate_app_hook hook = get_activate_app_hook())
        hook(active);
}

void TControl::on_mouse_move(int x, int y, int keys)
{
    // The left button wins when both are down, so on_right_drag is reached only while the left one
    // is up.
    if (left_button_down)
        on_left_drag(x, y, keys);
    else if (right_button_down)
        on_right_drag(x, y, keys);
    else
        on_hover(x, y, keys);
}

RECT TControl::client_rect()
{
    // Goes through the virtual size methods, so a TWinControl answers with its window's real
    // client area and a plain control with its recorded size.
    return RECT{0, 0, client_width(), client_height()};
}

std::string TControl::get_text()
{
    if (!window_handle)
        return caption;
    char buffer[256];
    // An empty string is what comes back if the message writes nothing. The buffer limits the
    // answer to 255 characters; get_window_text() takes longer texts.
    buffer[0] = 0;
    SendMessageA(window_handle, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

void TControl::set_parent(TControl* p)
{
    if (p == parent_)
        return;
    // remove_child destroys this control's window and clears parent_, so the new parent must be
    // stored after it.
    if (parent_)
        parent_->remove_child(this);
    parent_ = p;
    if (!p)
        return;
    p->add_child(this);
    // Under a parent without a window nothing is created yet; handle() does that on first demand.
    if (p->window_handle)
        create_window_tree();
}

void TControl::add_child(TControl* child)
{
    if (child)
        children_.push_back(child);
}

namespace {
// Controls under one whose window was destroyed lose their windows with it.
void forget_dead_windows(TControl* control)
{
    for (TControl* c : control->children()) {
        // DestroyWindow on an ancestor takes its child windows too, leaving stale handles in these
        // records. IsWindow keeps the handle of a descendant whose window still exists, and the
        // recursion goes on below controls that have no window of their own.
        if (c->window_handle && !IsWindow(c->window_handle))
            c->window_handle = nullptr;
        forget_dead_windows(c);
    }
}
} // namespace

void TControl::remove_child(TControl* child)
{
    if (!child)
        return;
    if (child->window_handle) {
        DestroyWindow(child->window_handle);
        child->window_handle = nullptr;
        forget_dead_windows(child);
    }
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    // Only a child that still names this control as its parent is cleared, so a link to another
    // parent stays intact.
    if (child->parent_ == this)
        child->parent_ = nullptr;
}

void TControl::set_bounds(int x, int y, int w, int h)
{
    if (x == left_ && y == top_ && w == width_ && h == height_)
        return;
    // Has to be worked out before the move, because the window path updates width_ and height_
    // during SetWindowPos. A pure move does not call on_resize().
    const bool resized = w != width_ || h != height_;
    if (window_handle) {
        // The fields follow from WM_WINDOWPOSCHANGED, sent before SetWindowPos returns.
        SetWindowPos(window_handle, nullptr, x, y, w, h, 0);
    } else {
        left_ = x;
        top_ = y;
        width_ = w;
        height_ = h;
    }
    if (resized)
        on_resize();
}

void TControl::set_bounds_if_changed(int x, int y, int w, int h)
{
    if (x != left_ || y != top_ || w != width_ || h != height_)
        set_bounds(x, y, w, h);
}

void TControl::set_width(int w)
{
    set_bounds(left_, top_, w, height_);
}

void TControl::set_height(int h)
{
    set_bounds(left_, top_, width_, h);
}

void TControl::set_top(int y)
{
    set_bounds(left_, y, width_, height_);
}

void TControl::set_left(int x)
{
    set_bounds(x, top_, width_, height_);
}

void TControl::set_client_size(int cw, int ch)
{
    const RECT r = client_rect();
    // The difference between outer and client size is kept as the frame. With width_ 100 and a
    // client width of 96, asking for 200 gives 200 + 100 - 96 = 204.
    set_bounds(left_, top_, width_ + cw - r.right, height_ + ch - r.bottom);
}

POINT TControl::client_origin()
{
    POINT p{0, 0};
    ClientToScreen(handle(), &p);
    return p;
}

POINT TControl::screen_to_client(POINT screen)
{
    const POINT o = client_origin();
    // With the client origin at screen (300, 200), the screen point (310, 225) becomes (10, 25).
    return POINT{screen.x - o.x, screen.y - o.y};
}

void TControl::set_visible(bool on)
{
    if (on == visible)
        return;
    visible = on;
    // Without a window only the flag changes.
    if (window_handle)
        ShowWindow(window_handle, on ? SW_SHOW : SW_HIDE);
}

void TControl::set_enabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    // The flag lives in the control record and EnableWindow is not called; the invalidation gets
    // the control painted again. set_enabled_flag() changes the flag without that.
    invalidate();
}

void TControl::set_cursor_kind(int kind)
{
    if (kind != cursor_kind)
        cursor_kind = kind;
}

void TControl::set_layout_kind(int kind)
{
    if (kind != layout_kind)
        layout_kind = kind;
}

void TControl::set_option_flag(bool on)
{
    // A call with the current value returns early and leaves option_flag_pending as it was.
    if (on == option_flag)
        return;
    option_flag = on;
    option_flag_pending = false;
}

void TControl::set_text(const std::string& text)
{
    HWND h = handle();
    // Comparing first avoids a needless WM_SETTEXT. The caption field is not touched, and if no
    // window can be had the text is not stored.
    if (!h || get_window_text() == text)
        return;
    SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string TControl::get_window_text()
{
    // One buffer for the whole toolkit, as large as any window text.
    static char* buffer = new char[65536];
    buffer[0] = 0;
    SendMessageA(handle(), WM_GETTEXT, 65536, reinterpret_cast<LPARAM>(buffer));
    // The return value is a std::string copy, so a later call that overwrites the shared buffer
    // does not change earlier results.
    return buffer;
}

void TControl::invalidate()
{
    // FALSE asks for no background erase, so the existing pixels stay until paint covers them.
    if (window_handle)
        InvalidateRect(window_handle, nullptr, FALSE);
}

void invalidate_control(TControl* control)
{
    if (control)
        control->invalidate();
}

void TControl::repaint()
{
    if (!window_handle || !parent_)
        return;
    parent_->handle();
    const RECT r{0, 0, width_, height_};
    InvalidateRect(window_handle, &r, FALSE);
}

void TControl::bring_to_front()
{
    BringWindowToTop(window_handle);
    invalidate();
}

bool TControl::has_focus()
{
    // GetFocus() is null when no window of this thread has the focus, so without the first test a
    // control with no window would count as focused.
    return window_handle && GetFocus() == window_handle;
}

void TControl::set_focus()
{
    SetFocus(handle());
}

int TWinControl::client_height()
{
    // Before the window exists the recorded outer height stands in for the client height. Testing
    // window_handle first also keeps a mere size query from creating the window through handle().
    if (!window_handle)
        return height_;
    RECT r{0, 0, 0, 0};
    GetClientRect(handle(), &r);
    return r.bottom - r.top;
}

int TWinControl::client_width()
{
    if (!window_handle)
        return width_;
    RECT r{0, 0, 0, 0};
    GetClientRect(handle(), &r);
    return r.right - r.left;
}
