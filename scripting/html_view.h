// The web view of an HTML panel page, and what runs when a link of the page is clicked.
//
// The view looks its page up in the panel folder (see create_html_panel), loads it once, and
// takes over every link from the first load on:
//   - a link ending in ".html" or ".htm" loads that page into the view;
//   - otherwise the link is cut at its first "js@" (or, without one, at its first "@"):
//     "@a@b ..." runs the panel commands a, b ... in turn (empty ones do nothing), and
//     "js@code" evaluates the code in the page;
//   - any other link does nothing.
// Images, JavaScript and the embedded controls of WebPage are on; the page stays local unless
// the settings allow the network, and reads no file outside the folder of the page the view
// was made for (scripting/local_network.h).  While it lives in a tab widget
// the view gives its tab the page title when a load finishes.
#pragma once

#include <QWebView>

class QTabWidget;

class HtmlView : public QWebView {
    Q_OBJECT
public:
    // `text` is a file path, or a page name looked up in the panel folder as name + ".html",
    // then name + "_sample.html" (loaded whether it exists or not).  `owner`: the tab widget
    // holding the view, or null.
    HtmlView(const QString& text, QTabWidget* owner);
    ~HtmlView() override;

    QTabWidget* owner;

public slots:
    void link_clicked(const QUrl& url);
    void url_changed(const QUrl& url);
    void load_finished(bool ok);
};
