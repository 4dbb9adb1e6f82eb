// Auto-hide of floating docks: a floating dock with auto-fold on that was dragged to the top
// edge of the screen folds to a thin strip there once the mouse leaves it, and unfolds when
// the mouse reaches the top row of the screen over it.
//
// A dock's fold state is kept on the dock itself under the names the window settings store
// it by: "fold", "auto_fold", "fold_width" and "fold_height".
#pragma once

class QDockWidget;

struct c_dock_fold {
    bool folded = false;
    bool auto_fold = false;
    int fold_width = 0;
    int fold_height = 0;
};

c_dock_fold dock_fold_state(const QDockWidget* dock);
void set_dock_fold_state(QDockWidget* dock, const c_dock_fold& state);

// One dock: nothing unless it is visible and floating.  The cursor position is in screen
// coordinates; the left button's state comes from the key-state table (VK_LBUTTON).
void app_float_dock_autohide(int cursor_x, int cursor_y, QDockWidget* dock);
// Every dock of every main window, with the cursor position read once.
void app_docks_autohide();
