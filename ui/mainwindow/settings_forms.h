// The dialogs of the settings menu, each built for one run: the tablet mapping, the docks that
// fold by themselves, and a settings form of captions and choices.  `run` answers 1 for OK and
// 2 for Cancel; Cancel changes nothing.  None keeps its geometry.
#pragma once

#include "ui/widgets/dialogs/dialog.h"

#include <QCheckBox>
#include <QTimer>

#include <vector>

class FeskBase;
class NDockWidget;

namespace qv {
class PropertyEditor;
}

// The tablet parameters 30005 (use the tablet's coordinates), 30010 (map the pen into a screen
// rectangle) and the rectangle 30011 to 30014.  The window title shows the pointer's screen
// position ("x,y"), refreshed every 50 ms, so the user can read the rectangle's corners off the
// screen.
class c_config_tablet_form : public QVDialog {
    Q_OBJECT
public:
    c_config_tablet_form();

    // Shows the parameters, runs; on OK stores the fields (text that is not a whole number
    // gives 0, values beyond the registered range -60000..60000 are brought into it) and the
    // two check states.
    int run() override;

    QTimer timer;
    QCheckBox* use_tablet;
    QCheckBox* screen_rect;
    CNumEdit* left_field;
    CNumEdit* top_field;
    CNumEdit* right_field;
    CNumEdit* bottom_field;

private slots:
    void timeout();
};

// One check box per dock of a main window, in the window's dock order, titled like the dock and
// ticked where the dock folds by itself.
class c_config_tool_window_fold : public QVDialog {
    Q_OBJECT
public:
    class CheckBox : public QCheckBox {
    public:
        explicit CheckBox(NDockWidget* dock) : dock(dock) {}
        NDockWidget* dock;
    };

    explicit c_config_tool_window_fold(FeskBase* window);
    // On OK every dock's auto-fold flag takes its box's state.
    int run() override;

    std::vector<CheckBox*> boxes;
};

// The settings form across the top, OK and Cancel below its right end; on OK the form's
// choices are written to their settings.
class c_config_edit : public QVDialog {
    Q_OBJECT
public:
    // The dialog takes the form's widget as a child.
    explicit c_config_edit(qv::PropertyEditor* editor);

    // After the automatic layout the form takes (20, 20, x of OK - 40, height - 40).
    void on_resize(int width, int height) override;
    int run() override;

    qv::PropertyEditor* editor;
};
