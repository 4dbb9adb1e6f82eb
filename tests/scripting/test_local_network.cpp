// Web pages stay local: with the network setting off a page's remote image, script and link
// make no request to a server on this machine; with it on the image loads; a local image loads
// either way.  A page's script reads the files of its own folder and no other file, whatever
// the links and ".." on the way and whatever the network setting.
#include "tests/scripting/html_test.h"

#include "foundation/config_file.h"
#include "foundation/config_files.h"
#include "scripting/html_view.h"
#include "scripting/local_network.h"
#include "tests/support/special_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSettings>

#include <memory>

using namespace paint;
using namespace qvtest;

namespace {

// An HTTP server on 127.0.0.1 that logs each request line and answers every request with a
// 7 x 5 PNG.
class PictureServer : public QTcpServer {
public:
    PictureServer()
    {
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        EXPECT_TRUE(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connections++;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    log.push_back(request.left(request.indexOf('\r')).toStdString());
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address(const char* file) const { return QString("http://127.0.0.1:%1/%2").arg(serverPort()).arg(file); }

    QByteArray png;
    int connections = 0;
    std::vector<std::string> log;
};

class LocalPages : public HtmlPanelTest {
protected:
    LocalPages()
    {
        set_app_config_files(&settings, nullptr);
        QImage local(3, 2, QImage::Format_RGB32);
        local.fill(Qt::blue);
        local.save(ui_folder() + "/local.png");
        write_page("remote.html", "remote",
                   "<img id=\"remote\" src=\"" + server.address("x.png") + "\">"
                   "<img id=\"local\" src=\"local.png\">"
                   "<script src=\"" + server.address("s.js") + "\"></script>"
                   "<a id=\"go\" href=\"" + server.address("y.html") + "\" style=\"display:block;height:16px\">go</a>");
    }
    ~LocalPages() override { set_app_config_files(nullptr, nullptr); }

    // The page in a shown view, loaded.
    std::unique_ptr<HtmlView> open()
    {
        std::unique_ptr<HtmlView> view(new HtmlView(ui_folder() + "/remote.html", nullptr));
        view->resize(300, 200);
        view->show();
        Loads loads(view.get());
        EXPECT_TRUE(loads.wait());
        return view;
    }
    int image_width(HtmlView& view, const char* id)
    {
        return view.page()->mainFrame()->evaluateJavaScript(QString("document.getElementById('%1').naturalWidth").arg(id)).toInt();
    }

    PictureServer server;
    c_config_file settings{1};
};

TEST_F(LocalPages, WithTheNetworkOffNothingReachesTheServer)
{
    EXPECT_FALSE(html_network_allowed());
    std::unique_ptr<HtmlView> view = open();
    EXPECT_EQ(image_width(*view, "local"), 3);
    EXPECT_EQ(image_width(*view, "remote"), 0);
    EXPECT_FALSE(view->settings()->testAttribute(QWebSettings::DnsPrefetchEnabled));
    // The link's page is refused too: the view keeps working.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, element_centre(view.get(), "#go"));
    run_events(700);
    EXPECT_EQ(server.connections, 0);
    EXPECT_TRUE(server.log.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(LocalPages, WithTheNetworkOnTheRemoteImageLoads)
{
    settings.set_int("html_network", 1);
    EXPECT_TRUE(html_network_allowed());
    std::unique_ptr<HtmlView> view = open();
    EXPECT_EQ(image_width(*view, "local"), 3);
    EXPECT_TRUE(wait_until([&] { return image_width(*view, "remote") == 7; }));
    EXPECT_GE(server.connections, 1);
    ASSERT_FALSE(server.log.empty());
    EXPECT_EQ(server.log.front().rfind("GET /", 0), 0u);
}

// A page of the panel folder whose script reads an address synchronously, as a hostile page
// would: the text that came back, or "refused" when none did (every file here has text).
class PageFiles : public HtmlPanelTest {
protected:
    PageFiles()
    {
        set_app_config_files(&settings, nullptr);
        const QString program = QString::fromStdString(folder.dir.path());
        write("own.txt", "own");
        QDir().mkpath(ui_folder() + "/sub");
        write("sub/deeper.txt", "deeper");
        // Outside: the program folder, and a folder whose name begins like the panel folder's.
        write(program + "/secret.txt", "secret");
        QDir().mkpath(ui_folder() + "2");
        write(ui_folder() + "2/beside.txt", "beside");
        // Links in the panel folder: to a file outside, to the folder above, to a file inside.
        QFile::link(program + "/secret.txt", ui_folder() + "/link.txt");
        QFile::link(program, ui_folder() + "/up");
        QFile::link(ui_folder() + "/own.txt", ui_folder() + "/inner.txt");
        write_page("reader.html", "reader",
                   "<script>function send(m, u, body) { try { var x = new XMLHttpRequest(); x.open(m, u, false); "
                   "x.send(body); return x.responseText || 'refused'; } catch (e) { return 'refused'; } }"
                   "function read(u) { return send('GET', u, null); }</script>");
        view.reset(new HtmlView(ui_folder() + "/reader.html", nullptr));
        Loads loads(view.get());
        EXPECT_TRUE(loads.wait());
    }
    ~PageFiles() override { set_app_config_files(nullptr, nullptr); }

    std::string read(const QString& address) { return send("GET", address, "null"); }
    // The operation with a body (a script expression), as a page's script would send it.
    std::string send(const QString& operation, const QString& address, const QString& body)
    {
        return view->page()
            ->mainFrame()
            ->evaluateJavaScript("send('" + operation + "', '" + address + "', " + body + ")")
            .toString()
            .toStdString();
    }

    static std::string file_bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
    }

    c_config_file settings{1};
    std::unique_ptr<HtmlView> view;
};

TEST_F(PageFiles, AScriptReadsItsOwnFolderAndNothingElseOfTheFileSystem)
{
    const QString program = QString::fromStdString(folder.dir.path());
    struct Case {
        QString address;
        const char* text;
    };
    const Case cases[] = {
        {"own.txt", "own"},
        {"sub/deeper.txt", "deeper"},
        {"inner.txt", "own"},
        {"sub/../own.txt", "own"},
        {"../secret.txt", "refused"},
        {"sub/../../secret.txt", "refused"},
        {"%2e%2e/secret.txt", "refused"},
        {"link.txt", "refused"},
        {"up/secret.txt", "refused"},
        {QUrl::fromLocalFile(program + "/secret.txt").toString(), "refused"},
        {QUrl::fromLocalFile(ui_folder() + "2/beside.txt").toString(), "refused"},
        {"file:///etc/passwd", "refused"},
    };
    for (const bool network : {false, true}) {
        settings.set_int("html_network", network ? 1 : 0);
        for (const Case& c : cases)
            EXPECT_EQ(read(c.address), c.text) << c.address.toStdString() << ", network " << network;
    }
}

TEST_F(PageFiles, AScriptWritesNoFileAndNeverWaitsOnOneThatIsNotRegular)
{
    // PUT, POST and DELETE on the page's own files, the page itself included, and a PUT of a
    // new file: PUT and DELETE are refused, a POST the web engine sends to a local file as a
    // read, and every file stays byte for byte as it was.
    const QString page = ui_folder() + "/reader.html";
    const std::string page_bytes = file_bytes(page);
    for (const bool network : {false, true}) {
        settings.set_int("html_network", network ? 1 : 0);
        for (const char* operation : {"PUT", "POST", "DELETE"})
            for (const QString& name : {QString("own.txt"), QString("reader.html"), QString("sub/deeper.txt")})
                for (const char* body : {"''", "'written'"}) {
                    const std::string answer = send(operation, name, body);
                    if (std::string(operation) == "POST")
                        EXPECT_EQ(answer, file_bytes(ui_folder() + "/" + name)) << name.toStdString();
                    else
                        EXPECT_EQ(answer, "refused") << operation << " " << name.toStdString();
                }
        EXPECT_EQ(send("PUT", "new.txt", "'written'"), "refused");
    }
    EXPECT_EQ(file_bytes(ui_folder() + "/own.txt"), "own");
    EXPECT_EQ(file_bytes(ui_folder() + "/sub/deeper.txt"), "deeper");
    EXPECT_EQ(file_bytes(page), page_bytes);
    EXPECT_FALSE(QFile::exists(ui_folder() + "/new.txt"));
    EXPECT_EQ(read("own.txt"), "own");

    // A pipe, a folder, a device or a socket in the page's folder is not read, and the pipe is
    // never waited on.
    qvtest::SpecialFiles special(ui_folder().toStdString(), ".txt");
    for (const char* name : {"pipe.txt", "folder.txt", "device.txt", "socket.txt"})
        EXPECT_EQ(read(name), "refused") << name;
    EXPECT_EQ(special.pipe_readers(), 0);
}

} // namespace
