// Command 36938 in the application: it opens the remote-control port once, on the loopback at
// the port of the main settings, and a client's requests reach the application's own file
// opening (which never waits on a pipe), colour model and command dispatcher.
#include "color/color_mgr.h"
#include "foundation/rgb.h"
#include "scripting/remote_server.h"
#include "tests/app/app_test_util.h"
#include "tests/scripting/remote_client.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

using namespace paint;

TEST(RemoteCommand, OpensTheLoopbackPortOnceAndServesTheApplication)
{
    qvtest::ensure_qapp();
    qvtest::AppTestSeams seams;
    qvtest::installed_blocks blocks;
    qvtest::ProgramDir dir;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("config"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("pictures"))));
    {
        QFile settings(QString::fromStdString(dir.file("config/qv.cfg")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("remote_port=0\r\n");
    }
    ASSERT_TRUE(QFile::copy(QString::fromStdString(qvtest::testdata_dir() + "/psd/rgb8/basic/pt_1layer.psd"),
                            QString::fromStdString(dir.file("pictures/a.psd"))));
    qvtest::RecordingParts parts(dir.program());
    c_paint_app app(parts);

    EXPECT_TRUE(command_enabled(36938));
    ASSERT_EQ(remote_server(), nullptr) << "no port before the command";
    dispatch_command(36938);
    Server* server = remote_server();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->isListening());
    EXPECT_EQ(server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_NE(server->serverPort(), 0);
    dispatch_command(36938);
    EXPECT_EQ(remote_server(), server) << "a second start makes no second server";

    // A 5000-byte path (its "." steps fold away) opens like a short one; the short one then
    // finds the picture already open.
    const std::string tail = "/a.psd";
    std::string long_path = dir.file("pictures");
    while (long_path.size() + 2 + tail.size() <= 5000)
        long_path += "/.";
    long_path += std::string(5000 - long_path.size() - tail.size(), '/') + tail;
    ASSERT_EQ(long_path.size(), 5000u);
    set_color_rgb(Rgb(0, 40, 80));
    std::string barrier;
    const int port = server->serverPort();
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(port);
        c.send(remote::open_request(long_path) + remote::color_request(255, 0, 0) + remote::echo_request(""));
        barrier = c.read(8);
        c.send(remote::open_request(dir.file("pictures/a.psd")) + remote::echo_request(""));
        barrier += c.read(8);
    }));
    EXPECT_EQ(barrier, remote::echo_reply() + remote::echo_reply());
    ASSERT_EQ(view_host().open_pictures().size(), 1u);
    EXPECT_NE(get_active_pic(), nullptr);
    const Rgb color = get_color();
    EXPECT_EQ(color.r, 255);
    EXPECT_EQ(color.g, 0);
    EXPECT_EQ(color.b, 0);

    // A pipe named as a picture is refused without waiting on it: its client is closed as for
    // a file that cannot be opened, and another client's request is answered.
    qvtest::SpecialFiles special(dir.file("pictures"), ".psd");
    std::string answer;
    bool refused = false;
    ASSERT_TRUE(remotetest::run_client([&] {
        remotetest::Client c(port);
        c.send(remote::open_request(special.pipe()));
        remotetest::Client d(port);
        d.send(remote::echo_request(""));
        answer = d.read(8);
        refused = c.closed_by_server();
    }));
    EXPECT_EQ(answer, remote::echo_reply());
    EXPECT_TRUE(refused);
    EXPECT_EQ(special.pipe_readers(), 0);
    EXPECT_EQ(view_host().open_pictures().size(), 1u);
}
