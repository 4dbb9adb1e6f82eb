#include "scripting/panel_commands.h"

#include "brush/brush_records.h"
#include "foundation/stream.h"
#include "foundation/strings.h"
#include "platform/path_map.h"
#include "scripting/local_network.h"
#include "seams/app/app_commands.h"
#include "seams/app/command_ids.h"
#include "ui/mainwindow/main_form.h"
#include "ui/panels/panel_resources.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QWebView>

namespace paint {

// The page column of the command table.  "select_layer_alphs" is a second spelling of
// "select_layer_alpha", and the fourth layout is loaded by "load_layotu4": pages written for
// those names keep working.
int command_id_of_name(const QString& name)
{
    const QString page = name == QLatin1String("select_layer_alphs") ? QStringLiteral("select_layer_alpha") : name;
    for (const command_row& row : COMMAND_ROWS)
        if (row.page && page == QLatin1String(row.page))
            return row.id;
    return 0;
}

QString html_panel_folder()
{
    return app_dir_path() + QStringLiteral("/ui/");
}

QString resolve_page_path(QWebView* view, const QString& text)
{
    if (text.startsWith(QLatin1Char('/')) || text.contains(QLatin1Char(':')))
        return text;
    const QUrl page = view ? view->url() : QUrl();
    if (!page.isLocalFile())
        return html_panel_folder() + text;
    return QFileInfo(page.toLocalFile()).path() + QLatin1Char('/') + text;
}

void exec_panel_command(QWebView* view, const QString& command)
{
    const QStringList parts = command.split(QLatin1Char(' '));
    const QString& name = parts.front();
    if (name == QLatin1String("brush")) {
        if (parts.size() < 2)
            return;
        const QString path = resolve_page_path(view, parts[1]);
        // The page reads brush files where it reads its other files, and nowhere else.
        QString folder = view ? page_file_folder(view->page()) : QString();
        if (folder.isEmpty())
            folder = html_panel_folder();
        if (!file_url_inside(QUrl::fromLocalFile(path), folder)) {
            debug_print_line("panel brush file outside the page folder: " + path.toLocal8Bit().toStdString());
            return;
        }
        apply_brush_params_text(read_file_text(platform::to_program_path(path.toLocal8Bit().toStdString())));
        return;
    }
    if (name == QLatin1String("snapshot_canvas")) {
        ::save_debug_snapshot();
        return;
    }
    if (const int id = command_id_of_name(name))
        ::exec_command(id);
}

} // namespace paint
