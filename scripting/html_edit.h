// The HTML paste panel ("html_edit_panel"): an address line, a page view that the user edits in
// place, the page's HTML source below it, and a "paste" button that puts the rendered body of
// the page into the active picture as a new layer above the current one.
//
// The page and the source follow each other: a finished load and the focus entering the source
// editor put the page's current HTML into the source; editing the source gives the page that
// HTML (without a base address).  A busy flag keeps one update from starting the other.  The
// page's zoom follows the active canvas view's scale whenever the page is loaded or changed.
//
// The panel loads whatever address the user types (an address without "://" is taken as
// "http://"), with its resources; only DNS prefetching follows the "html_network" setting.
#pragma once

#include "ui/widgets/base/widget.h"

#include <QLineEdit>
#include <QTextEdit>
#include <QWebView>

class QPushButton;
class QSplitter;
class QUrl;

namespace html_edit {

class HtmlEdit;

class UrlEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

// Its page is content-editable.
class WebView : public QWebView {
    Q_OBJECT
public:
    using QWebView::QWebView;
};

// Shows the page's current HTML whenever it takes the focus.
class SourceEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit SourceEdit(HtmlEdit* panel, QWidget* parent = nullptr);

    HtmlEdit* panel;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class HtmlEdit : public CWidget {
    Q_OBJECT
public:
    // Also switches on, for every web view of the program, automatic image loading,
    // JavaScript and plug-ins; DNS prefetching only while the "html_network" setting allows
    // the network.
    HtmlEdit();

    // The address line across the top with the paste button at its right (40 wide, 20 high),
    // the splitter below.
    void on_resize(int width, int height) override;

    // The page's main-frame HTML into the source editor, unless an update is under way.
    void update_source_from_page();
    // The page view's zoom becomes the active canvas view's scale; unchanged without one.
    void follow_canvas_zoom();

    UrlEdit* url_edit;
    WebView* web_view;
    SourceEdit* source_edit;
    QSplitter* splitter;
    QPushButton* paste_button;
    bool busy = false;
    // Set while the page loads the HTML the source gave it.
    bool loading_from_source = false;

public slots:
    // Pastes the page's rendered body into the active picture (see paste_rendering_as_layer);
    // nothing without an active picture, canvas view or current layer.
    void paste(bool checked = false);
    void url_changed(const QUrl& url);
    void load_finished(bool ok);
    void url_edit_return_pressed();
    void source_changed();
    void contents_changed();
};

// Loads the address into the view: text without "://" gets "http://" in front.
void fix_url(QWebView* view, const QString& text);

} // namespace html_edit
