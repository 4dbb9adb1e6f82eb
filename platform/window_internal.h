// Inside the window layer: the record behind a window handle and what window.cpp and
// window_widget.cpp share. Nothing outside platform/window*.cpp includes this.
#pragma once

#include "platform/window.h"
#include "platform/winuser.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <string>
#include <unordered_set>

namespace platform {

struct window {
    // Class.
    std::string class_name;
    WNDPROC proc = nullptr;
    UINT class_style = 0;
    HBRUSH background = nullptr;
    // Window.
    DWORD style = 0;
    DWORD ex_style = 0;
    LONG_PTR userdata = 0;
    HWND parent = nullptr;
    std::string text;
    QPointer<QWidget> widget;
    bool foreign = false;  // stands for a Qt widget of the application
    bool dead = false;
    int depth = 0;         // messages of this window being handled
    // Client area.
    QImage backing;
    QRegion invalid;
    bool erase = false;
    QRect reported;        // the geometry last told with WM_WINDOWPOSCHANGED
    // The paint event running, and the part of the widget it copies.
    bool in_paint_event = false;
    QRect paint_event_rect;
    // The buttons this window was last told are down, and where the mouse was.
    bool button_down[3] = {false, false, false};
    QPoint last_mouse;
    // The menu bar set on a top-level window (platform/menu.h): its client area starts below it.
    HMENU menu = nullptr;
    int menu_height = 0;
};

} // namespace platform

namespace platform::window_internal {

std::unordered_set<window*>& windows();

extern HWND g_focus;
extern HWND g_capture;
// The Qt key event a toolkit window is handling, and whether its procedure handed it back to
// the Qt widgets above the window (a key message sent to such a widget's handle).
struct key_dispatch {
    window* target;
    bool pass_on;
};
extern key_dispatch* g_key_dispatch;
extern int g_time_depth;
extern DWORD g_message_time;

bool live(HWND w);
bool live_toolkit(HWND w);
// A Qt event's time stamp on the timeGetTime clock.
DWORD map_event_time(unsigned long stamp);

// The time GetMessageTime answers while the message of one input event is handled.
struct message_time_scope {
    explicit message_time_scope(DWORD time)
    {
        saved = g_message_time;
        g_message_time = time;
        ++g_time_depth;
    }
    ~message_time_scope()
    {
        --g_time_depth;
        g_message_time = saved;
    }
    DWORD saved;
};

// Where the client area lies in the window's widget: below its menu bar.
inline QPoint client_offset(const window* w)
{
    return QPoint(0, w ? w->menu_height : 0);
}
// The widget geometry of a child window: its rectangle in the parent's client coordinates moved
// to the parent's widget coordinates; a top-level window's rectangle as it is.
QRect widget_geometry(const window* w);
// Asks Qt to repaint a rectangle of the client area.
void update_client(window* w, const QRect& r);
// The window's menu bar goes with the window (platform/window_menu.cpp).
void destroy_window_menu(window* w);
// The menu bar across the top of the window's widget, after a change of its width.
void place_menu_bar(window* w);

// Sends a message to the window's procedure (nothing for a dead or foreign window).
LRESULT send(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
// Gives the backing image the client size of the new window size (less the menu bar) and marks
// what the change uncovered.
void resize_backing(window* w, const QSize& window_size);
// Delivers the releases of the buttons the window believes down.
void deliver_missing_ups(window* w);

// The Qt widget of a toolkit window, and letting it go when the window dies before it.
QWidget* new_window_widget(window* w, QWidget* parent);
void detach_window_widget(QWidget* widget);

} // namespace platform::window_internal
