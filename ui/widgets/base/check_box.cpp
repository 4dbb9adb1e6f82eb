/*
 * Joins Qt's stateChanged signal to the virtual hook through a slot that drops the state.
 */
#include "ui/widgets/base/check_box.h"

CCheckBox::CCheckBox() : QCheckBox(nullptr)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QCheckBox::stateChanged, this, &CCheckBox::state_changed);
    setGeometry(0, 0, 100, 20);
}

void CCheckBox::state_changed(int)
{
    check_changed();
}
