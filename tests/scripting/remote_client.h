// A blocking POSIX client of the remote-control port for the tests, and the loop that lets the
// in-process server (on this thread's Qt event loop) serve while a client thread talks to it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>

namespace remotetest {

class Client {
public:
    // A receive buffer other than 0 is set before connecting (the window it gives holds).
    explicit Client(int port, int receive_buffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        // Every send its own segment, as the tests mean it.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }

    bool send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Up to n bytes: fewer when the server closed or the time ran out.
    std::string read(std::size_t n, int timeout_ms = 10000)
    {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        char buffer[65536];
        while (out.size() < n) {
            const int left = remaining_ms(end);
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0)
                break;
            const std::size_t want = std::min(sizeof buffer, n - out.size());
            const ssize_t got = ::recv(fd_, buffer, want, 0);
            if (got <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(got));
        }
        return out;
    }

    // Whether the server closes the connection (end of stream or reset) within the time; what
    // arrives before is counted in `drained`.
    bool closed_by_server(int timeout_ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        char buffer[65536];
        for (;;) {
            const int left = remaining_ms(end);
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, left) <= 0)
                return false;
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno == ECONNRESET))
                return true;
            if (got < 0)
                return false;
            drained += static_cast<std::size_t>(got);
        }
    }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    std::size_t drained = 0;

private:
    static int remaining_ms(std::chrono::steady_clock::time_point end)
    {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    }

    int fd_ = -1;
    bool connected_ = false;
};

// Runs `steps` on a thread while this thread's event loop runs (and `tick` between event
// batches); false when the steps did not end within the time.  Deferred deletions run too.
inline bool run_client(const std::function<void()>& steps, const std::function<void()>& tick = {},
                       int timeout_ms = 30000)
{
    std::atomic<bool> done{false};
    std::thread client([&] {
        steps();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (tick)
            tick();
    }
    const bool in_time = done;
    client.join();
    return in_time;
}

// Lets the event loop run for a while (the server notices closes and removes records).
inline void serve_for(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace remotetest
