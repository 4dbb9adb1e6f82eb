#include "ui/widgets/base/win_host.h"

#include "platform/debug_output.h"
#include "platform/key_event.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <QEvent>
#include <QFocusEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include <unordered_map>

namespace {

// The procedure each hosted window had before its host replaced it.
std::unordered_map<HWND, WNDPROC>& replaced_procs()
{
    static auto* m = new std::unordered_map<HWND, WNDPROC>;
    return *m;
}

TWinHost* host_of(HWND window)
{
    return qobject_cast<TWinHost*>(platform::window_widget(GetParent(window)));
}

LRESULT host_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto found = replaced_procs().find(window);
    const WNDPROC previous = found != replaced_procs().end() ? found->second : nullptr;
    if (TWinHost* host = host_of(window)) {
        HWND host_handle = platform::window_of_widget(host);
        // A Tab handed on reaches the host right after its key press (WM_KEYDOWN, WM_CHAR), and
        // the focus leaves the window as it moves on; any other message means it did not go on.
        if (message != WM_CHAR && message != WM_KILLFOCUS)
            host->passing_tab = false;
        switch (message) {
        case WM_KEYDOWN:
            if (wparam == VK_TAB) {
                host->passing_tab = true;
                SendMessageA(host_handle, message, wparam, lparam);
            }
            break;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            SendMessageA(host_handle, message, wparam, lparam);
            break;
        case WM_LBUTTONDOWN:
            if (GetFocus() != window && (host->focusPolicy() & Qt::ClickFocus))
                host->setFocus(Qt::MouseFocusReason);
            break;
        case WM_MOUSEWHEEL:
            OutputDebugStringA("wheel\n");
            break;
        default:
            break;
        }
    }
    if (message == WM_DESTROY) {
        // Destroyed while hosted (not by the host): the host lets go of it.
        replaced_procs().erase(window);
        if (TWinHost* host = host_of(window))
            if (host->window == window) {
                host->window = nullptr;
                host->prev_proc = nullptr;
                host->owns_window = false;
            }
    }
    if (previous)
        return CallWindowProcA(previous, window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

// The control and its descendants drop handles of windows that are gone.
void forget_dead_windows(TControl* control)
{
    if (control->window_handle && !IsWindow(control->window_handle))
        control->window_handle = nullptr;
    for (TControl* child : control->children())
        forget_dead_windows(child);
}

} // namespace

TWinHost::TWinHost(TControl* c, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), control(c)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

TWinHost::~TWinHost()
{
    // A window that is gone already takes nothing with it (and its control may be gone too).
    if (!window || !IsWindow(window))
        return;
    if (prev_proc) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev_proc));
        replaced_procs().erase(window);
    }
    if (owns_window) {
        DestroyWindow(window);
        if (control)
            forget_dead_windows(control);
    }
}

HWND TWinHost::create_window(HWND parent, HINSTANCE)
{
    if (!control)
        return nullptr;
    window = control->create_handle_under(parent);
    return window;
}

bool TWinHost::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // A Tab handed on by the hosted window: Qt's focus chain moves on from here, past the
        // host (see focusInEvent).
        tab_leaving_ = passing_tab;
        passing_tab = false;
        const bool handled = QWidget::event(e);
        tab_leaving_ = false;
        return handled;
    }
    switch (e->type()) {
    case QEvent::Polish:
        polish();
        break;
    case QEvent::WindowBlocked:
        if (window)
            EnableWindow(window, FALSE);
        break;
    case QEvent::WindowUnblocked:
        if (window)
            EnableWindow(window, TRUE);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TWinHost::polish()
{
    HWND self = platform::window_of_widget(this);
    if (!window) {
        create_window(self, toolkit_instance());
        if (window && !IsWindow(window))
            window = nullptr;
        if (window && GetParent(window) != self)
            SetParent(window, self);
        owns_window = window != nullptr;
    }
    if (!window || prev_proc || GetParent(window) != self)
        return;
    prev_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    replaced_procs()[window] = prev_proc;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&host_window_proc));
    // The hosted window follows the host in the focus chain, so that Tab from it goes on to
    // what follows the host (Qt orders only widgets that take the focus).
    if (QWidget* hosted = platform::window_widget(window)) {
        const Qt::FocusPolicy own = focusPolicy(), its = hosted->focusPolicy();
        setFocusPolicy(Qt::TabFocus);
        hosted->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(this, hosted);
        setFocusPolicy(own);
        hosted->setFocusPolicy(its);
    }
    if (GetWindowLongPtrA(window, GWL_STYLE) & WS_TABSTOP)
        setFocusPolicy(static_cast<Qt::FocusPolicy>(focusPolicy() | Qt::StrongFocus));
}

void TWinHost::cover(UINT flags)
{
    if (window && IsWindow(window))
        SetWindowPos(window, HWND_TOP, 0, 0, width(), height(), flags);
}

void TWinHost::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    cover(0);
    if (window && IsWindow(window))
        BringWindowToTop(window);
}

void TWinHost::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    cover(SWP_NOCOPYBITS);
}

void TWinHost::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Reached by Tab or Backtab from the hosted window itself: on to the next widget.
    const bool leaving =
        tab_leaving_ && (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason);
    tab_leaving_ = false;
    if (leaving && focusNextPrevChild(e->reason() == Qt::TabFocusReason) && !hasFocus())
        return;
    if (window && IsWindow(window))
        SetFocus(window);
}
