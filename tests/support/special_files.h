// Paths that name something other than a regular file, for the tests of readers, which must
// refuse them without waiting: a named pipe (watched), a folder, a character device (a link to
// /dev/null under the name) and a socket.
//
// The pipe's watch is a thread that keeps offering it a writer without waiting.  Such an offer
// succeeds only while something has the pipe open to read, so each success is a reader seen,
// and it lets that reader go on (its open returns, its reads find the end), so a reader that
// wrongly opens the pipe makes its test fail instead of hanging it.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class SpecialFiles {
public:
    // Makes the four in `folder` (a system path), each named its kind followed by `suffix`
    // (".psd", ".png" ...): "pipe", "folder", "device", "socket".
    SpecialFiles(const std::string& folder, const std::string& suffix);
    ~SpecialFiles();
    SpecialFiles(const SpecialFiles&) = delete;
    SpecialFiles& operator=(const SpecialFiles&) = delete;

    // The four system paths, the pipe's first.
    const std::vector<std::string>& paths() const { return paths_; }
    const std::string& pipe() const { return paths_.front(); }
    // How many times a reader had the pipe open so far.
    int pipe_readers() const { return readers_.load(); }

private:
    std::vector<std::string> paths_;
    int socket_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> readers_{0};
    std::thread watch_;
};

} // namespace qvtest
