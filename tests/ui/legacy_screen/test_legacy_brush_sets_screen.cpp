// The first-generation brush set controls and simple panels beside the running program
// (brush_sets_steps.h), in a program start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/brush_sets_steps.h"
#include "tests/ui/legacy_screen/legacy_host.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyBrushSetScreen, TheSimplePanelAndTheBrushSetsFollowAndDriveTheProgram)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacyhost::brush_sets_steps(host);
}

} // namespace
