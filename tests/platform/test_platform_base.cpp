#include "platform/debug_output.h"
#include "platform/mmsystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

TEST(PlatformClock, MonotonicMillisecondsAndReplaceable)
{
    DWORD a = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DWORD b = timeGetTime();
    EXPECT_GE(static_cast<DWORD>(b - a), 15u);
    EXPECT_LT(static_cast<DWORD>(b - a), 5000u);

    platform::set_time_source([] { return DWORD(1234); });
    EXPECT_EQ(timeGetTime(), 1234u);
    platform::set_time_source({});
    EXPECT_NE(timeGetTime(), 1234u);
}

TEST(PlatformDebugOutput, HookSeesEveryTextUnchanged)
{
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    OutputDebugStringA("blend time:12\n");
    OutputDebugStringA("");
    OutputDebugStringA(nullptr);
    platform::set_debug_output_hook({});
    OutputDebugStringA("not captured\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "blend time:12\n");
    EXPECT_EQ(lines[1], "");
}
