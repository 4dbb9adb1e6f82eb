/*
 * Sends made-up Qt tablet events to a host window and checks the packets that c_tablet_base makes
 * of them. A pen event waits in the driver until read_packets takes it into the packet list, while
 * push_packet adds to that list directly; next_packet then makes the packets the current point one
 * after another. The fixture supplies the clock, the virtual screen and the message box answer
 * from its own members, so a test sets now_ or screen_ before the step that depends on it.
 * Parameters and platform hooks are global, which is why TearDown puts them back.
 */
#include "tablet/tablet_context.h"
#include "tests/support/gui_app.h"

#include "foundation/params.h"
#include "platform/cursor.h"
#include "platform/debug_output.h"
#include "platform/mmsystem.h"
#include "platform/screen_metrics.h"
#include "platform/window.h"
#include "platform/winuser.h"
#include "tests/support/alloc_meter.h"
#include "tablet/wintab_binding.h"

#include <QApplication>
#include <QTabletEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using paint::c_tablet_base;

// What host_proc has received since SetUp cleared it. It is global because a window procedure is a
// plain function and has no pointer to the fixture.
std::vector<UINT> g_messages;

LRESULT host_proc(HWND w, UINT id, WPARAM wp, LPARAM lp)
{
    g_messages.push_back(id);
    return DefWindowProcA(w, id, wp, lp);
}

using qvtest::gui_app;

// A canvas host window inside a shown widget; pen events are sent to the widget as Qt would.
class TabletContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui_app();
        // The flag is static because the fixture is built anew for each test, while the window
        // class is registered once for the whole process.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA c{};
            c.lpfnWndProc = host_proc;
            c.lpszClassName = "tablet_host";
            RegisterClassA(&c);
            registered = true;
        }
        widget_.reset(new QWidget);
        widget_->setGeometry(0, 0, 400, 300);
        widget_->show();
        window_ = CreateWindowExA(0, "tablet_host", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                  platform::window_of_widget(widget_.get()), nullptr, nullptr, nullptr);
        // These hooks capture the fixture, so assigning now_ or screen_ in a test takes effect at
        // the next query. TearDown must replace them before the fixture is destroyed.
        platform::set_time_source([this] { return now_; });
        platform::set_virtual_screen_source([this] { return screen_; });
        // Keeps the text and answers OK at once, so a message box cannot hold up the test and its
        // appearance can be checked.
        platform::set_message_box_handler([this](const std::string& text, const std::string&, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
        paint::prm::tablet_coordinates = true;
        paint::prm::tablet_map_area = false;
        g_messages.clear();
    }
    void TearDown() override
    {
        // The pen leaves while the window still exists, and the window goes before the widget that
        // holds it.
        leave();
        DestroyWindow(window_);
        widget_.reset();
        platform::set_time_source({});
        platform::set_virtual_screen_source({});
        platform::set_message_box_handler({});
        platform::set_cursor_pos_source({});
        paint::prm::tablet_coordinates = true;
        paint::prm::tablet_map_area = false;
    }

    // One pen event at a global position; answers whether a widget took it.
    bool pen(QEvent::Type type, QPointF global, double pressure, QTabletEvent::PointerType pointer = QTabletEvent::Pen,
             int tilt_x = 0)
    {
        // The local position is rounded to whole pixels, but the global one keeps its fraction. A
        // test that expects x = 30.25 therefore depends on the global position being used.
        QWidget* to = window_ ? platform::window_widget(window_) : widget_.get();
        // A move changes no button but still reports the left one as held; a release reports the
        // left one as changed and none as held.
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QTabletEvent e(type, to->mapFromGlobal(global.toPoint()), global, QTabletEvent::Stylus, pointer, pressure,
                       tilt_x, 0, 0, 0, 0, Qt::NoModifier, 1, button, buttons);
        QCoreApplication::sendEvent(to, &e);
        return e.isAccepted();
    }
    void leave()
    {
        // Qt delivers proximity events to the application object, not to a widget, so this one
        // goes to qApp.
        QTabletEvent e(QEvent::TabletLeaveProximity, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen, 0,
                       0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(qApp, &e);
    }

    std::unique_ptr<QWidget> widget_;
    HWND window_ = nullptr;
    DWORD now_ = 1000;
    RECT screen_{0, 0, 1920, 1080};
    std::vector<std::string> boxes_;
};

struct point {
    double x, y, pressure;
};

// Takes the packets not yet handed out. next_packet overwrites the current point, so its values
// are copied after each step.
std::vector<point> drain(c_tablet_base& t)
{
    std::vector<point> out;
    while (t.next_packet())
        out.push_back({t.x, t.y, t.pressure});
    return out;
}

TEST_F(TabletContext, WithoutADriverAMouseStrokeIsExactlyThePushedPackets)
{
    platform::set_wintab_driver_present(false);
    // Drops what earlier tests resolved, so the null entry list checked at the end shows that this
    // test resolved nothing.
    paint::wintab_unload();
    {
        c_tablet_base t(window_);
        EXPECT_EQ(t.context, nullptr);
        t.begin_stroke();
        EXPECT_EQ(t.pressure_maximum, 0);
        t.read_packets(0, 0);
        t.push_packet(10, 20, 0);
        // This pen event must leave no trace: the count stays at three, and the packet after (10,
        // 20) is (12, 22), not (11, 21).
        pen(QEvent::TabletMove, {11, 21}, 1.0);
        t.read_packets(1, 1);
        t.push_packet(12, 22, 4095);
        t.push_packet(13, 23, 4095);
        t.read_packets(3, 3);
        EXPECT_EQ(t.packet_count(), 3);
        const std::vector<point> p = drain(t);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[0].x, 10);
        EXPECT_EQ(p[0].y, 20);
        EXPECT_EQ(p[0].pressure, 0);
        EXPECT_EQ(p[1].x, 12);
        EXPECT_EQ(p[2].y, 23);
        EXPECT_EQ(p[2].pressure, 4095);
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.time, 0);
        t.end_stroke();
        // Nothing resolved, nothing said.
        EXPECT_EQ(paint::wintab_resolved_entries(), nullptr);
    }
    EXPECT_TRUE(boxes_.empty());
    for (UINT m : g_messages)
        EXPECT_NE(m, WT_PROXIMITY);
    platform::set_wintab_driver_present(true);
}

TEST_F(TabletContext, TheBindingResolvesWhatItCallsAndTheContextBindsTheWindow)
{
    paint::wintab_unload();
    // Contexts are counted against this starting value: one more while t lives, and the same
    // number again once its destructor has run.
    const int before = platform::wintab_context_count();
    {
        c_tablet_base t(window_);
        EXPECT_NE(t.context, nullptr);
        EXPECT_EQ(platform::wintab_context_count(), before + 1);
        std::vector<std::string> resolved;
        // The head of the list is the entry resolved last, so the expected names read backwards:
        // WTInfoA was resolved first and WTQueueSizeSet last.
        for (paint::wintab_entry* e = paint::wintab_resolved_entries(); e; e = e->next)
            resolved.push_back(e->name);
        // Newest first.
        EXPECT_EQ(resolved, (std::vector<std::string>{"WTQueueSizeSet", "WTOpenA", "WTInfoA"}));
        EXPECT_EQ(paint::wintab_table_entry(paint::wt_info_a).address,
                  platform::wintab_proc_address(platform::load_wintab_library(), 20, nullptr));

        LOGCONTEXTA lc{};
        ASSERT_TRUE(WTGetA(t.context, &lc));
        EXPECT_STREQ(lc.lcName, "quorart");
        EXPECT_EQ(lc.lcPktData, 0x15E6u);
        EXPECT_EQ(lc.lcPktMode, 0x40u);
        // The output has eight units to a pixel of the 1920 by 1080 screen: 15360 across and 8640
        // down, the height with its sign turned.
        EXPECT_EQ(lc.lcOutExtX, 1920 * 8);
        EXPECT_EQ(lc.lcOutExtY, -1080 * 8);
        EXPECT_EQ(paint::tablet_touch_strip_index(), -1);
        EXPECT_EQ(paint::tablet_touch_ring_index(), -1);

        // The pen's events reach the toolkit window's widget and stay unaccepted, so Qt makes
        // mouse events of them; the window hears the pen come in.
        EXPECT_FALSE(pen(QEvent::TabletMove, {50, 60}, 0.3));
        EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), WT_PROXIMITY), 1);
    }
    EXPECT_EQ(platform::wintab_context_count(), before);
}

// Pen pressure 0 to 1 arrives as 0 to 65535 and is scaled to at most 4095. The first packet of a
// stroke is held down to 0.1 however hard the pen presses.
TEST_F(TabletContext, PressureFromThePenWithTheFirstPacketLimited)
{
    c_tablet_base t(window_);
    t.begin_stroke();
    EXPECT_EQ(t.pressure_maximum, 65535);
    now_ = 2000;
    pen(QEvent::TabletPress, {30.25, 40.5}, 1.0);
    now_ = 2007;
    // Full pressure again, but as the second packet it keeps 4095. The eraser end sets TPS_INVERT,
    // and the tilt of 30 brings the altitude below the upright pen's 900.
    pen(QEvent::TabletMove, {31, 41}, 1.0, QTabletEvent::Eraser, 30);
    pen(QEvent::TabletMove, {32, 42}, 0.0);
    // This read takes three packets and the next one takes the fourth, so the limit can be seen to
    // belong to the stroke's first packet and not to the first of each read.
    t.read_packets(0, 0);
    pen(QEvent::TabletMove, {33, 43}, 0.5);
    t.read_packets(0, 0);
    ASSERT_EQ(t.packet_count(), 4);

    const paint::c_packet& first = *t.packets.at(0);
    EXPECT_DOUBLE_EQ(first.pressure, 0.1);
    EXPECT_DOUBLE_EQ(first.x, 30.25);
    EXPECT_DOUBLE_EQ(first.y, 40.5);
    EXPECT_EQ(first.raw_x, first.x);
    EXPECT_EQ(first.time, 2000);
    EXPECT_EQ(first.altitude, 900);
    const paint::c_packet& eraser = *t.packets.at(1);
    EXPECT_DOUBLE_EQ(eraser.pressure, 4095);
    EXPECT_EQ(eraser.status, static_cast<int>(TPS_INVERT));
    EXPECT_EQ(eraser.time, 2007);
    EXPECT_LT(eraser.altitude, 900);
    // Zero pressure gives 0 and not the -1 that the scaling formula used for the fourth packet
    // would give.
    EXPECT_DOUBLE_EQ(t.packets.at(2)->pressure, 0);
    // The first packet of a later read is not limited.
    EXPECT_NEAR(t.packets.at(3)->pressure, 32768.0 * 4096 / 65535 - 1, 1e-9);
    EXPECT_EQ(t.read_count, 4);
    // The current point's status and pressure are the last read packet's.
    EXPECT_EQ(t.status, 0);
    // Half pressure is 32767.5, rounded to 32768; 32768 * 4096 / 65535 is about 2048.03, and less
    // one that is 2047.03.
    EXPECT_NEAR(t.pressure, 2047.03, 0.01);

    // A new stroke limits its first packet again.
    t.end_stroke();
    t.begin_stroke();
    pen(QEvent::TabletPress, {30, 40}, 1.0);
    pen(QEvent::TabletMove, {30, 40}, 1.0);
    t.read_packets(0, 0);
    ASSERT_EQ(t.packet_count(), 2);
    EXPECT_DOUBLE_EQ(t.packets.at(0)->pressure, 0.1);
    EXPECT_DOUBLE_EQ(t.packets.at(1)->pressure, 4095);
}

TEST_F(TabletContext, SystemCursorModeQueuesTheNewestPacketAtTheCursor)
{
    // With this off, a packet's position comes from the system cursor, here fixed at (333, 444),
    // and the pen's own coordinates are ignored.
    paint::prm::tablet_coordinates = false;
    platform::set_cursor_pos_source([] { return POINT{333, 444}; });
    c_tablet_base t(window_);
    t.begin_stroke();
    // Five packets wait with times 3000 to 3004 and pressures 0.2 to 1.0. The one that is kept has
    // the last time, 3004, and full pressure.
    for (int i = 0; i < 5; ++i) {
        now_ = 3000 + static_cast<DWORD>(i);
        pen(QEvent::TabletMove, {10.0 + i, 10}, 0.2 * (i + 1));
    }
    t.read_packets(0, 0);
    ASSERT_EQ(t.packet_count(), 1);
    const paint::c_packet& p = *t.packets.at(0);
    EXPECT_EQ(p.x, 333);
    EXPECT_EQ(p.y, 444);
    EXPECT_EQ(p.time, 3004);
    // Not the stroke's first record of its read: full pressure stays.
    EXPECT_DOUBLE_EQ(p.pressure, 4095);
    // The older four are gone from the driver.
    t.read_packets(0, 0);
    EXPECT_EQ(t.packet_count(), 1);

    // A read of exactly one packet at the start of a stroke is limited.
    t.begin_stroke();
    // One packet waits this time, so it is both the newest and the first of its read, and the
    // limit applies. The count of 1 also shows that begin_stroke dropped the earlier packet.
    pen(QEvent::TabletMove, {10, 10}, 1.0);
    t.read_packets(0, 0);
    ASSERT_EQ(t.packet_count(), 1);
    EXPECT_DOUBLE_EQ(t.packets.at(0)->pressure, 0.1);
}

TEST_F(TabletContext, AreaMappingSpreadsTheVirtualScreenOverTheRectangle)
{
    // The right and bottom edges are inclusive, so 0 to 799 by 0 to 599 is an area of 800 by 600.
    // Half a pixel is added to the pen position before scaling: (959.5 + 0.5) / 1920 * 800 = 400.
    paint::prm::tablet_map_area = true;
    paint::prm::tablet_area_left = 0;
    paint::prm::tablet_area_top = 0;
    paint::prm::tablet_area_right = 799;
    paint::prm::tablet_area_bottom = 599;
    struct row {
        RECT screen;
        QPointF global;   // the pen's position
        double x, y;      // where it lands
    } rows[] = {
        // The tablet's left edge and top edge, its centre, its right edge.
        {{0, 0, 1920, 1080}, {-0.5, -0.5}, 0, 0},
        {{0, 0, 1920, 1080}, {959.5, 539.5}, 400, 300},
        {{0, 0, 1920, 1080}, {1919.5, 1079.5}, 800, 600},
        // A screen left of and above the primary one.
        {{-1280, -1080, 1920, 1080}, {-1280.5, -1080.5}, 0, 0},
        {{-1280, -1080, 1920, 1080}, {319.5, -0.5}, 400, 300},
    };
    for (const row& r : rows) {
        // Set before the context is made, so that it sees this row's screen. In the last row the
        // screen is 3200 wide and starts at -1280: (319.5 + 0.5 + 1280) / 3200 * 800 = 400.
        screen_ = r.screen;
        c_tablet_base t(window_);
        t.begin_stroke();
        pen(QEvent::TabletMove, r.global, 0.5);
        t.read_packets(0, 0);
        ASSERT_EQ(t.packet_count(), 1);
        EXPECT_NEAR(t.packets.at(0)->x, r.x, 1e-9) << r.global.x();
        EXPECT_NEAR(t.packets.at(0)->y, r.y, 1e-9) << r.global.y();
    }
}

// A failed next_packet must not reload the last packet, or a correction made to the current point
// would be lost. Here x stays at 1.5 although the packet says 5.
TEST_F(TabletContext, NextPacketAfterTheLastLeavesTheCurrentPoint)
{
    c_tablet_base t(window_);
    t.begin_stroke();
    EXPECT_FALSE(t.next_packet());
    t.push_packet(5, 6, 100);
    ASSERT_TRUE(t.next_packet());
    t.x = 1.5;  // as the stroke correction may move it
    EXPECT_FALSE(t.next_packet());
    EXPECT_EQ(t.x, 1.5);
    EXPECT_EQ(t.y, 6);
    EXPECT_EQ(t.pressure, 100);
    EXPECT_EQ(t.cursor, 1);
    // Packets pushed later are handed out in turn.
    t.push_packet(7, 8, 200);
    ASSERT_TRUE(t.next_packet());
    EXPECT_EQ(t.x, 7);
}

TEST_F(TabletContext, ASecondStrokeReusesThePoolAndAllocatesNothing)
{
    c_tablet_base t(window_);
    constexpr int n = 600;
    t.begin_stroke();
    for (int i = 0; i < n; ++i)
        t.push_packet(i, i, 4095);
    // The addresses are noted while the packets are still in the stroke, to recognise them later
    // in the free pool.
    std::vector<paint::c_packet*> made;
    for (int i = 0; i < n; ++i)
        made.push_back(t.packets.at(i));
    t.end_stroke();

    t.begin_stroke();
    EXPECT_EQ(t.packet_count(), 0);
    EXPECT_EQ(t.cursor, 0);
    // Starting the next stroke has moved the 600 packets to the pool, and each one found there
    // must be a packet the first stroke made.
    ASSERT_EQ(t.free_packets.count(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(std::count(made.begin(), made.end(), t.free_packets.at(i)), 1);

    // Pen packets waiting in the driver, then a long stroke of pushed and pen packets.
    for (int i = 0; i < 20; ++i)
        pen(QEvent::TabletMove, {100.0 + i, 100}, 0.5);
    {
        // Metering starts after the pen events are sent, so what Qt allocates for them is not
        // counted.
        qvtest::AllocMeter meter;
        t.read_packets(0, 0);
        // The 20 pen packets and 580 pushed ones make 600, exactly what the pool holds. The loop
        // hands out 580 of them and leaves 20 for the drain below.
        for (int i = 0; i < n - 20; ++i) {
            t.push_packet(i, i, 4095);
            t.next_packet();
        }
        while (t.next_packet()) {
        }
        // Ending and restarting the stroke inside the metered block checks that giving packets
        // back allocates nothing either.
        t.end_stroke();
        t.begin_stroke();
        EXPECT_EQ(meter.peak(), 0);
        EXPECT_EQ(meter.held(), 0);
    }
    EXPECT_EQ(t.free_packets.count(), n);

    // A pool taken item by item and given back in a list.
    paint::c_packets list;
    // Taking two packets leaves 598 in the pool. recycle_packets must empty the list as well as
    // return them, so that no packet is in both places.
    list.append(t.new_packet());
    list.append(t.new_packet());
    EXPECT_EQ(t.free_packets.count(), n - 2);
    t.recycle_packets(list);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(t.free_packets.count(), n);
}

} // namespace
