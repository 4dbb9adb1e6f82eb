// The zoom and rotation controls under the navigator: a slider bound to the active canvas view
// with three command buttons each.
//
// The zoom slider runs over the view's zoom factor (1/16 to 16, shown in percent) and the
// rotation slider over minus the view's angle in 1/3600 turns (shown in degrees).  A drag writes
// the value into the active view and takes back what the view made of it in the same step; a
// view change reported by the application moves the slider without writing anything back.
// Without an active view a drag moves only the bar.
#pragma once

#include "ui/widgets/base/listeners.h"
#include "ui/widgets/base/widget.h"
#include "ui/widgets/controls/slider.h"

class CCmdButton;

class CZoomSlider : public CSlider, public QAppListener {
    Q_OBJECT
public:
    // Caption "ズーム" / "zoom", range 0.0625 .. 16, shown x 100; at the active view's zoom
    // when there is one.
    CZoomSlider();

    void value_changed() override;
    void on_view_changed(paint::CanvasView* view) override;
    void on_view_changed2(void* view) override;

    // The active view's zoom; nothing without one.
    void refresh();
};

class CRotateSlider : public CSlider, public QAppListener {
    Q_OBJECT
public:
    // Caption "回転" / "rotate", range -3600 .. 3600 (tenths of a degree), shown in degrees,
    // linear; at minus the active view's angle when there is one.
    CRotateSlider();

    void value_changed() override;
    void on_view_changed(paint::CanvasView* view) override;
    void on_view_changed2(void* view) override;

    // Minus the active view's angle in 1/3600 turns; nothing without one.
    void refresh();
};

// A slider with three command buttons at its right: from left to right the slider, the second
// button, the first, a 4-pixel gap and the third.
class CViewCmdCtrl : public CWidget {
    Q_OBJECT
public:
    // Slider at (2, 0, w - 64, 16) (0 wide when the control is narrower than 64 pixels, and
    // then it takes no drag); third button at w - 18, first at w - 40, second at w - 58, each
    // 18 by 18 on the top edge.
    void on_resize(int width, int height) override;

    CSlider* slider = nullptr;
    CCmdButton* first = nullptr;
    CCmdButton* second = nullptr;
    CCmdButton* third = nullptr;

protected:
    // Takes the slider and makes the three buttons; 100 by 20, no parent.
    CViewCmdCtrl(CSlider* slider, int first_id, int second_id, int third_id);
};

// The zoom slider (exponential, 1.035 a pixel) with zoom in, zoom out and actual size.
class CZoomCmdCtrl : public CViewCmdCtrl {
    Q_OBJECT
public:
    CZoomCmdCtrl();
    CZoomSlider* zoom_slider() const { return static_cast<CZoomSlider*>(slider); }
};

// The rotation slider with one rotation step either way and the rotation reset.
class CRotateCmdCtrl : public CViewCmdCtrl {
    Q_OBJECT
public:
    CRotateCmdCtrl();
    CRotateSlider* rotate_slider() const { return static_cast<CRotateSlider*>(slider); }
};
