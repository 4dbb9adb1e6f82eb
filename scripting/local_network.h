// What the HTML panels' pages may load.
//
// The panels' pages come from the program's folder and run program commands from their
// links, so they stay local: each page gets a network access manager that serves "file:",
// "qrc:" and "data:" addresses and answers every other address with an error reply, without a
// connection or a name lookup.  The main settings key "html_network" set to 1 lets the pages
// reach the network (read at each request); DNS prefetching stays off while it is 0.
//
// A page's script can ask for any address, synchronously too, and read what comes back, so a
// manager given a folder serves "file:" addresses only inside that folder: the file's real path
// (symbolic links and ".." resolved) must lie in the folder's real path.  Any other file, and a
// "file:" address naming a host, gets the error reply, whatever "html_network" says.  "file:"
// serves reads (GET and HEAD) of regular files only: every other operation (a script's PUT,
// POST or DELETE) is refused and leaves the file as it was, and a folder, a pipe or a device is
// refused without being waited on.  A page whose address the user typed reads any local file
// under the same two rules.
#pragma once

class QNetworkAccessManager;
class QObject;
class QString;
class QUrl;
class QWebPage;

namespace paint {

// "html_network" of the main settings file is 1; false without settings.
bool html_network_allowed();

// The "file:" address names a file or folder inside `folder` (the folder itself included),
// both taken by their real paths; a file that does not exist yet counts by its real folder.
bool file_url_inside(const QUrl& url, const QString& folder);

// The folder whose files the page may read: that of its manager as described above, "" for a
// page (or null) without one.
QString page_file_folder(QWebPage* page);

// A manager as described above for the folder (an empty one lets no file through), owned by
// `parent`.
QNetworkAccessManager* new_local_network_manager(QObject* parent, const QString& folder);

// Gives a page whose address the user typed (the HTML paste panel's) a manager that reads any
// regular local file, writes none and serves every other address as Qt does.
void keep_page_files_read_only(QWebPage* page);

// Gives the page such a manager for the folder (owned by the page) and, while the network is
// not allowed, turns DNS prefetching off in the page's settings.
void keep_page_local(QWebPage* page, const QString& folder);

} // namespace paint
