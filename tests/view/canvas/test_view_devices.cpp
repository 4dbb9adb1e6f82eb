// Moving the canvas view with the platform's fake gamepad and with 3D-mouse motion records:
// dead zones, factors and the zoom's limits, the moving flags and the idle interval, and the one
// full redraw after a move.
#include "tests/view/canvas/canvas_test_util.h"

#include "platform/xinput.h"
#include "seams/app/app_clients.h"
#include "seams/app/idle_interval.h"
#include "tests/support/angles.h"

#include <cmath>

using namespace paint;

namespace {

using qvtest::PI;

// The Qt stick value that XInput reports as v (Y not inverted here).
double stick(int v)
{
    // A signed 16-bit axis reaches one further down than up, so each side has its own divisor:
    // -32768 becomes -1 and 32767 becomes 1. Callers negate the result for a Y axis.
    return v < 0 ? v / 32768.0 : v / 32767.0;
}

struct Devices : ::testing::Test {
    Devices()
    {
        // The source reads the members at every poll, so a test moves the pad or unplugs it just
        // by assigning to them. It holds this fixture's pointer and must be removed before the
        // fixture goes.
        platform::set_gamepad_source([this](platform::gamepad_reading& r) {
            r = pad;
            return connected;
        });
    }
    ~Devices() override
    {
        // A still step ends any move, so that the next test starts still.
        pad = platform::gamepad_reading();
        // Whether a device is moving is also answered by free functions without a view, so a move
        // left open could reach the next test.
        view().gamepad_step();
        PicView::apply_3d_mouse_motion(&view(), 0, 0, 0, 0);
        platform::set_gamepad_source({});
    }
    CanvasView& view() { return *f.view; }
    // Counts the cells waiting to be drawn: 0 after render_all(), cells_x * cells_y after a full
    // redraw is asked for.
    int flagged_cells()
    {
        int n = 0;
        for (int i = 0; i < view().cells_x * view().cells_y; ++i)
            n += view().cells[i].redraw;
        return n;
    }
    // One step of the pad; the view's centre moves by the answer.
    c_dpoint step()
    {
        const c_dpoint before = view().center;
        view().gamepad_step();
        return c_dpoint(view().center.x - before.x, view().center.y - before.y);
    }

    qvtest::canvas_fixture f;
    platform::gamepad_reading pad;
    bool connected = true;
};

} // namespace

TEST(XInput, TheFakeGamepadReadsAsXInputState)
{
    platform::gamepad_reading r;
    // Qt's axes run from -1 to 1 with Y downwards, XInput's Y runs upwards. So a left_y of 1 reads
    // as -32768 and a right_y of -0.5 as 16384, while X keeps its sign.
    r.left_x = 1;
    r.left_y = 1;    // Qt: down
    r.right_x = -1;
    r.right_y = -0.5; // Qt: up
    r.up = r.right = true;
    // The reading is captured by reference, so a later change to r shows at the next
    // XInputGetState. The source must be cleared before r goes out of scope.
    platform::set_gamepad_source([&r](platform::gamepad_reading& out) {
        out = r;
        return true;
    });
    XINPUT_STATE s{};
    ASSERT_EQ(XInputGetState(0, &s), 0u);
    EXPECT_EQ(s.Gamepad.wButtons, XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_RIGHT);
    EXPECT_EQ(s.Gamepad.sThumbLX, 32767);
    EXPECT_EQ(s.Gamepad.sThumbLY, -32768);
    EXPECT_EQ(s.Gamepad.sThumbRX, -32768);
    EXPECT_EQ(s.Gamepad.sThumbRY, 16384);
    // The packet number tells a caller whether anything changed: it stays the same for an equal
    // reading and differs once a button is released.
    const DWORD packet = s.dwPacketNumber;
    XInputGetState(0, &s);
    EXPECT_EQ(s.dwPacketNumber, packet);
    r.up = false;
    XInputGetState(0, &s);
    EXPECT_NE(s.dwPacketNumber, packet);
    // The fake pad is user 0 only; other indices read as not connected.
    EXPECT_EQ(XInputGetState(1, &s), ERROR_DEVICE_NOT_CONNECTED);
    platform::set_gamepad_source([](platform::gamepad_reading&) { return false; });
    EXPECT_EQ(XInputGetState(0, &s), ERROR_DEVICE_NOT_CONNECTED);
    platform::set_gamepad_source({});
}

TEST_F(Devices, SticksMoveOnlyPastTheirDeadZones)
{
    // The rows lie close to the edges. A left_x of 4299 neither moves the centre nor counts as a
    // move, while 4301 moves it by one whole pixel.
    const struct {
        double platform::gamepad_reading::*axis;
        int value;
        double dx, dy, zoom, angle; // the centre's move, the zoom and the angle after the step
    } rows[] = {
        // XInput values (Y up positive).
        {&platform::gamepad_reading::left_x, 3999, 0, 0, 1, 0},
        {&platform::gamepad_reading::left_x, 4299, 0, 0, 1, 0},
        {&platform::gamepad_reading::left_x, 4301, 1, 0, 1, 0},
        {&platform::gamepad_reading::left_x, -4301, -1, 0, 1, 0},
        {&platform::gamepad_reading::left_y, -4301, 0, 1, 1, 0},
        {&platform::gamepad_reading::left_y, 4000, 0, 0, 1, 0},
        {&platform::gamepad_reading::right_x, 6999, 0, 0, 1, 0},
        {&platform::gamepad_reading::right_x, -7650, 0, 0, 1, 0.01},
        {&platform::gamepad_reading::right_y, 9999, 0, 0, 1, 0},
        {&platform::gamepad_reading::right_y, 22000, 0, 0, 1.1, 0}, // up zooms in
    };
    for (const auto& r : rows) {
        view().set_view(150, 100, 1, 0);
        pad = platform::gamepad_reading();
        // The table gives Y with up positive and the pad wants down positive. A left_y of -4301 is
        // thus a push down, and the centre moves by +1 in y.
        const bool y = r.axis == &platform::gamepad_reading::left_y || r.axis == &platform::gamepad_reading::right_y;
        pad.*r.axis = y ? -stick(r.value) : stick(r.value);
        const c_dpoint moved = step();
        const bool moves = r.dx != 0 || r.dy != 0 || r.zoom != 1 || r.angle != 0;
        EXPECT_DOUBLE_EQ(moved.x, r.dx) << r.value;
        EXPECT_DOUBLE_EQ(moved.y, r.dy) << r.value;
        EXPECT_NEAR(view().zoom, r.zoom, 1e-12) << r.value;
        EXPECT_NEAR(view().angle, r.angle, 1e-12) << r.value;
        EXPECT_EQ(view().moving, moves ? 1 : 0) << r.value;
        EXPECT_EQ(gamepad_moving(), moves) << r.value;
        // The next still step ends it.
        pad = platform::gamepad_reading();
        // Ends the move, so that the moving flags checked for the next row come from that row
        // alone.
        view().gamepad_step();
    }
}

TEST_F(Devices, ThePadZoomsAndTurnsWithinTheLimits)
{
    view().set_view(150, 100, 2, 0);
    // Both buttons act in the same step, one factor after the other. The zoom comes back to about
    // 2, and the step still counts as a move.
    pad.up = pad.down = true;
    step();
    EXPECT_DOUBLE_EQ(view().zoom, 2 * 0.9 * 1.1111111111111112);
    EXPECT_EQ(view().moving, 1);
    EXPECT_TRUE(gamepad_moving());

    pad = platform::gamepad_reading();
    pad.left = true;
    const double a = view().angle;
    step();
    EXPECT_NEAR(view().angle, a + PI / 20, 1e-12);

    pad = platform::gamepad_reading();
    pad.up = true;
    // From 2, growing by a factor of about 1.11, the limit of 32 is reached after 27 steps; the
    // rest show that it holds. The way down to 0.001 takes about 99 of the 200 steps.
    for (int i = 0; i < 100; ++i)
        step();
    EXPECT_DOUBLE_EQ(view().zoom, 32);
    pad.up = false;
    pad.down = true;
    for (int i = 0; i < 200; ++i)
        step();
    EXPECT_DOUBLE_EQ(view().zoom, 0.001);
}

TEST_F(Devices, WithoutAGamepadTheStepDoesNothing)
{
    connected = false;
    view().set_view(150, 100, 1, 0);
    // Drawing first clears the redraw flags, so any flag found later was set by the step.
    view().render_all(0);
    view().gamepad_step();
    EXPECT_EQ(view().moving, 0);
    EXPECT_FALSE(gamepad_moving());
    EXPECT_EQ(flagged_cells(), 0);

    // Unplugged in the middle of a move: the move ends, drawn again once.
    connected = true;
    pad.left_x = stick(20000);
    step();
    view().render_all(0);
    // Losing the pad in a move must end it just as letting go of the stick does, or the view would
    // stay in its moving state.
    connected = false;
    view().gamepad_step();
    EXPECT_EQ(view().moving, 0);
    EXPECT_FALSE(gamepad_moving());
    EXPECT_EQ(flagged_cells(), view().cells_x * view().cells_y);
}

TEST_F(Devices, TheFirstStillStepRedrawsEverythingOnceAndTheIntervalFollows)
{
    view().set_view(150, 100, 1, 0);
    EXPECT_EQ(idle_interval_ms(), 100);
    pad.left_x = stick(20000);
    step();
    // A second moving step shows that the short interval lasts as long as the move does.
    step();
    EXPECT_EQ(idle_interval_ms(), 16);
    view().render_all(0);
    ASSERT_EQ(flagged_cells(), 0);

    pad = platform::gamepad_reading();
    view().gamepad_step();
    EXPECT_EQ(view().moving, 0);
    EXPECT_EQ(flagged_cells(), view().cells_x * view().cells_y);
    EXPECT_EQ(idle_interval_ms(), 100);
    view().render_all(0);
    // A further still step has no move to end and must not ask for another redraw.
    view().gamepad_step();
    EXPECT_EQ(flagged_cells(), 0);
}

TEST_F(Devices, ThreeDMouseMotionRecords)
{
    // The centre moves against the push by whole pixels: 15 gives 0, -17 gives 1 and 32 gives -2.
    // A push too small for a pixel does not count as a move, so the flag stays clear and the
    // interval stays at 100.
    const struct {
        double tx, ty, tz, r;
        double dx, dy, zoom, turn;
        bool moving;
    } rows[] = {
        {0, 0, 0, 0, 0, 0, 1, 0, false},
        {15, -15, 0, 0, 0, 0, 1, 0, false},        // below one pixel
        {32, -17, 0, 0, -2, 1, 1, 0, true},        // pans against the push
        {0, 0, 500, 0, 0, 0, 1.1, 0, true},
        {0, 0, -700, 0, 0, 0, 0.9, 0, true},
        {0, 0, 0, -500, 0, 0, 1, 0.1, true},
    };
    for (const auto& r : rows) {
        view().set_view(150, 100, 1, 0);
        const c_dpoint before = view().center;
        const bool moved = PicView::apply_3d_mouse_motion(&view(), r.tx, r.ty, r.tz, r.r);
        EXPECT_EQ(moved, r.moving) << r.tx << " " << r.ty << " " << r.tz << " " << r.r;
        EXPECT_DOUBLE_EQ(view().center.x - before.x, r.dx) << r.tx;
        EXPECT_DOUBLE_EQ(view().center.y - before.y, r.dy) << r.ty;
        EXPECT_NEAR(view().zoom, r.zoom, 1e-12) << r.tz;
        EXPECT_NEAR(view().angle, r.turn, 1e-12) << r.r;
        EXPECT_EQ(mouse_3d_moving(), r.moving);
        EXPECT_EQ(idle_interval_ms(), r.moving ? 16 : 100);
        // An all-zero record ends the motion before the next row.
        PicView::apply_3d_mouse_motion(&view(), 0, 0, 0, 0);
    }
    // The zoom stays within its limits; the end of a motion clears the flag.
    view().set_view(150, 100, 16, 0);
    // One record changes the zoom by a limited factor, so it takes several to get from 16 to the
    // limit.
    for (int i = 0; i < 20; ++i)
        PicView::apply_3d_mouse_motion(&view(), 0, 0, 5000, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 32);
    for (int i = 0; i < 200; ++i)
        PicView::apply_3d_mouse_motion(&view(), 0, 0, -6000, 0);
    EXPECT_DOUBLE_EQ(view().zoom, 0.001);
    EXPECT_TRUE(mouse_3d_moving());
    // The flag still stands after the last record; this call clears it without a view or a further
    // record.
    end_3d_mouse_motion();
    EXPECT_FALSE(mouse_3d_moving());
}
