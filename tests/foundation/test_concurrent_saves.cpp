// Two processes save the same file at the same time, again and again, as two programs that
// share a folder do when they quit together: every save succeeds (they take turns), the file
// and its backup always hold one version whole, and nothing is left beside them.  The other
// saver is this test program started again with the target in its environment.
#include "foundation/files.h"
#include "foundation/stream.h"
#include "tests/foundation/file_test_helpers.h"
#include "tests/support/self_child.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* k_child_target = "QV_CONCURRENT_SAVE_TARGET";
constexpr const char* k_child_pipe = "QV_CONCURRENT_SAVE_PIPE";
constexpr int k_saves = 300;

std::string version(char v)
{
    std::string text(64 << 10, v);
    text.replace(0, 7, "version");
    return text;
}

// One save of the text, a document save with its backup or a plain replacement in turn (the
// settings files go the second way); false when it failed.
bool save(const std::string& target, const std::string& text, int i)
{
    try {
        if (i % 2 == 0) {
            write_file_text(target, text);
            return true;
        }
        c_write_stream_temp w(target, true, "");
        w.stream()->write(text.data(), static_cast<int>(text.size()));
        return w.commit();
    } catch (...) {
        return false;
    }
}

// The child: tells the pipe 's' when it starts and 'e' for each save that failed, then ends.
[[noreturn]] void save_as_the_other_process(const std::string& target, int pipe_fd)
{
    const std::string text = version('b');
    char mark = 's';
    if (::write(pipe_fd, &mark, 1) == 1) {
        mark = 'e';
        for (int i = 0; i < k_saves; ++i)
            if (!save(target, text, i) && ::write(pipe_fd, &mark, 1) != 1)
                break;
    }
    std::_Exit(0);
}

TEST(ConcurrentSaves, TwoProcessesSavingOneFileBothSucceedAndLeaveItWhole)
{
    if (const char* target = std::getenv(k_child_target))
        save_as_the_other_process(target, std::atoi(std::getenv(k_child_pipe)));

    qvtest::TempDir dir;
    const std::string target = dir.program_path() + "\\doc.psd";
    const std::string file = dir.path() + "/doc.psd";
    const std::string ours = version('a'), theirs = version('b');
    ASSERT_TRUE(save(target, ours, 1));

    qvtest::SelfChild child_program(std::string(k_child_target) + "=" + target, k_child_pipe,
                                    "ConcurrentSaves.TwoProcessesSavingOneFileBothSucceedAndLeaveItWhole");
    int from_child = -1;
    const pid_t child = child_program.start(from_child);
    ASSERT_GE(child, 0);
    char mark = 0;
    ASSERT_EQ(::read(from_child, &mark, 1), 1);
    int failed = 0;
    for (int i = 0; i < k_saves; ++i)
        failed += !save(target, ours, i);
    int status = 0;
    const std::string marks = qvtest::SelfChild::finish(child, from_child, &status);

    ASSERT_TRUE(WIFEXITED(status)) << "the other saver did not end on its own";
    EXPECT_EQ(failed, 0) << "saves of this process failed";
    EXPECT_EQ(marks.size(), 0u) << "saves of the other process failed";
    const std::string now = qvtest::file_content(file);
    const std::string backup = qvtest::file_content(file + ".bak");
    EXPECT_TRUE(now == ours || now == theirs) << "a partial file of " << now.size() << " bytes";
    EXPECT_TRUE(backup == ours || backup == theirs) << "a partial backup of " << backup.size() << " bytes";
    EXPECT_TRUE(qvtest::names_ending(dir.path(), ".qvtmp").empty());
}

} // namespace
