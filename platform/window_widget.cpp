// The Qt widget behind a toolkit window: Qt's mouse, key, focus, paint and resize events become
// the window's messages, in the order and with the flags a window procedure expects.
#include "platform/window_internal.h"

#include "platform/gdi_dc.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "platform/winuser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

using platform::window;
using namespace platform::window_internal;

namespace {

// Qt's button set already holds the button of a press and no longer holds that of a release, so a
// left press carries MK_LBUTTON and its release does not, unlike the flags of a window procedure's
// own bookkeeping.
WPARAM key_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// The index is shared by button_down and the message tables below, so their order has to stay
// left, right, middle. Other buttons give -1 and the callers send nothing for them.
int button_index(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;
    }
}

constexpr UINT k_down[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT k_up[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
constexpr UINT k_double[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
constexpr WPARAM k_mk[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};

// Stands in for key_flags where no mouse event supplies the state: buttons come from what the
// window was told, Shift and Control from GetKeyState, which is negative while a key is down.
WPARAM believed_flags(const window* w)
{
    WPARAM f = 0;
    for (int i = 0; i < 3; ++i)
        if (w->button_down[i])
            f |= k_mk[i];
    if (GetKeyState(VK_SHIFT) < 0)
        f |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        f |= MK_CONTROL;
    return f;
}

// The release of a button the window believes down, delivered when Qt will not deliver it.
void deliver_missing_up(window* w, int i)
{
    if (!w->button_down[i])
        return;
    // Cleared before the send, so the flags of this release leave the button out, and a handler
    // that makes the window lose focus or hide does not get the same release twice.
    w->button_down[i] = false;
    send(w, k_up[i], believed_flags(w), MAKELPARAM(w->last_mouse.x(), w->last_mouse.y()));
}


// The widget of a toolkit window: Qt events become messages of the window's procedure.
class window_widget : public QWidget {
public:
    window_widget(platform::window* w, QWidget* parent) : QWidget(parent), w_(w)
    {
        // Qt need not fill the background first, because paintEvent covers its whole rectangle:
        // the backing image, then white for the rest.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TabletTracking);
        // Moves arrive with no button held as well, which WM_SETCURSOR and hovering need.
        setMouseTracking(true);
        // A click or Tab does not move Qt's focus here by itself; an explicit setFocus still does.
        setFocusPolicy(Qt::NoFocus);
    }

    ~window_widget() override
    {
        // Deleted by Qt with its parent: the window dies with it.
        if (w_ && !w_->dead) {
            w_->dead = true;
            windows().erase(w_);
            if (g_focus == w_)
                g_focus = nullptr;
            if (g_capture == w_)
                g_capture = nullptr;
            // While a message of this window is being handled, the frames below still use the
            // record, so it is left allocated; the dead mark and the removal from windows() tell
            // them.
            if (w_->depth == 0)
                delete w_;
        }
    }

    // With the pointer cleared, later events find alive() false and the destructor leaves the
    // record alone.
    void detach() { w_ = nullptr; }

protected:
    bool alive() const { return w_ && live_toolkit(w_); }
    QPoint client_pos(const QMouseEvent* e) const { return e->pos() - client_offset(w_); }

    void paintEvent(QPaintEvent* e) override
    {
        if (!alive())
            return;
        // The procedure may destroy the window during a send, so the record's pointer is kept on
        // the stack for the checks that follow.
        platform::window* w = w_;
        // The client area lies below the menu bar, when the window has one.
        const QPoint off = client_offset(w);
        w->in_paint_event = true;
        // Widget to client coordinates: under a bar 20 high, an event rectangle starting at y 30
        // is kept as starting at y 10.
        w->paint_event_rect = e->rect().translated(-off);
        if (!w->invalid.isEmpty()) {
            message_time_scope t(timeGetTime());
            send(w, WM_PAINT, 0, 0);
            // A procedure that did not validate must not be asked again and again.
            if (live_toolkit(w))
                w->invalid = QRegion();
        }
        if (!live_toolkit(w))
            return;
        w->in_paint_event = false;
        QPainter p(this);
        // The target is in widget coordinates and the source in client coordinates, hence the
        // shift on the source alone.
        p.drawImage(e->rect(), w->backing, e->rect().translated(-off));
        // What the image does not reach: with a bar 20 high and an image of 100 by 80, everything
        // outside x 0 to 99 and y 20 to 99.
        const QRegion rest = QRegion(e->rect()) - QRegion(w->backing.rect().translated(off));
        for (const QRect& r : rest)
            p.fillRect(r, Qt::white);
    }

    void mouse_button(QMouseEvent* e, bool is_double)
    {
        // Accepted even when nothing is sent, or Qt would offer the press to the parent widget,
        // which would see it as its own.
        e->accept();
        if (!alive())
            return;
        const int i = button_index(e->button());
        if (i < 0)
            return;
        message_time_scope t(map_event_time(e->timestamp()));
        platform::window* w = w_;
        // A press while the window believes the button down: the release was lost.
        deliver_missing_up(w, i);
        if (!live_toolkit(w))
            return;
        // Set before the send: if the handler opens a modal window, the WindowBlocked event finds
        // the button down and delivers the release.
        w->button_down[i] = true;
        w->last_mouse = client_pos(e);
        // Without CS_DBLCLKS the second press of a double click is an ordinary button-down
        // message.
        const UINT message = is_double && (w->class_style & CS_DBLCLKS) ? k_double[i] : k_down[i];
        send(w, message, key_flags(e->buttons(), e->modifiers()), MAKELPARAM(client_pos(e).x(), client_pos(e).y()));
    }

    void mousePressEvent(QMouseEvent* e) override { mouse_button(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse_button(e, true); }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        if (!alive())
            return;
        const int i = button_index(e->button());
        // A release whose press was not seen, or already answered by a delivered release.
        if (i < 0 || !w_->button_down[i])
            return;
        message_time_scope t(map_event_time(e->timestamp()));
        w_->button_down[i] = false;
        w_->last_mouse = client_pos(e);
        send(w_, k_up[i], key_flags(e->buttons(), e->modifiers()), MAKELPARAM(client_pos(e).x(), client_pos(e).y()));
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        e->accept();
        if (!alive())
            return;
        message_time_scope t(map_event_time(e->timestamp()));
        platform::window* w = w_;
        w->last_mouse = client_pos(e);
        // The low word is the hit-test result and the high word the mouse message that caused the
        // question; the cursor is settled before the move is told.
        send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        send(w, WM_MOUSEMOVE, key_flags(e->buttons(), e->modifiers()), MAKELPARAM(client_pos(e).x(), client_pos(e).y()));
    }

    void wheelEvent(QWheelEvent* e) override
    {
        e->accept();
        if (!alive())
            return;
        // Qt counts 120 for one notch of a common wheel, the same unit as WM_MOUSEWHEEL, so the
        // value passes unscaled. Purely horizontal scrolling gives 0 and sends nothing.
        const int delta = e->angleDelta().y();
        if (delta == 0)
            return;
        message_time_scope t(map_event_time(e->timestamp()));
        // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates.
        const QPoint g = e->globalPosition().toPoint();
        send(w_, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(key_flags(e->buttons(), e->modifiers())), delta),
             MAKELPARAM(g.x(), g.y()));
    }

    // Marks the key event being handled, so that a procedure can hand it back to Qt.
    struct key_scope {
        // Scopes nest: a handler that runs its own event loop can receive another key, and the
        // destructor then puts the outer record back. The global points into this object, so it
        // must stay where it was built.
        explicit key_scope(platform::window* w) : saved(g_key_dispatch), record{w, false} { g_key_dispatch = &record; }
        ~key_scope() { g_key_dispatch = saved; }
        key_dispatch* saved;
        key_dispatch record;
    };

    void keyPressEvent(QKeyEvent* e) override
    {
        e->accept();
        if (!alive())
            return;
        key_scope scope(w_);
        send_key_press(e);
        // An ignored key event goes on to the parent widget, which is how a key handed back
        // reaches the Qt widgets above.
        if (scope.record.pass_on)
            e->ignore();
    }

    void send_key_press(QKeyEvent* e)
    {
        message_time_scope t(map_event_time(e->timestamp()));
        const int vk = vk_from_key_event(*e);
        // VK_F1 + 9 is F10, which counts as a system key even without Alt.
        const bool sys = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU || vk == VK_F1 + 9;
        // Bits 0 to 15 hold the repeat count 1, bits 16 to 23 the scan code, and bit 30 says the
        // key was already down. Scan code 0x1E gives 0x001E0001 on the first press and 0x401E0001
        // on a repeat.
        const LPARAM lparam = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16) |
                              (e->isAutoRepeat() ? (LPARAM(1) << 30) : 0);
        platform::window* w = w_;
        // A key without a virtual code sends no key-down message, but its text can still arrive as
        // WM_CHAR below.
        if (vk)
            send(w, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), lparam);
        if (sys)
            return;
        const QString text = e->text();
        // One WM_CHAR goes out per UTF-16 unit, so a character outside the basic plane takes two.
        // Of the control codes, Return, Backspace, Tab and Escape pass; others, such as 0x01, are
        // dropped. The window is checked each time because an earlier message may have destroyed
        // it.
        for (const QChar c : text)
            if (live_toolkit(w) && c.unicode() >= 0x20 && c.unicode() != 0x7F)
                send(w, WM_CHAR, c.unicode(), lparam);
            else if (live_toolkit(w) && (c.unicode() == '\r' || c.unicode() == '\b' || c.unicode() == '\t' || c.unicode() == 0x1B))
                send(w, WM_CHAR, c.unicode(), lparam);
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        e->accept();
        // X11 repeats a held key as release and press pairs: the releases are not real.
        if (!alive() || e->isAutoRepeat())
            return;
        message_time_scope t(map_event_time(e->timestamp()));
        const int vk = vk_from_key_event(*e);
        if (!vk)
            return;
        const bool sys = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU || vk == VK_F1 + 9;
        // Bits 30 and 31 mark a key that was down and is now going up: scan code 0x1E gives
        // 0xC01E0001.
        const LPARAM lparam = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16) | (LPARAM(3) << 30);
        key_scope scope(w_);
        send(w_, sys ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), lparam);
        if (scope.record.pass_on)
            e->ignore();
    }

    void focusInEvent(QFocusEvent*) override
    {
        if (!alive() || g_focus == w_)
            return;
        HWND old = g_focus;
        // The new focus is recorded before either message, so both handlers already see it.
        g_focus = w_;
        if (live_toolkit(old))
            send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w_), 0);
        // The WM_KILLFOCUS handler may have destroyed either window, so both are checked again. A
        // foreign window that had the focus can be named here although it is sent nothing.
        if (alive())
            send(w_, WM_SETFOCUS, reinterpret_cast<WPARAM>(live(old) ? old : nullptr), 0);
    }

    void focusOutEvent(QFocusEvent*) override
    {
        if (!alive())
            return;
        platform::window* w = w_;
        deliver_missing_ups(w);
        // Tested after the releases, since their handlers may have moved the focus or destroyed
        // the window.
        if (g_focus == w) {
            g_focus = nullptr;
            send(w, WM_KILLFOCUS, 0, 0);
        }
    }

    void closeEvent(QCloseEvent* e) override
    {
        // The window procedure decides: WM_CLOSE destroys the window only through DefWindowProcA.
        e->ignore();
        if (alive())
            send(w_, WM_CLOSE, 0, 0);
    }

    void moveEvent(QMoveEvent*) override { geometry_from_qt(); }
    void resizeEvent(QResizeEvent*) override { geometry_from_qt(); }

    void hideEvent(QHideEvent*) override
    {
        if (alive())
            deliver_missing_ups(w_);
    }

    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (!alive() || e->type() != QEvent::ActivationChange)
            return;
        platform::window* w = w_;
        const bool active = isActiveWindow();
        if (!active)
            deliver_missing_ups(w);
        // Child widgets are left out: activation is told to top-level windows, and after any
        // missing releases.
        if (live_toolkit(w) && isWindow())
            send(w, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    }

    bool event(QEvent* e) override
    {
        // A modal window opened over this one takes the mouse.
        if (e->type() == QEvent::WindowBlocked && alive())
            deliver_missing_ups(w_);
        // Tab and Backtab go to the window before Qt's focus chain: the toolkit's controls want
        // them (WM_GETDLGCODE), and a procedure that does not hands them back (SendMessageA).
        if (e->type() == QEvent::KeyPress && isEnabled()) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                // Calling the handler directly skips the focus change in QWidget::event. Whether
                // the key goes on to the parent still depends on the accepted state the handler
                // leaves.
                keyPressEvent(k);
                return true;
            }
        }
        return QWidget::event(e);
    }

private:
    // Compares Qt's geometry with the one last told and sends a single WM_WINDOWPOSCHANGED for the
    // difference; an unchanged geometry sends nothing, which also ends the echo of a change
    // already recorded.
    void geometry_from_qt()
    {
        if (!alive())
            return;
        platform::window* w = w_;
        // A child of a window with a menu bar sits that much lower in its parent's widget.
        const QRect now = geometry().translated(w->reported.topLeft() - widget_geometry(w).topLeft());
        if (now == w->reported)
            return;
        UINT flags = SWP_NOZORDER;
        if (now.topLeft() == w->reported.topLeft())
            flags |= SWP_NOMOVE;
        if (now.size() == w->reported.size())
            flags |= SWP_NOSIZE;
        // The image and the reported geometry are brought up to date before the send, so the
        // handler draws at the new size and a nested move or resize is compared with the new
        // values.
        resize_backing(w, now.size());
        w->reported = now;
        if (!(flags & SWP_NOSIZE))
            place_menu_bar(w);
        WINDOWPOS pos{w, nullptr, now.x(), now.y(), now.width(), now.height(), flags};
        send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        if (live_toolkit(w) && !w->invalid.isEmpty())
            update_client(w, w->invalid.boundingRect());
    }

    platform::window* w_;
};

} // namespace

namespace platform::window_internal {

void deliver_missing_ups(window* w)
{
    // Each release runs the procedure, which may destroy the window, so liveness is tested before
    // every button.
    for (int i = 0; i < 3 && live_toolkit(w); ++i)
        deliver_missing_up(w, i);
}

QWidget* new_window_widget(window* w, QWidget* parent)
{
    return new ::window_widget(w, parent);
}

void detach_window_widget(QWidget* widget)
{
    // A null pointer or a widget of another class fails the cast and is left untouched.
    if (auto* ww = dynamic_cast<::window_widget*>(widget))
        ww->detach();
}

} // namespace platform::window_internal
