// Windows of the own control toolkit, and the messages made for them from Qt events.
//
// A window is a record owning an ordinary (non-native) QWidget and a backing image (RGB32) of its
// client area; the client area is the whole widget (no frame or caption of our own).  Drawing
// through any context of the window, inside or outside WM_PAINT, writes the backing image and
// asks Qt to repaint that rectangle; the widget's paint event first sends WM_PAINT when the
// window was invalidated, then copies the backing image to the screen.  Every message is
// delivered synchronously on the GUI thread: SendMessageA is a direct call, SetWindowPos sends
// WM_WINDOWPOSCHANGED before it returns, input messages are sent from the widget's Qt events.
//
// A window whose procedure destroys it while handling one of its own messages is marked dead at
// once; its widget is deleted after the message (deleteLater).  Handles of destroyed windows
// are refused by every call.
#pragma once

#include "platform/gdi_draw.h"
#include "platform/windef.h"
#include "platform/wingdi.h"

class QImage;
class QWidget;

typedef void* HINSTANCE;
typedef void* HICON;
typedef void* HCURSOR;
typedef void* HMENU;
typedef WORD ATOM;
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(v))); }
constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(v))); }
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM v) { return static_cast<SHORT>(HIWORD(v)); }
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int low, int high)
{
    return static_cast<WPARAM>(static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_RENDERFORMAT = 0x0305;
constexpr UINT WM_RENDERALLFORMATS = 0x0306;

// Key flags of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr int WHEEL_DELTA = 120;
constexpr int HTCLIENT = 1;
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The same bit on child windows: the window takes part in tab navigation.
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

// GetWindowLongPtrA indexes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_STYLE = -16;
constexpr int GWLP_USERDATA = -21;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
// Accepted and ignored: a resized window keeps no old contents worth copying here (classes with
// CS_HREDRAW or CS_VREDRAW repaint the whole window anyway).
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr HWND HWND_TOP = nullptr;

// The system's icon and cursor ids.
#define IDI_APPLICATION (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x7F00)))
#define IDC_ARROW (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x7F00)))

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Classes: the name, procedure, style (CS_DBLCLKS makes double clicks) and background brush are
// used; 0 when the class exists already or the record is incomplete.
ATOM RegisterClassA(const WNDCLASSA* window_class);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// A window of a registered class.  WS_CHILD windows are child widgets of the parent's widget
// (the parent is a toolkit window or a Qt widget, see platform::window_of_widget); other windows
// are top-level widgets placed at (x, y) of the screen.  WM_CREATE is sent before the call
// returns.  Null for an unknown class, or a child style without a live parent.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Sends WM_DESTROY to the window and then to its descendants, and deletes their widgets.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
// The default answers: WM_CLOSE destroys the window, WM_ERASEBKGND fills the area to paint
// with the class background and answers 1, WM_SETTEXT and WM_GETTEXT keep the window text,
// WM_GETDLGCODE and everything else answer 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A direct call of the window's procedure; 0 for a dead window.
//
// Messages to the handle of a Qt widget go nowhere, with one exception: a key message
// (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR) sent to it while a
// toolkit window lying inside that widget handles the Qt key event the message came from hands
// the event back to Qt: once the window's procedure returns, the event is left unaccepted, so Qt
// gives it to the Qt widgets above the toolkit window (its focus chain, menu keys, shortcuts of
// the parents).  A toolkit window with the keyboard focus gets Tab and Backtab as WM_KEYDOWN
// (the toolkit's controls want them, see WM_GETDLGCODE) before Qt's focus chain would.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The procedure of a window with the message (a direct call); 0 for a null procedure or a dead
// window.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// GWLP_WNDPROC reads and replaces the procedure of a toolkit window (the class procedure until
// replaced); replacing it with null is refused (answers 0).
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// Moves a toolkit child window under another live window (a toolkit window or a Qt widget's
// handle), keeping its position in client pixels and its visibility; answers the old parent.
// Null (nothing moved) for a dead window, a window that is not a child, or a null or dead
// parent.
HWND SetParent(HWND window, HWND parent);
// A disabled window and its descendants get no mouse or keyboard input (WS_DISABLED); buttons
// it believed down are released first, since their releases will not reach it.  Answers
// whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Maps points from one window's client coordinates to another's (null is the screen).  Answers
// the offset packed as Windows does (x in the low word, y in the high word) when that is not
// 0, else 1: every successful mapping answers non-zero.  0 for a dead window.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL BringWindowToTop(HWND window);

// Adds the rectangle (null: the whole client area) to the area to paint; erase asks for
// WM_ERASEBKGND before the next WM_PAINT.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an area to paint.
BOOL UpdateWindow(HWND window);

// The focus window of the toolkit; WM_KILLFOCUS and WM_SETFOCUS are sent on a change.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Asks the application's event loop to end with code 0 (posted, not at once).
void PostQuitMessage(int exit_code);
// The time of the message being dispatched, on the timeGetTime clock.
LONG GetMessageTime();

BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);

// The context of a window's client area (null: the screen's, a copy of the screen taken when
// it is asked for).  ReleaseDC gives it back.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The context for WM_PAINT: clipped to the area to paint, which becomes valid; WM_ERASEBKGND is
// sent first when the invalidation asked for erasing.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// ScrollWindowEx flags.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
// ScrollWindowEx results.
constexpr int SIMPLE_REGION_RESULT = 2;
constexpr int COMPLEX_REGION_RESULT = 3;

// Moves the pixels of the client area (or of the `scroll` rectangle, cut to `clip`; null for the
// whole client area) by (dx, dy) in place, and asks Qt to repaint the moved part.  The strips
// left uncovered keep their old pixels; they become the update region (its rectangles replace
// those of `update`, when given) and their bounding box goes to `update_rect`.  SW_INVALIDATE
// adds them to the area to paint (SW_ERASE asks for erasing too).  Answers NULLREGION when
// nothing is uncovered, SIMPLE_REGION_RESULT for one strip, COMPLEX_REGION_RESULT for two, and
// ERROR (0) for a dead window.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* update_rect, UINT flags);

namespace platform {
// While it lives, GetMessageTime answers the given time, as if a message stamped with it were
// being handled (tests of the code that compares a message's time with the clock).
class message_time_override {
public:
    explicit message_time_override(DWORD time);
    ~message_time_override();
    message_time_override(const message_time_override&) = delete;
    message_time_override& operator=(const message_time_override&) = delete;

private:
    DWORD saved_;
};

// The handle that stands for a Qt widget, so toolkit windows can be created under it; made on
// first use, gone with the widget.  Messages to it go nowhere.
HWND window_of_widget(QWidget* widget);
// The widget of a window (the toolkit's own widget, or the Qt widget a handle stands for).
QWidget* window_widget(HWND window);
// Live toolkit windows (tests).
int window_count();
// The backing image of a live toolkit window; nullptr otherwise.  Tests compare it with the
// screen.
const QImage* window_backing_image(HWND window);
}
