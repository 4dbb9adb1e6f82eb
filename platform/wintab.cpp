/*
 * Emulates a pen tablet driver inside the process: callers look up its functions in an export
 * table and call them through untyped addresses. Opening a context puts it on top of a shared list
 * and sees that an event filter is installed on the application. The filter turns Qt tablet events
 * into packets and stores them in the top context's ring, and sends proximity changes to the
 * windows of the open contexts. Reading copies packets out in a byte layout chosen by the
 * context's record and removes them from the ring. The context list, pen state and serial counter
 * are plain globals without a lock, so calls and events must stay on one thread.
 */
#include "platform/wintab.h"

#include "platform/mmsystem.h"
#include "platform/screen_metrics.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTabletEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// A driver context: the record it was opened with, its window and its packet queue (a ring of
// queue_size packets; the oldest goes when a new one arrives at a full queue).
struct wintab_context {
    struct packet {
        UINT status;
        DWORD time;
        UINT serial;
        UINT cursor;
        DWORD buttons;
        LONG x, y;
        UINT normal_pressure;
        ORIENTATION orientation;
    };

    HWND window = nullptr;
    LOGCONTEXTA record{};
    bool enabled = false;
    std::vector<packet> ring;
    size_t first = 0;
    size_t count = 0;

    // The size must be at least 1, because the ring arithmetic takes remainders by it. The slots
    // are created here, and count tells how many hold packets.
    explicit wintab_context(int size) : ring(static_cast<size_t>(size)) {}

    // On a full ring the slot given up by the oldest packet takes the new one. With 8 slots and
    // first at 3, first becomes 4 and count 7, so the packet lands in slot (4 + 7) % 8 = 3.
    void add(const packet& p)
    {
        if (count == ring.size()) {
            first = (first + 1) % ring.size();
            --count;
        }
        ring[(first + count) % ring.size()] = p;
        ++count;
    }
    const packet& at(size_t i) const { return ring[(first + i) % ring.size()]; }
    // The caller must keep n within count, which is unsigned and would wrap around.
    void drop(size_t n)
    {
        first = (first + n) % ring.size();
        count -= n;
    }
    // Keeps the newest packets when the ring shrinks: with 8 queued and a new size of 3, those at
    // 5, 6 and 7 survive. They are copied out first because at() reads the ring that assign then
    // overwrites, and they go back starting at slot 0.
    void resize(int size)
    {
        std::vector<packet> kept;
        const size_t n = std::min(count, static_cast<size_t>(size));
        for (size_t i = count - n; i < count; ++i)
            kept.push_back(at(i));
        ring.assign(static_cast<size_t>(size), packet{});
        std::copy(kept.begin(), kept.end(), ring.begin());
        first = 0;
        count = n;
    }
};

namespace {

// The handle of the driver's "library": the address of this marker.
char g_library_marker;
// Consulted only when the library is loaded. Switching it off leaves open contexts and addresses
// already handed out working.
bool g_driver_present = true;

// Open contexts in overlap order: the last is on top and receives the packets.
std::vector<wintab_context*>& contexts()
{
    // The list owns its contexts: wt_open_a allocates them and wt_close deletes them.
    static std::vector<wintab_context*> list;
    return list;
}

bool g_pen_in = false;
// One counter for all contexts, raised before use, so the first packet has serial 1. A context
// that was not always on top sees gaps in its serials.
UINT g_serial = 0;

constexpr int default_queue_size = 8;
constexpr int max_queue_size = 1024;
constexpr LONG pressure_axis_max = 65535;
// Every item the emulated device delivers.
constexpr WTPKT delivered_items = PK_CONTEXT | PK_STATUS | PK_TIME | PK_CHANGED | PK_SERIAL_NUMBER |
                                  PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_Z | PK_NORMAL_PRESSURE |
                                  PK_TANGENT_PRESSURE | PK_ORIENTATION | PK_ROTATION;

// Compares addresses without reading through the handle, so a handle that is null or not in the
// list is refused without touching freed memory. The functions that take a context call this
// before they use it.
bool open_context(HCTX c)
{
    auto& list = contexts();
    return c && std::find(list.begin(), list.end(), c) != list.end();
}

void default_context(LOGCONTEXTA& lc)
{
    std::memset(&lc, 0, sizeof lc);
    // The copy stops one short of the array, and the memset above has already supplied the
    // terminating zero.
    std::strncpy(lc.lcName, "emulated system context", LCNAMELEN - 1);
    lc.lcOptions = CXO_SYSTEM;
    lc.lcMsgBase = WT_DEFBASE;
    lc.lcPktRate = 200;
    lc.lcPktData = delivered_items;
    lc.lcMoveMask = delivered_items;
    lc.lcBtnDnMask = 0xFFFFFFFFu;
    lc.lcBtnUpMask = 0xFFFFFFFFu;
    const RECT vs = platform::virtual_screen_rect();
    const LONG w = vs.right - vs.left, h = vs.bottom - vs.top;
    // The tablet covers the virtual screen, eight input units a pixel.
    lc.lcInExtX = w * 8;
    // A virtual screen of 1920 by 1080 pixels gives an input extent of 15360 by 8640, while the
    // output and system extents stay in pixels.
    lc.lcInExtY = h * 8;
    lc.lcOutOrgX = vs.left;
    lc.lcOutOrgY = vs.top;
    lc.lcOutExtX = w;
    lc.lcOutExtY = h;
    lc.lcSysMode = FALSE;
    lc.lcSysOrgX = vs.left;
    lc.lcSysOrgY = vs.top;
    lc.lcSysExtX = w;
    lc.lcSysExtY = h;
}

// Bytes of one packet of a context with that packet data: the items in their fixed order.
size_t item_bytes(WTPKT item)
{
    // These sizes must agree with what write_packet puts for the same item, or the items after it
    // shift and the stride between packets is wrong.
    switch (item) {
    case PK_CONTEXT: return sizeof(HCTX);
    case PK_ORIENTATION:
    case PK_ROTATION: return 3 * sizeof(int);
    default: return 4;
    }
}

// Gives both the room one packet needs and the stride between packets in a caller's array.
// Buttons, x and y take 12 bytes. With 8-byte pointers, a context handle and x take 8 + 4 = 12,
// rounded up to 16 so that the handle in the next packet is aligned too.
size_t packet_bytes(WTPKT data)
{
    size_t n = 0;
    for (WTPKT bit = 1; bit <= PK_ROTATION; bit <<= 1)
        if (data & bit)
            n += item_bytes(bit);
    // A context handle makes the record pointer-aligned.
    if (data & PK_CONTEXT)
        n = (n + sizeof(HCTX) - 1) / sizeof(HCTX) * sizeof(HCTX);
    return n;
}

// Lays the requested items end to end in ascending bit order, so the caller's structure must
// declare them in that order. The buffer needs packet_bytes(data) bytes, and clearing it first
// also zeroes the padding at the end.
void write_packet(const wintab_context& c, const wintab_context::packet& p, BYTE* out)
{
    const WTPKT data = c.record.lcPktData;
    std::memset(out, 0, packet_bytes(data));
    auto put = [&out](const void* v, size_t n) {
        std::memcpy(out, v, n);
        out += n;
    };
    const HCTX self = const_cast<wintab_context*>(&c);
    const DWORD zero = 0;
    for (WTPKT bit = 1; bit <= PK_ROTATION; bit <<= 1) {
        if (!(data & bit))
            continue;
        switch (bit) {
        case PK_CONTEXT: put(&self, sizeof self); break;
        case PK_STATUS: put(&p.status, 4); break;
        case PK_TIME: put(&p.time, 4); break;
        // Sends the whole packet-data mask, so each packet reports all its requested items as
        // changed.
        case PK_CHANGED: put(&data, 4); break;
        case PK_SERIAL_NUMBER: put(&p.serial, 4); break;
        case PK_CURSOR: put(&p.cursor, 4); break;
        case PK_BUTTONS: put(&p.buttons, 4); break;
        case PK_X: put(&p.x, 4); break;
        case PK_Y: put(&p.y, 4); break;
        case PK_NORMAL_PRESSURE: put(&p.normal_pressure, 4); break;
        case PK_ORIENTATION: put(&p.orientation, sizeof p.orientation); break;
        case PK_ROTATION: {
            const int none[3] = {0, 0, 0};
            put(none, sizeof none);
            break;
        }
        default: put(&zero, 4); break;   // Z, tangent pressure
        }
    }
}

// ---- The driver's functions ----

UINT wt_info_a(UINT category, UINT index, LPVOID output)
{
    // Returns the size of the answer in bytes, or 0 for an unknown category or index. The size
    // comes back even when output is null, so a caller can ask for it before providing a buffer.
    switch (category) {
    case 0:
        // Is there a driver: the size of the largest answer.
        return sizeof(LOGCONTEXTA);
    case WTI_DEFCONTEXT:
    case WTI_DEFSYSCTX: {
        if (index != 0)
            return 0;
        if (output)
            default_context(*static_cast<LOGCONTEXTA*>(output));
        return sizeof(LOGCONTEXTA);
    }
    case WTI_DEVICES:
        if (index == DVC_NPRESSURE) {
            if (output) {
                const AXIS axis{0, pressure_axis_max, 0, 0};
                std::memcpy(output, &axis, sizeof axis);
            }
            return sizeof(AXIS);
        }
        return 0;
    default:
        // No extensions, no other categories.
        return 0;
    }
}

HCTX wt_open_a(HWND window, LPLOGCONTEXTA record, BOOL enable)
{
    if (!record || !IsWindow(window))
        return nullptr;
    auto* c = new wintab_context(default_queue_size);
    c->window = window;
    // The record is copied, so later changes to the caller's structure do not reach the context.
    c->record = *record;
    c->enabled = enable != FALSE;
    contexts().push_back(c);
    // Repeated at each open because installing does nothing while no application object exists; a
    // later open then gets another chance.
    platform::install_wintab_filter();
    return c;
}

BOOL wt_close(HCTX c)
{
    if (!open_context(c))
        return FALSE;
    // The check above guarantees that find succeeds, so erase gets a valid position. The entry
    // leaves the list before the context is deleted.
    auto& list = contexts();
    list.erase(std::find(list.begin(), list.end(), c));
    delete c;
    return TRUE;
}

// Copies out the record as it was passed at opening.
BOOL wt_get_a(HCTX c, LPLOGCONTEXTA record)
{
    if (!open_context(c) || !record)
        return FALSE;
    *record = c->record;
    return TRUE;
}

BOOL wt_overlap(HCTX c, BOOL to_top)
{
    if (!open_context(c))
        return FALSE;
    // Removes the context and puts it back at one end. From A, B, C, raising A gives B, C, A and A
    // receives the next packets; lowering C gives C, A, B and B receives them.
    auto& list = contexts();
    list.erase(std::find(list.begin(), list.end(), c));
    if (to_top)
        list.push_back(c);
    else
        list.insert(list.begin(), c);
    return TRUE;
}

BOOL wt_queue_size_set(HCTX c, int size)
{
    // The lower bound keeps the ring from having zero slots, which its remainders could not
    // handle. A refused size leaves the queue as it was.
    if (!open_context(c) || size < 1 || size > max_queue_size)
        return FALSE;
    c->resize(size);
    return TRUE;
}

// Hands over the oldest packets first and returns how many were taken. A null out still removes
// them, which lets a caller flush the queue. Otherwise the buffer must hold max_packets packets of
// packet_bytes each.
int wt_packets_get(HCTX c, int max_packets, LPVOID out)
{
    if (!open_context(c) || max_packets <= 0)
        return 0;
    const size_t n = std::min(c->count, static_cast<size_t>(max_packets));
    if (out) {
        auto* bytes = static_cast<BYTE*>(out);
        const size_t stride = packet_bytes(c->record.lcPktData);
        for (size_t i = 0; i < n; ++i)
            write_packet(*c, c->at(i), bytes + i * stride);
    }
    c->drop(n);
    return static_cast<int>(n);
}

// Takes the packet with this serial and discards the older ones before it. With 5, 6 and 7 queued,
// asking for 6 leaves only 7. An unknown serial leaves the queue untouched.
BOOL wt_packet(HCTX c, UINT serial, LPVOID out)
{
    if (!open_context(c))
        return FALSE;
    for (size_t i = 0; i < c->count; ++i) {
        if (c->at(i).serial != serial)
            continue;
        // The copy must come before the drop, which moves first and so changes what index i means.
        if (out)
            write_packet(*c, c->at(i), static_cast<BYTE*>(out));
        c->drop(i + 1);
        return TRUE;
    }
    return FALSE;
}

// This function and the six after it report failure and change nothing, but they are in the export
// table, so looking them up succeeds.
BOOL wt_config(HCTX, HWND) { return FALSE; }
BOOL wt_ext_get(HCTX, UINT, LPVOID) { return FALSE; }
BOOL wt_ext_set(HCTX, UINT, LPVOID) { return FALSE; }
HANDLE wt_mgr_ext(HANDLE, UINT, FARPROC) { return nullptr; }
BOOL wt_mgr_csr_button_map(HANDLE, UINT, BYTE*, BYTE*) { return FALSE; }
BOOL wt_mgr_config_replace_ex_a(HANDLE, BOOL, LPSTR, LPSTR) { return FALSE; }
BOOL wt_mgr_config_replace_ex_w(HANDLE, BOOL, LPVOID, LPSTR) { return FALSE; }

struct export_entry {
    int ordinal;
    const char* name;
    FARPROC address;
};

// The casts hide the signatures from the compiler, so each function must be kept in step by hand
// with its typedef in the header. A mismatch would show only when a caller makes the call.
const export_entry k_exports[] = {
    {20, "WTInfoA", reinterpret_cast<FARPROC>(&wt_info_a)},
    {21, "WTOpenA", reinterpret_cast<FARPROC>(&wt_open_a)},
    {22, "WTClose", reinterpret_cast<FARPROC>(&wt_close)},
    {23, "WTPacketsGet", reinterpret_cast<FARPROC>(&wt_packets_get)},
    {24, "WTPacket", reinterpret_cast<FARPROC>(&wt_packet)},
    {41, "WTOverlap", reinterpret_cast<FARPROC>(&wt_overlap)},
    {60, "WTConfig", reinterpret_cast<FARPROC>(&wt_config)},
    {61, "WTGetA", reinterpret_cast<FARPROC>(&wt_get_a)},
    {63, "WTExtGet", reinterpret_cast<FARPROC>(&wt_ext_get)},
    {64, "WTExtSet", reinterpret_cast<FARPROC>(&wt_ext_set)},
    {85, "WTQueueSizeSet", reinterpret_cast<FARPROC>(&wt_queue_size_set)},
    {180, "WTMgrExt", reinterpret_cast<FARPROC>(&wt_mgr_ext)},
    {182, "WTMgrCsrButtonMap", reinterpret_cast<FARPROC>(&wt_mgr_csr_button_map)},
    {202, "WTMgrConfigReplaceExA", reinterpret_cast<FARPROC>(&wt_mgr_config_replace_ex_a)},
    {1202, "WTMgrConfigReplaceExW", reinterpret_cast<FARPROC>(&wt_mgr_config_replace_ex_w)},
};

// ---- Packets and proximity from Qt's events ----

void send_proximity(bool in)
{
    // Set before the messages go out, so a handler that asks for the pen state sees the new one,
    // and events arriving while it runs do not announce the same change again.
    g_pen_in = in;
    const LPARAM l = MAKELPARAM(in ? 1 : 0, in ? 1 : 0);
    // A window's handler may close contexts: send to those open when the change happened.
    const std::vector<wintab_context*> list = contexts();
    // The loop runs over a copy because a handler may also open contexts, which could reallocate
    // the shared list. Each entry is checked again, since an earlier handler may have closed it.
    for (wintab_context* c : list)
        if (open_context(c))
            SendMessageA(c->window, WT_PROXIMITY, reinterpret_cast<WPARAM>(c), l);
}

// The result is the bit position in the absolute mask and the low word of a relative button event;
// -1 marks a button that is not reported.
int button_number(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;
    }
}

// Left and middle held together give bits 0 and 2, which is 5.
DWORD button_mask(Qt::MouseButtons buttons)
{
    DWORD m = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (buttons & b)
            m |= 1u << button_number(b);
    return m;
}

constexpr double pi = 3.14159265358979323846;

// Tenths of a degree in 0 .. 3599.
int tenths_of_turn(double degrees)
{
    // The remainder keeps the sign of its dividend, so -90 degrees gives -900 and then 2700.
    // Rounding comes before the remainder, so 359.96 degrees becomes 3600 and wraps to 0.
    int t = static_cast<int>(std::lround(degrees * 10.0)) % 3600;
    return t < 0 ? t + 3600 : t;
}

// Azimuth (clockwise from up) and altitude (900 upright) from the tilts toward +x and +y.
void orientation_from_tilt(double tilt_x, double tilt_y, ORIENTATION& o)
{
    // The tangents are the sideways shifts of a pen of height 1, so their length gives the lean
    // from upright. A tilt of 45 degrees toward +x gives an altitude of 450 and an azimuth of 900;
    // the same tilt toward +y, which points down, gives 1800.
    const double tx = std::tan(tilt_x * pi / 180.0);
    const double ty = std::tan(tilt_y * pi / 180.0);
    const double lean = std::sqrt(tx * tx + ty * ty);
    o.orAltitude = static_cast<int>(std::lround(std::atan2(1.0, lean) * 1800.0 / pi));
    // An upright pen has no direction, and atan2 of its signed zeros could answer half a turn, so
    // the azimuth is fixed at 0.
    o.orAzimuth = lean > 0 ? tenths_of_turn(std::atan2(tx, -ty) * 180.0 / pi) : 0;
}

// Fills everything but the buttons, whose form depends on the context and is left at zero for
// queue_packet. Each call uses up a serial.
wintab_context::packet packet_of(const QTabletEvent& e)
{
    wintab_context::packet p{};
    const bool eraser = e.pointerType() == QTabletEvent::Eraser;
    p.status = eraser ? TPS_INVERT : 0;
    p.time = timeGetTime();
    p.serial = ++g_serial;
    p.cursor = eraser ? 2 : 1;
    const QPointF g = e.globalPosF();
    // The half pixel moves the point to the centre of its pixel: a global x of 100 becomes 804.
    p.x = static_cast<LONG>(std::lround((g.x() + 0.5) * 8.0));
    p.y = static_cast<LONG>(std::lround((g.y() + 0.5) * 8.0));
    // Clamping keeps a pressure outside 0 to 1 from becoming a negative or oversized count. A
    // pressure of 0.5 gives 32768.
    p.normal_pressure = static_cast<UINT>(std::lround(std::clamp(e.pressure(), 0.0, 1.0) * pressure_axis_max));
    orientation_from_tilt(e.xTilt(), e.yTilt(), p.orientation);
    p.orientation.orTwist = tenths_of_turn(e.rotation());
    return p;
}

void queue_packet(const QTabletEvent& e)
{
    auto& list = contexts();
    if (list.empty())
        return;
    // Only the top context is considered. While it is disabled the event is dropped, not passed to
    // the context below.
    wintab_context* top = list.back();
    if (!top->enabled)
        return;
    wintab_context::packet p = packet_of(e);
    // In relative mode a tip press is 0 with TBN_DOWN in the high word, 0x20000, and releasing the
    // right button gives 0x10001. A move, or a button without a number, keeps the zero from
    // packet_of.
    if (top->record.lcPktMode & PK_BUTTONS) {
        const int n = button_number(e.button());
        if (e.type() == QEvent::TabletPress && n >= 0)
            p.buttons = static_cast<DWORD>(n) | (TBN_DOWN << 16);
        else if (e.type() == QEvent::TabletRelease && n >= 0)
            p.buttons = static_cast<DWORD>(n) | (TBN_UP << 16);
    } else {
        p.buttons = button_mask(e.buttons());
    }
    top->add(p);
}

// Qt hands an unaccepted tablet event on to the parents of its widget as copies: the filter
// sees one event several times.  A copy is recognised as the same event reaching an ancestor
// of the widget that had it last.
struct last_tablet_event {
    QEvent::Type type = QEvent::None;
    QPointF global;
    qreal pressure = -1;
    Qt::MouseButtons buttons;
    QTabletEvent::PointerType pointer = QTabletEvent::UnknownPointer;
    // Turns null by itself when the widget is destroyed, so the ancestor test never follows a
    // dangling pointer.
    QPointer<QWidget> widget;
} g_last;

// Both tests must hold: the same values arriving again at the same widget count as a new event.
// The event is remembered whatever the answer, so a copy climbing from child to parent to
// grandparent is recognised at each step.
bool propagated_copy(const QTabletEvent& e, QWidget* receiver)
{
    const bool same = e.type() == g_last.type && e.globalPosF() == g_last.global &&
                      e.pressure() == g_last.pressure && e.buttons() == g_last.buttons &&
                      e.pointerType() == g_last.pointer;
    const bool ancestor = g_last.widget && receiver != g_last.widget.data() &&
                          receiver->isAncestorOf(g_last.widget.data());
    g_last.type = e.type();
    g_last.global = e.globalPosF();
    g_last.pressure = e.pressure();
    g_last.buttons = e.buttons();
    g_last.pointer = e.pointerType();
    g_last.widget = receiver;
    return same && ancestor;
}

class wintab_filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::TabletEnterProximity:
            if (!g_pen_in)
                send_proximity(true);
            break;
        case QEvent::TabletLeaveProximity:
            if (g_pen_in)
                send_proximity(false);
            break;
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: {
            // Widgets only: the window that first receives a system event hands it to one.
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (!widget)
                break;
            auto* tablet = static_cast<QTabletEvent*>(event);
            // Checked before proximity and queueing, so a copy neither brings the pen in nor adds
            // a second packet with a new serial.
            if (propagated_copy(*tablet, widget))
                break;
            // Proximity goes out first, so windows learn that the pen is in before its packet is
            // queued.
            if (!g_pen_in)
                send_proximity(true);
            queue_packet(*tablet);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Mouse events synthesised from the pen carry another source and must not end its
            // proximity.
            if (g_pen_in && static_cast<QMouseEvent*>(event)->source() == Qt::MouseEventNotSynthesized)
                send_proximity(false);
            break;
        default: break;
        }
        // The event goes on as it is: an unaccepted tablet event becomes a mouse event after
        // its packet is queued.
        return false;
    }
};

// Owned by the application object, its parent; this pointer only tells whether a filter is
// installed.
wintab_filter* g_filter = nullptr;

} // namespace

namespace platform {

HMODULE load_wintab_library()
{
    return g_driver_present ? static_cast<HMODULE>(&g_library_marker) : nullptr;
}

BOOL free_wintab_library(HMODULE module)
{
    return module == &g_library_marker ? TRUE : FALSE;
}

FARPROC wintab_proc_address(HMODULE module, int ordinal, LPCSTR name)
{
    if (module != &g_library_marker)
        return nullptr;
    for (const export_entry& e : k_exports) {
        // A nonzero ordinal decides alone and the name is then ignored. Ordinal 0 with a null name
        // matches nothing.
        if (ordinal != 0 ? e.ordinal == ordinal : (name && std::strcmp(name, e.name) == 0))
            return e.address;
    }
    return nullptr;
}

void set_wintab_driver_present(bool present)
{
    g_driver_present = present;
}

bool wintab_pen_in_proximity()
{
    return g_pen_in;
}

int wintab_context_count()
{
    return static_cast<int>(contexts().size());
}

void install_wintab_filter()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (g_filter || !app)
        return;
    g_filter = new wintab_filter(app);
    app->installEventFilter(g_filter);
    // Gone with the application; a later application gets a filter of its own.
    QObject::connect(g_filter, &QObject::destroyed, [] { g_filter = nullptr; });
}

} // namespace platform
