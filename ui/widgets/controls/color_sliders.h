// The sliders that edit the colour model directly: hue, saturation and value, red, green and
// blue of the active slot, and the grey painted on layer masks.
//
// Each one writes the model when the user moves it and then shows the component the model now
// holds; it follows every colour notification (whatever the slot) by reloading its component
// from the active slot.  Each reads the model when it is built.  Their object names are
// "color_" and the caption in lower case ("color_r", "color_h", ...) and "layer_mask_color".
#pragma once

#include "ui/widgets/base/listeners.h"
#include "ui/widgets/controls/slider.h"

// The common base of the component sliders: a slider that reloads on every colour change.
class CColorSlider : public CSlider, public QColorListener {
    Q_OBJECT
public:
    void on_color_changed(const paint::RgbHsv& color, int index) override;

protected:
    CColorSlider(const char* caption, double max, double scale);
    // The component of the active slot.
    virtual int component() = 0;
    // Called once the subclass is complete.
    void load();
};

class CHSlider : public CColorSlider {
    Q_OBJECT
public:
    CHSlider();
    void value_changed() override;

protected:
    int component() override;
};

class CSSlider : public CColorSlider {
    Q_OBJECT
public:
    CSSlider();
    void value_changed() override;

protected:
    int component() override;
};

class CVSlider : public CColorSlider {
    Q_OBJECT
public:
    CVSlider();
    void value_changed() override;

protected:
    int component() override;
};

// The red, green and blue sliders: the bar is the slider's own channel at 255 and the other
// two at the tint.
class CRGBSlider : public CColorSlider {
    Q_OBJECT
public:
    unsigned char tint = 100;

protected:
    // channel: 0 red, 1 green, 2 blue.
    CRGBSlider(const char* caption, int channel);
    void value_changed() override;
    int component() override;

private:
    int channel_;
};

class CRSlider : public CRGBSlider {
    Q_OBJECT
public:
    CRSlider();
};

class CGSlider : public CRGBSlider {
    Q_OBJECT
public:
    CGSlider();
};

class CBSlider : public CRGBSlider {
    Q_OBJECT
public:
    CBSlider();
};

// The layer-mask grey 0..255.
class LayerMaskColorSlider : public CSlider, public QColorListener {
    Q_OBJECT
public:
    LayerMaskColorSlider();
    void value_changed() override;
    void on_layer_mask_color_changed() override;
};
