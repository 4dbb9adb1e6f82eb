// The window manager: the open main windows, the current one, and the windows and widgets
// waiting to be deleted by the idle pass.
//
// The application object creates the one window manager and deletes it at shutdown.
#pragma once

#include <string>
#include <vector>

class QWidget;
class TQuorvelForm;
class TQVTab;

namespace paint {

class c_view;

class c_ui_mgr {
public:
    // Empty lists; becomes the window manager (get_ui_mgr).
    c_ui_mgr();
    // Deletes the widgets queued for deletion, the open main windows and the closed ones.
    virtual ~c_ui_mgr();
    c_ui_mgr(const c_ui_mgr&) = delete;
    c_ui_mgr& operator=(const c_ui_mgr&) = delete;

    // Creates main window `number` (-1: the first free number 0 to 9999), makes it current,
    // shows it and registers its idle handler.  Null when every number is taken.
    TQuorvelForm* create_form(int number);
    // Deletes the widgets and closed windows queued for deletion (idle pass).
    void flush_deleted(int budget, bool* done);
    // A closed main window leaves the open list for the deletion queue; when it was the last
    // one the event loop ends.
    void form_closed(TQuorvelForm* form);
    // Queues a widget for deletion by the next idle pass.
    void delete_later(QWidget* widget);
    // The main window that shows the view (through its pages), or null.
    TQuorvelForm* find_form_of_view(c_view* view) const;
    // A new document view goes into a page of the current window (made when there is none).
    TQVTab* open_in_form(c_view* view);
    // Removes the view's page and closes the view in the application.
    void close_view(c_view* view);
    // The window became the focus window: it becomes current, its page's view active.
    void activate_form(TQuorvelForm* form);
    // The questions before closing a window's or every picture; *proceed false on cancel.
    void ask_save_form(TQuorvelForm* form, bool* proceed);
    void ask_save_all(bool* proceed);
    // Closes the window's pages and the window; close_all_forms closes every window.
    void close_form(TQuorvelForm* form);
    void close_all_forms();
    // A file or a folder the application recorded: its entry comes to the top of the file menu
    // of every open window with a menu bar, in the list's order.
    void add_recent_file_all(const std::string& path);
    void add_save_folder_all(const std::string& folder);

    const std::vector<TQuorvelForm*>& forms() const { return forms_; }
    TQuorvelForm* current() const { return current_; }
    int pending_deletions() const { return static_cast<int>(closed_.size() + widgets_.size()); }

private:
    std::vector<TQuorvelForm*> forms_;
    std::vector<TQuorvelForm*> closed_;
    std::vector<QWidget*> widgets_;
    TQuorvelForm* current_ = nullptr;
};

// The window manager, null before the application creates it and after it is deleted.
c_ui_mgr* get_ui_mgr();

} // namespace paint

namespace paint {
// Window 0 stays open when its last page closes, and closing it asks about every picture
// (setting 30580, on by default).
bool first_window_stays();
} // namespace paint

// Whether there is a current main window.
bool has_current_form();
