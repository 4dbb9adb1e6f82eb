// The window manager: the numbered main windows, the current one, the questions before
// pictures close, and the windows and widgets waiting to be deleted by the idle pass.
//
// Every main window carries a number from 0 to 9999 for its whole life; a new window takes the
// smallest number no open window carries.  The manager owns every window it made and every
// widget handed to it, and deletes them only at the end of an idle pass (flush_deleted) or in
// its destructor, never inside the handler that closed them.  The application object creates
// the one window manager and deletes it at shutdown.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TQuorvelForm;
class TQVTab;

namespace paint {

class CPicture;
class CanvasView;
class c_view;

class c_ui_mgr {
public:
    // Empty lists; becomes the window manager (get_ui_mgr).
    c_ui_mgr();
    // Deletes the widgets handed over, then the open windows, then the closed ones.
    virtual ~c_ui_mgr();
    c_ui_mgr(const c_ui_mgr&) = delete;
    c_ui_mgr& operator=(const c_ui_mgr&) = delete;

    // ---- Windows ---------------------------------------------------------------------------
    // Main window `number` (-1: first_free_number), made current, appended, shown, with its
    // idle handler registered; the plug-ins hear of it.
    TQuorvelForm* create_form(int number);
    // The smallest number 0 to 9999 that no open window carries; 10000 when all are taken.
    int first_free_number() const;
    // The open window with that number, or null.
    TQuorvelForm* find_form(int number) const;
    // The first open window with a page for the view, or null.
    TQuorvelForm* find_form_of_view(c_view* view) const;
    // Makes the window current; its current page's view (or none) becomes the active view.
    // Nothing when it is current already.
    void set_current_form(TQuorvelForm* form);
    // Hides the window and queues it for deletion; it leaves the open list (its number is free
    // again) and stops being current.
    void close_form(TQuorvelForm* form);
    // No questions: every page from the last to the first leaves the window and its view
    // closes; then the window closes (window 0 stays while first_window_stays is on).
    void close_form_pages(TQuorvelForm* form);
    // No questions: records windows 1 and 2 in the layout settings, then closes the pages of
    // every open window, the last made first.
    void close_all_forms();
    // The program ends with its last visible main window: ends the running event loop when no
    // open window but `closing` (which Qt is about to hide) is visible.
    void end_when_none_visible(const TQuorvelForm* closing);
    // Deletes the widgets handed over, then the closed windows (the end of every idle pass).
    void flush_deleted();
    // Takes a widget (unparented) that nothing refers to any more; deleted by flush_deleted.
    void delete_later(QWidget* widget);

    // ---- Document views ----------------------------------------------------------------------
    // A new document view's page: in the window `pending_form_number` names (made with exactly
    // that number when not open) or else the current window (made when there is none).
    TQVTab* open_in_form(c_view* view);
    // The save question when the view is the picture's last; then the view's page leaves its
    // window (the window closes with its last page) and the application closes the view.  A
    // view no window shows stays open.
    void close_view(c_view* view);
    // close_view of the application's active view.
    void close_current_view();

    // ---- Save questions ----------------------------------------------------------------------
    // For a modified picture: "save?" with Yes, No and Cancel.  Yes saves (through the save-as
    // dialog when the picture has no file); a failed or cancelled save and Cancel clear
    // *proceed.  Nothing for null, an unmodified picture or one whose confirm_close is off.
    void ask_save_before_close(CPicture* picture, bool* proceed);
    // ask_save_before_close when the view is the only canvas view of its picture.
    void ask_save_if_last_view(c_view* view, bool* proceed);
    // The pictures that only this window shows, in page order, each brought to the front
    // before its question; stops at the first cancel.
    void ask_save_form_documents(TQuorvelForm* form, bool* proceed);
    // Every open picture, once a run: after one complete series it answers true at once.
    bool ask_save_all_documents(bool* proceed);

    // ---- Pages of pictures -------------------------------------------------------------------
    // Windows in order, pages in order: the first page whose view shows the picture.
    TQVTab* find_page_of_pic(const CPicture* picture) const;
    int count_pages_of_pic(TQuorvelForm* form, const CPicture* picture) const;
    int count_pages_of_pic_all(const CPicture* picture) const;

    // ---- Every window ------------------------------------------------------------------------
    void restore_docks_all();
    void stash_docks_all();
    // A file or a folder the application recorded comes to the top of every window's file menu.
    void add_recent_file_all(std::string path);
    void add_save_folder_all(std::string path);
    // The serial counter: its value, then one more.
    int next_serial();

    const std::vector<TQuorvelForm*>& forms() const { return forms_; }
    const std::vector<TQuorvelForm*>& closed_forms() const { return closed_; }
    TQuorvelForm* current() const { return current_; }
    int pending_deletions() const { return static_cast<int>(closed_.size() + widgets_.size()); }

    // The window number the next document view opens in (-1: the current window).  Set by the
    // script that opens an image into a chosen window.
    int pending_form_number = -1;
    // Set after the first complete series of questions about every picture.
    bool all_documents_asked = false;

private:
    std::vector<TQuorvelForm*> forms_;
    std::vector<TQuorvelForm*> closed_;
    std::vector<QWidget*> widgets_;
    TQuorvelForm* current_ = nullptr;
    int serial_ = 0;
};

// The window manager, null before the application creates it and after it is deleted.
c_ui_mgr* get_ui_mgr();

// The highest number a main window can carry.
constexpr int last_form_number = 9999;
// The smallest window number 0 to 9999 that is not taken; 10000 when all are.
int first_free_window_number(const std::function<bool(int number)>& taken);

// Setting 30580: window 0 stays open when its last page closes, and closing it asks about every
// picture.
bool first_window_stays();

// The Yes/No/Cancel question without an owner window: IDYES 6, IDNO 7, anything else 2.
int ask_yes_no_cancel(const std::string& caption, const std::string& text);
// Stores the bool as the settings file's integer 1 or 0 (nothing for a null file).
class c_config_file;
void config_set_bool(c_config_file* file, const std::string& key, bool value);
void show_widget(QWidget* widget);

// What the rest of the program calls (a new window is the application's new_form); each does
// nothing without a window manager except next_form_serial and open_in_form, which need one.
int next_form_serial();
TQVTab* open_in_form(c_view* view);
void close_current_view();
// The current window's title from local 8-bit text; nothing without a current window.
void set_current_window_title(const std::string& text);
// Makes the partner the canvas view's mirror partner and brings it into step.
void attach_view_to_form(CanvasView* view, CanvasView* partner);

} // namespace paint

// Whether there is a current main window.
bool has_current_form();
