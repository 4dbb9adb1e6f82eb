/*
 * Keeps an editable web page and a plain-text editor of its HTML in step, and pastes the rendered
 * page into the active picture. Page to source runs through update_source_from_page, on a finished
 * load or on focus entering the editor; source to page runs through source_changed. Two flags stop
 * echoes: busy covers signals raised during an update, loading_from_source covers the load that an
 * edit starts. Pasting renders a copy of the page in a temporary view, so the visible one is left
 * alone.
 */
#include "scripting/html_edit.h"

#include "document/picture.h"
#include "scripting/local_network.h"
#include "scripting/rendered_paste.h"
#include "seams/app/document_host.h"
#include "view/canvas_view.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

namespace html_edit {

namespace {

const char k_start_page[] = "<html><body><div style=\"font-size:5em;\">press paste poro</div></body></html>";

} // namespace

SourceEdit::SourceEdit(HtmlEdit* owner, QWidget* parent) : QTextEdit(parent), panel(owner) {}

void SourceEdit::focusInEvent(QFocusEvent* event)
{
    // Refreshed before the base class handles the focus, so edits made in the page are in the text
    // before the user types over it.
    if (panel)
        panel->update_source_from_page();
    QTextEdit::focusInEvent(event);
}

HtmlEdit::HtmlEdit()
{
    QWebSettings* global = QWebSettings::globalSettings();
    global->setAttribute(QWebSettings::AutoLoadImages, true);
    global->setAttribute(QWebSettings::JavascriptEnabled, true);
    global->setAttribute(QWebSettings::PluginsEnabled, true);
    // Read once here: a later change of the setting takes effect only when this line runs again.
    global->setAttribute(QWebSettings::DnsPrefetchEnabled, paint::html_network_allowed());

    url_edit = new UrlEdit(this);
    url_edit->setObjectName(QStringLiteral("html_edit_url"));
    // Created without a parent; the splitter takes ownership in addWidget.
    web_view = new WebView;
    web_view->setObjectName(QStringLiteral("html_edit_page"));
    web_view->page()->setContentEditable(true);
    paint::keep_page_files_read_only(web_view->page());
    // The debug snapshot lists the page view, the source editor and the button.
    web_view->setProperty("snapshot_text", QStringLiteral("-"));
    connect(web_view, &QWebView::titleChanged, web_view, [this](const QString& title) {
        web_view->setProperty("snapshot_text", title.isEmpty() ? QStringLiteral("-") : title);
    });
    source_edit = new SourceEdit(this);
    source_edit->setObjectName(QStringLiteral("html_edit_source"));
    source_edit->setAcceptRichText(false);
    source_edit->setProperty("snapshot_text", QStringLiteral("-"));
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(web_view);
    splitter->addWidget(source_edit);
    paste_button = new QPushButton(QStringLiteral("paste"), this);
    paste_button->setObjectName(QStringLiteral("html_edit_paste"));
    // Clicking the button leaves the focus where it was, so it does not cause a source refresh by
    // itself.
    paste_button->setFocusPolicy(Qt::NoFocus);
    paste_button->setProperty("snapshot_text", QStringLiteral("paste"));

    web_view->setHtml(QString::fromUtf8(k_start_page), QUrl());

    connect(paste_button, &QPushButton::clicked, this, &HtmlEdit::paste);
    connect(web_view, &QWebView::urlChanged, this, &HtmlEdit::url_changed);
    connect(web_view, &QWebView::loadFinished, this, &HtmlEdit::load_finished);
    connect(url_edit, &QLineEdit::returnPressed, this, &HtmlEdit::url_edit_return_pressed);
    connect(source_edit, &QTextEdit::textChanged, this, &HtmlEdit::source_changed);
    connect(web_view->page(), &QWebPage::contentsChanged, this, &HtmlEdit::contents_changed);
}

void HtmlEdit::on_resize(int width, int height)
{
    url_edit->setGeometry(0, 0, width - 40, 20);
    paste_button->setGeometry(width - 40, 0, 40, 20);
    splitter->setGeometry(0, 20, width, height - 20);
    CWidget::on_resize(width, height);
}

void HtmlEdit::follow_canvas_zoom()
{
    if (paint::CanvasView* view = get_active_canvas_view2())
        web_view->setZoomFactor(view->get_scale());
}

void HtmlEdit::update_source_from_page()
{
    // A call that finds busy set counts as an echo of a running update: it clears the flag and
    // changes nothing.
    if (busy) {
        busy = false;
        return;
    }
    busy = true;
    // setPlainText emits textChanged, which calls source_changed; busy makes that call return
    // instead of reloading the page.
    source_edit->setPlainText(web_view->page()->mainFrame()->toHtml());
    busy = false;
}

void HtmlEdit::url_changed(const QUrl& url)
{
    url_edit->setText(url.toString());
}

void HtmlEdit::load_finished(bool)
{
    // The load that the source itself started brings nothing new to the source: rewriting
    // it would move the cursor of the user typing there.
    if (loading_from_source) {
        loading_from_source = false;
        busy = false;
        return;
    }
    update_source_from_page();
}

void HtmlEdit::url_edit_return_pressed()
{
    // A typed address is a real load: with the flag left set, load_finished would skip copying the
    // new page into the source.
    loading_from_source = false;
    follow_canvas_zoom();
    fix_url(web_view, url_edit->text());
}

void HtmlEdit::source_changed()
{
    if (busy) {
        busy = false;
        return;
    }
    busy = true;
    follow_canvas_zoom();
    // Set before setHtml, so that load_finished finds it whenever the signal arrives.
    loading_from_source = true;
    web_view->setHtml(source_edit->toPlainText(), QUrl());
    busy = false;
}

void HtmlEdit::contents_changed()
{
    // Only the zoom is adjusted; the source catches up when it next gets the focus or a load
    // finishes.
    follow_canvas_zoom();
}

void HtmlEdit::paste(bool)
{
    paint::Pic* picture = get_active_pic();
    if (!picture || !get_active_canvas_view2())
        return;
    // Serialized from the live page, so edits made in place are included; the base address lets
    // relative links resolve in the copy.
    const QString html = web_view->page()->mainFrame()->toHtml();
    const QUrl base = web_view->url();
    const int width = picture->width, height = picture->height;
    paint::paste_rendering_as_layer(picture, QSize(width, height), [&](QImage& image) {
        // A fresh view has zoom 1, so the panel's canvas-following zoom does not scale the pasted
        // rendering.
        QWebView view;
        paint::keep_page_files_read_only(view.page());
        view.setGeometry(0, 0, width, height);
        // A view that is never shown gets no resize event: the page is laid out at the
        // picture's size all the same.
        view.page()->setViewportSize(QSize(width, height));
        view.setHtml(html, base);
        QWebElement body = view.page()->mainFrame()->findFirstElement(QStringLiteral("body"));
        QPainter painter(&image);
        body.render(&painter);
    });
}

void fix_url(QWebView* view, const QString& text)
{
    const QString address = text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text;
    view->load(QUrl(address));
}

} // namespace html_edit
