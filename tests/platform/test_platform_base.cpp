/*
 * Checks the millisecond clock, sound requests and debug text through the functions a program
 * calls. Each goes through a replaceable callback: a test installs a lambda, calls the
 * Windows-style function, and gives an empty callback to end the replacement. The lambdas for
 * sound and debug text capture local vectors by reference, so they must be removed before those
 * vectors go out of scope.
 */
#include "platform/debug_output.h"
#include "platform/mmsystem.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

TEST(PlatformClock, MonotonicMillisecondsAndReplaceable)
{
    DWORD a = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DWORD b = timeGetTime();
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFFA to 14 is still 20.
    // The lower bound is under the 20 ms slept to allow for coarse clock steps.
    EXPECT_GE(static_cast<DWORD>(b - a), 15u);
    EXPECT_LT(static_cast<DWORD>(b - a), 5000u);

    platform::set_time_source([] { return DWORD(1234); });
    EXPECT_EQ(timeGetTime(), 1234u);
    platform::set_time_source({});
    EXPECT_NE(timeGetTime(), 1234u);
}

TEST(PlatformSound, RequestsReachTheSinkAsSystemPathsAndTheLogFileWithoutOne)
{
    std::vector<std::string> asked;
    platform::set_sound_sink([&](const std::string& file) { asked.push_back(file); });
    EXPECT_TRUE(PlaySoundA("\\qv\\wav\\undo.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySoundA("/qv/wav/redo.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySoundA(nullptr, nullptr, SND_FILENAME | SND_ASYNC));
    // Without SND_FILENAME the request is refused and does not reach the sink, which is why two
    // names are expected below.
    EXPECT_FALSE(PlaySoundA("\\qv\\wav\\undo.wav", nullptr, SND_ASYNC));
    EXPECT_EQ(asked, (std::vector<std::string>{"/qv/wav/undo.wav", "/qv/wav/redo.wav"}));

    // The default sink with QV_SOUND_LOG: one line a request, a missing file included.
    platform::set_sound_sink({});
    qvtest::TempDir dir;
    const std::string log = dir.path() + "/sounds.txt";
    ::setenv("QV_SOUND_LOG", log.c_str(), 1);
    EXPECT_TRUE(PlaySoundA("\\qv\\wav\\undo.wav", nullptr, SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySoundA("\\qv\\wav\\missing.wav", nullptr, SND_FILENAME | SND_ASYNC));
    ::unsetenv("QV_SOUND_LOG");
    EXPECT_TRUE(PlaySoundA("\\qv\\wav\\not_logged.wav", nullptr, SND_FILENAME | SND_ASYNC));
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The third request came after the variable was unset and left no line, so the variable counts
    // at each request.
    EXPECT_EQ(lines, (std::vector<std::string>{"/qv/wav/undo.wav", "/qv/wav/missing.wav"}));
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
