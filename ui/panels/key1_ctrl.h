// The modifier-click tool choosers: while Ctrl, Alt, Alt+Space or the muhenkan key is held, a
// click on the canvas uses the temporary tool that the tool state's binding for exactly that
// combination (for any tool in any mode) names.  Each chooser sets that binding's target when
// its entry changes and keeps the choice in "qv.cfg"; building one applies the stored choice.
//
// Key1Ctrl, the content of the dock "key1_panel", holds the four rows of label and chooser.  The
// choosers of different windows do not follow each other; the binding follows the last pick.
#pragma once

#include "ui/widgets/base/widget.h"
#include "ui/widgets/controls/menu_list.h"

class QLabel;

// One chooser: the entries of its column of the entry table, its settings key, its default and
// the modifier words of its binding (the row of the chooser table).
class ModifierClickChooser : public CMenuList {
    Q_OBJECT
public:
    // The row of k_click_choosers (key1_ctrl.cpp): 0 ctrl, 1 alt, 2 alt+space, 3 muhenkan.
    explicit ModifierClickChooser(int row);

    // The binding's target becomes the value (when the binding exists) and the value is stored.
    void value_selected(int value) override;

private:
    int row_;
};

class CtrlClick1 : public ModifierClickChooser {
    Q_OBJECT
public:
    CtrlClick1() : ModifierClickChooser(0) {}
};

class AltClick1 : public ModifierClickChooser {
    Q_OBJECT
public:
    AltClick1() : ModifierClickChooser(1) {}
};

class AltSpaceClick : public ModifierClickChooser {
    Q_OBJECT
public:
    AltSpaceClick() : ModifierClickChooser(2) {}
};

class MuhenkanClick1 : public ModifierClickChooser {
    Q_OBJECT
public:
    MuhenkanClick1() : ModifierClickChooser(3) {}
};

class Key1Ctrl : public CWidget {
    Q_OBJECT
public:
    // The four rows, each a label and a chooser; 84 pixels high until the panel sizes it.
    Key1Ctrl();

    // Row i at y = 20 i + 2: its label at (0, y, 55, 20), its chooser at (55, y, w - 55, 20).
    void on_resize(int width, int height) override;

    QLabel* labels[4];
    ModifierClickChooser* choosers[4];
};
