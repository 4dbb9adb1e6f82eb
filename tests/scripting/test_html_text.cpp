// The vertical text panel: the template's exact text around the editor's lines, the clipboard
// replaced at every change, the preview laid out vertically, and the paste of the rendered text
// block clipped to the picture, in the edition's pixel form.
#include "tests/scripting/paste_panel_test.h"

#include "scripting/html_text.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QWebElement>
#include <QWebFrame>

#include <memory>

using namespace paint;
using namespace qvtest;

namespace {

// The comparisons below are on the whole string, so a changed space or quote in the template fails
// them. The adjacent literals join without a line break, and fromUtf8 keeps the Japanese font name
// intact. The div's id is what the later tests look up as "#text".
const QString k_head = QString::fromUtf8(
    "<html><head><style type=\"text/css\">body {direction:ltr;unicode-bidi:bidi-override;"
    "-webkit-writing-mode : vertical-rl;font-family : \"@HGP行書体\" ;}</style></head><body><div id=text>");
const QString k_tail = "</div></body></html>";

class VerticalTextPanel : public PastePanelTest {
protected:
    // The clipboard is cleared last, after the panel is built and shown, so whatever a test finds
    // there was put there by its own edits.
    VerticalTextPanel()
    {
        panel = std::make_unique<HtmlText>();
        panel->resize(600, 400);
        panel->show();
        QApplication::clipboard()->clear();
    }
    QString clipboard() { return QApplication::clipboard()->text(QClipboard::Clipboard); }
    QWebFrame* frame() { return panel->view->page()->mainFrame(); }

    std::unique_ptr<HtmlText> panel;
};

TEST_F(VerticalTextPanel, TheTemplateAroundTheLines)
{
    const struct {
        const char* name;
        QString text;
        QString body;
    } cases[] = {
        {"empty editor: one block", "", "<br>"},
        {"two lines, two blocks", "AB\nCD", "AB<br>CD<br>"},
        {"markup goes in as it is", "<b>x</b>\n\n", "<b>x</b><br><br><br>"},
        {"Japanese text", QString::fromUtf8("縦書き"), QString::fromUtf8("縦書き<br>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document(c.text);
        // Each text block is followed by one <br>, the last included: "<b>x</b>\n\n" makes three
        // blocks, the last two empty, and so ends in three <br>.
        EXPECT_EQ(vertical_text_html(&document), k_head + c.body + k_tail);
    }
    EXPECT_EQ(panel->orientation(), Qt::Horizontal);
    EXPECT_EQ(panel->widget(0), panel->view);
    EXPECT_EQ(panel->widget(1), panel->edit);
    EXPECT_EQ(panel->widget(2), panel->option);
    EXPECT_TRUE(panel->option->paste_button->text().isEmpty());
}

TEST_F(VerticalTextPanel, EveryChangeReplacesTheClipboardAndThePreview)
{
    panel->edit->setFocus();
    QTest::keyClicks(panel->edit, "AB");
    EXPECT_EQ(clipboard(), k_head + "AB<br>" + k_tail);
    QTest::keyClick(panel->edit, Qt::Key_Return);
    // Return splits off a second, still empty block, which adds a <br> of its own.
    EXPECT_EQ(clipboard(), k_head + "AB<br><br>" + k_tail);
    // Foreign text on the clipboard shows that the next keystroke writes the whole page again
    // instead of adding to what is there.
    QApplication::clipboard()->setText("something else");
    QTest::keyClicks(panel->edit, "CD");
    EXPECT_EQ(clipboard(), k_head + "AB<br>CD<br>" + k_tail);
    // Read straight after the typing without waiting for a load, so the preview has to be up to
    // date by the time the key event returns.
    EXPECT_EQ(frame()->toPlainText(), "AB\nCD\n");
    // Emptied again: the one empty block.
    panel->edit->clear();
    EXPECT_EQ(clipboard(), k_head + "<br>" + k_tail);
}

TEST_F(VerticalTextPanel, TheLinesStandInColumnsFromRightToLeft)
{
    QTest::keyClicks(panel->edit, "AB");
    QTest::keyClick(panel->edit, Qt::Key_Return);
    QTest::keyClicks(panel->edit, "CD");
    const QWebElement block = frame()->findFirstElement("#text");
    ASSERT_FALSE(block.isNull());
    // Two columns side by side: the block is taller than wide, and the first line's column
    // lies right of the second's.
    EXPECT_GT(block.geometry().height(), block.geometry().width());
    // The div's children are "AB", br, "CD", br. A text node has no rectangle of its own, so a
    // range around it is measured.
    const QVariant first = frame()->evaluateJavaScript(
        "var r = document.createRange(); var t = document.getElementById('text');"
        "r.selectNodeContents(t.firstChild); r.getBoundingClientRect().left");
    // Uses r and t from the script before, which stay defined as globals of the page; index 2
    // skips the first br and reaches "CD".
    const QVariant second = frame()->evaluateJavaScript(
        "r.selectNodeContents(t.childNodes[2]); r.getBoundingClientRect().left");
    EXPECT_GT(first.toDouble(), second.toDouble());
}

TEST_F(VerticalTextPanel, PasteTakesTheTopLeftOfTheRenderingThatFitsThePicture)
{
    use_picture(640, 480);
    app.view = nullptr; // no canvas view is needed
    QTest::keyClicks(panel->edit, "AB");
    QTest::keyClick(panel->edit, Qt::Key_Return);
    QTest::keyClicks(panel->edit, "CD");
    // The same rendering, made independently.
    QImage expected(1000, 1000, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the comparison needs every spot without text to be
    // transparent.
    expected.fill(0);
    {
        // The inner scope ends the painter before the image's pixels are read. At 1000 by 1000 the
        // image covers all of the 640 by 480 pixels compared below.
        QPainter painter(&expected);
        QWebElement block = frame()->findFirstElement("#text");
        block.render(&painter);
    }
    QTest::mouseClick(panel->option->paste_button, Qt::LeftButton);
    ASSERT_EQ(picture->layer_count(), 2);
    Layer* pasted = picture->layer_at(1);
    EXPECT_EQ(picture->get_current_layer(), pasted);
    int ink = 0, differing = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::vector<int> got = pixel(pasted, x, y);
            if (y >= 480) {
                // Below the picture's edge, inside its last tile row: nothing.
                differing += got != clear();
                continue;
            }
            const unsigned char* e = expected.constScanLine(y) + x * 4;
            // The gray edition keeps two values for a pixel, checked against the first colour byte
            // and the alpha; the other keeps all four bytes in the image's order.
            const std::vector<int> want = GRAY_EDITION ? std::vector<int>{e[0], e[3]}
                                                       : std::vector<int>{e[0], e[1], e[2], e[3]};
            differing += got != want;
            // Counts pixels whose last value, the alpha, is not zero. Without the check on this
            // count, two blank renderings would agree and pass.
            ink += got.back() != 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(ink, 50);
    EXPECT_TRUE(messages.empty());
}

TEST_F(VerticalTextPanel, PasteDoesNothingWithoutPictureOrCurrentLayer)
{
    QTest::keyClicks(panel->edit, "AB");
    app.active = nullptr;
    panel->paste();
    EXPECT_EQ(picture->layer_count(), 1);
    // A picture starts with no layers, so there is an active picture here but no current layer to
    // paste above.
    auto empty = std::make_unique<Pic>(&app.tiles, 40, 40);
    app.active = empty.get();
    panel->paste();
    EXPECT_EQ(empty->layer_count(), 0);
}

} // namespace
