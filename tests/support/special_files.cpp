/*
 * Creates the four special paths and runs the thread that watches the pipe for readers. The
 * constructor starts that thread after the pipe exists; the destructor ends it before removing any
 * path.
 */
#include "tests/support/special_files.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qvtest {

SpecialFiles::SpecialFiles(const std::string& folder, const std::string& suffix)
{
    // This order fixes the indexes used below: 0 pipe, 1 folder, 2 device, 3 socket.
    for (const char* kind : {"pipe", "folder", "device", "socket"})
        paths_.push_back(folder + "/" + kind + suffix);
    ::mkfifo(paths_[0].c_str(), 0600);
    ::mkdir(paths_[1].c_str(), 0700);
    ::symlink("/dev/null", paths_[2].c_str());
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, paths_[3].c_str(), sizeof at.sun_path - 1);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    watch_ = std::thread([this] {
        while (!stop_.load()) {
            // Without a reader, a non-blocking open for writing fails at once, so the loop can
            // still notice stop_.
            const int fd = ::open(paths_[0].c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                readers_.fetch_add(1);
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

SpecialFiles::~SpecialFiles()
{
    // A joinable std::thread may not be destroyed.
    stop_.store(true);
    watch_.join();
    if (socket_ >= 0)
        ::close(socket_);
    ::unlink(paths_[0].c_str());
    ::rmdir(paths_[1].c_str());
    ::unlink(paths_[2].c_str());
    ::unlink(paths_[3].c_str());
}

} // namespace qvtest
