/*
 * Builds the content of the HTML panels and registers a builder for each panel name, so that a
 * panel's widgets are created only when its builder runs.
 */
#include "scripting/html_panel.h"

#include "scripting/html_edit.h"
#include "scripting/html_text.h"
#include "scripting/html_view.h"
#include "scripting/panel_commands.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"

#include <QFileInfo>
#include <QTabWidget>

namespace paint {

QWidget* create_html_panel(const QString& name)
{
    const QString folder = html_panel_folder();
    auto numbered = [&](int n) { return folder + name + QLatin1Char('_') + QString::number(n) + QStringLiteral(".html"); };
    // Without a first numbered file the bare name goes to HtmlView; the tabs below pass full file
    // paths instead.
    if (!QFileInfo::exists(numbered(1)))
        return new HtmlView(name, nullptr);
    auto* tabs = new QTabWidget;
    // Stops at the first gap: with files 1, 2 and 4 present, two tabs are made.
    for (int n = 1; QFileInfo::exists(numbered(n)); ++n)
        tabs->addTab(new HtmlView(numbered(n), tabs), QString());
    return tabs;
}

void register_html_panels()
{
    for (int n = 1; n <= 4; ++n) {
        const QString page = QStringLiteral("panel%1").arg(n);
        // The page name is captured by copy because the builder outlives this loop pass.
        set_panel_builder(QStringLiteral("html%1_panel").arg(n),
                          [page](FeskPanel* panel) { panel->add(create_html_panel(page), 1); });
    }
    set_panel_builder(QStringLiteral("html_edit_panel"),
                      [](FeskPanel* panel) { panel->add(new html_edit::HtmlEdit, 1); });
    set_panel_builder(QStringLiteral("html_text_panel"), [](FeskPanel* panel) { panel->add(new HtmlText, 1); });
}

} // namespace paint
