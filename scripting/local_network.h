// What the HTML panels' pages may load.
//
// The panels' pages come from the program's folder and run program commands from their
// links, so they stay local: each page gets a network access manager that serves "file:",
// "qrc:" and "data:" addresses and answers every other address with an error reply, without a
// connection or a name lookup.  The main settings key "html_network" set to 1 lets the pages
// reach the network (read at each request); DNS prefetching stays off while it is 0.
#pragma once

class QNetworkAccessManager;
class QObject;
class QWebPage;

namespace paint {

// "html_network" of the main settings file is 1; false without settings.
bool html_network_allowed();

// A manager as described above, owned by `parent`.
QNetworkAccessManager* new_local_network_manager(QObject* parent);

// Gives the page such a manager (owned by the page) and, while the network is not allowed,
// turns DNS prefetching off in the page's settings.
void keep_page_local(QWebPage* page);

} // namespace paint
