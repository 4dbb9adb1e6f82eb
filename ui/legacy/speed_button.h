// The command speed button of the first-generation panels: an icon on a raised bevel that runs
// a command id on a click and greys itself out while the command is disabled; and the icon
// loader that turns one bitmap (its top-left pixel the transparent key) into the normal and
// the disabled image.
#pragma once

#include "foundation/rgb.h"
#include "toolkit/sgui/control.h"

#include <cstdint>
#include <string>

namespace paint {

class c_dib24;

class TQVSpeedButton : public sgui::TGraphicControl2 {
public:
    // 18 x 18, no command, no images, the button face as transparent colour; registered with
    // the idle pass while it lives.
    explicit TQVSpeedButton(void* owner = nullptr);
    ~TQVSpeedButton() override;

    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;
    // Draws from the canvas origin: the image centred on a raised bevel, moved by (1, 1) under
    // a sunken one while pressed or down.  The offset is not used.
    void draw_on(TCanvas* canvas, int x, int y) override;
    // Follows the command's enabled state.
    void on_idle() override;
    // Runs the command.
    virtual void on_click();

    // Loads "<program folder>\icon\<file>" (the name may hold a subfolder) into the two images.
    // A missing or unreadable file keeps the images the button has.  No repaint.
    void load_icon(const std::string& file);

    uint8_t down = 0;
    uint8_t pressed = 0;
    int32_t command_id = 0;
    c_dib24* image = nullptr;
    c_dib24* disabled_image = nullptr;
    Rgb transparent_color;
    uint8_t act_on_press = 0;
};

// A copy of the source in which every pixel of the key colour (the top-left pixel) is the
// transparent colour.
c_dib24* make_icon_bitmap(const c_dib24* source, const Rgb& transparent);
// The key pixels as above; every other pixel grey ((r + g + b) / 3) mixed half and half with
// the transparent colour, per channel.
c_dib24* make_disabled_icon_bitmap(const c_dib24* source, const Rgb& transparent);

} // namespace paint
