// The HTML panels: user pages from the "ui" folder of the program folder shown as dock panels.
#pragma once

#include <QString>

class QWidget;

namespace paint {

// The content of the panel of the page name N (no parent): with "ui/N_1.html" present, a tab
// widget with one HtmlView tab for each of "N_1.html", "N_2.html" ... up to the first number
// missing; otherwise one HtmlView for the name N.
QWidget* create_html_panel(const QString& name);

// Gives the main window's panel factory the builders of "html1_panel" to "html4_panel" (the
// pages "panel1" to "panel4"), of the HTML paste panel "html_edit_panel" and of the vertical
// text panel "html_text_panel".  Start-up calls it before the first main window is built.
void register_html_panels();

} // namespace paint
