#include "scripting/html_view.h"

#include "scripting/panel_commands.h"
#include "scripting/web_page.h"
#include "seams/app/show_message.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTabWidget>
#include <QWebFrame>
#include <QWebSettings>

namespace {

// A panel command runs inside a Qt signal: what it throws is reported here, as the command
// dispatcher reports it, and goes no further.
template <typename F>
void run_reported(F&& work)
{
    try {
        work();
    } catch (...) {
        show_message("Unknown Error", 0);
    }
}

// The page file of the text: the text itself when it names a file, else the page of that name
// in the panel folder, else its sample page (whether it exists or not).
QString page_file(const QString& text)
{
    if (QFileInfo(text).isFile())
        return QFileInfo(text).absoluteFilePath();
    const QString folder = paint::html_panel_folder();
    const QString page = folder + text + QStringLiteral(".html");
    if (QFileInfo(page).isFile())
        return page;
    return folder + text + QStringLiteral("_sample.html");
}

} // namespace

HtmlView::HtmlView(const QString& text, QTabWidget* tabs) : owner(tabs)
{
    setObjectName(QStringLiteral("html_view"));
    const QString path = page_file(text);
    // The view deletes its page with it.  The page reads files of its own folder only.
    setPage(new WebPage(QFileInfo(path).absolutePath(), this));
    QWebSettings* s = settings();
    s->setAttribute(QWebSettings::AutoLoadImages, true);
    s->setAttribute(QWebSettings::JavascriptEnabled, true);
    // The embedded controls are plug-in objects: without this no page shows them.
    s->setAttribute(QWebSettings::PluginsEnabled, true);
    connect(this, &QWebView::linkClicked, this, &HtmlView::link_clicked);
    connect(this, &QWebView::urlChanged, this, &HtmlView::url_changed);
    connect(this, &QWebView::loadFinished, this, &HtmlView::load_finished);
    // The debug snapshot lists the view with its page title.
    connect(this, &QWebView::titleChanged, this,
            [this](const QString& title) { setProperty("snapshot_text", title.isEmpty() ? QStringLiteral("-") : title); });
    setProperty("snapshot_text", QStringLiteral("-"));
    load(QUrl::fromLocalFile(path));
}

HtmlView::~HtmlView()
{
    // The web engine hides the page's controls while it takes the page down; were one of them
    // the focus widget, Qt would hand the focus on to this view, and the view to its page, half
    // destroyed by then.  The focus leaves the controls first.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus))
        focus->clearFocus();
}

void HtmlView::link_clicked(const QUrl& url)
{
    QString s = url.toString();
    if (s.endsWith(QLatin1String(".html")) || s.endsWith(QLatin1String(".htm"))) {
        load(url);
        return;
    }
    if (const int at = s.indexOf(QLatin1String("js@")); at >= 0)
        s = s.mid(at);
    else if (const int at2 = s.indexOf(QLatin1Char('@')); at2 >= 0)
        s = s.mid(at2);
    if (s.startsWith(QLatin1Char('@'))) {
        const QStringList commands = s.mid(1).split(QLatin1Char('@'));
        for (const QString& command : commands)
            run_reported([&] { paint::exec_panel_command(this, command); });
    } else if (s.startsWith(QLatin1String("js@"))) {
        page()->mainFrame()->evaluateJavaScript(s.mid(3));
    }
}

void HtmlView::url_changed(const QUrl&)
{
    page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
}

void HtmlView::load_finished(bool)
{
    if (!owner)
        return;
    const int index = owner->indexOf(this);
    if (index >= 0)
        owner->setTabText(index, title());
}
