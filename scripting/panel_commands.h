// The command language of the HTML panels, shared by a page's links and its console object.
//
// A panel command is a name with arguments, separated by single spaces (empty parts kept):
//   "brush <file>"     applies the brush text of the file (a path beside the page, or absolute)
//                      when it lies in the folder whose files the page may read
//                      (page_file_folder, scripting/local_network.h; the panel folder for a
//                      view without one); a file elsewhere is not read, and without a file
//                      name nothing happens;
//   "snapshot_canvas"  renders the current main window into the debug snapshot picture;
//   any other name     the command of that name (command_id_of_name), run through the one
//                      command dispatcher, so a disabled command does nothing and the plug-in
//                      hears it first; an unknown name does nothing.
// Names are compared exactly.
#pragma once

#include <QString>

class QWebView;

namespace paint {

// The command id of a panel command name, 0 when it names none.
int command_id_of_name(const QString& name);

// The folder of the panel pages: the program folder (forward slashes) followed by "/ui/".
QString html_panel_folder();

// The text as a file path: unchanged when it is absolute (it begins with "/" or holds a ":"),
// else beside the local page the view shows.  Without a view, or while the view shows no local
// page, the name is taken in the panel folder.
QString resolve_page_path(QWebView* view, const QString& text);

// Runs one panel command for the page of the view (null: no page).
void exec_panel_command(QWebView* view, const QString& command);

} // namespace paint
