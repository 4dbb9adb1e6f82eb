// A copy of the running test program started as a child that runs one test and writes its marks
// into a pipe, for tests that kill it at a moment of their choosing (a save killed half way).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace qvtest {

class SelfChild {
public:
    // `variable` (NAME=value) is added to this process's environment for the child, and the
    // pipe's write end is handed over in `pipe_variable`; `test` is the gtest name it runs.
    SelfChild(const std::string& variable, const char* pipe_variable, const std::string& test)
        : pipe_variable_(pipe_variable), filter_("--gtest_filter=" + test)
    {
        // Made before any fork: between fork and exec only calls that take no lock are safe.
        for (char** e = environ; *e; ++e)
            env_text_.emplace_back(*e);
        env_text_.push_back(variable);
        env_text_.emplace_back();  // the pipe, set each start
    }

    // Starts the child with its output on /dev/null; `read_end` is the pipe's end to read its
    // marks from.  -1 when the pipe or the fork failed.
    pid_t start(int& read_end)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return -1;
        env_text_.back() = std::string(pipe_variable_) + "=" + std::to_string(fds[1]);
        std::vector<char*> env;
        for (std::string& e : env_text_)
            env.push_back(&e[0]);
        env.push_back(nullptr);
        const char* argv[] = {self_.c_str(), filter_.c_str(), nullptr};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::execve(argv[0], const_cast<char**>(argv), env.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        if (child < 0) {
            ::close(fds[0]);
            return -1;
        }
        read_end = fds[0];
        return child;
    }

    // Waits for a started child to end (its wait status in *status) and answers the marks it
    // wrote that were not read yet; the read end is closed.
    static std::string finish(pid_t child, int read_end, int* status)
    {
        ::waitpid(child, status, 0);
        std::string marks;
        char buf[256];
        for (ssize_t n; (n = ::read(read_end, buf, sizeof buf)) > 0;)
            marks.append(buf, static_cast<size_t>(n));
        ::close(read_end);
        return marks;
    }

private:
    std::vector<std::string> env_text_;
    const char* pipe_variable_;
    const std::string self_ = "/proc/self/exe";
    const std::string filter_;
};

} // namespace qvtest
