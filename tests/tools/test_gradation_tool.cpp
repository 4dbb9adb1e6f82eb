// The gradation tool: a release at the press's integer point paints nothing, a drag paints a
// linear (or, in mode 2, radial) ramp as one undo step, shift keeps the ramp on 45 degrees, and
// the gesture's command and outline pause end with the release.
#include "tools/ctools.h"

#include "document/undo.h"
#include "foundation/params.h"
#include "platform/keyboard.h"
#include "tests/tools/shape_test_util.h"

#include <gtest/gtest.h>

using namespace paint;

namespace {

constexpr int GRADATION_TOOL = 17;

// A 64 x 64 picture in a view at zoom 1 with the gradation tool pressed, grey 90 to white,
// and the gradation settings at their tool defaults while it lives.
struct GradationToolRig : qvtest::ShapeRig {
    GradationToolRig() : ShapeRig(GRADATION_TOOL) { f.doc.pools.back = Rgb(250, 250, 250); }
    void drag_out(int x0, int y0, int x1, int y1)
    {
        tools->gradation_down(x0, y0, 0);
        EXPECT_TRUE(f.doc.pools.canvas_ants_paused);
        tools->gradation_up(x1, y1, 0);
        EXPECT_FALSE(f.doc.pools.canvas_ants_paused);
        EXPECT_EQ(f.pic().command_id, 0);
    }
    int value(int x, int y) const { return f.pixel(x, y)[1]; }

    qvtest::GradationSettings settings;
};

} // namespace

TEST(GradationTool, ReleaseAtThePressPointPaintsNothing)
{
    GradationToolRig rig;
    const auto before = rig.f.layer_bytes();
    const size_t steps = rig.undo_steps();
    rig.drag_out(20, 20, 20, 20);
    EXPECT_EQ(rig.f.layer_bytes(), before);
    EXPECT_EQ(rig.undo_steps(), steps);
}

TEST(GradationTool, LinearAndRadialRampsAreOneUndoStepEach)
{
    GradationToolRig rig;
    const size_t steps = rig.undo_steps();
    rig.drag_out(0, 10, 64, 10);
    EXPECT_EQ(rig.undo_steps(), steps + 1);
    EXPECT_NEAR(rig.value(0, 0), 90, 1);
    EXPECT_NEAR(rig.value(32, 63), 170, 1);
    EXPECT_NEAR(rig.value(63, 30), 248, 1);
    EXPECT_EQ(rig.f.pic().undo(), UNDO_PAINT);
    EXPECT_EQ(rig.f.alpha(32, 32), 0);

    rig.state.set_gradation_mode(2);
    rig.drag_out(32, 32, 32, 52);
    EXPECT_EQ(rig.value(32, 32), 90);
    EXPECT_NEAR(rig.value(42, 32), 170, 2);
    EXPECT_EQ(rig.value(0, 0), 250) << "outside the circle";
}

TEST(GradationTool, ShiftKeepsTheRampOnFortyFiveDegrees)
{
    // Without shift the release (50, 14) tilts the ramp; with shift it is horizontal, so
    // every row is the same.
    for (const bool shift : {false, true}) {
        GradationToolRig rig;
        key_state.shift = shift ? 1 : 0;
        rig.drag_out(10, 10, 50, 14);
        if (shift) {
            EXPECT_EQ(rig.value(30, 0), rig.value(30, 63));
        } else {
            EXPECT_GT(std::abs(rig.value(30, 0) - rig.value(30, 63)), 10);
        }
    }
}
