// A push button of the own toolkit: a caption on a raised bevel, sunken while the left button
// is held on it; a release inside clicks it.
#pragma once

#include "toolkit/sgui/control.h"

#include <cstdint>

class TQVButton : public sgui::TWinControl2 {
public:
    // Takes no focus on click.
    explicit TQVButton(void* owner = nullptr);

    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    // Shown pressed only while the pointer is over the button.
    void on_left_drag(int x, int y, int keys) override;
    // A release inside clicks.
    void on_left_up(int x, int y, int keys) override;
    virtual void on_click() {}

    uint8_t pressed = 0;
};
