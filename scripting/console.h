// The console object of the HTML panels: a page embeds it with the class id "Console" and runs
// panel commands from its JavaScript through exec_cmd.
#pragma once

#include "ui/widgets/base/widget.h"

class QWebView;

namespace paint {

class Console : public CWidget {
    Q_OBJECT
public:
    Console();

public slots:
    // Runs the panel command for the page of the view (null: no page; a relative "brush" file
    // is then taken from the panel folder).
    void exec_cmd(QWebView* view, QString command);
    // The same for a page's script, whose values the web engine cannot make into a QWebView
    // pointer: null (or any object that is no web view) stands for no view.
    void exec_cmd(QObject* view, QString command);
};

} // namespace paint
