// The first-generation tool panel and tool option panel beside the running program
// (legacy_tool_steps.h), in a program start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/legacy_host.h"
#include "tests/ui/legacy_screen/legacy_tool_steps.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyToolScreen, TheToolPanelAndTheOptionPanelDriveAndFollowTheProgram)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacyhost::run_tool_steps(host);
}

} // namespace
