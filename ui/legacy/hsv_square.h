// The older style of the first-generation HSV colour control: a saturation and value square
// (TSVCtrl) above a horizontal hue strip (THCtrl), together hsv_old::THSVControl.  Both parts
// write the active colour slot, or the other slot while Alt alone is held, and mark the
// current colour with a 13 by 13 ring.  Setting 30480 turns the square's value axis upwards.
#pragma once

#include "color/color_mgr.h"
#include "foundation/dib.h"
#include "toolkit/sgui/control.h"
#include "ui/legacy/hsv_ring.h"

#include <memory>

// The marker of the square and the strip, drawn row by row from its top-left corner: '1' black,
// '2' white, '0' left as it is.
extern const char* const HSV_MARKER_ROWS[13];

class TSVCtrl : public sgui::TGraphicControl2 {
public:
    // A square of setting 30305's edge, following the colour model while it lives.
    explicit TSVCtrl(void* owner = nullptr);
    ~TSVCtrl() override;

    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    virtual void on_color_changed(const paint::RgbHsv& color, int index);

    // A new edge by edge bitmap (at least 1) unless one of that width exists, drawn at once.
    void set_square_size(int edge);
    // Draws the square in the active hue unless it was drawn in that hue and axis already.
    void redraw_square();
    // The colour at a point of the square into the active slot (the other with Alt alone).
    void pick(double x, double y);

    struct c_sv_color_ui : paint::ColorListener {
        TSVCtrl* owner = nullptr;
        void on_color_changed(const paint::RgbHsv& color, int index) override;
    };

    std::unique_ptr<paint::c_dib24> bitmap;
    c_sv_color_ui listener;
    paint::Hsv cached;
    uint8_t cached_axis = 0;
    double press_x = 0;
    double press_y = 0;
    double drag_divisor = 1.0;
};

class THCtrl : public sgui::TGraphicControl2 {
public:
    // A strip of setting 30305's length.
    explicit THCtrl(void* owner = nullptr);
    ~THCtrl() override;

    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    virtual void on_color_changed(const paint::RgbHsv& color, int index);

    // A new strip L wide (at least 1) and 10 high unless one of that width exists: column x in
    // the hue x * 360 / L.
    void set_strip_length(int length);
    // The hue at x into the active slot (the other with Alt alone).
    void pick(double x, double y);

    struct c_h_color_ui : paint::ColorListener {
        THCtrl* owner = nullptr;
        void on_color_changed(const paint::RgbHsv& color, int index) override;
    };

    std::unique_ptr<paint::c_dib24> bitmap;
    c_h_color_ui listener;
    double press_x = 0;
    double press_y = 0;
    double drag_divisor = 1.0;
};

namespace hsv_old {

class THSVControl : public THSVControlBase {
public:
    explicit THSVControl(void* owner = nullptr);
    ~THSVControl() override;
    // The square a by a at (5, 5), the strip a by 10 five pixels below it, the whole a + 10 by
    // a + 20 (a at least 1).
    void set_size(int a) override;

    TSVCtrl* square = nullptr;
    THCtrl* strip = nullptr;
};

THSVControl* create_hsv_control();

} // namespace hsv_old
