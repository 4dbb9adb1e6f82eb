// The view commands of the 0x8B block: each command's action and enabled state on a view of a
// picture of odd width, the stale scroll, the vanishing-point pairs in the settings and the
// zoom-list bounds.
#include "tests/view/canvas/canvas_test_util.h"

#include "seams/app/zoom_list.h"
#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "platform/cursor.h"
#include "platform/window.h"
#include "tests/support/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace paint;
using qvtest::canvas_fixture;

namespace {

using qvtest::PI;

// A view of a 301 x 201 picture (integer centre (150, 100)), the view's picture active, the
// cursor at view point (120, 70), the zoom list 0.25 .. 4.
struct ViewCommands : ::testing::Test {
    // The odd size makes the integer centre differ from the exact one: 301 / 2 gives 150, not
    // 150.5, and 201 / 2 gives 100.
    ViewCommands() : f(301, 201)
    {
        f.seams().active = f.picture.pic.get();
        f.seams().view = f.view.get();
        // A fixed cursor lets the commands that work about the cursor be checked against one known
        // point; under_cursor() repeats the same coordinates and has to change with them.
        platform::set_cursor_pos_source([] { return POINT{120, 70}; });
        set_zoom_list({0.25, 0.5, 1, 2, 4});
        reset();
    }
    // The cursor source and the zoom list outlive the fixture, so both are taken back here. An
    // empty list brings back the built-in zoom bounds.
    ~ViewCommands() override
    {
        platform::set_cursor_pos_source(nullptr);
        set_zoom_list({});
    }
    // Puts back the mirroring, position, zoom, angle and mode, but not the antialias and hq
    // switches or the picture's rulers. A test that changes those has to set them itself.
    void reset()
    {
        view().hflip = 0;
        view().vflip = 0;
        view().set_view(150, 100, 1.0, 0.0);
        // The count of angle steps is a field apart from the angle, so it is brought to 0 as well.
        view().apply_angle_steps(0);
        view().active_mode = nullptr;
    }
    CanvasView& view() { return *f.view; }
    bool enabled(int id) { return CanvasView::is_view_command_enabled(f.view.get(), id); }

    canvas_fixture f;
    qvtest::test_clock clock;
};

// The canvas point under the cursor.
c_dpoint under_cursor(CanvasView& v)
{
    return v.screen_to_canvas(120, 70);
}

// The tolerance absorbs the rounding of turning and scaling a point there and back. The id only
// labels a failure; the shared lambdas that do not know theirs pass 0.
void expect_same_point(c_dpoint a, c_dpoint b, int id)
{
    EXPECT_NEAR(a.x, b.x, 1e-9) << id;
    EXPECT_NEAR(a.y, b.y, 1e-9) << id;
}

TEST_F(ViewCommands, EveryCommandActsAndAnswersItsEnabledState)
{
    // One command run from the reset view. A disabled row has no check because its command is
    // never sent; an enabled row without a check expects the view to stay put.
    struct row {
        int id;
        // The state before the command, from the reset view (may be empty).
        std::function<void(CanvasView&)> setup;
        bool enabled;
        // What the command did; it runs only when the command is enabled.
        std::function<void(CanvasView&, c_dpoint cursor_canvas)> check;
    };
    // These helpers build the setup and check functions of the rows, so that each row reads as a
    // start state and a result.
    const auto zoomed = [](double z) { return [z](CanvasView& v) { v.set_view(150, 100, z, 0); }; };
    const auto turned = [](double a) { return [a](CanvasView& v) { v.set_view(150, 100, 1, a); }; };
    const auto zoom_is = [](double z) { return [z](CanvasView& v, c_dpoint) { EXPECT_DOUBLE_EQ(v.zoom, z); }; };
    // Steps are tenths of a degree, 3600 to the full turn: -150 steps are -15 degrees, about
    // -0.262 radians. In the wrapping row, 3450 plus one step of 150 reaches 3600 and is expected
    // as -3600, which is the same direction.
    const auto steps_are = [](int steps) {
        return [steps](CanvasView& v, c_dpoint) {
            EXPECT_EQ(v.angle_steps, steps);
            EXPECT_NEAR(v.angle, normalize_view_angle(2 * PI * steps / 3600), 1e-12);
        };
    };
    // Unmirrored, the stored angle turns the other way (the screen turns clockwise); mirrored
    // once, the same way.
    const auto turned_by = [](double a, bool about_cursor) {
        // With a = PI / 16 the unmirrored view must end at -PI / 16 and the mirrored one at PI /
        // 16. A turn about the cursor must keep canvas point p, taken before the command, under
        // the cursor; the other turns must keep the centre at (150, 100).
        return [a, about_cursor](CanvasView& v, c_dpoint p) {
            EXPECT_NEAR(v.angle, normalize_view_angle(v.hflip ? a : -a), 1e-12) << a;
            if (about_cursor)
                expect_same_point(under_cursor(v), p, 0);
            else
                expect_same_point(v.center, c_dpoint(150, 100), 0);
        };
    };
    const auto at_reset = [](CanvasView& v, c_dpoint) {
        EXPECT_EQ(v.center.x, 150);
        EXPECT_EQ(v.center.y, 100);
        EXPECT_EQ(v.zoom, 1.0);
        EXPECT_EQ(v.angle, 0.0);
        EXPECT_EQ(v.hflip + v.vflip, 0);
    };
    // The same id may appear several times with different start states. The order of the rows
    // matters only for state that reset() leaves alone, such as the rulers.
    const row rows[] = {
        // Reset: disabled at the picture's integer centre (150, 100 for 301 x 201), zoom 1,
        // angle 0; any difference enables it.
        {35601, nullptr, false, nullptr},
        {35601, [](CanvasView& v) { v.set_view(150.5, 100, 1, 0); }, true, at_reset},
        {35601, [](CanvasView& v) { v.set_view(10, 20, 2, 0.5); v.hflip = 1; v.vflip = 1; }, true, at_reset},
        {35602, nullptr, true, zoom_is(2)},
        {35602, zoomed(4), false, nullptr},
        {35603, nullptr, true, zoom_is(0.5)},
        {35603, zoomed(0.25), false, nullptr},
        {35604, nullptr, false, nullptr},
        {35604, zoomed(2), true, zoom_is(1)},
        // Fitting needs a host window (the hosted test below fits).
        {35605, turned(0.3), false, nullptr},
        {35606, turned(0.3), false, nullptr},
        {35607, turned(0.5), true, [](CanvasView& v, c_dpoint) { EXPECT_EQ(v.angle, 0.0); }},
        {35607, nullptr, false, nullptr},
        {35608, nullptr, true,
         [](CanvasView& v, c_dpoint p) {
             // Zooming about the cursor moves the centre, so the point under the cursor is
             // compared and not the centre.
             EXPECT_DOUBLE_EQ(v.zoom, 2);
             expect_same_point(under_cursor(v), p, 35608);
         }},
        {35608, zoomed(4), false, nullptr},
        {35609, nullptr, true,
         [](CanvasView& v, c_dpoint p) {
             EXPECT_DOUBLE_EQ(v.zoom, 0.5);
             expect_same_point(under_cursor(v), p, 35609);
         }},
        {35609, zoomed(0.25), false, nullptr},
        {35616, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_TRUE(v.is_hflipped()); }},
        {35617, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_TRUE(v.is_vflipped()); }},
        {35618, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_EQ(v.antialias, 0); }},
        {35622, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_EQ(v.hq_a, 0); }},
        {35623, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_EQ(v.hq_b, 0); }},
        {35624, nullptr, true,
         [](CanvasView& v, c_dpoint p) {
             // Unlike 35616, which is checked for the flag alone, this mirroring must also leave
             // the point under the cursor in place.
             EXPECT_TRUE(v.is_hflipped());
             expect_same_point(under_cursor(v), p, 35624);
         }},
        {35625, nullptr, true,
         [](CanvasView& v, c_dpoint p) {
             EXPECT_TRUE(v.is_vflipped());
             expect_same_point(under_cursor(v), p, 35625);
         }},
        // Scrolling moves the picture by 100 pixels: the centre goes the other way.
        {35632, nullptr, true, [](CanvasView& v, c_dpoint) { expect_same_point(v.center, {50, 100}, 35632); }},
        {35633, nullptr, true, [](CanvasView& v, c_dpoint) { expect_same_point(v.center, {250, 100}, 35633); }},
        {35634, nullptr, true, [](CanvasView& v, c_dpoint) { expect_same_point(v.center, {150, 0}, 35634); }},
        {35635, nullptr, true, [](CanvasView& v, c_dpoint) { expect_same_point(v.center, {150, 200}, 35635); }},
        {35648, nullptr, true, turned_by(PI / 16, false)},
        {35649, nullptr, true, turned_by(-PI / 16, false)},
        {35650, nullptr, true, turned_by(PI / 4, false)},
        {35651, nullptr, true, turned_by(-PI / 4, false)},
        {35652, nullptr, true, turned_by(PI / 16, true)},
        {35653, nullptr, true, turned_by(-PI / 16, true)},
        {35654, nullptr, true, turned_by(PI / 4, true)},
        {35655, nullptr, true, turned_by(-PI / 4, true)},
        {35656, nullptr, true, turned_by(PI, true)},
        {35648, [](CanvasView& v) { v.hflip = 1; }, true, turned_by(PI / 16, false)},
        {35655, [](CanvasView& v) { v.hflip = 1; }, true, turned_by(-PI / 4, true)},
        // One 15-degree step: mirrored once, the stored angle runs the other way.
        {35640, nullptr, true, steps_are(-150)},
        {35640, [](CanvasView& v) { v.hflip = v.vflip = 1; }, true, steps_are(-150)},
        {35640, [](CanvasView& v) { v.hflip = 1; }, true, steps_are(150)},
        {35641, nullptr, true, steps_are(150)},
        {35641, [](CanvasView& v) { v.vflip = 1; }, true, steps_are(-150)},
        {35641, [](CanvasView& v) { v.apply_angle_steps(3450); }, true, steps_are(-3600)},
        {35664, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_EQ(v.active_mode, &v.rot_center_mode); }},
        {35665, nullptr, true, [](CanvasView& v, c_dpoint) { EXPECT_EQ(v.active_mode, &v.mirror_mode); }},
        // New views: the application opens none yet, this view stays as it is.
        {35585, nullptr, true, nullptr},
        {35587, nullptr, true, nullptr},
        {35588, nullptr, true, nullptr},
        {35589, nullptr, true, nullptr},
        // Features still to come answer disabled.
        // The rulers shown and hidden; the turn needs them shown.
        {35620, nullptr, true,
         [](CanvasView& v, c_dpoint) {
             // The command is a toggle, sent a second time here. That also leaves the rulers
             // hidden for the next row, where 35621 is expected to be disabled without them.
             EXPECT_TRUE(v.pic->rulers_shown);
             v.view_command(35620);
             EXPECT_FALSE(v.pic->rulers_shown);
         }},
        {35621, nullptr, false, nullptr},
        {35666, nullptr, false, nullptr},
        {35667, nullptr, false, nullptr},
        // Ids of the block that name no command.
        {0x8B00, nullptr, false, nullptr},
        {35590, nullptr, false, nullptr},
        {35703, nullptr, false, nullptr},
        {0x8BFE, nullptr, false, nullptr},
    };
    for (const row& r : rows) {
        reset();
        // The three switches are set before every row because their commands toggle them and the
        // rows expect 0 afterwards.
        view().antialias = view().hq_a = view().hq_b = 1;
        if (r.setup)
            r.setup(view());
        // The enabled state is asked after the setup and before the command, since the command
        // itself may change the answer.
        EXPECT_EQ(enabled(r.id), r.enabled) << r.id;
        if (!r.enabled)
            continue;
        // Both points are taken after the setup and before the command; afterwards the view no
        // longer tells where they were.
        const c_dpoint cursor_canvas = under_cursor(view());
        const c_dpoint centre = view().center;
        view().view_command(r.id);
        if (r.check) {
            r.check(view(), cursor_canvas);
        } else {
            // This compares with a zoom of 1, not with a saved one, so a row without a check must
            // not have a setup that changes the zoom.
            EXPECT_EQ(view().center.x, centre.x) << r.id;
            EXPECT_EQ(view().zoom, 1.0) << r.id;
        }
    }
}

TEST_F(ViewCommands, WithoutAViewOnlyTheVanishingPointsAndNextViewAnswer)
{
    // A sample from several groups: a new view, reset, zoom, mirroring, scrolling and turning all
    // need a view.
    for (int id : {35585, 35601, 35602, 35616, 35632, 35648})
        EXPECT_FALSE(CanvasView::is_view_command_enabled(nullptr, id)) << id;
    // The ends of the two runs of pair commands: loading from 35681 to 35686 and saving from 35697
    // to 35702. Pair 3, for example, is loaded by 35683 and saved by 35699.
    for (int id : {35681, 35686, 35697, 35702})
        EXPECT_TRUE(CanvasView::is_view_command_enabled(nullptr, id)) << id;
    // Sending a command without a view must be harmless, even one that is disabled in that state.
    EXPECT_NO_THROW(exec_view_command(nullptr, 35602));

    // Reset and the two symmetry modes need an active picture.
    view().set_view(10, 10, 2, 0);
    // The view was moved away from its reset state first, so when reset turns out disabled below,
    // the missing picture is the reason and not a view that is already reset.
    EXPECT_TRUE(enabled(35664));
    f.seams().active = nullptr;
    EXPECT_FALSE(enabled(35601));
    EXPECT_FALSE(enabled(35664));
    EXPECT_FALSE(enabled(35665));
}

TEST_F(ViewCommands, NextViewIsTheApplicationsAndCountsDocumentViews)
{
    // The answer depends on the number of document views alone: 0 and 1 give disabled, 2 and 3
    // enabled, the same with a view and without one.
    for (int views : {0, 1, 2, 3}) {
        f.seams().document_views = views;
        EXPECT_EQ(CanvasView::is_view_command_enabled(nullptr, 35619), views > 1) << views;
        EXPECT_EQ(enabled(35619), views > 1) << views;
    }
    // Values unlike the reset view make it visible if the command changed anything in this view.
    view().set_view(40, 30, 2, 0.25);
    view().view_command(35619);
    EXPECT_EQ(view().center.x, 40);
    EXPECT_EQ(view().zoom, 2);
    EXPECT_NEAR(view().angle, 0.25, 1e-12);
}

TEST_F(ViewCommands, AnEmptyZoomListBoundsTheZoomAt8And0_0625)
{
    // This replaces the five-entry list of the fixture, whose limits would be 4 and 0.25.
    set_zoom_list({});
    struct row {
        double zoom;
        bool in, out;
    };
    // At a bound only the way back is open: 8 allows zooming out, 0.0625 zooming in. Just inside,
    // at 7.99 or 0.0626, both directions are enabled.
    const row rows[] = {{8, false, true}, {7.99, true, true}, {1, true, true}, {0.0626, true, true}, {0.0625, true, false}};
    for (const row& r : rows) {
        view().set_view(150, 100, r.zoom, 0);
        EXPECT_EQ(enabled(35602), r.in) << r.zoom;
        EXPECT_EQ(enabled(35608), r.in) << r.zoom;
        EXPECT_EQ(enabled(35603), r.out) << r.zoom;
        EXPECT_EQ(enabled(35609), r.out) << r.zoom;
    }
    // With nothing to step to, the zoom stays.
    view().set_view(150, 100, 1, 0);
    // The command is enabled at zoom 1, yet an empty list has no next entry, so the step returns
    // the zoom it was given.
    view().view_command(35602);
    EXPECT_EQ(view().zoom, 1.0);
}

TEST_F(ViewCommands, AScrollCommand100msAfterItsMessageDoesNothing)
{
    // The age of a message is the clock's time less the message's. With the clock at 50000, a
    // message of 49901 is 99 ms old and still scrolls, while one of 49900 is 100 ms old and is
    // dropped.
    clock.now = 50000;
    struct row {
        DWORD message_time;
        bool scrolls;
    };
    const row rows[] = {{50000, true}, {49901, true}, {49900, false}, {40000, false}};
    for (const row& r : rows)
        for (int id : {35632, 35633, 35634, 35635}) {
            reset();
            platform::message_time_override message(r.message_time);
            view().view_command(id);
            // Two of the commands move the centre along x and two along y, so a change in either
            // counts.
            const bool moved = view().center.x != 150 || view().center.y != 100;
            EXPECT_EQ(moved, r.scrolls) << id << " at " << r.message_time;
        }
    // Other commands are not held back.
    reset();
    // This message is 10000 ms old, far past the limit for scrolling, and the zoom must still go
    // from 1 to 2.
    platform::message_time_override message(40000);
    view().view_command(35602);
    EXPECT_EQ(view().zoom, 2.0);
}

TEST_F(ViewCommands, VanishingPointPairsKeepEveryDigitInTheSettings)
{
    c_config_file file(0);
    // The settings keep a pointer to this local file, so it is withdrawn at the end of the test,
    // before the file is destroyed.
    set_app_config_files(&file, nullptr);
    // Values that lose digits when written short: 0.1 + 0.2 needs 17 significant digits, -1/3 has
    // no finite form, and 7e-300 needs its exponent.
    const c_dpoint a(0.1 + 0.2, -1.0 / 3.0), b(1e-300 * 7, 123456789.123456789);
    view().ruler_a = a;
    view().ruler_b = b;
    view().view_command(35699); // save pair 3
    EXPECT_EQ(file.get_string("vp3_p1.x", ""), "0.30000000000000004");
    // The points are overwritten so that only the load can bring the saved values back.
    view().ruler_a = c_dpoint(5, 5);
    view().ruler_b = c_dpoint(5, 5);
    view().view_command(35683); // load pair 3
    // Compared exactly and not within a tolerance, since the text form must read back as the same
    // double.
    EXPECT_EQ(view().ruler_a.x, a.x);
    EXPECT_EQ(view().ruler_a.y, a.y);
    EXPECT_EQ(view().ruler_b.x, b.x);
    EXPECT_EQ(view().ruler_b.y, b.y);
    // A pair never saved loads as (0, 0).
    view().view_command(35686);
    // The points still hold pair 3 at this moment, so the zeros can only come from loading the
    // unsaved pair.
    EXPECT_EQ(view().ruler_a.x, 0.0);
    EXPECT_EQ(view().ruler_a.y, 0.0);
    EXPECT_EQ(view().ruler_b.x, 0.0);
    EXPECT_EQ(view().ruler_b.y, 0.0);
    set_app_config_files(nullptr, nullptr);
}

TEST_F(ViewCommands, TheWheelStepsOnceWhateverTheDelta)
{
    struct row {
        int delta;
        double zoom;
    };
    // Only the sign counts: a delta of 1 and one of 1200 both go a single entry up, from 1 to 2.
    // Zero is taken as downwards and gives 0.5.
    const row rows[] = {{0, 0.5}, {-120, 0.5}, {1, 2}, {120, 2}, {1200, 2}};
    for (const row& r : rows) {
        reset();
        view().wheel(10, 10, r.delta);
        EXPECT_EQ(view().zoom, r.zoom) << r.delta;
    }
}

TEST(ZoomList, StepsCompareAtATenThousandth)
{
    // The list is given out of order on purpose: the steps must go by size and not by position.
    set_zoom_list({2, 0.5, 1, 4});
    EXPECT_EQ(zoom_step_up(1.0), 2.0);
    // 1.00005 lies within 0.0001 of the entry 1 and counts as being on it, so the next step up is
    // 2. 0.9998 is 0.0002 away, so 1 itself is the next step.
    EXPECT_EQ(zoom_step_up(1.00005), 2.0);
    EXPECT_EQ(zoom_step_up(0.99995), 2.0);
    EXPECT_EQ(zoom_step_up(0.9998), 1.0);
    EXPECT_EQ(zoom_step_down(1.00005), 0.5);
    EXPECT_EQ(zoom_step_down(1.0002), 1.0);
    // At either end of the list there is nothing further, and the step returns the same zoom.
    EXPECT_EQ(zoom_step_up(4.0), 4.0);
    EXPECT_EQ(zoom_step_down(0.5), 0.5);
    EXPECT_EQ(zoom_max(), 4.0);
    EXPECT_EQ(zoom_min(), 0.5);
    // Emptying the list tests the fallback bounds and also leaves no list behind for other tests.
    set_zoom_list({});
    EXPECT_EQ(zoom_step_up(1.0), 1.0);
    EXPECT_EQ(zoom_max(), 8.0);
    EXPECT_EQ(zoom_min(), 0.0625);
}

} // namespace
