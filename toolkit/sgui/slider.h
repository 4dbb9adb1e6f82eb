// Horizontal toolkit sliders: a caption at the left, a sunken groove with a raised thumb, and
// the value with an optional suffix at the right.  `TQVSlider` maps its track linearly onto the
// value range, `TQVSlider2` through an exponential table that gives small values more of the
// track.  The left button drags the thumb (eight times finer with Shift held); the right button
// starts typed entry, whose keys go to `entry_key`; an optional square at the right end opens a
// popup menu.  Every change goes to the bound parameter and the change event, and the change
// event fires once more when the button is released.
//
// The track runs from x = 5 to x = track width - 5; the track width is the control's width,
// less its height while the popup square is shown.
#pragma once

#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <string>
#include <vector>

class TPopupMenu;

class TQVSlider : public sgui::TGraphicControl2 {
public:
    enum { MODE_IDLE = 0, MODE_DRAG = 1, MODE_ENTRY = 2 };

    // Reads the font and height from the interface settings ("slider_font_size",
    // "slider_font_name", "slider_height").
    explicit TQVSlider(void* owner = nullptr);
    ~TQVSlider() override;

    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;
    void on_right_down(int x, int y, int keys) override;

    // The value at a track position, and the track position of a value.
    virtual double value_from_x(double x);
    virtual double x_from_value(double value);
    // Writes the value to the bound parameter, fires the change event, then `after_change`.
    virtual void changed();
    virtual void after_change() {}

    // Stores the range, clamps the value into it and repaints.
    void set_range(double min, double max);
    // The same with divisor 1 and the maximum as display scale.
    void set_int_range(int min, int max);
    // Clamps to the range, cuts to the divisor, stores; repaints when the value changed.  Sends
    // nothing.
    void set_value(double v);
    void set_value_notify(double v);
    double get_value() const { return value; }
    // The value a shown number stands for.
    double from_display(double shown) const;
    // The number shown for a value: scaled to the display scale.
    double to_display(double v) const;
    // A key of typed entry (a virtual-key code): a key other than Shift starts entry; digits and
    // the period append; Enter commits, Esc leaves.
    void entry_key(int vk);
    // Leaves typed entry, setting the typed number (when there is one) with set_value_notify.
    void commit_entry();

    int track_width() const { return popup_area ? width_ - height_ : width_; }

    double value = 0;
    double minimum = 0;
    double maximum = 100;
    int32_t divisor = 0;
    std::string suffix;
    double display_scale = 100;
    int32_t font_size;
    std::string font_face;
    // The caption is the control's own (`TControl::caption`).
    uint8_t pressed = 0;
    int32_t drag_anchor = 0;
    uint8_t fine_dragging = 0;
    TEvent on_change;
    int32_t style = 0;
    int32_t mode = MODE_IDLE;
    std::string typed_text;
    double typed_value = 0;
    uint8_t popup_area = 0;
    TPopupMenu* popup_menu = nullptr;

protected:
    // The linear mapping (also the exponential slider's without a table).
    double linear_value_from_x(double x);
    double linear_x_from_value(double v);

private:
    void move_thumb_to(double x);
    HFONT font();
    HFONT font_ = nullptr;
};

class TQVSlider2 : public TQVSlider {
public:
    explicit TQVSlider2(void* owner = nullptr) : TQVSlider(owner) {}

    // Builds the table: eight entries per pixel of track, entry i = base^(i * 100 / count) - 1.
    // Throws paint::qv_bad_alloc, leaving no table, when it cannot be allocated.
    void on_resize() override;
    // Through the table; the linear mapping while there is none.
    double value_from_x(double x) override;
    double x_from_value(double value) override;

    double base = 1.04;
    double table_low = 0;
    double table_high = 10;
    std::vector<double> table;
    int32_t table_count = 0;
};

// The text of a shown number: the tenths cut, not rounded ("12.3" for 12.34, "12" for 12.05).
std::string slider_number_text(double shown);
