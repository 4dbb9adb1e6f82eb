// The eight option controls of the tool option panel, one per group of tools: each makes a fixed
// set of widgets (stroke mode buttons, parameter sliders and check boxes, option lists) and
// places them for its width on every resize.  Nothing here acts on a picture: the widgets write
// tool settings, which the tools read when they run.
//
// A control's widgets are the rows of its table in tool_option_ctrls.cpp: each row names the
// widget, its setting (foundation/tool_option_settings.h) and its place, where a width is fixed
// or follows the control's width w (w - 4 for a full row, w - 22 beside a 15-pixel check box,
// 6w/10 and 4w/10 for two boxes on one row).  Sliders are 20 pixels high, check boxes 18, lists
// 20, mode buttons 18 by 18.
#pragma once

#include "ui/widgets/base/widget.h"

#include <utility>
#include <vector>

class CSlider;
struct c_option_row;

// The base of the option controls: made hidden; every resize places the widgets again.
class QToolOptionCtrl : public CLayoutWidget {
    Q_OBJECT
public:
    explicit QToolOptionCtrl(QWidget* parent);

    // Places the widgets for the current width (the base has none).
    virtual void layout_options();
    void on_resize(int width, int height) override;

    // The height its rows take: the lowest row's bottom and a margin of 2.
    int rows_height() const;
    // The width its fixed-width rows need: the rightmost one's right edge and a margin of 2.
    int rows_width() const;
    // The slider bound to the parameter; null when the control has none.
    CSlider* param_slider(int id) const;
    // The widgets in the order of the control's table.
    std::vector<QWidget*> option_widgets() const;

protected:
    // Makes the rows' widgets, in order, as the control's children.
    void build(const c_option_row* rows, int count);

private:
    std::vector<std::pair<QWidget*, const c_option_row*>> widgets_;
};

// The brush, the eraser, the selection brush and the selection eraser: six stroke mode buttons,
// shape pressure (shown with "%"), rotational symmetry and mirror symmetry.
class QBrushOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QBrushOptionCtrl(QWidget* parent);
};

// The magic wand: all layers, target, anti-alias, contiguous, tolerance, expand, size, pattern,
// use the selection and close gaps.
class QMagicWandOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QMagicWandOptionCtrl(QWidget* parent);
};

// The bucket: its counterparts of the magic wand's settings, its opacity and pattern.
class QBucketOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QBucketOptionCtrl(QWidget* parent);
};

// The eyedropper: its target.
class QSpuitOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QSpuitOptionCtrl(QWidget* parent);
};

// The lasso: fill or select, fill and erase opacity, anti-alias, add, pattern.
class QLassoOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QLassoOptionCtrl(QWidget* parent);
};

// The lasso fill: fill and erase opacity, anti-alias, pattern (its own settings,
// prm_id::lasso_tools_*).
class QLassoFillOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QLassoFillOptionCtrl(QWidget* parent);
};

// The shape tool: ten shape mode buttons, opacity (shown raw), erase opacity, anti-alias, pattern.
class QShapeOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QShapeOptionCtrl(QWidget* parent);
};

// The gradation: linear or circular, blend mode, colours, opacity (shown 0 .. 100).
class QGradOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QGradOptionCtrl(QWidget* parent);
};
