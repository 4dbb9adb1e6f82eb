// Widgets bound to one registered parameter by its id: they take their caption, range and value
// from the registry when bound, and write every change the user makes straight into the
// parameter, which the registry stores in "qv.cfg" at shutdown.
//
// The three sliders behave alike and keep the id in CWidget::user_value (0 unbound).  Binding
// before the settings exist records the id only, and a slider or check box bound to an id the
// registry does not hold as its kind keeps its defaults (a write to such an id would throw
// "error", so the controls bind registered ids only).  The widgets read the registry only when
// bound: a change made elsewhere shows when they are made again.
//
// QParamMenuList is the valued combo box with a bound id; its subclasses (option_lists.h) store
// the chosen value themselves through `value_selected`.
#pragma once

#include "ui/widgets/controls/menu_list.h"
#include "ui/widgets/controls/slider.h"

#include <QCheckBox>

#include <cstdint>

// The sliders of the tool option controls.
class QParamSlider : public CSlider {
    Q_OBJECT
public:
    // An int parameter gives whole numbers, its name, range, display maximum and value; a double
    // parameter the same with one decimal digit.
    void bind_param(int id);
    // An int parameter takes the value truncated toward zero, a double parameter as it is.
    void value_changed() override;
};

// The size sliders beside the size check boxes of the magic wand and the bucket.
class QParamSlider2 : public CSlider {
    Q_OBJECT
public:
    void bind_param(int id);
    void value_changed() override;
};

// The base of the ruler division sliders.
class QQVSlider : public CSlider {
    Q_OBJECT
public:
    void bind_param(int id);
    void value_changed() override;
};

class QParamCheckBox : public QCheckBox {
    Q_OBJECT
public:
    // No parent, no focus, unbound.
    QParamCheckBox();

    // A bool parameter gives the text and the check state (whose change writes the same value
    // back).
    void bind_param(int id);
    int32_t param_id() const { return id_; }

public slots:
    // Stores the check state in the bound parameter.
    void state_changed(int state);

private:
    int32_t id_ = 0;
};

// The list model of QParamMenuList: (text, value) entries.
using QParamMenuListModel = CMenuListModel;

class QParamMenuList : public CMenuList {
    Q_OBJECT
public:
    // Installs the member model; Qt makes its first entry current before values reach the hook,
    // so installing stores nothing.
    void set_model();
    // Records the parameter id.
    void bind_param(int id) { id_ = id; }
    int32_t param_id() const { return id_; }

private:
    int32_t id_ = 0;
};

// Makers of the tool option controls: the widget bound to the parameter, with the parent, and
// named "param_" followed by the id (how the program's debug snapshot names it).
QParamSlider* new_param_slider(QWidget* parent, int id);
QParamSlider2* new_param_slider2(QWidget* parent, int id);
QParamCheckBox* new_param_check_box(QWidget* parent, int id);
