/*
 * Tells whether a path names a regular file and opens or reads such files without waiting for a
 * pipe's other end. read_regular_file goes through open_regular_file, which goes through
 * open_without_waiting. Whoever calls one of the two opening functions owns the descriptor
 * returned and must close it.
 */
#include "platform/file_kind.h"

#include "platform/path_map.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool is_regular_file(const char* path)
{
    struct stat st;
    return path && ::stat(to_system_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int open_without_waiting(const std::string& system_path, int flags, unsigned mode)
{
    const int fd = ::open(system_path.c_str(), flags | O_NONBLOCK, mode);
    if (fd < 0)
        return -1;
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and just
    // O_NONBLOCK is taken out.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        // close may overwrite errno, so the cause of the failure is kept across it.
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int open_regular_file(const std::string& system_path)
{
    // Asked first, so that a device is not even opened; the open itself cannot wait, and what
    // it opened is asked again.
    struct stat st;
    if (::stat(system_path.c_str(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EACCES;
        return -1;
    }
    const int fd = open_without_waiting(system_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool read_regular_file(const std::string& system_path, std::vector<uint8_t>& out, size_t max_bytes)
{
    out.clear();
    const int fd = open_regular_file(system_path);
    if (fd < 0)
        return false;
    bool ok = false;
    struct stat st;
    // The size is fixed here: bytes appended later are not read, and a file that shrinks meanwhile
    // ends the loop early and fails.
    if (::fstat(fd, &st) == 0 && st.st_size >= 0 && static_cast<unsigned long long>(st.st_size) <= max_bytes) {
        try {
            out.resize(static_cast<size_t>(st.st_size));
            size_t done = 0;
            while (done < out.size()) {
                const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            ok = done == out.size();
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ::close(fd);
    // Swapping with an empty vector also gives back the memory, which clear alone would keep.
    if (!ok)
        std::vector<uint8_t>().swap(out);
    return ok;
}

} // namespace platform
