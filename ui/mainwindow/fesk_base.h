// The frame of every main window: two toolbars and the 32 docks, made in a fixed order with
// their titles in the interface language, their areas and their start states.
//
// A dock's content panel is built by the panel factory (`create_panel`) the first time the
// dock's visibility changes, so the many docks that start hidden cost nothing until they are
// opened; the layer, channel, key1 and vector-pressure docks build theirs at once.  A toolbar
// gets its buttons the first time it is shown.  Key presses and releases in a dock go to the
// window's key hooks like those of the window itself.
#pragma once

#include "ui/mainwindow/layout_window.h"

#include <QString>

#include <vector>

class FeskPanel;
class NDockWidget;
class NToolBar;
class QKeyEvent;
class QSettings;
class QTimer;

namespace paint {
class Pic;
}

class FeskBase : public CLayoutWindow {
    Q_OBJECT
public:
    explicit FeskBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FeskBase() override;

    // The application's active picture, null when there is none.
    virtual paint::Pic* current_picture();
    // Every key press and release of the window's docks comes here; nothing by default.
    virtual void key_down_hook(QKeyEvent* event) {}
    virtual void key_up_hook(QKeyEvent* event) {}

    // A new dock of this window in the area, appended to the dock list.
    NDockWidget* add_dock(const QString& panel_name, const QString& title, Qt::DockWidgetArea area);
    // A new toolbar in the area, appended to the toolbar list.
    NToolBar* add_toolbar(const QString& name, const QString& title, Qt::ToolBarArea area);
    // Restricts the dock to the left and right areas.
    void allow_left_right(NDockWidget* dock);
    // Checks each dock's toggle action exactly when the dock is visible (the window menu calls
    // it before it opens).
    void sync_dock_actions();

    // Fills a new panel for the panel name (the panel factory); a name the catalogue does not
    // hold, or whose widgets no library registered, leaves the panel empty.
    void create_panel(FeskPanel* panel, const QString& name);

    // The fold settings of every dock, under the window number n.
    void load_folds(QSettings& settings, int n);
    void save_folds(QSettings& settings, int n);

    // Every dock and toolbar in creation order (not owned: they are the window's children).
    const std::vector<NDockWidget*>& docks() const { return docks_; }
    const std::vector<NToolBar*>& toolbars() const { return toolbars_; }
    // The dock of a panel name; null when the window has none.
    NDockWidget* find_dock(const QString& panel_name) const;

    NToolBar* main_bar = nullptr;
    NToolBar* tool_box_bar = nullptr;
    // The vector-pressure panel's editor, set when that panel is built; null before.
    QWidget* vec_prs_panel = nullptr;

    // Fires ant_timeout every 200 ms while the window lives.
    QTimer* ants_timer = nullptr;

public slots:
    // Runs the command id held in the data of the QAction that sent the signal; nothing when
    // the sender is not an action.
    void exec_qv_cmd();
    // The marching-ants step: when the active canvas view shows this window's picture with a
    // selection, is not being moved, no selection tool is in use and the view has been presented
    // to its last row, presentation starts again from row 0 so the outline is drawn anew.
    void ant_timeout();

private:
    std::vector<NDockWidget*> docks_;
    std::vector<NToolBar*> toolbars_;
};
