// The first-generation colour controls beside the running program (legacy_color_steps.h), in a
// program start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/legacy_color_steps.h"
#include "tests/ui/legacy_screen/legacy_host.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyColorScreen, TheColourControlsFollowAndSetTheColourModel)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacy_color_steps(host);
}

} // namespace
