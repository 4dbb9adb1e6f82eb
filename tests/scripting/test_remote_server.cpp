/*
 * Drives the server over real loopback sockets: client bodies handed to run_client work on a
 * thread of their own, while the server, the command hook and the debug capture work on the GUI
 * thread. The application's seams are replaced by ones that record the commands and files the
 * requests lead to. A client's requests are handled in order, so reading the 8-byte echo reply is
 * the usual barrier: once it is in, what was sent before it has been handled. Flags that both
 * threads use during a run are atomic, and plain locals filled by a client body are read after
 * run_client returns. The last two tests check starting and settings without clients.
 */
#include "scripting/remote_server.h"

#include "color/color_mgr.h"
#include "foundation/config.h"
#include "foundation/rgb.h"
#include "platform/debug_output.h"
#include "view/canvas_view.h"

#include "tests/scripting/remote_client.h"
#include "tests/support/app_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/test_support.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace remote = paint::remote;
using remotetest::Client;
using remotetest::run_client;
using namespace std::chrono_literals;

namespace {

std::string le32(int32_t v)
{
    std::string out;
    remote::put_int32(out, v);
    return out;
}

// Does not check that four bytes follow the offset, so the tests assert the size of a reply before
// they read from it.
int32_t int_at(const std::string& bytes, std::size_t at)
{
    return remote::get_int32(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

// Assembles the value from its highest byte down, for a double sent least significant byte first.
double double_at(const std::string& bytes, std::size_t at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// The application's seams with the commands counted (readable from the client thread) and a
// hook that runs inside a command, as a dialog would.
class ServerSeams : public qvtest::AppSeams {
public:
    void exec_command(int id) override
    {
        // The base records the id in commands_run before the hook runs, so a command that enters a
        // nested loop is listed ahead of those handled later. The count that the hook sees already
        // includes its own command.
        qvtest::AppSeams::exec_command(id);
        ++command_count;
        if (on_command)
            on_command(id);
    }
    std::atomic<int> command_count{0};
    std::function<void(int)> on_command;
};

// The settings of a folder whose "config/qv.cfg" holds the lines given, installed while the
// object lives.
class Settings {
public:
    // The configuration in force is saved before the new one replaces it, so objects that overlap
    // must end in the reverse order of their making.
    explicit Settings(const std::string& qv_cfg) : saved_(paint::g_config)
    {
        QDir().mkpath(QString::fromStdString(dir.path() + "/config"));
        QFile file(QString::fromStdString(dir.path() + "/config/qv.cfg"));
        if (file.open(QIODevice::WriteOnly))
            file.write(qv_cfg.c_str());
        // Closing flushes the lines to the file; load could otherwise find it still empty.
        file.close();
        config = std::make_unique<paint::c_config>(dir.program_path());
        config->load();
        paint::g_config = config.get();
    }
    // Puts the old pointer back before the members go, so g_config has left the c_config by the
    // time that is destroyed. The folder goes after the configuration because it is declared
    // first.
    ~Settings() { paint::g_config = saved_; }

    qvtest::TempDir dir;
    std::unique_ptr<paint::c_config> config;

private:
    paint::c_config* saved_;
};

// Debug lines, captured on the GUI thread.
class DebugLines {
public:
    DebugLines()
    {
        // The hook captures this, so the object must stay where it was made. The destructor
        // installs an empty hook and not an earlier one, so two of these must not overlap.
        platform::set_debug_output_hook([this](const std::string& s) { lines.push_back(s); });
    }
    ~DebugLines() { platform::set_debug_output_hook({}); }
    int count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                ++n;
        return n;
    }
    std::vector<std::string> lines;
};

class RemoteServer : public ::testing::Test {
protected:
    RemoteServer()
    {
        qvtest::gui_app();
        // Answers in place of a message box: the text is kept and 1 is returned at once, so
        // nothing modal holds up the GUI thread.
        seams.on_message = [this](const std::string&, const std::string& text, int) {
            boxes.push_back(text);
            return 1;
        };
        // Port 0 lets the system pick a free port, so the number is known only after listen.
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
    }

    // Serves until the server holds n clients (at most two seconds).
    bool wait_for_clients(int n)
    {
        // Clients come and go through events, so the wait serves the loop in slices of 5 ms.
        // Merely sleeping would leave the count as it is.
        QElapsedTimer clock;
        clock.start();
        while (server.connections().size() != n && clock.elapsed() < 2000)
            remotetest::serve_for(5);
        return server.connections().size() == n;
    }

    ServerSeams seams;
    DebugLines debug;
    std::vector<std::string> boxes;
    paint::ColorMgr colors;
    // Declared after the seams, the debug capture and the colours, and so destroyed before them:
    // whatever the server does while closing still finds them alive.
    paint::Server server;
    int port = 0;
};

} // namespace

TEST_F(RemoteServer, ARequestIsHandledOnceWhenCompleteAndRequestsOfOneSegmentInOrder)
{
    ASSERT_TRUE(server.isListening());
    const std::string split = remote::command_request(1537);
    int handled_before_last_byte = -1;
    std::string first_echo, second_echo;
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        for (std::size_t i = 0; i + 1 < split.size(); ++i) {
            c.send(split.substr(i, 1));
            std::this_thread::sleep_for(2ms);
        }
        // Gives the server time to act on the incomplete frame, should it do so; the count read
        // next must still be 0.
        std::this_thread::sleep_for(100ms);
        handled_before_last_byte = seams.command_count;
        c.send(split.substr(split.size() - 1));
        c.send(remote::echo_request(""));
        first_echo = c.read(8);
        // Two commands and an echo in one send: the order of commands_run shows that they were
        // taken from the front.
        c.send(remote::command_request(778) + remote::command_request(2834) + remote::echo_request("x"));
        second_echo = c.read(8);
    }));
    EXPECT_EQ(handled_before_last_byte, 0);
    EXPECT_EQ(first_echo, remote::echo_reply());
    EXPECT_EQ(second_echo, remote::echo_reply());
    // The application receives 0x8000 plus the number sent, so 1537 arrives as 0x8000 + 1537.
    EXPECT_EQ(seams.commands_run, (std::vector<int>{0x8000 + 1537, 0x8000 + 778, 0x8000 + 2834}));
}

TEST_F(RemoteServer, BrokenRequestsCloseTheirClientWithADebugLineAndNoMessageBox)
{
    struct bad_case {
        const char* name;
        std::string bytes;
    };
    // The size 12 on the path with a NUL keeps the whole name, 6 + 1 + 5 bytes. Without it the
    // string would end at /tmp/a and be an ordinary path.
    const bad_case cases[] = {
        {"length 0", le32(0)},
        {"length 1", le32(1)},
        {"length 2", le32(2)},
        {"length 3", le32(3)},
        // Nothing but the length is sent: the frame is refused before any payload.
        {"length past 1 MiB", le32(remote::MAX_FRAME_LENGTH + 1)},
        {"view sub-code 12", remote::view_request(12)},
        {"unknown code", le32(8) + le32(77) + le32(0)},
        {"negative path length", le32(8) + le32(remote::CODE_OPEN) + le32(-5)},
        {"path with a NUL byte", remote::open_request(std::string("/tmp/a\0b.png", 12))},
        {"filler past 16 MiB", remote::filler_request(remote::MAX_FILLER + 1)},
    };
    std::vector<bool> closed;
    std::string echo_after;
    ASSERT_TRUE(run_client([&] {
        // A client connected throughout is served before and after.
        Client steady(port);
        steady.send(remote::echo_request(""));
        steady.read(8);
        for (const bad_case& c : cases) {
            Client bad(port);
            bad.send(c.bytes);
            // Waiting for the close keeps the bad clients from piling up: the ten of them together
            // with steady would exceed the eight slots, and a refusal for that reason would hide
            // the one under test.
            closed.push_back(bad.closed_by_server(5000));
        }
        steady.send(remote::echo_request(""));
        echo_after = steady.read(8);
    }));
    // Has to stop the test on a mismatch, because the loop below uses positions in closed as
    // indexes into cases.
    ASSERT_EQ(closed.size(), std::size(cases));
    for (std::size_t i = 0; i < closed.size(); ++i)
        EXPECT_TRUE(closed[i]) << cases[i].name;
    EXPECT_EQ(echo_after, remote::echo_reply());
    EXPECT_TRUE(boxes.empty());
    // One line for each case, so neither steady nor a second report about the same client may add
    // to the count.
    EXPECT_EQ(debug.count("socket error"), static_cast<int>(std::size(cases)));
    EXPECT_TRUE(seams.files_opened.empty()) << "the path with a NUL byte is not opened";
    EXPECT_TRUE(wait_for_clients(0)) << "the closed clients' records are deleted";
    EXPECT_TRUE(server.isListening());
}

TEST_F(RemoteServer, TheViewStateWithoutAViewAndWithAMirroredViewAtTwoHundredPercent)
{
    std::string none, mirrored, extra;
    // No view is set yet. The reply keeps its full 47 bytes then, with scale 1.0 and the valid
    // flag 0.
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::view_request(11));
        none = c.read(47);
    }));
    paint::CanvasView view(nullptr, nullptr, nullptr);
    view.zoom = 2.0;
    view.hflip = 1;
    view.angle = 0.5;
    view.center = c_dpoint(320.5, 240.25);
    seams.view = &view;
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::view_request(11));
        mirrored = c.read(47);
        // Waits 200 ms for a 48th byte, which must not come.
        extra = c.read(1, 200);
    }));
    // The view is a local while the seams belong to the fixture, so the pointer is cleared before
    // the view goes.
    seams.view = nullptr;

    ASSERT_EQ(none.size(), 47u);
    EXPECT_EQ(int_at(none, 0), 43);
    EXPECT_EQ(int_at(none, 4), 20);
    EXPECT_EQ(int_at(none, 8), 11);
    EXPECT_EQ(double_at(none, 12), 0.0);
    EXPECT_EQ(double_at(none, 20), 0.0);
    EXPECT_EQ(double_at(none, 28), 1.0);
    EXPECT_EQ(double_at(none, 36), 0.0);
    EXPECT_EQ(none.substr(44), std::string(3, '\0')) << "flip_h 0, flip_v 0, valid 0";

    ASSERT_EQ(mirrored.size(), 47u);
    EXPECT_TRUE(extra.empty()) << "47 bytes in all";
    EXPECT_EQ(int_at(mirrored, 0), 43);
    EXPECT_EQ(double_at(mirrored, 12), 320.5);
    EXPECT_EQ(double_at(mirrored, 20), 240.25);
    EXPECT_EQ(double_at(mirrored, 28), 2.0);
    EXPECT_EQ(double_at(mirrored, 36), 0.5);
    EXPECT_EQ(mirrored.substr(44), std::string("\x01\x00\x01", 3));
}

TEST_F(RemoteServer, EchoesAnswerAndTheFillerIsZerosBeforeTheNextAnswer)
{
    std::string empty_echo, long_echo, no_filler, filler;
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::echo_request(""));
        empty_echo = c.read(8);
        c.send(remote::echo_request(std::string(100000, 'e')));
        // The payload is not sent back: 100000 bytes in, the same 8 bytes out as for an empty
        // echo.
        long_echo = c.read(8);
        c.send(remote::filler_request(0));
        no_filler = c.read(8);
        c.send(remote::filler_request(1000000) + remote::echo_request(""));
        // A head of 8 bytes, 1000000 zeros and the 8-byte echo reply make 1000016.
        filler = c.read(1000008 + 8);
    }));
    EXPECT_EQ(empty_echo, le32(4) + le32(10101));
    EXPECT_EQ(long_echo, empty_echo);
    EXPECT_EQ(no_filler, le32(4) + le32(10102));
    ASSERT_EQ(filler.size(), 1000016u);
    EXPECT_EQ(filler.substr(0, 8), le32(1000004) + le32(10102));
    // The search starts behind the head and stops at the echo reply's first byte, a 4. Position
    // 1000008 therefore shows both that the filler is zeros and that it has its full size.
    EXPECT_EQ(filler.find_first_not_of('\0', 8), 1000008u) << "the filler is all zeros";
    EXPECT_EQ(filler.substr(1000008), remote::echo_reply()) << "the echo after the filler comes after it";
}

TEST_F(RemoteServer, PathsAndColoursAndSurplusBytesReachTheApplication)
{
    const std::string long_path = "/tmp/" + std::string(4991, 'a') + ".png";
    const std::string short_path = "/tmp/絵/a.png";
    // Starts from a colour that differs from red in all three channels, so the checks below cannot
    // pass on an old value.
    paint::set_color_rgb(paint::Rgb(10, 20, 30));
    // Code 10 announcing four bytes more than it reads: they are the next frame's length.
    const std::string surplus = le32(16) + le32(remote::CODE_COMMAND) + le32(5) + le32(4) + le32(remote::CODE_ECHO);
    std::string barrier;
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::open_request(long_path) + remote::open_request(short_path) + remote::color_request(255, 0, 0) +
               surplus);
        barrier = c.read(8);
    }));
    EXPECT_EQ(barrier, remote::echo_reply());
    ASSERT_EQ(long_path.size(), 5000u);
    // The slashes arrive as backslashes, and the character outside ASCII comes through unchanged.
    EXPECT_EQ(seams.files_opened,
              (std::vector<std::string>{"\\tmp\\" + std::string(4991, 'a') + ".png", "\\tmp\\絵\\a.png"}));
    const paint::Rgb red = paint::get_color();
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    EXPECT_EQ(seams.commands_run, (std::vector<int>{0x8005}));
}

TEST_F(RemoteServer, AClientThatClosesIsRemovedAndTheNextOneIsServed)
{
    std::string first, second;
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::command_request(1) + remote::echo_request(""));
        first = c.read(8);
    }));
    // The client was destroyed at the end of its body, which closed the connection; the server's
    // record goes only while events are served.
    EXPECT_TRUE(wait_for_clients(0));
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::echo_request(""));
        second = c.read(8);
        // Out-of-range command numbers name no command.
        c.send(remote::command_request(-1) + remote::command_request(0x8000) + remote::command_request(0x7FFF));
        c.send(remote::echo_request(""));
        // Keeps the client open until its commands have been handled, since the requests of a
        // client that has closed are dropped.
        c.read(8);
    }));
    EXPECT_EQ(first, remote::echo_reply());
    EXPECT_EQ(second, remote::echo_reply());
    // 0x7FFF is the highest number that passes: 0x8000 + 0x7FFF = 0xFFFF. The -1 and 0x8000 before
    // it are skipped without closing the client, or 0x7FFF would not have run.
    EXPECT_EQ(seams.commands_run, (std::vector<int>{0x8001, 0xFFFF}));
}

TEST_F(RemoteServer, TheNinthClientIsClosedAtOnceWhileTheFirstEightAreServed)
{
    bool ninth_closed = false;
    int served_before = 0, served_after = 0;
    ASSERT_TRUE(run_client([&] {
        std::vector<std::unique_ptr<Client>> eight;
        for (int i = 0; i < paint::MAX_CLIENTS; ++i) {
            eight.push_back(std::make_unique<Client>(port));
            // The echo proves that this client has been accepted and holds a slot before the next
            // one connects, so the ninth is sure to be the one over the limit.
            eight.back()->send(remote::echo_request(""));
            served_before += eight.back()->read(8) == remote::echo_reply();
        }
        Client ninth(port);
        ninth_closed = ninth.closed_by_server(5000);
        for (auto& c : eight) {
            c->send(remote::echo_request(""));
            served_after += c->read(8) == remote::echo_reply();
        }
    }));
    EXPECT_EQ(served_before, 8);
    EXPECT_TRUE(ninth_closed);
    EXPECT_EQ(served_after, 8);
    EXPECT_EQ(debug.count("more than 8 clients"), 1);
    EXPECT_TRUE(wait_for_clients(0));
}

TEST_F(RemoteServer, AClientStalledInsideAFrameIsClosedAfterTheIdleLimit)
{
    server.set_idle_limit(300);
    bool closed = false;
    long long waited_ms = 0;
    int steady_echoes = 0, asked = 0;
    ASSERT_TRUE(run_client([&] {
        // A client that keeps completing requests stays, however long it is connected.
        Client steady(port);
        Client half(port);
        // Six of the command's 12 bytes: the length and half of the code.
        half.send(remote::command_request(5).substr(0, 6));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 50 && !closed; ++i) {
            steady.send(remote::echo_request(""));
            steady_echoes += steady.read(8) == remote::echo_reply();
            ++asked;
            // Doubles as the pause between rounds, up to 100 ms each, so steady goes on completing
            // requests while the half frame ages.
            closed = half.closed_by_server(100);
        }
        waited_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // Five more rounds of 100 ms carry steady past another full limit of 300 ms after the
        // other client is gone.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(100ms);
            steady.send(remote::echo_request(""));
            steady_echoes += steady.read(8) == remote::echo_reply();
            ++asked;
        }
    }));
    EXPECT_TRUE(closed);
    // The server may begin timing the client slightly before start is taken, hence 50 ms of slack.
    EXPECT_GE(waited_ms, 250);
    EXPECT_EQ(steady_echoes, asked);
    EXPECT_GT(asked, 5);
    EXPECT_TRUE(seams.commands_run.empty());
    EXPECT_EQ(debug.count("idle limit"), 1);
}

TEST_F(RemoteServer, SlotsHeldBySilentOrTricklingClientsAreFreedWithinTheIdleLimit)
{
    constexpr int limit = 400;
    server.set_idle_limit(limit);
    bool refused_while_held = false;
    long long served_after_ms = -1;
    int holders_closed = 0;
    ASSERT_TRUE(run_client([&] {
        const auto start = std::chrono::steady_clock::now();
        const auto since_start = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        };
        // Seven that never send and one that sends a 1000-byte frame a byte at a time: every slot.
        std::vector<std::unique_ptr<Client>> holders;
        for (int i = 0; i < paint::MAX_CLIENTS; ++i)
            holders.push_back(std::make_unique<Client>(port));
        Client& trickler = *holders.back();
        // 8 + 992 = 1000 bytes at 20 ms each need 20 s, while the loop below ends after 5.4 s, so
        // the trickler completes no request. Its single bytes must not renew the limit.
        const std::string frame = remote::echo_request(std::string(992, 'x'));
        // Connects a fresh client and asks for a whole echo; true means that a slot was free for
        // it.
        const auto served = [&] {
            Client next(port);
            next.send(remote::echo_request(""));
            return next.read(8, 500) == remote::echo_reply();
        };
        refused_while_held = !served();
        for (std::size_t i = 0; i < frame.size() && since_start() < limit + 5000; ++i) {
            trickler.send(frame.substr(i, 1));
            std::this_thread::sleep_for(20ms);
            // Tries a new client after every fifth byte, so that the trickle goes on while the
            // slots are probed.
            if (i % 5 == 4 && served()) {
                served_after_ms = since_start();
                break;
            }
        }
        for (auto& c : holders)
            holders_closed += c->closed_by_server(2000);
    }));
    EXPECT_TRUE(refused_while_held);
    // Also fails if no probe was served, because the value is then still -1.
    EXPECT_GE(served_after_ms, limit - 50);
    EXPECT_LT(served_after_ms, limit + 5000) << "the next client was served within the limit and a margin";
    EXPECT_EQ(holders_closed, paint::MAX_CLIENTS);
    // Eight timeouts, the trickler's among them; the probing clients add none.
    EXPECT_EQ(debug.count("no request completed within the idle limit"), paint::MAX_CLIENTS);
}

TEST_F(RemoteServer, ARequestThatArrivedWhileTheProgramWasHeldIsServedWhenItIsFree)
{
    constexpr int limit = 300;
    constexpr int long_command = 4001;
    server.set_idle_limit(limit);
    std::atomic<bool> holding{false};
    std::atomic<bool> request_sent{false};
    seams.on_command = [&](int id) {
        if (id != 0x8000 + long_command)
            return;
        // A long script or filter holds the event loop; meanwhile another client sends its
        // request within the limit, and the limit of every waiting client runs out.
        holding = true;
        QElapsedTimer held;
        held.start();
        // Blocks the GUI thread without serving events until the request is sent and more than 600
        // ms, twice the limit, have passed. The bound of 10 s makes a failure end the test instead
        // of hanging it.
        while (!(request_sent && held.elapsed() > 2 * limit) && held.elapsed() < 10000)
            std::this_thread::sleep_for(5ms);
    };
    std::string answer, answer_after;
    bool silent_closed = false;
    ASSERT_TRUE(run_client([&] {
        Client holder(port);
        Client silent(port);
        Client asker(port);
        // Every client is being served (the silent one was accepted with the asker or before).
        asker.send(remote::echo_request(""));
        asker.read(8);
        holder.send(remote::command_request(long_command));
        for (int i = 0; i < 1000 && !holding; ++i)
            std::this_thread::sleep_for(5ms);
        // Sent only once the hold has begun, so the bytes lie in the socket with nobody to read
        // them.
        asker.send(remote::echo_request(""));
        request_sent = true;
        answer = asker.read(8);
        silent_closed = silent.closed_by_server(5000);
        asker.send(remote::echo_request(""));
        answer_after = asker.read(8);
    }));
    EXPECT_EQ(answer, remote::echo_reply()) << "the request that arrived within the limit was served";
    EXPECT_EQ(answer_after, remote::echo_reply());
    EXPECT_TRUE(silent_closed) << "a client that sent nothing is still closed";
    // After the hold both asker and silent are past the limit by the clock. Input that has already
    // arrived must be served before a client is judged idle, so only silent is timed out.
    EXPECT_EQ(debug.count("no request completed within the idle limit"), 1);
    EXPECT_EQ(seams.commands_run, (std::vector<int>{0x8000 + long_command}));
}

TEST_F(RemoteServer, OnceTheEndIsAskedForNoQueuedRequestRuns)
{
    constexpr int queued = 2000;
    // The count already includes the running command, so the end comes inside the fifth one and
    // the other 1995 must not run.
    constexpr int ran_before_the_end = 5;
    std::atomic<bool> ended{false};
    seams.on_command = [&](int) {
        // The termination signal comes while the requests run.
        if (seams.command_count == ran_before_the_end) {
            paint::stop_serving(true);
            ended = true;
        }
    };
    // Differs from the empty string expected below, so a body that never reached the read cannot
    // pass.
    std::string late_echo = "none yet";
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        std::string all;
        for (int i = 0; i < queued; ++i)
            all += remote::command_request(1);
        c.send(all);
        for (int i = 0; i < 1000 && !ended; ++i)
            std::this_thread::sleep_for(5ms);
        // A client that comes later is not served either.
        Client later(port);
        later.send(remote::echo_request(""));
        late_echo = later.read(8, 1000);
    }));
    // Serves for 50 ms with the stop still in force, so a queued command that could run would show
    // in the count. Only then is the stop taken back; it is not part of the server object and
    // would otherwise reach later tests.
    remotetest::serve_for(50);
    paint::stop_serving(false);
    EXPECT_EQ(seams.command_count, ran_before_the_end);
    EXPECT_EQ(late_echo, "");
}

TEST_F(RemoteServer, AFillerNobodyReadsStaysWithinTheOutputBoundAndItsClientIsDropped)
{
    server.set_idle_limit(500);
    qint64 peak_unsent = 0;
    bool had_client = false;
    std::atomic<bool> dropped{false};
    bool closed = false;
    std::size_t received = 0;
    ASSERT_TRUE(run_client(
        [&] {
            Client c(port, 64 << 10);
            c.send(remote::filler_request(remote::MAX_FILLER));
            // Reads nothing until the server has let the client go, so the 16 MiB of output back
            // up behind a full connection.
            for (int i = 0; i < 1000 && !dropped; ++i)
                std::this_thread::sleep_for(10ms);
            closed = c.closed_by_server(5000);
            received = c.drained;
        },
        [&] {
            // This second body works on the serving side, where the connections and their sockets
            // may be touched, and samples how much output is waiting.
            for (int i = 0; i < server.connections().size(); ++i) {
                had_client = true;
                peak_unsent = std::max(peak_unsent, server.connections()[i]->socket->bytesToWrite());
            }
            // The list is also empty before the client is accepted, so an empty list counts only
            // after a client has been seen.
            if (had_client && server.connections().size() == 0)
                dropped = true;
        }));
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(closed);
    // Shows that the sampling did see waiting output; a peak of 0 would meet the bound below
    // without testing it.
    EXPECT_GT(peak_unsent, 0);
    EXPECT_LE(peak_unsent, paint::MAX_UNSENT);
    EXPECT_LT(received, static_cast<std::size_t>(remote::MAX_FILLER)) << "the client read only what the system buffered";
    // The filler request itself was complete, so the idle limit also ends a client whose output is
    // not being taken.
    EXPECT_EQ(debug.count("idle limit"), 1);
}

TEST_F(RemoteServer, RequestsSentWhileACommandRunsANestedLoopRunAfterItInOrder)
{
    constexpr int dialog_command = 4000;
    // The requests sent during the dialog: two commands and an echo.
    constexpr qint64 sent_during = 12 + 12 + 8;
    std::atomic<bool> all_sent{false};
    int handled_inside = -1;
    seams.on_command = [&](int id) {
        if (id != 0x8000 + dialog_command)
            return;
        // Turns null if the socket is deleted. The poll tests it again after readyRead, because a
        // direct call runs the server's handler on the spot.
        QPointer<QTcpSocket> socket = server.connections()[0]->socket;
        // A modal dialog: a nested loop that ends once the client's next requests are in.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!all_sent || !socket)
                return;
            // The socket signals again meanwhile, as a nested wait for its input would make it.
            QMetaObject::invokeMethod(socket.data(), "readyRead", Qt::DirectConnection);
            // The bytes may still be in the socket or already in the server's buffer, so both are
            // added; the dialog ends once all 12 + 12 + 8 = 32 are in.
            if (socket && socket->bytesAvailable() + server.connections()[0]->unparsed() >= sent_during)
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        handled_inside = seams.command_count;
    };
    std::string echo;
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        c.send(remote::command_request(dialog_command));
        // Lets the command enter its nested loop first, so that the next requests arrive inside
        // it.
        std::this_thread::sleep_for(100ms);
        c.send(remote::command_request(1));
        c.send(remote::command_request(2) + remote::echo_request(""));
        all_sent = true;
        echo = c.read(8);
    }));
    // The 1 is the dialog's own command, counted before the hook was called.
    EXPECT_EQ(handled_inside, 1) << "nothing else ran inside the dialog";
    EXPECT_EQ(echo, remote::echo_reply());
    EXPECT_EQ(seams.commands_run, (std::vector<int>{0x8000 + dialog_command, 0x8001, 0x8002}));
}

TEST_F(RemoteServer, APeerThatAsksForAThousandDialogsAndHangsUpGetsOne)
{
    constexpr int dialog_command = 514;
    QPointer<QTcpSocket> socket;
    bool kept_while_running = false;
    int dialogs = 0;
    seams.on_command = [&](int id) {
        if (id != 0x8000 + dialog_command)
            return;
        ++dialogs;
        socket = server.connections()[0]->socket;
        // The person takes a while to cancel: by then the server has seen the peer go.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.connections().size() == 1 && server.connections()[0]->closed)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Taken after the hang-up was noticed but with the request still on the stack: deleting
        // the record or the socket at this point would pull them from under the running handler.
        kept_while_running = !socket.isNull() && server.connections().size() == 1;
    };
    ASSERT_TRUE(run_client([&] {
        Client c(port);
        std::string thousand;
        for (int i = 0; i < 1000; ++i)
            thousand += remote::command_request(dialog_command);
        c.send(thousand);
        c.close();
    }));
    // The client closes without waiting for an answer, so its body can end before the first dialog
    // has run. An empty list alone would also hold before the client is accepted, so the wait asks
    // for a dialog too.
    QElapsedTimer clock;
    clock.start();
    while (!(dialogs > 0 && server.connections().size() == 0) && clock.elapsed() < 10000)
        remotetest::serve_for(5);
    EXPECT_EQ(dialogs, 1) << "the requests of a client that has closed are dropped";
    EXPECT_TRUE(kept_while_running) << "the closed client's record and socket stay while its request runs";
    EXPECT_EQ(server.connections().size(), 0);
    // The socket may be deleted a turn of the event loop later than its record.
    remotetest::serve_for(20);
    EXPECT_TRUE(socket.isNull()) << "the socket is deleted afterwards";
}

TEST_F(RemoteServer, WhileADialogIsOpenRequestsThatMayOpenOneAreRefusedAndItsOwnerIsNotTimedOut)
{
    constexpr int limit = 300;
    constexpr int dialog_command = 514;
    server.set_idle_limit(limit);
    std::atomic<bool> others_done{false};
    std::atomic<bool> dialog_up{false};
    int dialogs_at_once = 0, most_dialogs = 0;
    seams.on_command = [&](int id) {
        if (id != 0x8000 + dialog_command)
            return;
        // Raised on entry and lowered on exit, so a dialog opened inside another would bring the
        // peak to 2.
        most_dialogs = std::max(most_dialogs, ++dialogs_at_once);
        // A modal dialog that stays up past the idle limit, until the other clients are done.
        QDialog dialog;
        QElapsedTimer open;
        open.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Taken from the dialog on screen and not set before exec, so the other clients start
            // only when it is really up.
            dialog_up = dialog.isVisible();
            // Both are needed: the others must be done, and 600 ms, twice the limit, must have
            // passed, so that the owner has truly outlasted its time.
            if (others_done && open.elapsed() > 2 * limit)
                dialog.reject();
        });
        poll.start(10);
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
        dialog.exec();
        dialog_up = false;
        --dialogs_at_once;
    };
    std::string echo_during, owner_echo_after, echo_after;
    bool owner_open_during = false;
    ASSERT_TRUE(run_client([&] {
        Client owner(port);
        owner.send(remote::command_request(dialog_command));
        for (int i = 0; i < 500 && !dialog_up; ++i)
            std::this_thread::sleep_for(10ms);
        // The same dialog, a file to open: refused; an echo: served.
        for (const std::string& request :
             {remote::command_request(dialog_command), remote::command_request(dialog_command), remote::open_request("/tmp/a.png")}) {
            Client other(port);
            other.send(request);
            other.closed_by_server(3000);
        }
        Client echo(port);
        echo.send(remote::echo_request(""));
        echo_during = echo.read(8);
        // Read before others_done is set, because the poll may close the dialog right after that.
        owner_open_during = dialog_up;
        others_done = true;
        for (int i = 0; i < 500 && dialog_up; ++i)
            std::this_thread::sleep_for(10ms);
        owner.send(remote::echo_request(""));
        owner_echo_after = owner.read(8);
        Client next(port);
        next.send(remote::command_request(1) + remote::echo_request(""));
        echo_after = next.read(8);
    }));
    EXPECT_EQ(most_dialogs, 1);
    EXPECT_TRUE(owner_open_during);
    EXPECT_EQ(echo_during, remote::echo_reply());
    EXPECT_EQ(owner_echo_after, remote::echo_reply()) << "the dialog's own client was not timed out";
    EXPECT_EQ(echo_after, remote::echo_reply());
    EXPECT_EQ(seams.commands_run, (std::vector<int>{0x8000 + dialog_command, 0x8001}));
    EXPECT_TRUE(seams.files_opened.empty());
    // One line for each refused request: two commands and one open. The echo adds none.
    EXPECT_EQ(debug.count("a dialog is open"), 3);

    // A dialog the user opened refuses them as well.
    bool refused = false;
    QDialog person;
    // Fires inside person.exec(), so the client is served from within the dialog's own loop.
    QTimer::singleShot(0, [&] {
        // EXPECT and not ASSERT: a failing ASSERT would return from this body before reject, and
        // exec would not end.
        EXPECT_TRUE(run_client([&] {
            Client c(port);
            c.send(remote::command_request(2));
            refused = c.closed_by_server(3000);
        }));
        person.reject();
    });
    person.exec();
    EXPECT_TRUE(refused);
    // Still the two commands from before; command 2 was refused without running.
    EXPECT_EQ(seams.commands_run.size(), 2u);
}

TEST(RemoteStart, ASecondStartMakesNoSecondServerAndWritesNoSecondLine)
{
    qvtest::gui_app();
    // The configured port is taken, so the listen fails.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    // The port is the holder's, which stays in scope to the end of the test and so keeps the port
    // occupied.
    Settings settings("remote_port=" + std::to_string(holder.serverPort()) + "\r\n");
    DebugLines debug;
    // The server that start_server makes outlives this test, so no earlier test in the same
    // process may have called it.
    ASSERT_EQ(paint::remote_server(), nullptr);
    paint::start_server();
    paint::Server* first = paint::remote_server();
    ASSERT_NE(first, nullptr);
    // The server object exists although it does not listen. Its existence, not a successful
    // listen, is what makes the second start do nothing.
    EXPECT_FALSE(first->isListening());
    EXPECT_EQ(debug.count("Could not listen"), 1);
    paint::start_server();
    EXPECT_EQ(paint::remote_server(), first);
    EXPECT_EQ(debug.count("Could not listen"), 1);
}

TEST(RemoteStart, TheEndpointIsTheLoopbackAtPort2222UnlessTheSettingsSayOtherwise)
{
    const paint::remote_endpoint bare = paint::remote_listen_endpoint();
    EXPECT_EQ(bare.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(bare.port, 2222);

    struct setting_case {
        const char* settings;
        QHostAddress address;
        int port;
        bool debug_line;
    };
    // Port 0 is taken as given, while 70000, -1 and abc fall back to 2222 and an unreadable
    // address falls back to the loopback. Only the fallbacks leave a debug line.
    const setting_case cases[] = {
        {"", QHostAddress(QHostAddress::LocalHost), 2222, false},
        {"remote_address=0.0.0.0\r\n", QHostAddress(QHostAddress::AnyIPv4), 2222, false},
        {"remote_address=127.0.0.1\r\nremote_port=0\r\n", QHostAddress(QHostAddress::LocalHost), 0, false},
        {"remote_address=anywhere\r\n", QHostAddress(QHostAddress::LocalHost), 2222, true},
        {"remote_port=70000\r\n", QHostAddress(QHostAddress::LocalHost), 2222, true},
        {"remote_port=-1\r\n", QHostAddress(QHostAddress::LocalHost), 2222, true},
        {"remote_port=abc\r\n", QHostAddress(QHostAddress::LocalHost), 2222, true},
    };
    for (const setting_case& c : cases) {
        SCOPED_TRACE(c.settings);
        Settings settings(c.settings);
        // Made after the settings are loaded and anew for each case, so its lines come from the
        // endpoint lookup alone.
        DebugLines debug;
        const paint::remote_endpoint at = paint::remote_listen_endpoint();
        EXPECT_EQ(at.address, c.address);
        EXPECT_EQ(at.port, c.port);
        EXPECT_EQ(!debug.lines.empty(), c.debug_line);
    }
}
