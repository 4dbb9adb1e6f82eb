// The zoom and rotation strips of the first-generation navigator: each strip is a slider bound
// to the active canvas view's zoom or angle followed by three small command buttons, and the
// navigator panel stacks the two.  Each slider holds a navigator client through which the
// application tells it of view changes; the slider then shows the active view's value unless
// the left button is held on it.
#pragma once

#include "seams/app/app_clients.h"
#include "toolkit/sgui/slider.h"
#include "ui/legacy/speed_button.h"

namespace paint {

class CanvasView;

// A navigator client registered with the application while it lives.
class c_navi_ui2 : public c_navi_ui {
public:
    c_navi_ui2();
    ~c_navi_ui2() override;
    c_navi_ui2(const c_navi_ui2&) = delete;
    c_navi_ui2& operator=(const c_navi_ui2&) = delete;
};

// The zoom slider: values are zoom factors, 0.0625 to 16, shown as percentages; the track is
// exponential (base 1.06).
class TNaviScaleSlider : public TQVSlider2 {
public:
    class c_navi_ui_ : public c_navi_ui2 {
    public:
        explicit c_navi_ui_(TNaviScaleSlider* slider) : slider(slider) {}
        void view_changed() override { slider->follow_view(); }
        void active_view_changed() override { slider->follow_view(); }
        TNaviScaleSlider* slider;
    };

    // "ズーム" / "zoom" (the English-names flag); registered with the idle pass.
    TNaviScaleSlider();
    ~TNaviScaleSlider() override;
    // Enabled exactly while there is an active canvas view.
    void on_idle() override;
    // A user change zooms the active canvas view and shows the zoom it took; without a view
    // nothing changes.
    void after_change() override;
    // Shows the active canvas view's zoom, unless the left button is held on the slider.
    void follow_view();

    c_navi_ui_ navi{this};
};

// The rotation slider: values in tenths of a degree, -3600 to 3600 (shown -360 to 360), the
// opposite sign of the view's angle steps.
class TNaviRotSlider : public TQVSlider {
public:
    class c_navi_ui_ : public c_navi_ui2 {
    public:
        explicit c_navi_ui_(TNaviRotSlider* slider) : slider(slider) {}
        void view_changed() override { slider->follow_view(); }
        void active_view_changed() override { slider->follow_view(); }
        TNaviRotSlider* slider;
    };

    // "回転" / "rot" (the English-names flag); registered with the idle pass.
    TNaviRotSlider();
    ~TNaviRotSlider() override;
    void on_idle() override;
    // A user change turns the active canvas view to minus the value (whole tenths) and shows
    // what it took.
    void after_change() override;
    void follow_view();

    c_navi_ui_ navi{this};
};

// A strip, 20 high: the slider at the left, w - 60 wide, and three 16 x 16 command buttons at
// x = w - 58, w - 42 and w - 22.
class TNaviStrip : public sgui::TWinControl2 {
public:
    ~TNaviStrip() override;
    // Lays the strip out for the width.
    void set_width(int w) override;

    TQVSlider* slider = nullptr;
    TQVSpeedButton* buttons[3] = {nullptr, nullptr, nullptr};

protected:
    // The slider and the buttons (command, icon), made children in that order.
    void build(TQVSlider* strip_slider, const int (&commands)[3], const char* const (&icons)[3]);
};

// Zoom out, zoom in, actual size.
class TNaviScaleCtrl : public TNaviStrip {
public:
    TNaviScaleCtrl();
    TNaviScaleSlider* scale_slider() const { return static_cast<TNaviScaleSlider*>(slider); }
};

// Rotate counter-clockwise, rotate clockwise, reset the rotation.
class TNaviRotCtrl : public TNaviStrip {
public:
    TNaviRotCtrl();
    TNaviRotSlider* rot_slider() const { return static_cast<TNaviRotSlider*>(slider); }
};

// The rotation strip at the bottom, the zoom strip directly above it, both the panel's width.
class TNaviPanel : public sgui::TWinControl2 {
public:
    TNaviPanel();
    ~TNaviPanel() override;
    // The strips' rectangles in the button face.
    void paint() override;
    void on_resize() override;

    TNaviRotCtrl* rot_ctrl;
    TNaviScaleCtrl* scale_ctrl;
};

} // namespace paint
