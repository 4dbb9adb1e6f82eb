// The main window: the frame of docks, toolbars and menus (Feskora) with the page container of
// document views in its centre, the two timers that drive the program (the idle pass and the
// 400 ms tick), key, wheel, focus and close handling, dropped files, and the window's geometry
// and dock layout kept in an ini file in the program folder.
//
// Window n keeps its geometry and dock state under the group "Quorvel<n>" of "qqv2.ini" in the
// program folder (read from "qqv.ini" while "qqv2.ini" does not exist yet), together with the
// fold settings of its docks.  Windows are made and deleted by the window manager only.
#pragma once

#include "seams/app/app_clients.h"
#include "ui/mainwindow/feskora.h"

#include <QByteArray>
#include <QSettings>
#include <QSize>

#include <string>
#include <vector>

class QMimeData;
class QTimer;
class TQVPages;
class TQVTab;

namespace paint {
class CPicture;
class c_view;
} // namespace paint

// The window settings file "<program folder>/<name>.ini"; written when destroyed.
class NSettings : public QSettings {
public:
    explicit NSettings(const std::string& base_name);
    // The file "<folder>/<name>.ini" may be read and written: it is missing or a regular file.
    // Qt opens it whenever it reads or writes, and a pipe under the name would hold the
    // program until something wrote to it.
    static bool file_usable(const std::string& base_name);
    // The program folder the settings files live in (the executable's folder).
    static QString folder();
    // Tests keep their settings files in a folder of their own; empty goes back to the
    // program folder.
    static void set_folder(const QString& folder);
};

class TQuorvelForm : public Feskora {
    Q_OBJECT
public:
    // The window's idle-pass registration; it does no work of its own.
    class c_idle_handler2 : public paint::c_idle_handler {
    public:
        explicit c_idle_handler2(TQuorvelForm* owner) : form(owner) {}
        TQuorvelForm* form;
    };

    // Window `number` (0 to 9999): the frame, the page container, geometry 50, 50, 700 x 500
    // overridden by the saved settings, the idle timer at 16 ms and the UI timer at 400 ms, and
    // dropped files accepted.
    explicit TQuorvelForm(int number);
    // Leaves the idle pass and saves the settings (with the docks back in place).
    ~TQuorvelForm() override;

    int number() const { return window_number(); }
    void register_idle_handler();

    // The idle timer's slot: keeps the keyboard focus in the window (but leaves it in a text
    // field of the window), runs one idle pass and sets the timer's interval from the moving
    // flags: 16 ms while the view moves, else 100 ms.  Exceptions are dropped.
    void timeout();
    // The UI timer's slot: the application's 400 ms tick; exceptions are dropped.
    void timeout2();
    // Shows the application's cursor of the kind (the arrow for a kind without a cursor).
    void set_cursor(int kind);

    void load_settings();
    void save_settings();
    // Hides every dock, remembering the layout, with the canvas kept at its screen position;
    // restore_docks brings the layout back (nothing when not stashed).
    void stash_docks();
    void restore_docks();
    bool is_stashed() const { return stashed_; }
    // The dock and toolbar layout (saveState) the window writes to its group at exit: while
    // the docks are stashed, the layout they come back to.
    QByteArray dock_layout() const;
    // Puts a layout of dock_layout in place; while the docks are stashed they stay hidden and
    // come back in that layout.  False for bytes the window cannot read (nothing changes then).
    bool set_dock_layout(const QByteArray& layout);

    // The view of the current page, null without one.
    paint::c_view* current_page() const;
    TQVTab* page_of_view(const paint::c_view* view) const;
    TQVTab* page_of_picture(const paint::CPicture* picture) const;
    TQVPages* pages() const { return pages_; }

    QTimer* idle_timer() const { return idle_timer_; }
    QTimer* ui_timer() const { return ui_timer_; }
    paint::c_idle_handler* idle_handler() { return &idle_handler_; }

    // Every key event of the window and of its docks ends here: the application's key handling
    // and the active canvas view with the event's virtual-key code.  Repeated presses go on
    // like first presses; releases that auto-repeat makes reach nobody.  Exceptions are
    // dropped.
    void key_down_hook(QKeyEvent* event) override;
    void key_up_hook(QKeyEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QByteArray stashed_layout_;
    bool stashed_ = false;
    QTimer* idle_timer_ = nullptr;
    QTimer* ui_timer_ = nullptr;
    TQVPages* pages_ = nullptr;
    c_idle_handler2 idle_handler_;
    // Writes the view snapshot when QV_DEBUG_SNAPSHOT asks for it.
    class c_snapshot_handler : public paint::c_idle_handler {
    public:
        explicit c_snapshot_handler(TQuorvelForm* owner) : form(owner) {}
        void idle(int budget, bool* done) override;
        TQuorvelForm* form;
        const paint::c_view* written = nullptr;
        int written_pages = -1;
        // The canvas host's size at the last writing: a resized window or dock writes again.
        QSize written_size;
        std::string written_controls;
    };
    c_snapshot_handler* snapshot_ = nullptr;
};

// Whether the widget takes typed text: a line edit, a spin box, a text edit or an editable
// combo box (or a widget inside one of them).
bool is_text_entry_widget(const QWidget* widget);

// The file paths of a drop's URLs in the program's form (backslashes); non-local URLs are
// left out.
std::vector<std::string> dropped_file_paths(const QMimeData* data);

// The current main window's special pages.
bool current_form_has_special_page(int id);
void current_form_open_special_page(int id);
// Renders the current main window into "debug/snapshot.jpg" under the program folder.
void save_debug_snapshot();
// With the environment variable QV_DEBUG_SNAPSHOT set, every main window writes, once the
// active canvas view has rendered everything, "debug/snapshot.png" (the window rendered in
// process) and "debug/snapshot.txt" (the menu bar's height, the canvas host's rectangle in the
// window, the view's zoom, the tab titles, the tool buttons, the picture, the layer list's titles,
// the current layer and the controls of snapshot_control_lines) under the program folder, each
// time another view is shown, the canvas host changes size or the lines of the picture, the
// layers or the controls change.  The program's screen tests compare the screen with them.
bool write_view_snapshot(TQuorvelForm* form);
