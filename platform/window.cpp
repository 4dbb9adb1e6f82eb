/*
 * Keeps Win32-style window handles on top of Qt widgets: a window is a record holding a procedure,
 * style bits, an invalid region and a backing image, with a QWidget to show it. Messages run
 * synchronously through send, which counts them per window, so a procedure may destroy its own
 * window and the record lives until the outermost message returns. Drawing lands in the backing
 * image through device contexts, and the widget is then asked to repaint. A handler can destroy
 * other windows too, so code here tests a handle again after sending. Widgets made elsewhere get a
 * foreign record, which has no procedure.
 */
#include "platform/window.h"
#include "platform/window_internal.h"

#include "platform/gdi_dc.h"
#include "platform/key_event.h"
#include "platform/keyboard.h"
#include "platform/mmsystem.h"
#include "platform/screen_metrics.h"
#include "platform/winuser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using platform::window;

namespace platform::window_internal {

// CreateWindowExA copies these values into the window, so a procedure replaced later through
// SetWindowLongPtrA affects that window and not its class.
struct class_record {
    WNDPROC proc;
    UINT style;
    HBRUSH background;
};

// Allocated once and not deleted, so the map is still usable by code that runs during static
// destruction. The same holds for the two containers below.
std::map<std::string, class_record>& classes()
{
    static auto* m = new std::map<std::string, class_record>;
    return *m;
}

// Membership decides whether a handle is valid: live looks the pointer up here before it reads the
// record. A window must be inserted before its first message and erased before its memory goes.
std::unordered_set<window*>& windows()
{
    static auto* s = new std::unordered_set<window*>;
    return *s;
}

// One record per widget, so asking twice for the same widget gives the same handle. The entry goes
// when Qt destroys the widget.
std::unordered_map<QWidget*, window*>& foreign_windows()
{
    static auto* m = new std::unordered_map<QWidget*, window*>;
    return *m;
}

// This toolkit's own focus, separate from Qt's. It is compared through live when read, and cleared
// when its window dies.
HWND g_focus = nullptr;
HWND g_capture = nullptr;
// The key event now being handled. While it is null, pass_key_on does nothing.
key_dispatch* g_key_dispatch = nullptr;
bool g_app_state_hooked = false;
// The time of the input event being dispatched, while one is.
int g_time_depth = 0;
// Meaningful only while g_time_depth is above zero; otherwise GetMessageTime reads the clock.
DWORD g_message_time = 0;
bool g_time_synced = false;
// Milliseconds to add to a Qt time stamp to get a timeGetTime value; unusable until g_time_synced
// is true.
int64_t g_time_offset = 0;
// The one picture behind screen contexts. Each GetDC(nullptr) replaces it, also for screen
// contexts that are still open.
QImage g_screen_image;

// The order of the tests matters: the pointer may refer to freed memory, so it is looked up by
// value first and read only when found.
bool live(HWND w)
{
    return w && windows().count(w) != 0 && !w->dead;
}

bool live_toolkit(HWND w)
{
    return live(w) && !w->foreign;
}

// The client area in its own coordinates. With a reported size of 300 by 200 and a menu 20 high it
// is 300 by 180; a menu taller than the window gives height 0, not a negative one.
QRect client_rect_of(HWND w)
{
    if (w->foreign)
        return w->widget ? QRect(QPoint(0, 0), w->widget->size()) : QRect();
    return QRect(0, 0, w->reported.width(), std::max(w->reported.height() - w->menu_height, 0));
}

// A child's position counts from its parent's client area, but Qt counts from the parent widget's
// corner, so the parent's client offset is added. Top-level windows and children of foreign
// widgets need no shift. It reads parent and reported, so both must be set before the call.
QRect widget_geometry(const window* w)
{
    const window* p = live(w->parent) ? w->parent : nullptr;
    return (w->style & WS_CHILD) && p && !p->foreign ? w->reported.translated(client_offset(p)) : w->reported;
}

void update_client(window* w, const QRect& r)
{
    if (w->widget)
        w->widget->update(r.translated(client_offset(w)));
}

// Event times on the timeGetTime clock: Qt's time stamps keep their differences (an event that
// waited in the queue stays old), and the offset is taken again when a stamp would map more
// than a second into the future (another clock, or a stamp from before a restart).
constexpr int32_t FUTURE_TOLERANCE_MS = 1000;

// The first stamp fixes the offset: stamp 5000 at clock 12000 gives offset 7000 and returns 12000.
// A later stamp 5300 handled at 12450 returns 12300, so the event keeps its age of 150 ms. A stamp
// of 0 means no time is known and gives the current time.
DWORD map_event_time(unsigned long stamp)
{
    const DWORD now = timeGetTime();
    if (stamp == 0)
        return now;
    const int64_t mapped = static_cast<int64_t>(stamp) + g_time_offset;
    // The difference is taken in 32 bits and then read as signed, so it stays right when
    // timeGetTime wraps: mapped 5 against now 0xFFFFFFFB is 10 ms ahead, not far behind.
    if (!g_time_synced || static_cast<int32_t>(static_cast<DWORD>(mapped) - now) > FUTURE_TOLERANCE_MS) {
        g_time_offset = static_cast<int64_t>(now) - static_cast<int64_t>(stamp);
        g_time_synced = true;
        return now;
    }
    return static_cast<DWORD>(mapped);
}

// Expects the record to be out of windows() already; it clears only the focus and capture pointers
// before the memory goes.
void free_record(window* w)
{
    if (g_focus == w)
        g_focus = nullptr;
    if (g_capture == w)
        g_capture = nullptr;
    delete w;
}

// Counts a message of the window being handled; a window that died meanwhile is freed when the
// last of its messages returns.
struct depth_guard {
    window* w;
    explicit depth_guard(window* x) : w(x) { ++w->depth; }
    ~depth_guard()
    {
        // For WM_CLOSE answered with DestroyWindow the depth goes 1, then 2 during WM_DESTROY,
        // then back to 1. DestroyWindow marks the record dead but leaves it, and it is freed here
        // once WM_CLOSE returns.
        if (--w->depth == 0 && w->dead)
            free_record(w);
    }
    // A copy would lower the count twice and free the record while a message still runs.
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

bool is_key_message(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return true;
    default:
        return false;
    }
}

// A key message to a Qt widget's handle while a toolkit window inside it handles a key event.
void pass_key_on(HWND w, UINT message)
{
    key_dispatch* d = g_key_dispatch;
    if (!d || !is_key_message(message) || !live(w) || !w->foreign || !w->widget)
        return;
    // The handler may have destroyed the target by now, so it is tested before its widget is read.
    QWidget* target = d->target && live_toolkit(d->target) ? d->target->widget.data() : nullptr;
    if (target && w->widget->isAncestorOf(target))
        d->pass_on = true;
}

// Answers 0 for a dead, foreign or procedure-less window. On return w may already be freed, so a
// caller must test it with live_toolkit before reading it.
LRESULT send(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!live_toolkit(w) || !w->proc) {
        pass_key_on(w, message);
        return 0;
    }
    depth_guard guard(w);
    return w->proc(w, message, wparam, lparam);
}

// Takes the size of the whole window and makes the image for the client part of it. The old client
// size comes from w->reported, so a resize must call this before it stores the new rectangle.
void resize_backing(window* w, const QSize& window_size)
{
    const QSize size(window_size.width(), std::max(window_size.height() - w->menu_height, 0));
    const QSize old_client = client_rect_of(w).size();
    if (w->backing.size() == size)
        return;
    // An empty size gives a null image, for which window_surface hands out no surface.
    QImage fresh(size.isEmpty() ? QSize(0, 0) : size, QImage::Format_RGB32);
    if (!fresh.isNull()) {
        // New pixels start white and the old picture is kept at the top left, so growing a window
        // does not lose what was drawn.
        fresh.fill(Qt::white);
        if (!w->backing.isNull()) {
            QPainter p(&fresh);
            p.drawImage(0, 0, w->backing);
        }
    }
    w->backing = fresh;
    // A class that redraws on size changes repaints everything, else only the new parts.
    QRegion area(QRect(QPoint(0, 0), size));
    if (!(w->class_style & (CS_HREDRAW | CS_VREDRAW)))
        area -= QRegion(QRect(QPoint(0, 0), old_client));
    // Old invalid parts outside the new size are dropped. Growing from 100x100 to 120x100 without
    // the redraw styles adds just the 20x100 strip at x = 100; shrinking adds nothing.
    w->invalid = (w->invalid & QRect(QPoint(0, 0), size)) | area;
    if (!area.isEmpty())
        w->erase = true;
}


void send_activate_app(bool active)
{
    // The handles are collected first because a handler may create or destroy windows, which would
    // break a loop over the set itself. send skips those that died in the meantime.
    std::vector<window*> tops;
    for (window* w : windows())
        if (!w->foreign && !w->dead && !(w->style & WS_CHILD))
            tops.push_back(w);
    for (window* w : tops)
        send(w, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// Runs on each window creation but connects once. Without a QGuiApplication the flag stays false,
// so a later window tries again.
void hook_application_state()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (g_app_state_hooked || !app)
        return;
    g_app_state_hooked = true;
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                     [](Qt::ApplicationState state) { send_activate_app(state == Qt::ApplicationActive); });
}


// The windows of the tree under w (w first, then its descendants, parents before children).
std::vector<window*> window_tree(window* w)
{
    // The list grows while it is being walked, level by level, hence an index and not an iterator.
    // It follows the parent field whatever the style, so a top-level window created with a parent
    // belongs to that parent's tree.
    std::vector<window*> out{w};
    for (size_t i = 0; i < out.size(); ++i)
        for (window* c : windows())
            if (c->parent == out[i] && !c->dead)
                out.push_back(c);
    return out;
}

// The caller owns the context until ReleaseDC or EndPaint frees it; the paint flag decides which
// of the two accepts it. A null window means the screen.
HDC new_window_dc(HWND w, const QRect& clip, bool paint)
{
    auto* dc = new platform::gdi_dc;
    dc->kind = w ? platform::gdi_dc::window_target : platform::gdi_dc::screen;
    dc->window = w;
    dc->paint_dc = paint;
    dc->clip = clip;
    dc->pen = platform::default_pen();
    dc->brush = platform::default_brush();
    platform::register_dc(dc);
    return dc;
}

void free_window_dc(HDC dc)
{
    platform::unregister_dc(dc);
    platform::release_font(dc->font);
    delete dc;
}

// Where the client area's top left corner lies on the screen. Null stands for the screen itself,
// which lets MapWindowPoints convert to and from screen coordinates.
QPoint origin(HWND w)
{
    if (!w)
        return QPoint(0, 0);
    return w->widget ? w->widget->mapToGlobal(client_offset(w)) : QPoint(0, 0);
}

} // namespace platform::window_internal

using namespace platform::window_internal;

namespace platform {

surface window_surface(HWND w)
{
    surface s;
    QImage* image = nullptr;
    if (!w)
        image = &g_screen_image;
    else if (live_toolkit(w))
        image = &w->backing;
    if (!image || image->isNull())
        return s;
    // The pointer is valid only until the image is replaced, by resize_backing for a window or by
    // GetDC(nullptr) for the screen. The writable bits() first detaches a shared image, so drawing
    // does not alter copies of it.
    s.row0 = image->bits();
    s.stride = image->bytesPerLine();
    s.width = image->width();
    s.height = image->height();
    // Both images are Format_RGB32: four bytes per pixel, with the unused top byte expected to be
    // 0xFF.
    s.bytes = 4;
    s.fourth = 0xFF;
    s.clip = image->rect();
    return s;
}

// The rectangle is in client coordinates. During a paint event, drawing that reaches outside the
// painted rectangle still asks for a repaint.
void window_changed(HWND w, const QRect& rect)
{
    if (!live_toolkit(w) || !w->widget)
        return;
    // Inside the paint event the copy that follows WM_PAINT takes what was drawn.
    if (w->in_paint_event && w->paint_event_rect.contains(rect))
        return;
    update_client(w, rect);
}

HWND window_of_widget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    auto it = foreign_windows().find(widget);
    if (it != foreign_windows().end())
        return it->second;
    auto* w = new window;
    w->foreign = true;
    w->widget = widget;
    w->style = WS_CHILD;
    windows().insert(w);
    foreign_windows()[widget] = w;
    // The raw widget pointer is captured because it is the map key. The record is freed only if it
    // was still registered, and handles to it stop being live at that moment.
    QObject::connect(widget, &QObject::destroyed, [w, widget]() {
        foreign_windows().erase(widget);
        if (windows().erase(w))
            free_record(w);
    });
    return w;
}

QWidget* window_widget(HWND w)
{
    return live(w) ? w->widget.data() : nullptr;
}

int window_count()
{
    int n = 0;
    for (window* w : windows())
        if (!w->foreign && !w->dead)
            ++n;
    return n;
}

const QImage* window_backing_image(HWND w)
{
    return live_toolkit(w) ? &w->backing : nullptr;
}

} // namespace platform

// A name that is already registered is refused with 0 and keeps its first definition. The result
// is 0xC000 plus the number of classes, so the first class gives 0xC001.
ATOM RegisterClassA(const WNDCLASSA* c)
{
    if (!c || !c->lpfnWndProc || !c->lpszClassName || !*c->lpszClassName)
        return 0;
    auto& all = classes();
    if (all.count(c->lpszClassName))
        return 0;
    all[c->lpszClassName] = class_record{c->lpfnWndProc, c->style, c->hbrBackground};
    return static_cast<ATOM>(0xC000 + all.size());
}

// Loads nothing: the name pointer itself serves as the handle. LoadCursorA does the same.
HICON LoadIconA(HINSTANCE, LPCSTR name)
{
    return const_cast<char*>(name);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    return const_cast<char*>(name);
}

// Answers null without an application object, for an unknown class, for a child without a live
// parent that has a widget, and when the window is destroyed during WM_CREATE. The menu, instance
// and last parameter are ignored, and WM_CREATE carries no creation data.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU, HINSTANCE, LPVOID)
{
    if (!class_name || !QCoreApplication::instance())
        return nullptr;
    auto it = classes().find(class_name);
    if (it == classes().end())
        return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if (child && (!live(parent) || !parent->widget))
        return nullptr;
    hook_application_state();
    auto* w = new window;
    w->class_name = class_name;
    w->proc = it->second.proc;
    w->class_style = it->second.style;
    w->background = it->second.background;
    w->style = style;
    w->ex_style = ex_style;
    w->parent = live(parent) ? parent : nullptr;
    w->text = window_name ? window_name : "";
    width = std::max(width, 0);
    height = std::max(height, 0);
    auto* widget = new_window_widget(w, child ? parent->widget.data() : nullptr);
    w->widget = widget;
    if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        if (ex_style & WS_EX_TOOLWINDOW)
            flags = Qt::Tool;
        // A style of 0, WS_VISIBLE alone, or WS_POPUP in any combination gives a window without a
        // frame.
        if (style == 0 || style == WS_VISIBLE || (style & WS_POPUP))
            flags |= Qt::FramelessWindowHint;
        widget->setWindowFlags(flags);
        widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
    }
    if (style & WS_DISABLED)
        widget->setEnabled(false);
    w->reported = QRect(x, y, width, height);
    widget->setGeometry(widget_geometry(w));
    resize_backing(w, QSize(width, height));
    // reported already holds the new size, so resize_backing may see no newly exposed part. The
    // whole client area is therefore marked here, or the first paint would have nothing to draw.
    w->invalid = QRegion(QRect(0, 0, width, height));
    w->erase = true;
    // Must come before WM_CREATE, since send drops messages to handles that are not in the set.
    windows().insert(w);
    // The procedure finds no control yet (the creator attaches it after this call returns).
    send(w, WM_CREATE, 0, 0);
    if (live_toolkit(w) && (style & WS_VISIBLE))
        widget->show();
    else if (live_toolkit(w) && child)
        // A child made without WS_VISIBLE stays hidden when its parent shows later, as a
        // Windows child does; Qt would show it with the parent unless hidden explicitly.
        widget->hide();
    return live_toolkit(w) ? w : nullptr;
}

BOOL DestroyWindow(HWND w)
{
    if (!live_toolkit(w))
        return FALSE;
    // WM_DESTROY goes out parents first while the handles are still valid, so a handler can still
    // query its window and children. Only then are records and widgets taken apart.
    std::vector<window*> tree = window_tree(w);
    for (window* x : tree)
        send(x, WM_DESTROY, 0, 0);
    // A handler may have destroyed some of them already.
    tree.erase(std::remove_if(tree.begin(), tree.end(), [](window* x) { return !live_toolkit(x); }), tree.end());
    // A nested DestroyWindow from a handler has already removed w, so nothing is left to do and
    // the call counts as done.
    if (tree.empty() || tree.front() != w)
        return TRUE;
    bool busy = false;
    // Depth above zero on any window of the tree means that one of its messages is still on the
    // call stack.
    for (window* x : tree)
        busy = busy || x->depth > 0;
    destroy_window_menu(w);
    QWidget* widget = w->widget;
    for (window* x : tree) {
        // Dead and unregistered before the widget is hidden or deleted, so whatever Qt triggers
        // while doing that finds no live window.
        x->dead = true;
        windows().erase(x);
        detach_window_widget(x->widget.data());
        if (g_focus == x)
            g_focus = nullptr;
        if (g_capture == x)
            g_capture = nullptr;
    }
    if (widget) {
        widget->hide();
        // A window destroyed inside one of its messages keeps its widget until the event ends.
        if (busy)
            widget->deleteLater();
        else
            delete widget;
    }
    // Records with a running message are left to their depth_guard. After this loop w may be gone.
    for (window* x : tree)
        if (x->depth == 0)
            delete x;
    return TRUE;
}

BOOL IsWindow(HWND w)
{
    return live(w) ? TRUE : FALSE;
}

HWND GetParent(HWND w)
{
    return live(w) && live(w->parent) ? w->parent : nullptr;
}

LRESULT DefWindowProcA(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!live_toolkit(w))
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        // Without a class brush the answer is 0, which BeginPaint reports as fErase so that the
        // painter fills the background itself.
        if (!w->background)
            return 0;
        RECT r;
        GetClipBox(dc, &r);
        FillRect(dc, &r, w->background);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
        if (w->widget && w->widget->isWindow())
            w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
        return TRUE;
    case WM_GETTEXT: {
        if (wparam == 0 || !lparam)
            return 0;
        // wparam is the buffer size including the terminator: "Hello" with size 4 copies "Hel",
        // adds the zero and returns 3.
        const size_t n = std::min<size_t>(w->text.size(), wparam - 1);
        std::memcpy(reinterpret_cast<char*>(lparam), w->text.data(), n);
        reinterpret_cast<char*>(lparam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    default:
        return 0;
    }
}

LRESULT SendMessageA(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    return send(w, message, wparam, lparam);
}

LONG_PTR GetWindowLongPtrA(HWND w, int index)
{
    if (!live(w))
        return 0;
    switch (index) {
    case GWLP_USERDATA: return w->userdata;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_WNDPROC: return w->foreign ? 0 : reinterpret_cast<LONG_PTR>(w->proc);
    default: return 0;
    }
}

// Returns the previous value, so 0 can mean failure or an old value of 0. Setting a style changes
// only the stored bits and does not show, hide or enable the widget. A new procedure gets the next
// message, and the old one returned here can be called through CallWindowProcA.
LONG_PTR SetWindowLongPtrA(HWND w, int index, LONG_PTR value)
{
    if (!live(w))
        return 0;
    LONG_PTR previous = GetWindowLongPtrA(w, index);
    switch (index) {
    case GWLP_USERDATA: w->userdata = value; break;
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); break;
    case GWLP_WNDPROC:
        if (w->foreign || value == 0)
            return 0;
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    default: return 0;
    }
    return previous;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!procedure || !live_toolkit(w))
        return 0;
    // As for a sent message: the procedure may destroy the window.
    depth_guard guard(w);
    return procedure(w, message, wparam, lparam);
}

HWND SetParent(HWND w, HWND parent)
{
    if (!live_toolkit(w) || !(w->style & WS_CHILD) || !w->widget || !live(parent) || !parent->widget)
        return nullptr;
    HWND old = live(w->parent) ? w->parent : nullptr;
    if (parent == w->parent)
        return old;
    // A window cannot move under itself or under one of its own descendants.
    for (HWND p = parent; p; p = live(p->parent) ? p->parent : nullptr)
        if (p == w)
            return nullptr;
    // Set before the geometry is computed, because widget_geometry shifts by the offset of the
    // current parent.
    w->parent = parent;
    QWidget* widget = w->widget;
    widget->setParent(parent->widget);
    widget->setGeometry(widget_geometry(w));
    // QWidget::setParent hides the widget, so a visible child has to be shown again.
    if (w->style & WS_VISIBLE)
        widget->show();
    return old;
}

BOOL EnableWindow(HWND w, BOOL enable)
{
    if (!live_toolkit(w) || !w->widget)
        return FALSE;
    const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // The releases of buttons held now will not reach the window or its descendants.
        for (window* x : window_tree(w))
            if (live_toolkit(x))
                deliver_missing_ups(x);
        // Delivering the releases may have ended in the window's destruction, so it is tested
        // again before the widget is used.
        if (!live_toolkit(w) || !w->widget)
            return was_disabled;
    }
    w->widget->setEnabled(enable != FALSE);
    return was_disabled;
}

// A toolkit window answers from its own style bit, even when its parent is disabled. A foreign
// widget answers through Qt, which also counts disabled ancestors.
BOOL IsWindowEnabled(HWND w)
{
    if (!live(w))
        return FALSE;
    if (w->foreign)
        return w->widget && w->widget->isEnabled() ? TRUE : FALSE;
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL SetWindowPos(HWND w, HWND insert_after, int x, int y, int cx, int cy, UINT flags)
{
    if (!live_toolkit(w) || !w->widget)
        return FALSE;
    QRect now = w->reported;
    if (!(flags & SWP_NOMOVE))
        now.moveTo(x, y);
    if (!(flags & SWP_NOSIZE))
        now.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    const bool resized = now.size() != w->reported.size();
    // Has to run before reported is overwritten, since the newly exposed area is worked out from
    // the old size.
    if (resized)
        resize_backing(w, now.size());
    w->reported = now;
    w->widget->setGeometry(widget_geometry(w));
    // Setting the geometry can run Qt event handlers at once, so the window may be gone here.
    if (!live_toolkit(w))
        return TRUE;
    if (resized)
        place_menu_bar(w);
    if (flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
        w->widget->show();
    } else if (flags & SWP_HIDEWINDOW) {
        w->style &= ~WS_VISIBLE;
        w->widget->hide();
    }
    // Lives on the stack, so the pointer is good only while the message is handled. insert_after
    // is passed on to the procedure but does not change the stacking order.
    WINDOWPOS pos{w, insert_after, now.x(), now.y(), now.width(), now.height(), flags};
    send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (live_toolkit(w) && w->widget && !w->invalid.isEmpty())
        update_client(w, w->invalid.boundingRect());
    return TRUE;
}

BOOL GetClientRect(HWND w, RECT* rect)
{
    if (!live(w) || !rect)
        return FALSE;
    const QRect r = client_rect_of(w);
    *rect = RECT{0, 0, r.width(), r.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND w, RECT* rect)
{
    if (!live(w) || !rect)
        return FALSE;
    // The whole window: a menu bar lies above the client area.
    const QRect r = w->foreign ? client_rect_of(w) : QRect(QPoint(0, 0), w->reported.size());
    const QPoint o = w->widget ? w->widget->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    *rect = RECT{o.x(), o.y(), o.x() + r.width(), o.y() + r.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND w, POINT* point)
{
    if (!live(w) || !point)
        return FALSE;
    const QPoint o = origin(w);
    point->x += o.x();
    point->y += o.y();
    return TRUE;
}

BOOL ScreenToClient(HWND w, POINT* point)
{
    if (!live(w) || !point)
        return FALSE;
    const QPoint o = origin(w);
    point->x -= o.x();
    point->y -= o.y();
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    if ((from && !live(from)) || (to && !live(to)))
        return 0;
    const QPoint d = origin(from) - origin(to);
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += d.x();
        points[i].y += d.y();
    }
    const int packed = static_cast<int>(MAKELPARAM(d.x(), d.y()));
    // With origins (100,50) and (30,20) the points move by (70,30) and the result is 70 + 30 *
    // 65536 = 1966150. A zero offset gives 1, so that 0 is left to mean an invalid window.
    return packed != 0 ? packed : 1;
}

// Any command other than SW_HIDE shows the window. The answer is the earlier style bit, whereas
// IsWindowVisible asks Qt and is false while an ancestor is hidden.
BOOL ShowWindow(HWND w, int command)
{
    if (!live_toolkit(w) || !w->widget)
        return FALSE;
    const BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        w->style &= ~WS_VISIBLE;
        w->widget->hide();
    } else {
        w->style |= WS_VISIBLE;
        w->widget->show();
    }
    return was;
}

BOOL IsWindowVisible(HWND w)
{
    return live(w) && w->widget && w->widget->isVisible() ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND w)
{
    if (!live_toolkit(w) || !w->widget)
        return FALSE;
    w->widget->raise();
    return TRUE;
}

BOOL InvalidateRect(HWND w, const RECT* rect, BOOL erase)
{
    if (!live_toolkit(w))
        return FALSE;
    const QRect client = client_rect_of(w);
    // RECT excludes its right and bottom edge while QRect's corner form includes them, hence the
    // -1: 10 to 20 becomes the pixels 10 to 19. A null rectangle means the whole client area.
    const QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & client : client;
    if (r.isEmpty())
        return TRUE;
    w->invalid |= r;
    // An erase request stays pending until painting or validation clears it; a later call without
    // erase does not withdraw it.
    if (erase)
        w->erase = true;
    update_client(w, r);
    return TRUE;
}

int ScrollWindowEx(HWND w, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* update_rect, UINT flags)
{
    if (!live_toolkit(w))
        return ERROR;
    // Limited to the backing image as well, which keeps the row copies below inside its memory.
    const QRect client = client_rect_of(w) & w->backing.rect();
    auto to_rect = [](const RECT* r) { return QRect(r->left, r->top, r->right - r->left, r->bottom - r->top); };
    QRect area = scroll ? to_rect(scroll) & client : client;
    if (clip)
        area &= to_rect(clip);
    // The uncovered strips: the columns and rows of the area that no moved pixel reaches.
    std::vector<QRect> strips;
    if (!area.isEmpty() && (dx != 0 || dy != 0)) {
        const int64_t aw = area.width(), ah = area.height();
        // Widened to 64 bits so that the smallest int has a valid absolute value, then capped at
        // the area: a scroll by more than its size moves nothing and uncovers all of it.
        const int64_t ax = std::min<int64_t>(std::abs(static_cast<int64_t>(dx)), aw);
        const int64_t ay = std::min<int64_t>(std::abs(static_cast<int64_t>(dy)), ah);
        // Moved part, copied row by row in an order that never reads a row already written.
        const int w_moved = static_cast<int>(aw - ax), h_moved = static_cast<int>(ah - ay);
        if (w_moved > 0 && h_moved > 0) {
            // For an area of 100x50 at (0,0), dx = 10 and dy = -5, a block of 90x45 moves from
            // (0,5) to (10,0). The uncovered strips are 10x50 at (0,0) and 90x5 at (10,45).
            const int sx = dx >= 0 ? area.left() : area.left() + static_cast<int>(ax);
            const int tx = dx >= 0 ? area.left() + static_cast<int>(ax) : area.left();
            const int sy = dy >= 0 ? area.top() : area.top() + static_cast<int>(ay);
            const int ty = dy >= 0 ? area.top() + static_cast<int>(ay) : area.top();
            uchar* bits = w->backing.bits();
            const std::ptrdiff_t bpl = w->backing.bytesPerLine();
            for (int i = 0; i < h_moved; ++i) {
                // Moving down copies the bottom row first and moving up the top row first. Overlap
                // within a row is handled by memmove.
                const int r = dy > 0 ? h_moved - 1 - i : i;
                std::memmove(bits + (ty + r) * bpl + tx * 4, bits + (sy + r) * bpl + std::ptrdiff_t(sx) * 4,
                             static_cast<size_t>(w_moved) * 4);
            }
        }
        if (ax > 0) {
            const int x = dx > 0 ? area.left() : area.right() + 1 - static_cast<int>(ax);
            strips.push_back(QRect(x, area.top(), static_cast<int>(ax), area.height()));
        }
        // Takes only the width the column strip leaves over, so the strips do not overlap. When
        // the column strip covers the full width there is no row strip.
        if (ay > 0 && ax < aw) {
            const int x = dx > 0 ? area.left() + static_cast<int>(ax) : area.left();
            const int y = dy > 0 ? area.top() : area.bottom() + 1 - static_cast<int>(ay);
            strips.push_back(QRect(x, y, static_cast<int>(aw - ax), static_cast<int>(ay)));
        }
        update_client(w, area);
    }
    QRect box;
    for (const QRect& r : strips)
        box |= r;
    // The region's earlier content is replaced, also by an empty list when nothing was uncovered.
    if (platform::gdi_region* region = platform::live_region(update))
        region->rects = strips;
    if (update_rect)
        *update_rect = box.isEmpty() ? RECT{0, 0, 0, 0} : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    if ((flags & SW_INVALIDATE) && !box.isEmpty())
        for (const QRect& r : strips) {
            const RECT rr{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            InvalidateRect(w, &rr, (flags & SW_ERASE) ? TRUE : FALSE);
        }
    return strips.empty() ? NULLREGION : strips.size() == 1 ? SIMPLE_REGION_RESULT : COMPLEX_REGION_RESULT;
}

BOOL ValidateRect(HWND w, const RECT* rect)
{
    if (!live_toolkit(w))
        return FALSE;
    if (!rect) {
        w->invalid = QRegion();
        w->erase = false;
    } else {
        w->invalid -= QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
        // A pending erase is dropped only when no invalid part is left that would need it.
        if (w->invalid.isEmpty())
            w->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND w, RECT* rect, BOOL)
{
    if (!live_toolkit(w))
        return FALSE;
    const QRect r = w->invalid.boundingRect();
    if (rect)
        *rect = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return r.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND w)
{
    if (!live_toolkit(w))
        return FALSE;
    if (!w->invalid.isEmpty()) {
        // Read before WM_PAINT because BeginPaint empties the region. It is emptied again
        // afterwards, so a procedure that does not call BeginPaint leaves nothing invalid.
        const QRect r = w->invalid.boundingRect();
        send(w, WM_PAINT, 0, 0);
        if (live_toolkit(w)) {
            w->invalid = QRegion();
            update_client(w, r);
        }
    }
    return TRUE;
}

HWND SetFocus(HWND w)
{
    HWND old = live(g_focus) ? g_focus : nullptr;
    if (w && !live_toolkit(w))
        return nullptr;
    if (w == old)
        return old;
    // Changed before the messages go out, so GetFocus inside WM_KILLFOCUS already names the new
    // window. A null w sends only WM_KILLFOCUS and leaves Qt's own focus alone.
    g_focus = w;
    if (old)
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w), 0);
    if (live_toolkit(w)) {
        send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        if (live_toolkit(w) && w->widget)
            w->widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

HWND GetFocus()
{
    return live(g_focus) ? g_focus : nullptr;
}

// A null, dead or foreign handle ends the capture. The window that loses it gets no message.
HWND SetCapture(HWND w)
{
    HWND old = live(g_capture) ? g_capture : nullptr;
    g_capture = live_toolkit(w) ? w : nullptr;
    return old;
}

BOOL ReleaseCapture()
{
    g_capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return live(g_capture) ? g_capture : nullptr;
}

void PostQuitMessage(int)
{
    // Queued, so the running handler finishes before the event loop ends. The caller's exit code
    // is ignored and 0 is used.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

LONG GetMessageTime()
{
    return static_cast<LONG>(g_time_depth > 0 ? g_message_time : timeGetTime());
}

namespace platform {
// Overrides nest: with 1000 outside and 1200 inside, GetMessageTime gives 1200 and then 1000 again
// once the inner one ends. They must end in reverse order of creation, or the wrong time is
// restored.
message_time_override::message_time_override(DWORD time) : saved_(g_message_time)
{
    g_message_time = time;
    ++g_time_depth;
}

message_time_override::~message_time_override()
{
    --g_time_depth;
    g_message_time = saved_;
}
} // namespace platform

BOOL SetWindowTextA(HWND w, LPCSTR text)
{
    if (!live_toolkit(w))
        return FALSE;
    // Goes through the window procedure, so one that handles WM_SETTEXT itself decides both the
    // effect and the result. GetWindowTextA likewise relies on WM_GETTEXT.
    return SendMessageA(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND w, LPSTR buffer, int size)
{
    if (!live_toolkit(w) || !buffer || size <= 0)
        return 0;
    return static_cast<int>(SendMessageA(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

HDC GetDC(HWND w)
{
    if (!w) {
        // The screen: a copy taken now, for reading pixels.
        QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::primaryScreen()
                              : nullptr;
        g_screen_image = screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
        // When there is no screen or the grab yields nothing, a black image of the screen's size
        // stands in, so the caller still gets a context with pixels to read.
        if (g_screen_image.isNull()) {
            int sw = 0, sh = 0;
            platform::primary_screen_size(sw, sh);
            g_screen_image = QImage(sw, sh, QImage::Format_RGB32);
            g_screen_image.fill(Qt::black);
        }
        return new_window_dc(nullptr, g_screen_image.rect(), false);
    }
    if (!live_toolkit(w))
        return nullptr;
    return new_window_dc(w, client_rect_of(w), false);
}

int ReleaseDC(HWND, HDC dc)
{
    // Paint contexts are refused because EndPaint frees them, and memory contexts because GetDC
    // did not make them. The window argument is not looked at.
    if (!platform::is_live_dc(dc) || dc->kind == platform::gdi_dc::memory || dc->paint_dc)
        return 0;
    free_window_dc(dc);
    return 1;
}

HDC BeginPaint(HWND w, PAINTSTRUCT* paint)
{
    if (!live_toolkit(w) || !paint)
        return nullptr;
    std::memset(paint, 0, sizeof(*paint));
    // The clip is the bounding box of the invalid region, so two small corners far apart make the
    // whole rectangle between them paintable.
    const QRect r = w->invalid.boundingRect() & client_rect_of(w);
    const bool erase = w->erase;
    // Cleared before WM_ERASEBKGND is sent, so that an InvalidateRect made while erasing or
    // painting is kept for the next paint.
    w->invalid = QRegion();
    w->erase = false;
    HDC dc = new_window_dc(w, r, true);
    paint->hdc = dc;
    paint->rcPaint = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    if (erase)
        paint->fErase = send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
    return dc;
}

// Only frees the context; the invalid region was already emptied in BeginPaint.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint || !platform::is_live_dc(paint->hdc) || !paint->hdc->paint_dc)
        return FALSE;
    free_window_dc(paint->hdc);
    return TRUE;
}
