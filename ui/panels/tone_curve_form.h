// The tone-curve dialogs: the current layer recoloured live through a filter's lookup tables
// while the user shapes curves, for the image menu's tone curve and HSV tone curve.
//
// The caller builds the filter over the layer (identity tables, a backup), registers it as the
// filter preview and commits or cancels it by the runner's answer; every change of a curve
// refills all the tables of the dialog's kind from all its curves and sends every tile back to
// pending, so the idle pass previews the result.  Children sit at fixed places whatever the
// dialog's size; the two dialogs share the placement key "tone_curve_form", stored after OK.
#pragma once

#include "ui/widgets/base/widget.h"
#include "ui/widgets/controls/menu_list.h"
#include "ui/widgets/controls/spline_ctrl.h"
#include "ui/widgets/dialogs/dialog.h"

class QImage;
class QLabel;
class QPushButton;

namespace paint {
class Filter;
class c_dib24;
} // namespace paint

class CToneCurveForm;

// The dialog's curve editor: every change refills its form's tables.
class CToneCurveSplineCtrl : public CSplineCtrl {
    Q_OBJECT
public:
    void curve_changed() override;

    CToneCurveForm* form = nullptr;
    bool hsv_mode = false;
};

// The channel list; the runner fills it.
class CToneCurveChannelList : public CMenuList {
    Q_OBJECT
};

// A hue bar (red at its start) built once for the widget's size at layout: across, the hue
// rises to the right; upright, it falls from the top row down.
class CBitmapView : public CWidget {
    Q_OBJECT
public:
    explicit CBitmapView(bool vertical);
    ~CBitmapView() override;

    void on_layout() override;

    bool vertical;
    paint::c_dib24* bitmap = nullptr; // owned
    QImage* image = nullptr;          // owned, made at the first paint

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CToneCurveForm : public QVDialog {
    Q_OBJECT
public:
    CToneCurveForm();
    ~CToneCurveForm() override;

    // The filter's tables from the curves, then every tile pending again.
    void update_tables();
    void update_hsv_tables();

    paint::Filter* filter = nullptr; // not owned
    CToneCurveSplineCtrl* spline_ctrl;
    CToneCurveChannelList* channel_list;
    QPushButton* cancel_button;
    QLabel* channel_label;

public slots:
    // Makes the curve of that row current; -1 (an empty list) selects nothing.
    void channel_change(int index);
};
