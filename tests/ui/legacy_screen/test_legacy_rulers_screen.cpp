// The first-generation ruler angle control, ruler list and navigator strips beside the running
// program (ruler_navi_steps.h), in a program start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/ruler_navi_steps.h"
#include "tests/ui/legacy_screen/legacy_host.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyRulerScreen, TheRulerControlsAndNavigatorStripsFollowTheView)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacyhost::ruler_and_navigator_steps(host);
}

} // namespace
