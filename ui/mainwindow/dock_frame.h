// The dock and the toolbar of a main window.
//
// NDockWidget builds its content panel at its first visibility change and never again; its
// checkable toggle action, titled like the dock, shows or hides it.  Its fold state (folded to a
// strip at the top of the screen, auto-fold, the size to unfold to) is kept in the properties
// "fold", "auto_fold", "fold_width" and "fold_height" that the idle pass's auto-hide reads and
// writes (ui/mainwindow/dock_autohide.h), and stored in the window settings under the dock's
// panel name and the window number.
//
// NToolBar adds its buttons the first time it is shown: the command buttons of "main_bar" and
// the tool buttons of "tool_box_bar".
#pragma once

#include <QDockWidget>
#include <QString>
#include <QToolBar>

class FeskBase;
class FeskPanel;
class QAction;
class QSettings;

class NDockWidget : public QDockWidget {
    Q_OBJECT
    Q_PROPERTY(bool fold MEMBER fold)
    Q_PROPERTY(bool auto_fold MEMBER auto_fold)
    Q_PROPERTY(int fold_width MEMBER fold_width)
    Q_PROPERTY(int fold_height MEMBER fold_height)
public:
    NDockWidget(FeskBase* owner, const QString& panel_name, const QString& title);

    // The four fold keys of this dock for window n; missing keys give width 0, height 0, not
    // folded, auto-fold on.
    void load_fold(QSettings& settings, int n);
    void save_fold(QSettings& settings, int n) const;
    // The settings key of one fold field: panel name "[" n "]" "." field.
    QString fold_key(int n, const char* field) const;

    QString title;
    QString panel_name;
    FeskPanel* panel = nullptr;
    QAction* toggle_action;
    FeskBase* owner;
    bool stashed_visible = false;
    bool fold = false;
    bool auto_fold = true;
    int fold_width = 0;
    int fold_height = 0;

public slots:
    // Builds the panel the first time (and, shown docked, makes room for it); nothing afterwards.
    void visibility_changed(bool visible);
    void show_hide();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override {}

private:
    // Gives the dock, just filled, the height of its panel's controls, taking it from what the
    // docks of the same side have beyond their own controls, and their width.
    void make_room();
};

class NToolBar : public QToolBar {
    Q_OBJECT
public:
    NToolBar(const QString& name, const QString& title);

    // Adds the buttons of the toolbar's name; another name gets none.
    void fill();

    QString name;
    QAction* toggle_action;
    bool filled = false;

public slots:
    void visibility_changed(bool visible);
    void show_hide();
};
