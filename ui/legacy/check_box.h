// A check box of the own toolkit: a small rounded box with a tick drawn from eight pattern rows
// and a caption beside it.  A box with a parameter id writes its state to that registered bool
// parameter on every change.
#pragma once

#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <cstdint>
#include <string>

class TQVCheckBox : public sgui::TGraphicControl2 {
public:
    // Height, font size and face from "ui.cfg" ("check_box_height", "check_box_font_size",
    // "check_box_font_name"); takes no focus on click.
    explicit TQVCheckBox(void* owner = nullptr);

    void paint() override;
    // Toggles wherever the press lands, then `on_changed`, then repaints.
    void on_left_down(int x, int y, int keys) override;
    // Writes the state to the bound parameter (a registry that does not know the id throws
    // "error", which the toolkit's message handling reports), then fires the change event.
    virtual void on_changed();

    // Stores a new state, repaints later and writes it to the bound parameter; no event.
    void set_checked(bool state);
    bool is_checked() const { return checked != 0; }
    // Stores the state and paints at once (while there is a window).
    void show_checked(bool state);
    void set_caption(std::string text);

    TEvent on_change;
    uint8_t checked = 0;
    int32_t font_color = 0;
    int32_t font_size;
    std::string font_name;
    uint8_t show_caption = 1;
};

// The tick: eight rows drawn at (2, y0 + 2); '1' pixels black (grey when disabled).
extern const char* const CHECK_MARK_ROWS[8];
