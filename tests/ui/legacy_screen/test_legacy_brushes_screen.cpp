// The first-generation brush-parameter controls beside the running program
// (brush_controls_screen.h), in a program start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/brush_controls_screen.h"
#include "tests/ui/legacy_screen/legacy_host.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyBrushScreen, TheBrushParameterControlsFollowAndWriteTheBrush)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacyhost::use_brush_controls(host);
}

} // namespace
