// The HTML paste panel as a user meets it: addresses typed into the address line load (the
// "http://" put in front where the scheme is missing, through the page's network access, to a
// server on this machine), the source and the page follow each other without updating each
// other in a loop, the page's zoom follows the canvas, and "paste" puts the rendered body into
// a new layer above the current one as one undo step; without a picture, view or current layer
// it does nothing, and memory running out leaves no layer behind.
#include "tests/scripting/paste_panel_test.h"

#include "raster/tile_mgr.h"
#include "scripting/html_edit.h"
#include "scripting/rendered_paste.h"
#include "tests/support/special_files.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>
#include <QWebSettings>

#include <memory>

using namespace paint;
using namespace qvtest;
using html_edit::HtmlEdit;

namespace {

const char k_red_box[] =
    "<body style=\"margin:0\"><div style=\"background:#ff0000;width:50px;height:30px\"></div></body>";

// An HTTP server on 127.0.0.1 that logs each request line and answers with a small page.
class PageServer : public QTcpServer {
public:
    PageServer()
    {
        EXPECT_TRUE(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    log.push_back(request.left(request.indexOf('\r')).toStdString());
                    const QByteArray page = "<html><body><p id=served>served</p></body></html>";
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::vector<std::string> log;
};

class HtmlEditPanel : public PastePanelTest {
protected:
    HtmlEditPanel()
    {
        panel = std::make_unique<HtmlEdit>();
        panel->resize(400, 300);
        panel->show();
        wait_until([this] { return !panel->web_view->page()->mainFrame()->findFirstElement("div").isNull(); });
        run_events(50);
    }

    // Types the text into the source editor as a user would and waits for the page to load it.
    void type_source(const QString& text)
    {
        Loads loads(panel->web_view);
        panel->source_edit->clear();
        loads.wait();
        Loads again(panel->web_view);
        panel->source_edit->setPlainText(text);
        EXPECT_TRUE(again.wait());
    }
    QWebFrame* frame() { return panel->web_view->page()->mainFrame(); }
    void click_paste() { QTest::mouseClick(panel->paste_button, Qt::LeftButton); }

    std::unique_ptr<HtmlEdit> panel;
};

TEST_F(HtmlEditPanel, StartsWithItsPageAndItsPartsInPlace)
{
    EXPECT_EQ(frame()->findFirstElement("div").toPlainText(), "press paste poro");
    EXPECT_TRUE(panel->web_view->page()->isContentEditable());
    EXPECT_EQ(panel->paste_button->text(), "paste");
    EXPECT_EQ(panel->paste_button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel->url_edit->geometry(), QRect(0, 0, 360, 20));
    EXPECT_EQ(panel->paste_button->geometry(), QRect(360, 0, 40, 20));
    EXPECT_EQ(panel->splitter->geometry(), QRect(0, 20, 400, 280));
    EXPECT_EQ(panel->splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(panel->splitter->widget(0), panel->web_view);
    EXPECT_EQ(panel->splitter->widget(1), panel->source_edit);
    // Every web view of the program loads images and runs scripts and plug-ins from now on;
    // DNS prefetching stays off while the settings keep the network off.
    const QWebSettings* global = QWebSettings::globalSettings();
    EXPECT_TRUE(global->testAttribute(QWebSettings::AutoLoadImages));
    EXPECT_TRUE(global->testAttribute(QWebSettings::JavascriptEnabled));
    EXPECT_TRUE(global->testAttribute(QWebSettings::PluginsEnabled));
    EXPECT_FALSE(global->testAttribute(QWebSettings::DnsPrefetchEnabled));
}

TEST_F(HtmlEditPanel, TypedAddressesLoadWithHttpPutInFrontWhereTheSchemeIsMissing)
{
    PageServer server;
    const QString host = QString("127.0.0.1:%1").arg(server.serverPort());
    struct {
        QString typed, loaded, request;
    } cases[] = {
        {host + "/abc", "http://" + host + "/abc", "GET /abc HTTP/1.1"},
        {"http://" + host + "/with/scheme", "http://" + host + "/with/scheme", "GET /with/scheme HTTP/1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        server.log.clear();
        panel->url_edit->setFocus();
        panel->url_edit->clear();
        QTest::keyClicks(panel->url_edit, c.typed);
        Loads loads(panel->web_view);
        QTest::keyClick(panel->url_edit, Qt::Key_Return);
        ASSERT_TRUE(loads.wait());
        EXPECT_EQ(server.log, std::vector<std::string>{c.request.toStdString()});
        EXPECT_EQ(panel->web_view->url().toString(), c.loaded);
        // The address line shows the page's address, and the source the page's HTML.
        EXPECT_EQ(panel->url_edit->text(), c.loaded);
        EXPECT_TRUE(panel->source_edit->toPlainText().contains("id=\"served\"")) << panel->source_edit->toPlainText().toStdString();
    }
}

// A local page typed into the address line reads regular files and writes none: its script's
// PUT and DELETE are refused and every file stays as it was; a pipe, a folder, a device or a
// socket is neither read nor waited on, typed as the address or asked for by the script.
TEST_F(HtmlEditPanel, ATypedLocalPageReadsRegularFilesAndWritesNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    auto bytes = [&](const char* name) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
    };
    write("own.txt", "own");
    write("page.html", "<html><body><script>function send(m, u, body) { try { var x = new XMLHttpRequest(); "
                       "x.open(m, u, false); x.send(body); return x.responseText || 'refused'; } "
                       "catch (e) { return 'refused'; } }</script></body></html>");
    const std::string page_bytes = bytes("page.html");
    qvtest::SpecialFiles special(dir.path().toStdString(), ".txt");
    auto type_address = [&](const QString& address) {
        panel->url_edit->clear();
        QTest::keyClicks(panel->url_edit, address);
        Loads loads(panel->web_view);
        QTest::keyClick(panel->url_edit, Qt::Key_Return);
        EXPECT_TRUE(loads.wait()) << address.toStdString();
    };
    auto send = [&](const char* operation, const char* address, const char* body) {
        return frame()->evaluateJavaScript(QString("send('%1', '%2', %3)").arg(operation, address, body)).toString().toStdString();
    };

    type_address(QUrl::fromLocalFile(dir.filePath("page.html")).toString());
    EXPECT_EQ(send("GET", "own.txt", "null"), "own");
    for (const char* operation : {"PUT", "DELETE"})
        for (const char* name : {"own.txt", "page.html", "new.txt"})
            EXPECT_EQ(send(operation, name, "'written'"), "refused") << operation << " " << name;
    EXPECT_EQ(bytes("own.txt"), "own");
    EXPECT_EQ(bytes("page.html"), page_bytes);
    EXPECT_EQ(bytes("new.txt"), "(missing)");
    for (const char* name : {"pipe.txt", "folder.txt", "device.txt", "socket.txt"})
        EXPECT_EQ(send("GET", name, "null"), "refused") << name;

    type_address(QUrl::fromLocalFile(QString::fromStdString(special.pipe())).toString());
    EXPECT_EQ(special.pipe_readers(), 0);
}

TEST_F(HtmlEditPanel, SourceAndPageFollowEachOtherWithoutALoop)
{
    QSignalSpy loads(panel->web_view, &QWebView::loadFinished);
    QSignalSpy source_changes(panel->source_edit, &QTextEdit::textChanged);
    type_source("<body><p id=a>first</p></body>");
    run_events(300);
    // One page load for the edit, and the source stays as typed (the load it started does not
    // rewrite it).
    EXPECT_EQ(loads.count(), 2); // the clearing, then the text
    EXPECT_EQ(frame()->findFirstElement("#a").toPlainText(), "first");
    EXPECT_EQ(panel->source_edit->toPlainText(), "<body><p id=a>first</p></body>");

    // The page edited in place: the source shows it once it takes the focus, and the page is
    // not loaded again for that.
    frame()->evaluateJavaScript("document.getElementById('a').textContent = 'second'");
    const int loads_before = loads.count(), changes_before = source_changes.count();
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(panel->source_edit, &focus);
    run_events(300);
    EXPECT_TRUE(panel->source_edit->toPlainText().contains("<p id=\"a\">second</p>"))
        << panel->source_edit->toPlainText().toStdString();
    EXPECT_EQ(loads.count(), loads_before);
    EXPECT_EQ(source_changes.count(), changes_before + 1);
    EXPECT_FALSE(panel->busy);
}

TEST_F(HtmlEditPanel, ThePageZoomFollowsTheActiveCanvasView)
{
    view->set_view(50, 40, 2.0, 0.0);
    type_source("<p>zoomed</p>");
    EXPECT_DOUBLE_EQ(panel->web_view->zoomFactor(), 2.0);
    view->set_view(50, 40, 0.5, 0.0);
    frame()->evaluateJavaScript("document.body.appendChild(document.createElement('p'))");
    panel->contents_changed();
    EXPECT_DOUBLE_EQ(panel->web_view->zoomFactor(), 0.5);
    // Without a canvas view the zoom stays.
    app.view = nullptr;
    type_source("<p>no view</p>");
    EXPECT_DOUBLE_EQ(panel->web_view->zoomFactor(), 0.5);
}

TEST_F(HtmlEditPanel, PasteAddsTheRenderedBodyAsALayerAboveTheCurrentOneAsOneUndoStep)
{
    Layer* below = picture->new_layer(1);
    picture->set_current_layer(picture->layer_at(0));
    Layer* current = picture->get_current_layer();
    type_source(k_red_box);
    click_paste();
    ASSERT_EQ(picture->layer_count(), 3);
    Layer* pasted = picture->layer_at(1);
    EXPECT_NE(pasted, current);
    EXPECT_NE(pasted, below);
    EXPECT_EQ(picture->get_current_layer(), pasted);
    EXPECT_EQ(picture->layer_at(2), below);
    // The red box at the top-left corner; the rest of the body stays transparent.
    for (auto [x, y] : {std::pair{0, 0}, {49, 0}, {0, 29}, {49, 29}, {25, 15}})
        EXPECT_EQ(pixel(pasted, x, y), red()) << x << "," << y;
    for (auto [x, y] : {std::pair{50, 0}, {0, 30}, {99, 79}, {70, 10}, {10, 70}})
        EXPECT_EQ(pixel(pasted, x, y), clear()) << x << "," << y;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            EXPECT_TRUE(tile_has_data(pasted->find_raster_tile(tx, ty))) << tx << "," << ty;
    EXPECT_TRUE(messages.empty());

    // One step back removes the layer, one forward brings it back with its pixels.
    ASSERT_NE(picture->undo(), 0);
    EXPECT_EQ(picture->layer_count(), 2);
    EXPECT_EQ(picture->index_of_layer(pasted), -1);
    EXPECT_EQ(picture->get_current_layer(), current);
    ASSERT_NE(picture->redo(), 0);
    ASSERT_EQ(picture->layer_count(), 3);
    EXPECT_EQ(pixel(picture->layer_at(1), 49, 29), red());
    EXPECT_EQ(pixel(picture->layer_at(1), 50, 30), clear());
}

TEST_F(HtmlEditPanel, PasteDoesNothingWithoutPictureViewOrCurrentLayer)
{
    type_source(k_red_box);
    app.view = nullptr;
    click_paste();
    EXPECT_EQ(picture->layer_count(), 1);
    app.view = view.get();
    app.active = nullptr;
    click_paste();
    EXPECT_EQ(picture->layer_count(), 1);
    // A picture without layers has no current layer.
    auto empty = std::make_unique<Pic>(&app.tiles, 40, 40);
    app.active = empty.get();
    click_paste();
    EXPECT_EQ(empty->layer_count(), 0);
    EXPECT_TRUE(messages.empty());
}

void* no_memory(std::size_t)
{
    return nullptr;
}

TEST_F(HtmlEditPanel, MemoryRunningOutIsReportedAndLeavesNoLayer)
{
    type_source(k_red_box);
    const bool could_undo = picture->can_undo();
    set_tile_malloc_hook(no_memory);
    click_paste();
    set_tile_malloc_hook(nullptr);
    EXPECT_EQ(picture->layer_count(), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
    EXPECT_EQ(picture->can_undo(), could_undo);
    EXPECT_FALSE(picture->can_redo());

    // An image too large to be made: reported before any layer is made or anything rendered.
    messages.clear();
    bool rendered = false;
    EXPECT_EQ(paste_rendering_as_layer(picture.get(), QSize(70000000, 1), [&](QImage&) { rendered = true; }), nullptr);
    EXPECT_FALSE(rendered);
    EXPECT_EQ(picture->layer_count(), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Unknown Error"});
}

} // namespace
