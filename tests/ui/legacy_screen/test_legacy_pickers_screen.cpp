// The first-generation pick panels beside the running program (pickers_steps.h), in a program
// start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/legacy_host.h"
#include "tests/ui/legacy_screen/pickers_steps.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyPickersScreen, ThePickPanelsSetColoursAndBrushesAndKeepTheirPalettes)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacy_picker_steps(host);
}

} // namespace
