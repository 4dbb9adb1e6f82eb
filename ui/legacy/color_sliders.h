// The first-generation three-slider colour panels: TRGBControl (red, green, blue) and
// THSVSliders (hue, saturation, value).  Each slider writes its component of the active colour
// slot when the user moves it (a read-modify-write of the slot); both panels follow every
// notification of the colour model, for either slot, by setting the sliders' values without
// running their change hooks, so following never writes back.
#pragma once

#include "color/color_mgr.h"
#include "toolkit/sgui/slider.h"

// A slider of one RGB byte: range 0 to 255, shown 0 to 255, whole steps.
class TRGBSlider : public TQVSlider {
public:
    explicit TRGBSlider(void* owner = nullptr);
};

// The slider's last hook after a user change (and once more at the release) is after_change:
// each of the six writes its component there.
class TRGBSliderR : public TRGBSlider {
public:
    using TRGBSlider::TRGBSlider;
    void after_change() override;
};

class TRGBSliderG : public TRGBSlider {
public:
    using TRGBSlider::TRGBSlider;
    void after_change() override;
};

class TRGBSliderB : public TRGBSlider {
public:
    using TRGBSlider::TRGBSlider;
    void after_change() override;
};

// Hue 0 to 359; the panel gives the range.
class THSVSliderH : public TQVSlider {
public:
    using TQVSlider::TQVSlider;
    void after_change() override;
};

// Saturation and value 0 to 255, shown as 0 to 100.
class THSVSliderS : public TQVSlider {
public:
    using TQVSlider::TQVSlider;
    void after_change() override;
};

class THSVSliderV : public TQVSlider {
public:
    using TQVSlider::TQVSlider;
    void after_change() override;
};

class TRGBControl : public sgui::TWinControl2 {
public:
    // The three sliders show the active colour; the panel is 85 high.
    explicit TRGBControl(void* owner = nullptr);
    // The listener goes first; the sliders go with the panel.
    ~TRGBControl() override;
    // Tops 1, 27 and 53, left 5, width the client width - 10, height 24.
    void on_resize() override;
    // The record's red, green and blue on the sliders; no change hook runs.
    void set_color(const paint::RgbHsv& color);

    struct c_rgb_color_ui : paint::ColorListener {
        TRGBControl* owner = nullptr;
        // Whichever slot it names: the colour goes on the sliders.
        void on_color_changed(const paint::RgbHsv& color, int index) override;
    };

    TRGBSliderR* r = nullptr;
    TRGBSliderG* g = nullptr;
    TRGBSliderB* b = nullptr;
    c_rgb_color_ui listener;
};

class THSVSliders : public sgui::TWinControl2 {
public:
    explicit THSVSliders(void* owner = nullptr);
    ~THSVSliders() override;
    void on_resize() override;
    void set_color(const paint::RgbHsv& color);

    struct c_hsv_color_ui : paint::ColorListener {
        THSVSliders* owner = nullptr;
        void on_color_changed(const paint::RgbHsv& color, int index) override;
    };

    THSVSliderH* h = nullptr;
    THSVSliderS* s = nullptr;
    THSVSliderV* v = nullptr;
    c_hsv_color_ui listener;
};
