// The eight option controls of the tool option panel, one per group of tools: each makes a fixed
// set of widgets (stroke mode buttons, parameter sliders and check boxes, option lists) and
// places them for its width on every resize.  Nothing here acts on a picture: the widgets write
// tool settings, which the tools read when they run.
//
// A control's widgets are the rows of its table in tool_option_ctrls.cpp: each row names the
// widget, its setting and its place, where a width is fixed or follows the control's width w
// (w - 4 for a full row, w - 22 beside a 15-pixel check box, 6w/10 and 4w/10 for two boxes on
// one row).  Sliders are 20 pixels high, check boxes 18, lists 20, mode buttons 18 by 18.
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

// Tools 2 brush, 3 eraser, 5 selection brush and 6 selection eraser: six stroke mode buttons,
// shape pressure (10501, shown with "%"), rotational symmetry (10503) and mirror symmetry (10502).
class QBrushOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QBrushOptionCtrl(QWidget* parent);
};

// Tool 7: all layers, target, anti-alias, contiguous, tolerance, expand, size, pattern, use the
// selection and close gaps (10101 .. 10112).
class QMagicWandOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QMagicWandOptionCtrl(QWidget* parent);
};

// Tool 8: the bucket's counterparts of the magic wand's settings, its opacity and pattern
// (10201 .. 10211).
class QBucketOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QBucketOptionCtrl(QWidget* parent);
};

// Tool 11: the eyedropper's target.
class QSpuitOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QSpuitOptionCtrl(QWidget* parent);
};

// Tool 13: fill or select, fill and erase opacity, anti-alias, add, pattern (10301 .. 10305).
class QLassoOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QLassoOptionCtrl(QWidget* parent);
};

// Tool 33: fill and erase opacity, anti-alias, pattern (10311 .. 10314).
class QLassoFillOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QLassoFillOptionCtrl(QWidget* parent);
};

// Tool 15: ten shape mode buttons, opacity (shown raw), erase opacity, anti-alias, pattern.
class QShapeOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QShapeOptionCtrl(QWidget* parent);
};

// Tool 17: linear or circular, blend mode, colours, opacity (shown 0 .. 100).
class QGradOptionCtrl : public QToolOptionCtrl {
    Q_OBJECT
public:
    explicit QGradOptionCtrl(QWidget* parent);
};
