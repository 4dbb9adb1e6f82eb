// The remote-control port in the running program on a real X11 screen, with real sockets on the
// loopback: the key bound to the port's command opens it on 127.0.0.1 at the port of the
// settings and nowhere else; one client's colour, select all and fill paint the canvas; zoom in
// shows in the view state it answers; an open request shows the picture in a second tab; a frame
// too short for its header closes its client without a message box, and the next client is
// served.
#include "tests/app_road/road_program.h"

#include "tests/scripting/remote_client.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace roadtest;

// A port on the loopback that nothing listens on now.
int free_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    ::close(fd);
    return port;
}

const int remote_port = free_loopback_port();

// The addresses listening on the TCP port, as the system lists them ("127.0.0.1:P ...").
std::string listeners_on(int port)
{
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-ltnH"), QStringLiteral("sport = :%1").arg(port)});
    if (!ss.waitForFinished(10000))
        return "(ss did not answer)";
    std::string out;
    for (const QByteArray& line : ss.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 4)
            out += fields[3].toStdString() + " ";
    }
    return out;
}

// One request frame: its length (the code and payload), the code, the payload.
std::string remote_frame(int code, const std::string& payload = std::string())
{
    std::string out(8, '\0');
    const int32_t head[2] = {static_cast<int32_t>(4 + payload.size()), code};
    std::memcpy(&out[0], head, sizeof head);
    return out + payload;
}
std::string int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Command 0x8000 + n.
std::string remote_command(int n) { return remote_frame(10, int32(n)); }
std::string echo_request() { return remote_frame(10101); }
bool echo_answered(remotetest::Client& c) { return c.read(8) == remote_frame(10101); }

// Whether a message box (or any modal dialog) shows.
bool message_box_shows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || w->isModal()))
            return true;
    return false;
}

class RemotePortRoad : public RoadWalk {
public:
    // Command 36938 on Ctrl+F12, the port in the main settings.
    static void SetUpTestSuite()
    {
        start_program([](const std::string& dir) {
            write_file(dir, "config/key.txt", "4170 リモート操作 {Ctrl + F12}\n");
            write_file(dir, "config/qv.cfg", "remote_port=" + std::to_string(remote_port) + "\r\n");
        });
    }
};

TEST_F(RemotePortRoad, TheKeyOpensTheLoopbackPortWhoseClientsPaintZoomAndOpen)
{
    ASSERT_GT(remote_port, 0);
    const std::string file = open(corpus("rgb8/basic/pt_1layer.psd"), "remote.psd");
    EXPECT_EQ(listeners_on(remote_port), "") << "the port listens before the command";
    road.key(Qt::Key_F12, Qt::ControlModifier);
    std::string listeners;
    eventually([&] { return !(listeners = listeners_on(remote_port)).empty(); });
    ASSERT_EQ(listeners, "127.0.0.1:" + std::to_string(remote_port) + " ") << "Ctrl+F12 opened the port elsewhere";

    // Colour, select all and fill in one segment, the echo after them.
    bool echoed = false;
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(remote_port);
        echoed = c.connected() && c.send(remote_frame(1000, std::string("\xff\x00\x00", 3)) + remote_command(1537) + remote_command(778) + echo_request()) &&
                 echo_answered(c);
    }));
    EXPECT_TRUE(echoed) << "the colour, select-all and fill requests";
    const QPoint middle = road.on_host(road.pic->width / 2.0, road.pic->height / 2.0);
    auto painted = [](QRgb p) {
        if (!QV_GRAY)
            return (p & 0xFFFFFF) == 0xFF0000;
        return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 160;
    };
    const QImage red = road.canvas_until([&](const QImage& c) { return painted(c.pixel(middle)); });
    EXPECT_TRUE(painted(red.pixel(middle))) << "the canvas middle shows " << std::hex << red.pixel(middle);
    ASSERT_TRUE(road.save(file));

    // Zoom in, then the view state: valid and a scale above 1.
    const double zoom = road.canvas->get_zoom();
    std::string head, state;
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(remote_port);
        if (c.send(remote_command(2834) + remote_frame(20, int32(11)))) {
            head = c.read(12);
            state = c.read(35);
        }
    }));
    ASSERT_EQ(head, int32(43) + int32(20) + int32(11)) << "the view answer's head";
    ASSERT_EQ(state.size(), 35u);
    double scale = 0;
    std::memcpy(&scale, state.data() + 16, sizeof scale);
    EXPECT_EQ(state[34], 1) << "the view state is not valid";
    EXPECT_GT(scale, 1) << "the scale after zoom in (from " << zoom << ")";

    // An open request: the second picture in a tab of its own.
    const std::string second = program().dir() + "/remote_2.psd";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(corpus("rgb8/basic/pt_1layer.psd")), QString::fromStdString(second)));
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(remote_port);
        echoed = c.send(remote_frame(100, int32(static_cast<int32_t>(second.size())) + second) + echo_request()) &&
                 echo_answered(c);
    }));
    EXPECT_TRUE(echoed) << "the open request";
    EXPECT_TRUE(eventually([&] {
        const TQVTab* page = road.form->pages()->current_page;
        return road.form->pages()->document_page_count() == 2 && page && page->title.find("remote_2.psd") != std::string::npos;
    })) << road.form->pages()->document_page_count() << " tabs";

    // A frame of length 2 (shorter than its code) closes its client; no message box; the next
    // client is served.
    bool closed = false;
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(remote_port);
        closed = c.send(int32(2)) && c.closed_by_server();
    }));
    EXPECT_TRUE(closed) << "a frame of length 2 did not close its client";
    road.settle();
    EXPECT_FALSE(message_box_shows()) << "a message box showed";
    echoed = false;
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(remote_port);
        echoed = c.send(echo_request()) && echo_answered(c);
    }));
    EXPECT_TRUE(echoed) << "the next client was not served";
}

} // namespace
