// The base of the program's own check boxes: a check box without keyboard focus that reports
// every change of its state through one virtual hook instead of a connected slot each.
//
// The hook rides on Qt's state-changed signal, so it also runs when the state is set from code
// (setChecked): a subclass that mirrors a model value is told of the changes it made itself.
#pragma once

#include <QCheckBox>

#include <cstdint>

class CCheckBox : public QCheckBox {
    Q_OBJECT
public:
    // No parent; at (0, 0) with the size 100 x 20.
    CCheckBox();

    // After every change of the check state; read the state with isChecked().
    virtual void check_changed() {}

    // Free for subclasses.
    int32_t user_value = 0;

private slots:
    void state_changed(int state);
};
