// The 3D-mouse binding and the application's native filter: the dead zones and the order of
// the motion fields, the button and other events, the entries that keep the filter from the
// driver, the idle pass's poll, and the binding by name from the fake driver library.
#include "tests/scripting/plugin_test_util.h"
#include "tests/view/canvas/canvas_test_util.h"

#include "app/native_filter.h"
#include "seams/app/app_clients.h"
#include "view/snavi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace paint;
using qvtest::canvas_fixture;
using qvtest::debug_lines;
using qvtest::plugin_folder;
using qvtest::test_library;

namespace {

// The driver's entries replaced in-process: each poll takes the next queued event.
struct fake_event {
    // The tests push 2 for a motion, 1 for a button and 3 for an event that is neither.
    int type;
    snavi_motion motion;
};
// The queue is a global and outlives a test, so SetUp empties it before each Snavi test.
std::deque<fake_event> g_events;
// The event last taken by fake_filter. The type and motion entries both read it, so they answer
// for that event only after the filter has returned 1.
fake_event g_current{};
int g_filter_calls = 0;

// Takes one event per call and answers 1, or answers 0 when the queue is empty or the message is
// not WM_INPUT. The second argument is ignored.
int fake_filter(MSG* message, long*)
{
    // Counted before the checks, so a call that finds nothing still shows that the driver was
    // asked.
    ++g_filter_calls;
    if (message->message != WM_INPUT || g_events.empty())
        return 0;
    // The event is copied out first, because pop_front destroys the element that front() refers
    // to.
    g_current = g_events.front();
    g_events.pop_front();
    return 1;
}
int fake_type()
{
    return g_current.type;
}
snavi_motion fake_motion()
{
    return g_current.motion;
}

// Keeps the five entries and the module, and puts them back.
struct saved_driver {
    // The constructor reads the globals at once, so it has to run before a test replaces them.
    saved_driver()
        : init(snavi_init), filter(snavi_event_filter), type(snavi_get_event_type), motion(snavi_get_motion_data),
          button(snavi_get_button_number), module(snavi_module)
    {
    }
    // The moving flag is not among the saved values; it is simply switched off, so a test that
    // leaves it on does not affect the next one.
    ~saved_driver()
    {
        snavi_init = init;
        snavi_event_filter = filter;
        snavi_get_event_type = type;
        snavi_get_motion_data = motion;
        snavi_get_button_number = button;
        snavi_module = module;
        set_3d_mouse_moving(false);
    }
    snavi_init_fn init;
    snavi_event_filter_fn filter;
    snavi_get_event_type_fn type;
    snavi_get_motion_data_fn motion;
    snavi_get_button_number_fn button;
    void* module;
};

// Each test starts with the three fake entries in place, an empty queue and a canvas view
// installed as the active one. The button number entry is left as it was.
class Snavi : public ::testing::Test {
protected:
    void SetUp() override
    {
        snavi_event_filter = fake_filter;
        snavi_get_event_type = fake_type;
        snavi_get_motion_data = fake_motion;
        g_events.clear();
        g_filter_calls = 0;
        // The active view is looked up through this slot; tests set it to null to play the case
        // without a view.
        f.seams().view = f.view.get();
        // A known start: centre x 150, zoom 1 and angle 0 are the values later compared to show
        // that nothing changed.
        f.view->set_view(150, 100, 1.0, 0.0);
    }
    // The slot is emptied while the fixture still owns the view, so it does not keep pointing at a
    // destroyed one.
    void TearDown() override { f.seams().view = nullptr; }
    // One poll message through the application's filter.
    bool poll()
    {
        // The message number is the only field filled in, as fake_filter looks at nothing else.
        MSG m{};
        m.message = WM_INPUT;
        long result = 0;
        return qqvapplication_win_event_filter(&m, &result);
    }
    // With no motion given all seven fields are 0, which is enough for a button.
    void push(int type, snavi_motion motion = {}) { g_events.push_back({type, motion}); }

    // Built before any SetUp code runs, so it holds the entries as they were before the fakes.
    saved_driver saved;
    canvas_fixture f;
};

TEST(SnaviDeadZone, AValueMovesTowardZeroByItsZone)
{
    // Each row is value, zone, result. The edge belongs to the zone: 150 with zone 150 gives 0,
    // while 501 with zone 500 gives 1. The sign is kept, so -400 with zone 150 gives -250.
    const int rows[][3] = {{400, 150, 250}, {120, 150, 0}, {150, 150, 0}, {0, 150, 0},  {-100, 150, 0},
                           {-400, 150, -250}, {499, 500, 0}, {501, 500, 1}, {-501, 500, -1}};
    for (const auto& r : rows)
        EXPECT_EQ(snavi_dead_zone(r[0], r[1]), r[2]) << r[0] << " " << r[1];
}

// A field of -1750 with zone 150 leaves -1600, a sixteenth of that is -100, and negated it pans by
// 100. For the turn, -5500 leaves -5000 past zone 500 and gives one radian. Zoom does not scale
// alike both ways: 400 leaves 250 and gives 1 - 250/7000, but -5150 leaves -5000 and gives 2.0,
// where the same divisor would give about 1.71.
TEST_F(Snavi, MotionFieldsMoveTheViewAfterTheirDeadZonesNegatedInTheirOrder)
{
    struct row {
        snavi_motion m;
        // Pan is in screen units, zoom is the resulting factor and turn is the change of angle in
        // radians. Pan and turn are compared by size only, so their signs here are not checked.
        double dx, dy, zoom, turn;
    };
    // Fields m1..m7.  Pan: field 6 horizontal, 4 vertical, a sixteenth of the value past the
    // zone; zoom: field 2; turn: field 5 (zone 500).
    const row rows[] = {
        {{0, 400, 0, 0, 499, 120, 0}, 0, 0, 1.0 - 250.0 / 7000.0, 0},
        {{0, 0, 0, 0, 0, -1750, 0}, 100, 0, 1.0, 0},
        {{0, 0, 0, 1750, 0, 0, 0}, 0, -100, 1.0, 0},
        {{0, 0, 0, 150, 0, 150, 0}, 0, 0, 1.0, 0},
        {{0, -5150, 0, 0, 0, 0, 0}, 0, 0, 2.0, 0},
        {{0, 0, 0, 0, -5500, 0, 0}, 0, 0, 1.0, -1.0},
        {{9999, 0, 9999, 0, 0, 0, 9999}, 0, 0, 1.0, 0},
    };
    for (const row& r : rows) {
        // Reset for every row, or the moves would add up. The angle of 0.5 makes a pan along the
        // canvas axes instead of the screen axes show up as a wrong dx and dy.
        f.view->set_view(150, 100, 1.0, 0.5);
        // The point is the view's centre, which zoom and turn leave in place, so its movement on
        // the screen is the pan alone.
        const c_dpoint before = f.view->canvas_to_screen(150, 100);
        push(2, r.m);
        EXPECT_TRUE(poll());
        const c_dpoint after = f.view->canvas_to_screen(150, 100);
        // The picture point under the old centre moved by the pan on the screen.
        EXPECT_NEAR(std::fabs(after.x - before.x), std::fabs(r.dx), 1e-6) << r.m.m6;
        EXPECT_NEAR(std::fabs(after.y - before.y), std::fabs(r.dy), 1e-6) << r.m.m4;
        EXPECT_NEAR(f.view->zoom, r.zoom, 1e-12) << r.m.m2;
        // The angle may be stored a full circle away. From 0.5, a turn of -1 could read as about
        // 5.78; the difference 5.28 less 2 pi is -1 again.
        double turned = f.view->angle - 0.5;
        if (turned > M_PI)
            turned -= 2 * M_PI;
        if (turned < -M_PI)
            turned += 2 * M_PI;
        EXPECT_NEAR(std::fabs(turned), std::fabs(r.turn), 1e-9) << r.m.m5;
    }
}

// Both button events count as handled, but the moving flag survives the first one, which finds no
// active view.
TEST_F(Snavi, AButtonEndsTheMotionOnlyWithAnActiveView)
{
    set_3d_mouse_moving(true);
    f.seams().view = nullptr;
    push(1);
    EXPECT_TRUE(poll());
    EXPECT_TRUE(mouse_3d_moving());
    f.seams().view = f.view.get();
    push(1);
    EXPECT_TRUE(poll());
    EXPECT_FALSE(mouse_3d_moving());
}

TEST_F(Snavi, AMotionWithoutAnActiveViewAndAnOtherEventAreHandledAndChangeNothing)
{
    f.seams().view = nullptr;
    // 4000 is far past both dead zones, so the motion would visibly change the view if it were
    // applied.
    push(2, snavi_motion{0, 4000, 0, 4000, 4000, 4000, 0});
    EXPECT_TRUE(poll());
    f.seams().view = f.view.get();
    push(3, snavi_motion{0, 4000, 0, 4000, 4000, 4000, 0});
    EXPECT_TRUE(poll());
    EXPECT_EQ(f.view->zoom, 1.0);
    EXPECT_EQ(f.view->angle, 0.0);
    EXPECT_EQ(f.view->center.x, 150.0);
    // Nothing queued: the driver answers 0 and the message is not handled.
    EXPECT_FALSE(poll());
}

// The filter, type and motion entries are each needed before the driver is asked at all. With any
// one of them null, the message stays unhandled and the idle poll reports 0 events.
TEST_F(Snavi, AMissingEntryKeepsTheFilterFromTheDriver)
{
    for (int missing = 0; missing < 3; ++missing) {
        snavi_event_filter = missing == 0 ? nullptr : fake_filter;
        snavi_get_event_type = missing == 1 ? nullptr : fake_type;
        snavi_get_motion_data = missing == 2 ? nullptr : fake_motion;
        g_filter_calls = 0;
        // An event is waiting, so a zero call count means the driver was not asked, rather than
        // that it had nothing to give.
        push(2, snavi_motion{0, 4000, 0, 0, 0, 0, 0});
        EXPECT_FALSE(poll()) << missing;
        EXPECT_EQ(poll_snavi(), 0) << missing;
        EXPECT_EQ(g_filter_calls, 0) << missing;
        EXPECT_EQ(f.view->zoom, 1.0) << missing;
        // The event was never taken, and would otherwise still be queued in the next round.
        g_events.clear();
    }
}

TEST_F(Snavi, TheIdlePollTakesEventsWhileTheDriverHasThemUpTo64)
{
    // -166 is 16 past the zone of 150, so each event pans by a single unit.
    for (int i = 0; i < 3; ++i)
        push(2, snavi_motion{0, 0, 0, 0, 0, -150 - 16, 0});
    EXPECT_EQ(poll_snavi(), 3);
    EXPECT_EQ(poll_snavi(), 0);
    // 100 events exceed the limit for one pass: the first poll takes 64 and leaves 36 for the
    // next.
    for (int i = 0; i < 100; ++i)
        push(1);
    EXPECT_EQ(poll_snavi(), 64);
    EXPECT_EQ(poll_snavi(), 36);
}

TEST(SnaviBinding, TheFakeDriverIsBoundByNameAndIntroducedToTheWindow)
{
    saved_driver saved;
    // The test opens the library itself to look up the addresses that the binding should have
    // found. They match only if both sides reach the same loaded copy.
    test_library driver(QV_FAKE_SNAVI);
    ASSERT_TRUE(driver.loaded());
    // The reset comes before the load, because the count of init calls is later expected to be
    // exactly 1.
    driver.entry<void (*)()>("fake_snavi_reset")();
    plugin_folder dir(nullptr, QV_FAKE_SNAVI);
    // Only the address matters: it stands for the window handle and is compared with what the
    // driver was given.
    int window = 0;
    load_snavi_from(dir.program() + "\\plugin64\\qv_snavi.dll", &window);
    ASSERT_NE(snavi_module, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(snavi_init), driver.entry<void*>("snavi_init"));
    EXPECT_EQ(reinterpret_cast<void*>(snavi_event_filter), driver.entry<void*>("snavi_event_filter"));
    EXPECT_EQ(reinterpret_cast<void*>(snavi_get_event_type), driver.entry<void*>("snavi_get_event_type"));
    EXPECT_EQ(reinterpret_cast<void*>(snavi_get_motion_data), driver.entry<void*>("snavi_get_motion_data"));
    EXPECT_EQ(reinterpret_cast<void*>(snavi_get_button_number), driver.entry<void*>("snavi_get_button_number"));
    EXPECT_EQ(driver.entry<int (*)()>("fake_snavi_inits")(), 1);
    EXPECT_EQ(driver.entry<void* (*)()>("fake_snavi_window")(), &window);

    // Its queued events reach the filter through the idle poll.
    const int32_t motion[7] = {0, 400, 0, 0, 0, 0, 0};
    driver.entry<void (*)(int, const int32_t*)>("fake_snavi_push")(2, motion);
    // The button is pushed with no motion data, and still counts as one of the two events taken.
    driver.entry<void (*)(int, const int32_t*)>("fake_snavi_push")(1, nullptr);
    EXPECT_EQ(poll_snavi(), 2);
    EXPECT_EQ(driver.entry<int (*)()>("fake_snavi_pending")(), 0);
}

TEST(SnaviBinding, AnAbsentDriverWritesNothingAndAMissingInitIsNotCalled)
{
    saved_driver saved;
    // Cleared by hand, so that anything a load writes can be seen. The saved_driver above puts the
    // entries back afterwards.
    snavi_init = nullptr;
    snavi_event_filter = nullptr;
    snavi_get_event_type = nullptr;
    snavi_get_motion_data = nullptr;
    snavi_get_button_number = nullptr;
    debug_lines out;
    plugin_folder empty(nullptr);
    load_snavi_from(empty.program() + "\\plugin64\\qv_snavi.dll", nullptr);
    EXPECT_TRUE(out.take().empty());
    EXPECT_FALSE(snavi_filter_bound());
    // A library without the driver's entries binds none of them.
    plugin_folder other(nullptr, QV_TEST_PLUGIN);
    // The file exists this time but exports none of the names. Getting past this line also shows
    // that a null init was not called.
    load_snavi_from(other.program() + "\\plugin64\\qv_snavi.dll", nullptr);
    EXPECT_EQ(snavi_init, nullptr);
    EXPECT_FALSE(snavi_filter_bound());
}

} // namespace
