// The main window: a top-level window with the product title that runs the application's idle
// pass from one timer and its 400 ms tick from another, opens the files dropped on it and
// shows the cursor of the effective tool.  Closing the last main window ends the event loop.
//
// The menus, docks, toolbars and the page container of document views come with the main
// window's own building; this is the window they grow into.
#pragma once

#include "app/services/app_clients.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QTimer;

class TQuorvelForm : public QMainWindow {
public:
    // Window number `number` (0 to 9999).  Starts the idle timer at 16 ms and the UI timer at
    // 400 ms and accepts dropped files.
    explicit TQuorvelForm(int number);
    ~TQuorvelForm() override;

    int number() const { return number_; }
    // The idle timer's slot: keeps the keyboard focus in the window (but leaves it in a text
    // field of the window), runs one idle pass and sets the timer's interval from the moving
    // flags: 16 ms while the view moves, else 100 ms.  Exceptions are dropped.
    void timeout();
    // The UI timer's slot: the application's 400 ms tick; exceptions are dropped.
    void timeout2();
    // Shows the application's cursor of the kind (the arrow for a kind without a cursor).
    void set_cursor(int kind);

    QTimer* idle_timer() const { return idle_timer_; }
    QTimer* ui_timer() const { return ui_timer_; }
    // The idle handler the window manager registers for the window.
    paint::c_idle_handler* idle_handler() { return &idle_handler_; }

    // Every key event of the window and of its docks ends here: the application's key handling
    // with the event's virtual-key code.  Repeated presses go on like first presses; releases
    // that auto-repeat makes reach nobody.  Exceptions are dropped.
    void key_down_hook(QKeyEvent* event);
    void key_up_hook(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int number_;
    QTimer* idle_timer_;
    QTimer* ui_timer_;
    paint::c_idle_handler idle_handler_;
};

// Whether the widget takes typed text: a line edit, a spin box, a text edit or an editable
// combo box (or a widget inside one of them).
bool is_text_entry_widget(const QWidget* widget);

// The file paths of a drop's URLs in the program's form (backslashes); non-local URLs are
// left out.
class QMimeData;
std::vector<std::string> dropped_file_paths(const QMimeData* data);
