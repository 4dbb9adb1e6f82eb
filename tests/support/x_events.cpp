#include "tests/support/x_events.h"

#include "tests/support/event_wait.h"
#include "tests/support/gui_app.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qvtest {
namespace {

const char MARK[] = "_QV_TEST_EVENTS_HANDLED";

struct mark_filter : QAbstractNativeEventFilter {
    xcb_window_t window = 0;
    xcb_atom_t atom = 0;
    bool seen = false;
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            seen = seen || (p->window == window && p->atom == atom);
        }
        return false;
    }
};

// Our own connection to the program's X server, made at the first use.
xcb_connection_t* own_connection()
{
    static xcb_connection_t* connection = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return static_cast<xcb_connection_t*>(nullptr);
        }
        return c;
    }();
    return connection;
}

} // namespace

bool x_events_handled(int ms)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    xcb_connection_t* c = own_connection();
    if (!c)
        return false;
    // A shown top-level window of the program; Qt selects property changes on every one.
    xcb_window_t window = 0;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->handle()) {
            window = static_cast<xcb_window_t>(w->winId());
            break;
        }
    if (!window)
        return false;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(MARK), MARK), nullptr);
    if (!reply)
        return false;
    mark_filter filter;
    filter.window = window;
    filter.atom = reply->atom;
    std::free(reply);
    static std::uint32_t count = 0;
    ++count;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, filter.atom, XCB_ATOM_CARDINAL, 32, 1, &count);
    xcb_flush(c);
    const bool seen = wait_until([&] { return filter.seen; }, ms);
    QCoreApplication::instance()->removeNativeEventFilter(&filter);
    // The events before the notice have been read; the window system's queue hands them to the
    // widgets in the next passes of the event loop.
    settle();
    return seen;
}

} // namespace qvtest
