#include "scripting/console.h"

#include "scripting/panel_commands.h"
#include "seams/app/show_message.h"

#include <QWebView>

namespace paint {

Console::Console() = default;

void Console::exec_cmd(QWebView* view, QString command)
{
    // Called from the page's script: nothing thrown may reach the web engine.
    try {
        exec_panel_command(view, command);
    } catch (...) {
        show_message("Unknown Error", 0);
    }
}

void Console::exec_cmd(QObject* view, QString command)
{
    exec_cmd(qobject_cast<QWebView*>(view), command);
}

} // namespace paint
