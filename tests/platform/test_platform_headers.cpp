// Every header of the platform layer in one translation unit: the headers declare the shared
// Windows types once, so any two of them can be included together.
#include "platform/debug_output.h"
#include "platform/global_memory.h"
#include "platform/imagekit.h"
#include "platform/keyboard.h"
#include "platform/memory_status.h"
#include "platform/mmsystem.h"
#include "platform/path_map.h"
#include "platform/screen_metrics.h"
#include "platform/threads.h"
#include "platform/win_types.h"
#include "platform/winbase.h"
#include "platform/wingdi.h"
#include "platform/winnls.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(PlatformHeaders, SecurityAttributesIsOneTypeForFilesAndThreads)
{
    // CreateFileA and CreateThread take the same pointer type.
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof sa;
    LPSECURITY_ATTRIBUTES p = &sa;
    EXPECT_TRUE((std::is_same<LPSECURITY_ATTRIBUTES, SECURITY_ATTRIBUTES*>::value));
    EXPECT_EQ(p->nLength, sizeof(SECURITY_ATTRIBUTES));
}
