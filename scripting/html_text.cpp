#include "scripting/html_text.h"

#include "document/picture.h"
#include "scripting/rendered_paste.h"
#include "seams/app/document_host.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>

namespace {

// The page around the text: the parts before the blocks, then those after them.  The body
// is written vertically, right to left, in the brush-script face (the web engine falls back
// to an installed Japanese face where it is missing).
// clang-format off
const char* const k_head[] = {
    "<html><head>",
    "<style type=\"text/css\">",
    "body {",
    "direction:ltr;",
    "unicode-bidi:bidi-override;",
    "-webkit-writing-mode : vertical-rl;",
    "font-family : \"@HGP行書体\" ;",
    "}",
    "</style>",
    "</head>",
    "<body>",
    "<div id=text>",
};
const char* const k_tail[] = {
    "</div>",
    "</body>",
    "</html>",
};
// clang-format on

// The rendering's size: the text block's top-left 1000 x 1000 pixels.
constexpr int k_paste_size = 1000;

} // namespace

namespace paint {

QString vertical_text_html(const QTextDocument* document)
{
    QString html;
    for (const char* part : k_head)
        html += QString::fromUtf8(part);
    if (document)
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            html += block.text() + QStringLiteral("<br>");
    for (const char* part : k_tail)
        html += QString::fromUtf8(part);
    return html;
}

} // namespace paint

HtmlTextOption::HtmlTextOption()
{
    auto* column = new QVBoxLayout(this);
    paste_button = new QPushButton;
    paste_button->setObjectName(QStringLiteral("html_text_paste"));
    column->addWidget(paste_button);
}

HtmlText::HtmlText()
{
    view = new HtmlTextView;
    view->setObjectName(QStringLiteral("html_text_preview"));
    edit = new HtmlTextEdit;
    edit->setObjectName(QStringLiteral("html_text_edit"));
    option = new HtmlTextOption;
    addWidget(view);
    addWidget(edit);
    addWidget(option);
    connect(edit->document(), &QTextDocument::contentsChanged, this, &HtmlText::edit_contents_changed);
    connect(option->paste_button, &QPushButton::clicked, this, &HtmlText::paste);
}

void HtmlText::edit_contents_changed()
{
    const QString html = paint::vertical_text_html(edit->document());
    view->setHtml(html, QUrl());
    QApplication::clipboard()->setText(html, QClipboard::Clipboard);
}

void HtmlText::paste()
{
    paint::Pic* picture = get_active_pic();
    if (!picture)
        return;
    paint::paste_rendering_as_layer(picture, QSize(k_paste_size, k_paste_size), [this](QImage& image) {
        QWebElement text = view->page()->mainFrame()->findFirstElement(QStringLiteral("#text"));
        QPainter painter(&image);
        text.render(&painter);
    });
}
