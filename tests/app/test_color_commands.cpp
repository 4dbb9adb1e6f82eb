// The colour model's command objects, run through the dispatcher.
#include "app/color_commands.h"
#include "app/commands.h"
#include "tests/support/app_fixture.h"
#include "color/color_mgr.h"

#include <gtest/gtest.h>

using namespace paint;

TEST(ColorCommands, TheTransparentSwitchTogglesWhileTheColourModelExists)
{
    qvtest::AppSeams seams;
    ASSERT_NE(find_command(CMD_TRANSPARENT_COLOR), nullptr);
    EXPECT_FALSE(command_enabled(CMD_TRANSPARENT_COLOR));
    // Without a ColorMgr the command object exists but is disabled, so this dispatch has to pass
    // without effect.
    dispatch_command(CMD_TRANSPARENT_COLOR);
    ColorMgr mgr;
    EXPECT_TRUE(command_enabled(CMD_TRANSPARENT_COLOR));
    // The switch starts off: the first dispatch turns it on, the second off, and is_checked has to
    // follow the model.
    for (bool on : {true, false}) {
        dispatch_command(CMD_TRANSPARENT_COLOR);
        EXPECT_EQ(mgr.transparent(), on);
        EXPECT_EQ(find_command(CMD_TRANSPARENT_COLOR)->is_checked(), on);
    }
}
