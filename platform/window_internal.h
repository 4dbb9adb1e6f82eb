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

// Sends a message to the window's procedure (nothing for a dead or foreign window).
LRESULT send(HWND w, UINT message, WPARAM wparam, LPARAM lparam);
// Gives the backing image the new client size and marks what the change uncovered.
void resize_backing(window* w, const QSize& size);
// Delivers the releases of the buttons the window believes down.
void deliver_missing_ups(window* w);

// The Qt widget of a toolkit window, and letting it go when the window dies before it.
QWidget* new_window_widget(window* w, QWidget* parent);
void detach_window_widget(QWidget* widget);

} // namespace platform::window_internal
