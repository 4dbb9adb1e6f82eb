// The vertical text panel ("html_text_panel"): text typed in the editor is wrapped in a fixed
// HTML template that lays it out in Japanese vertical writing (right to left); the preview shows
// it, the clipboard receives the HTML as plain text at every change, and the paste button puts
// the rendered text block into the active picture as a new layer above the current one.
//
// Each line (text block) of the editor goes into the template as it is, followed by "<br>";
// markup typed into the editor therefore takes effect.
#pragma once

#include <QSplitter>
#include <QTextEdit>
#include <QWebView>

class QPushButton;
class QTextDocument;

class HtmlTextView : public QWebView {
    Q_OBJECT
public:
    using QWebView::QWebView;
};

class HtmlTextEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;
};

// A column holding the paste button (without caption).
class HtmlTextOption : public QWidget {
    Q_OBJECT
public:
    HtmlTextOption();

    QPushButton* paste_button;
};

// Preview, editor and options side by side.
class HtmlText : public QSplitter {
    Q_OBJECT
public:
    HtmlText();

    HtmlTextView* view;
    HtmlTextEdit* edit;
    HtmlTextOption* option;

public slots:
    // The template around the editor's text into the preview and onto the clipboard.
    void edit_contents_changed();
    // Pastes the top-left 1000 x 1000 pixels of the rendered text block (clipped to the
    // picture) into the active picture; nothing without a picture or a current layer.
    void paste();
};

namespace paint {

// The template around the blocks of the document: the page that the vertical text panel
// shows and copies.
QString vertical_text_html(const QTextDocument* document);

} // namespace paint
