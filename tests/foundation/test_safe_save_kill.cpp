// A whole-file write (the settings, lists and key files go this way) killed at a random moment,
// again and again, while another process saves the same file: the file always holds one
// version whole, the other process's save is never disturbed, and what the killed writer left
// goes with the next save.  The writer is this test program started again with the target in
// its environment.
#include "foundation/files.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/self_child.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* k_child_target = "QV_WRITE_KILL_TARGET";
constexpr const char* k_child_pipe = "QV_WRITE_KILL_PIPE";

std::string version(int v)
{
    std::string text(4 << 20, static_cast<char>('a' + v));
    text.replace(0, 7, "version");
    return text;
}

// The child: writes the two versions in turn until it is killed.  It tells the pipe 's' as each
// write begins, 'b' when the target was busy (another process probing it), and 'e' when a
// write failed otherwise.
[[noreturn]] void write_until_killed(const std::string& target, int pipe_fd)
{
    const std::string versions[2] = {version(0), version(1)};
    for (int i = 0; i < 100000; ++i) {
        char mark = 's';
        if (::write(pipe_fd, &mark, 1) != 1)
            break;
        try {
            write_file_text(target, versions[i % 2]);
        } catch (const char* text) {
            mark = std::strcmp(text, "open error") == 0 ? 'b' : 'e';
            if (::write(pipe_fd, &mark, 1) != 1)
                break;
        }
    }
    std::_Exit(0);
}

// Saves as the other process does; a moment when that one probes the target is waited out.
void save(const std::string& target, const std::string& text)
{
    for (int attempt = 0;; ++attempt) {
        try {
            write_file_text(target, text);
            return;
        } catch (const char* e) {
            if (std::strcmp(e, "open error") != 0 || attempt == 100)
                throw;
        }
    }
}

TEST(WriteFileKill, AKilledWriteLeavesOneVersionWholeAndItsLeftoverGoesNextTime)
{
    if (const char* target = std::getenv(k_child_target))
        write_until_killed(target, std::atoi(std::getenv(k_child_pipe)));

    qvtest::TempDir dir;
    const std::string target = dir.program_path() + "\\key.txt";
    const std::string file = dir.path() + "/key.txt";
    const std::string versions[3] = {version(0), version(1), version(2)};
    const auto started = std::chrono::steady_clock::now();
    save(target, versions[2]);
    const long long save_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() + 1;

    qvtest::SelfChild child_program(std::string(k_child_target) + "=" + target, k_child_pipe,
                                    "WriteFileKill.AKilledWriteLeavesOneVersionWholeAndItsLeftoverGoesNextTime");

    std::mt19937 random(std::random_device{}());
    int left_behind = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        int from_child = -1;
        const pid_t child = child_program.start(from_child);
        ASSERT_GE(child, 0);
        char mark = 0;
        ASSERT_EQ(::read(from_child, &mark, 1), 1);
        // This process saves too while the child writes: its temporary file is in use and stays.
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::uniform_int_distribution<long long>(0, save_ms)(random)));
        save(target, versions[2]);
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::uniform_int_distribution<long long>(0, 2 * save_ms)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        const std::string marks = qvtest::SelfChild::finish(child, from_child, &status);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
        EXPECT_EQ(marks.find('e'), std::string::npos) << "a write of the child failed: " << marks;

        const std::string now = qvtest::file_content(file);
        EXPECT_TRUE(now == versions[0] || now == versions[1] || now == versions[2])
            << "a partial file of " << now.size() << " bytes";
        if (!qvtest::names_ending(dir.path(), ".qvtmp").empty())
            ++left_behind;
        save(target, versions[2]);
        EXPECT_TRUE(qvtest::names_ending(dir.path(), ".qvtmp").empty());
    }
    // Nearly every kill comes while the child writes; at least one surely does.
    EXPECT_GT(left_behind, 0);
}

} // namespace
