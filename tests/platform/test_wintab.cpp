/*
 * Exercises the tablet driver from both ends: Qt tablet, proximity and mouse events go in through
 * sendEvent, and packets and window messages come out. Driver functions are looked up by ordinal
 * for each call, so the wrappers hold no pointers of their own. The event tests open contexts on a
 * probe window, send events to a child widget, then drain the context's queue and compare the
 * fields; proximity messages collect in g_messages. The driver's presence, the screen and time
 * sources and the pen's proximity outlive a single test, so whatever a test changes has to be put
 * back before the next one.
 */
#include "platform/wintab.h"

#include "platform/mmsystem.h"
#include "platform/screen_metrics.h"
#include "platform/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Loads the library and looks the function up again on each call. The cast is unchecked, so F has
// to be the exact type of the function behind the ordinal.
template <typename F>
F driver_function(int ordinal)
{
    return reinterpret_cast<F>(platform::wintab_proc_address(platform::load_wintab_library(), ordinal, nullptr));
}

UINT info(UINT category, UINT index, LPVOID out)
{
    return driver_function<WTINFOA>(20)(category, index, out);
}
HCTX open(HWND w, LOGCONTEXTA* lc, BOOL enable)
{
    return driver_function<WTOPENA>(21)(w, lc, enable);
}
BOOL close(HCTX c)
{
    return driver_function<WTCLOSE>(22)(c);
}
int packets_get(HCTX c, int n, LPVOID out)
{
    return driver_function<WTPACKETSGET>(23)(c, n, out);
}
BOOL overlap(HCTX c, BOOL top)
{
    return driver_function<WTOVERLAP>(41)(c, top);
}
BOOL queue_size_set(HCTX c, int n)
{
    return driver_function<WTQUEUESIZESET>(85)(c, n);
}

TEST(WintabLibrary, ResolvesEveryFunctionByOrdinalAndByNameUnlessSwitchedOff)
{
    // Each ordinal is paired with the name that must lead to the same function.
    struct row {
        int ordinal;
        const char* name;
    } rows[] = {{182, "WTMgrCsrButtonMap"}, {202, "WTMgrConfigReplaceExA"}, {1202, "WTMgrConfigReplaceExW"},
                {22, "WTClose"},          {60, "WTConfig"},          {21, "WTOpenA"},
                {20, "WTInfoA"},          {61, "WTGetA"},            {41, "WTOverlap"},
                {180, "WTMgrExt"},        {63, "WTExtGet"},          {64, "WTExtSet"},
                {24, "WTPacket"},         {85, "WTQueueSizeSet"},    {23, "WTPacketsGet"}};
    HMODULE lib = platform::load_wintab_library();
    ASSERT_NE(lib, nullptr);
    std::vector<FARPROC> seen;
    for (const row& r : rows) {
        // A null name selects lookup by ordinal; the name lookup below passes ordinal 0 instead.
        FARPROC by_ordinal = platform::wintab_proc_address(lib, r.ordinal, nullptr);
        EXPECT_NE(by_ordinal, nullptr) << r.name;
        EXPECT_EQ(platform::wintab_proc_address(lib, 0, r.name), by_ordinal) << r.name;
        // Compares with the functions found so far, so two ordinals sharing one entry point would
        // fail here.
        for (FARPROC f : seen)
            EXPECT_NE(f, by_ordinal) << r.name;
        seen.push_back(by_ordinal);
    }
    // An ordinal and a name outside the table must give null, not some neighbouring function.
    EXPECT_EQ(platform::wintab_proc_address(lib, 19, nullptr), nullptr);
    EXPECT_EQ(platform::wintab_proc_address(lib, 0, "WTInfoW"), nullptr);
    // The address of a local stands for a module handle that is not the driver's; even the valid
    // ordinal 20 must then find nothing.
    int other = 0;
    EXPECT_EQ(platform::wintab_proc_address(&other, 20, nullptr), nullptr);

    // The switch reaches beyond this test, so it is turned on again before the end; otherwise the
    // driver_function calls of later tests would find no library.
    platform::set_wintab_driver_present(false);
    EXPECT_EQ(platform::load_wintab_library(), nullptr);
    platform::set_wintab_driver_present(true);
    EXPECT_EQ(platform::load_wintab_library(), lib);
}

TEST(WintabLibrary, InfoAnswersTheDefaultContextAPressureAxisAndNoExtensions)
{
    // A desktop whose origin is negative shows that origin and extent are kept apart: 1920 -
    // (-1280) = 3200 wide and 1080 - (-200) = 1280 high.
    platform::set_virtual_screen_source([] { return RECT{-1280, -200, 1920, 1080}; });
    LOGCONTEXTA lc{};
    EXPECT_EQ(info(WTI_DEFSYSCTX, 0, &lc), sizeof lc);
    EXPECT_EQ(lc.lcOptions & CXO_SYSTEM, CXO_SYSTEM);
    EXPECT_EQ(lc.lcPktData & 0x15E6u, 0x15E6u);
    EXPECT_EQ(lc.lcSysOrgX, -1280);
    EXPECT_EQ(lc.lcSysOrgY, -200);
    EXPECT_EQ(lc.lcSysExtX, 3200);
    EXPECT_EQ(lc.lcSysExtY, 1280);
    // Takes the lambda out again so that later tests don't run on this made-up desktop.
    platform::set_virtual_screen_source({});

    AXIS axis{};
    EXPECT_EQ(info(WTI_DEVICES, DVC_NPRESSURE, &axis), sizeof axis);
    EXPECT_EQ(axis.axMin, 0);
    EXPECT_EQ(axis.axMax, 65535);
    // Full pressure times the program's 4096 scale stays within 32 bits.
    EXPECT_LE(static_cast<uint64_t>(axis.axMax) * 4096u, 0xFFFFFFFFull);

    // 99 is a marker: a query without an answer must return size 0 and also leave the caller's
    // buffer as it was.
    UINT tag = 99;
    EXPECT_EQ(info(WTI_EXTENSIONS, EXT_TAG, &tag), 0u);
    EXPECT_EQ(tag, 99u);
}

// Toolkit windows that record the tablet messages they get.
struct message {
    HWND window;
    UINT id;
    WPARAM wparam;
    LPARAM lparam;
};
// Filled by probe_proc and shared by all probe windows; SetUp empties it, and tests clear it
// between phases to count afresh.
std::vector<message> g_messages;

// Recorded messages still go on to the default procedure, as do all others, which window creation
// relies on. WT_PACKET is kept too, so an unexpected packet message would upset the counts the
// tests check.
LRESULT probe_proc(HWND w, UINT id, WPARAM wp, LPARAM lp)
{
    if (id == WT_PROXIMITY || id == WT_PACKET)
        g_messages.push_back({w, id, wp, lp});
    return DefWindowProcA(w, id, wp, lp);
}

class WintabEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An application that already exists is reused and app_ stays null, so TearDown then
        // leaves it alone.
        if (!QCoreApplication::instance())
            app_.reset(new QApplication(argc_, argv_));
        // The window class lasts for the whole process while the fixture is rebuilt for each test,
        // hence the static flag: registering the same name twice fails.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA c{};
            c.lpfnWndProc = probe_proc;
            c.lpszClassName = "wintab_probe";
            RegisterClassA(&c);
            registered = true;
        }
        host_.reset(new QWidget);
        host_->setGeometry(100, 50, 300, 200);
        host_->show();
        // The host owns the child. At (20, 10) inside a host at (100, 50), its top left corner is
        // at global (120, 60), where many of the test positions begin.
        child_ = new QWidget(host_.get());
        child_->setGeometry(20, 10, 100, 100);
        child_->show();
        window_ = CreateWindowExA(0, "wintab_probe", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                  platform::window_of_widget(host_.get()), nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // The lambda holds this fixture's address, so TearDown must remove it before the fixture
        // goes away.
        platform::set_time_source([this] { return now_; });
        // Starts from the driver's own default context, then narrows it to the fields of the
        // packet struct, with buttons reported as changes rather than as a state.
        info(WTI_DEFSYSCTX, 0, &lc_);
        lc_.lcPktData = 0x15E6;
        lc_.lcPktMode = PK_BUTTONS;
        g_messages.clear();
    }
    void TearDown() override
    {
        // The pen leaves, whatever a test did with it.
        QTabletEvent leave(QEvent::TabletLeaveProximity, QPointF(), QPointF(), QTabletEvent::Stylus,
                           QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
        // Sent while the application and the contexts still exist. Without it the pen could stay
        // in proximity, and the next test would miss the message its first pen event should cause.
        QCoreApplication::sendEvent(qApp, &leave);
        for (HCTX c : opened_)
            close(c);
        platform::set_time_source({});
        // The probe window goes before the host that is its parent, and the host before the
        // application, since widgets need a living QApplication.
        DestroyWindow(window_);
        host_.reset();
        app_.reset();
    }

    // Opens an enabled context and notes it for TearDown. A test that closes such a context itself
    // must also take it out of opened_.
    HCTX open_context(HWND w)
    {
        HCTX c = open(w, &lc_, TRUE);
        if (c)
            opened_.push_back(c);
        return c;
    }

    // A tablet event at a global position, sent to a widget as Qt would deliver it.
    bool tablet(QWidget* to, QEvent::Type type, QPointF global, double pressure,
                QTabletEvent::PointerType pointer = QTabletEvent::Pen, int tilt_x = 0, int tilt_y = 0,
                double rotation = 0)
    {
        // A move changes no button but still holds the left one; a release changes the left button
        // and holds none.
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        // The local position is rounded to whole pixels, while the global one keeps its fraction,
        // which the packet coordinates depend on.
        QTabletEvent e(type, to->mapFromGlobal(global.toPoint()), global, QTabletEvent::Stylus, pointer, pressure,
                       tilt_x, tilt_y, 0, rotation, 0, Qt::NoModifier, 1, button, buttons);
        QCoreApplication::sendEvent(to, &e);
        // Tells whether a receiver took the event. The tests expect false, so making a packet must
        // not use the event up.
        return e.isAccepted();
    }

    // Fields follow the order Wintab gives the bits of 0x15E6, lowest first: status, time, cursor,
    // buttons, x, y, normal pressure, orientation. Seven 4-byte fields and three ints of
    // orientation make 40 bytes, and fields left out of the mask take no room.
    struct packet {
        DWORD status, time, cursor, buttons;
        LONG x, y;
        DWORD pressure;
        int azimuth, altitude, twist;
    };
    static_assert(sizeof(packet) == 40, "the layout of packet data 0x15E6");

    // Takes up to n packets out of the queue and shrinks the vector to the number returned, so a
    // second read shows only what came later.
    std::vector<packet> read(HCTX c, int n = 64)
    {
        std::vector<packet> out(static_cast<size_t>(n));
        out.resize(static_cast<size_t>(packets_get(c, n, out.data())));
        return out;
    }

    // QApplication keeps references to argc and argv, so these are members declared before app_
    // and outlive it.
    int argc_ = 1;
    char name_[8] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QWidget> host_;
    QWidget* child_ = nullptr;
    HWND window_ = nullptr;
    // The clock moves only when a test sets it, which makes packet times exact.
    DWORD now_ = 5000;
    LOGCONTEXTA lc_{};
    std::vector<HCTX> opened_;
};

TEST_F(WintabEvents, TabletEventsBecomePacketsInTheRequestedLayout)
{
    HCTX c = open_context(window_);
    ASSERT_NE(c, nullptr);
    // A context needs a window to belong to; a null one is refused.
    EXPECT_EQ(open(nullptr, &lc_, TRUE), nullptr);

    now_ = 7000;
    EXPECT_FALSE(tablet(child_, QEvent::TabletPress, {130.25, 70.5}, 1.0));
    now_ = 7006;
    EXPECT_FALSE(tablet(child_, QEvent::TabletMove, {131, 71}, 0.5, QTabletEvent::Eraser, 0, 0, -90));
    now_ = 7012;
    EXPECT_FALSE(tablet(child_, QEvent::TabletRelease, {-3, 72}, 0.0));

    const std::vector<packet> p = read(c);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].status, 0u);
    EXPECT_EQ(p[1].status, TPS_INVERT);
    EXPECT_EQ(p[0].cursor, 1u);
    EXPECT_EQ(p[1].cursor, 2u);
    EXPECT_EQ(p[0].time, 7000u);
    EXPECT_EQ(p[2].time, 7012u);
    // Relative buttons: the tip goes down, nothing happens, the tip goes up.
    EXPECT_EQ(p[0].buttons, TBN_DOWN << 16);
    // The high word holds the change and the low word the button number, 0 for the tip; no change
    // is plain zero.
    EXPECT_EQ(p[1].buttons, 0u);
    EXPECT_EQ(p[2].buttons, TBN_UP << 16);
    // Eighths of a pixel of the centre of the position.
    EXPECT_EQ(p[0].x, 1046);
    // Half a pixel is added before scaling: (70.5 + 0.5) * 8 = 568, and below (-3 + 0.5) * 8 =
    // -20, so positions left of the screen's origin keep their sign.
    EXPECT_EQ(p[0].y, 568);
    EXPECT_EQ(p[2].x, -20);
    EXPECT_EQ(p[0].pressure, 65535u);
    // 0.5 * 65535 = 32767.5, rounded up.
    EXPECT_EQ(p[1].pressure, 32768u);
    EXPECT_EQ(p[2].pressure, 0u);
    EXPECT_EQ(p[0].altitude, 900);
    // Twist is in tenths of a degree from 0 upwards, so -90 becomes 270 degrees, or 2700.
    EXPECT_EQ(p[1].twist, 2700);
    // Read once only.
    EXPECT_TRUE(read(c).empty());
    // No driver messages without proximity changes: the pen came in once, at the press.
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].id, WT_PROXIMITY);
}

TEST_F(WintabEvents, OrientationGivesBackTheTilt)
{
    HCTX c = open_context(window_);
    const int tilts[][2] = {{0, 0}, {30, 0}, {0, 30}, {-20, 40}, {45, -45}, {-50, -10}};
    for (const auto& t : tilts)
        tablet(child_, QEvent::TabletMove, {150, 80}, 0.5, QTabletEvent::Pen, t[0], t[1]);
    const std::vector<packet> p = read(c);
    ASSERT_EQ(p.size(), 6u);
    const double deg = 3.14159265358979323846 / 180;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p[i].azimuth, 0);
        EXPECT_LT(p[i].azimuth, 3600);
        EXPECT_GT(p[i].altitude, 0);
        EXPECT_LE(p[i].altitude, 900);
        // An upright pen has no direction, so its azimuth says nothing; only a tilt of (0, 0) may
        // end up here.
        if (p[i].altitude == 900) {
            EXPECT_EQ(tilts[i][0], 0);
            EXPECT_EQ(tilts[i][1], 0);
            continue;
        }
        // The tilts a reader of the orientation computes from it.
        const double az = p[i].azimuth / 10.0 * deg;
        // For a tilt of (30, 0) the azimuth is 900 and the altitude 600: atan(sin 90° / tan 60°)
        // gives back 30 and the y tilt is 0. The tolerance of 0.3 degrees leaves room for rounding
        // to tenths.
        const double tan_alt = std::tan(p[i].altitude / 10.0 * deg);
        EXPECT_NEAR(std::atan(std::sin(az) / tan_alt) / deg, tilts[i][0], 0.3) << i;
        EXPECT_NEAR(-std::atan(std::cos(az) / tan_alt) / deg, tilts[i][1], 0.3) << i;
    }
}

TEST_F(WintabEvents, TheQueueKeepsTheNewestAndReadsOldestFirst)
{
    HCTX c = open_context(window_);
    ASSERT_TRUE(queue_size_set(c, 32));
    // Size 0 is refused and must leave the 32 in place, as the 5 + 27 packets read below confirm.
    EXPECT_FALSE(queue_size_set(c, 0));
    for (int i = 0; i < 40; ++i)
        tablet(child_, QEvent::TabletMove, {120.0 + i, 60}, 0.5);
    std::vector<packet> p = read(c, 5);
    ASSERT_EQ(p.size(), 5u);
    // Forty moves at x = 120 to 159 overflow 32 places, so 120 to 127 are dropped and 128 is the
    // oldest left. The 4 is the half pixel in eighths.
    EXPECT_EQ(p[0].x, 128 * 8 + 4);
    p = read(c, 64);
    ASSERT_EQ(p.size(), 27u);
    EXPECT_EQ(p[0].x, 133 * 8 + 4);
    EXPECT_EQ(p.back().x, 159 * 8 + 4);

    // A null buffer flushes.
    tablet(child_, QEvent::TabletMove, {120, 60}, 0.5);
    // The return value still counts the packets removed, here the single one just queued.
    EXPECT_EQ(packets_get(c, 32, nullptr), 1);
    EXPECT_TRUE(read(c).empty());
}

TEST_F(WintabEvents, OnlyTheTopContextReceivesAndOverlapChangesWhich)
{
    HCTX a = open_context(window_);
    HCTX b = open_context(window_);
    // b was opened last and so lies on top.
    tablet(child_, QEvent::TabletMove, {120, 60}, 0.5);
    EXPECT_EQ(read(a).size(), 0u);
    EXPECT_EQ(read(b).size(), 1u);
    ASSERT_TRUE(overlap(a, TRUE));
    tablet(child_, QEvent::TabletMove, {121, 60}, 0.5);
    EXPECT_EQ(read(a).size(), 1u);
    EXPECT_EQ(read(b).size(), 0u);
    ASSERT_TRUE(close(a));
    // a is the first entry; removing it keeps TearDown from closing the handle a second time.
    opened_.erase(opened_.begin());
    EXPECT_FALSE(close(a));
    EXPECT_FALSE(overlap(a, TRUE));
    // With a closed, b is on top again without another overlap call.
    tablet(child_, QEvent::TabletMove, {122, 60}, 0.5);
    EXPECT_EQ(read(b).size(), 1u);

    // A disabled context takes nothing.
    HCTX off = open(window_, &lc_, FALSE);
    opened_.push_back(off);
    tablet(child_, QEvent::TabletMove, {123, 60}, 0.5);
    EXPECT_EQ(read(off).size(), 0u);
}

TEST_F(WintabEvents, AnEventHandedOnToTheParentsMakesOnePacket)
{
    HCTX c = open_context(window_);
    // Neither widget takes the event: Qt offers it to the child, then to the host.
    tablet(child_, QEvent::TabletMove, {130, 70}, 0.5);
    tablet(child_, QEvent::TabletMove, {131, 70}, 0.5);
    // The same values again, on the same widget, are a new event.
    tablet(child_, QEvent::TabletMove, {131, 70}, 0.5);
    // Three events, each offered to two widgets, give three packets and not six. Comparing values
    // alone would merge the last two, so a repeat must be told from a handed-on event in another
    // way.
    EXPECT_EQ(read(c).size(), 3u);
}

TEST_F(WintabEvents, ProximityReachesEveryOpenContextsWindow)
{
    HWND second = CreateWindowExA(0, "wintab_probe", "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50,
                                  platform::window_of_widget(host_.get()), nullptr, nullptr, nullptr);
    HCTX a = open_context(window_);
    HCTX b = open_context(second);

    QTabletEvent enter(QEvent::TabletEnterProximity, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen,
                       0, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
    QCoreApplication::sendEvent(qApp, &enter);
    EXPECT_TRUE(platform::wintab_pen_in_proximity());
    ASSERT_EQ(g_messages.size(), 2u);
    // Messages arrive in the order the contexts were opened, each carrying its own context's
    // handle in wparam.
    EXPECT_EQ(g_messages[0].window, window_);
    EXPECT_EQ(g_messages[0].wparam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(g_messages[1].window, second);
    EXPECT_EQ(g_messages[1].wparam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(g_messages[0].lparam, MAKELPARAM(1, 1));

    // The mouse event Qt makes of a pen event keeps the pen in; a mouse event of its own means
    // the pen has gone.
    g_messages.clear();
    const QPointF at(10, 10);
    QMouseEvent synthesized(QEvent::MouseMove, at, at, child_->mapToGlobal(at.toPoint()), Qt::NoButton,
                            Qt::NoButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
    QCoreApplication::sendEvent(child_, &synthesized);
    EXPECT_TRUE(g_messages.empty());
    QMouseEvent mouse(QEvent::MouseMove, at, at, child_->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier, Qt::MouseEventNotSynthesized);
    QCoreApplication::sendEvent(child_, &mouse);
    EXPECT_FALSE(platform::wintab_pen_in_proximity());
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0].lparam, MAKELPARAM(0, 0));
    EXPECT_EQ(g_messages[1].lparam, MAKELPARAM(0, 0));
    // The pen is already out, so a further mouse event must not announce its leaving again.
    QCoreApplication::sendEvent(child_, &mouse);
    EXPECT_EQ(g_messages.size(), 2u);

    // A pen event while the pen is out brings it in before its packet is queued.
    g_messages.clear();
    tablet(child_, QEvent::TabletMove, {130, 70}, 0.5);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0].lparam, MAKELPARAM(1, 1));
    DestroyWindow(second);
}

} // namespace
