// The controls that edit one parameter of the current brush and follow the brush library while
// they live.
//
// Binding, common to all of them (q_brush_ui registers each control with the brush manager):
// - show: a notification for the control's own id or for 999 (anything may have changed), and
//   every brush switch, puts the parameter on screen;
// - write: a user change goes into the current brush through the brush manager, which notifies
//   every control again, the writing one included;
// - echo: putting a different value on screen makes the check and combo boxes emit their
//   change signal, so they write the value just shown back into the current brush; for the
//   current brush that changes nothing but brings one more notification with the same id.  The
//   slider and the curve editor show values without any signal.
// Without a brush manager showing does nothing; without a current brush writing does nothing.
#pragma once

#include "brush/brush_mgr.h"
#include "ui/widgets/controls/menu_list.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/controls/spline_ctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStringList>
#include <QStringListModel>

// A brush listener that is registered with the brush manager for as long as it lives.
class q_brush_ui : public paint::c_brush_ui {
public:
    q_brush_ui();
    ~q_brush_ui() override;
    q_brush_ui(const q_brush_ui&) = delete;
    q_brush_ui& operator=(const q_brush_ui&) = delete;
};

// The display name of a brush parameter as a Qt string.
QString brush_param_qname(int id);

// Ticked while the parameter is not 0; writes 1 or 0.
class CBrushCheckBox : public QCheckBox, public q_brush_ui {
    Q_OBJECT
public:
    explicit CBrushCheckBox(int id);

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;

    int param_id;

public slots:
    void state_changed(int state);
};

// A valued combo box whose entry values are the parameter's values.
class CBrushMenuList : public CMenuList, public q_brush_ui {
    Q_OBJECT
public:
    explicit CBrushMenuList(int id);

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;
    void value_selected(int value) override;

    int param_id;
};

// The brush type (22).  Reads nothing when built: entry 0 until the first notification.
class CBrushTypeList : public CBrushMenuList {
    Q_OBJECT
public:
    CBrushTypeList();
};

// A combo box of labels whose rows map to the parameter's values (the identity by default).
class CBrushComboBox : public QComboBox, public q_brush_ui {
    Q_OBJECT
public:
    explicit CBrushComboBox(int id);

    virtual int value_to_index(int value) { return value; }
    virtual int index_to_value(int index) { return index; }

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;
    // Installs the model, then shows the current brush's value.
    void set_model(QAbstractItemModel* model);

    int param_id;
    bool model_installed = false;

public slots:
    void current_index_changed(int index);

protected:
    // The labels, filled by the subclass before set_model(&labels).
    QStringListModel labels;
};

// Mix mode (15): rough 1, fine 2, fine2 5.
class CBrushMixModeCtrl : public CBrushComboBox {
    Q_OBJECT
public:
    CBrushMixModeCtrl();
    int value_to_index(int value) override;
    int index_to_value(int index) override;
};

// Rotation mode (25), value = row.
class CBrushRotModeCtrl : public CBrushComboBox {
    Q_OBJECT
public:
    CBrushRotModeCtrl();
};

// Texture effect (21), value = row.
class CBrushTextureEffectCtrl : public CBrushComboBox {
    Q_OBJECT
public:
    CBrushTextureEffectCtrl();
};

// A combo box of labels for a string parameter: the row whose label equals the text.
class CBrushComboBoxS : public QComboBox, public q_brush_ui {
    Q_OBJECT
public:
    explicit CBrushComboBoxS(int id);

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;
    // Installs the model without showing.
    void set_model(QAbstractItemModel* model);

    int param_id;
    bool model_installed = false;
    QStringList label_list;

public slots:
    void current_index_changed(int index);

protected:
    QStringListModel labels;
};

// The blend name (8); the stored text is the label of the language the list was built in.
class CBrushBlendModeCtrl : public CBrushComboBoxS {
    Q_OBJECT
public:
    CBrushBlendModeCtrl();
};

// A slider over the vocabulary's range of the parameter; exponential for size and spacing.
// Its object name is "brush_param_" and the parameter id.
class CBrushSlider : public CSlider, public q_brush_ui {
    Q_OBJECT
public:
    explicit CBrushSlider(int id);

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;
    // Writes the value, then shows what the brush holds (an integer parameter truncates).
    void value_changed() override;
    // "bt1" and "bt2" get texts of their own.
    QString caption() override;

    int param_id;
};

// A pressure curve (201 to 205) in the curve editor, kept in the brush as its text form.
// Enabled, after every notification of any id, while the brush library enables the curve for
// the current brush; a new editor stays enabled until its first notification.  A text that is
// no curve shows the identity and stays in the brush until the user edits the curve.
class CBrushSplineCtrl : public CSplineCtrl, public q_brush_ui {
    Q_OBJECT
public:
    explicit CBrushSplineCtrl(int id);

    void on_brush_switched(paint::c_brush* brush, paint::c_brush* old) override;
    void on_param_changed(paint::c_brush* brush, int id) override;
    // Writes the current curve's text into the current brush.
    void curve_changed() override;

    int param_id;
    // The curve text shown last (empty at first).
    std::string last_curve;

private:
    // Shows the current brush's curve when its text differs from the last one.
    void show_curve();
    void update_enabled();
};
