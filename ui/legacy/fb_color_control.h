// The first-generation foreground and background colour control: the colour model's two slots
// as two overlapping swatches, the active one on top, and the transparency toggle below them.
// A click on a swatch makes its slot active (and ends transparent mode); a click on the toggle
// switches the transparent colour (command 36944).
#pragma once

#include "color/color_mgr.h"
#include "toolkit/sgui/control.h"

class TFBColorControl : public sgui::TWinControl2 {
public:
    class TColorControl : public sgui::TGraphicControl2 {
    public:
        // The slot's RGB over the whole swatch.
        void paint() override;
        void on_left_down(int x, int y, int keys) override;
        int slot = 0;
    };

    class TTpColorControl : public sgui::TGraphicControl2 {
    public:
        // A grey and white two-by-two checkerboard, framed blue while transparent mode is on.
        void paint() override;
        void on_left_down(int x, int y, int keys) override;
    };

    struct c_fb_color_ui : paint::ColorListener {
        TFBColorControl* owner = nullptr;
        // The swatch of that slot is drawn again.
        void on_color_changed(const paint::RgbHsv& color, int index) override;
        // The swatch of the new active slot comes to the front.
        void on_select_index(const paint::RgbHsv& color, int index) override;
        // The toggle is drawn again at once.
        void on_state_changed() override;
    };

    // a by a (ui.cfg "fb_color_control_size", 40), e = a / 10: slot 0 at (e, e) and slot 1 at
    // (a/2 - e, a/2 - e), both a/2 square; the toggle a/4 square at (e, a - a/4 - e).
    explicit TFBColorControl(void* owner = nullptr);
    ~TFBColorControl() override;

    // The swatch of slot 0 or 1; null for any other index.
    TColorControl* swatch(int index) const;
    // A second layout: a by a, swatches a/2 + 2 square in the opposite corners, the toggle
    // a/2 - 4 square at the bottom left.
    void set_size(int a);

    c_fb_color_ui listener;
    TColorControl* swatch0 = nullptr;
    TColorControl* swatch1 = nullptr;
    TTpColorControl* toggle = nullptr;

private:
    // The swatches as children, the active slot's last so that it lies on top.
    void stack_swatches();
};
