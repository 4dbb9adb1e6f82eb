// The first-generation layer strips, layer list and alpha channel list beside the running program
// (legacy_layer_steps.h), in a program start of their own.  Runs under xvfb with the X11 platform.
#include "tests/ui/legacy_screen/legacy_layer_steps.h"
#include "tests/ui/legacy_screen/legacy_host.h"

#include <gtest/gtest.h>

namespace {

using legacyhost::LegacyHost;

TEST(LegacyLayerScreen, TheLayerStripsListAndChannelsFollowTheProgram)
{
    LegacyHost host;
    ASSERT_TRUE(host.ok) << host.failure;
    legacyhost::run_layer_steps(host);
}

} // namespace
