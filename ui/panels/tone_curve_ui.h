// The runners of the tone-curve dialogs (ui/panels/tone_curve_form.h), a stateless member of the
// application object.  Each builds its dialog for one run over the caller's filter and deletes it
// before returning: 1 when it was closed with OK (its placement then kept under
// "tone_curve_form"), 2 for Cancel, Esc or a closed window.
#pragma once

namespace paint {
class Filter;
} // namespace paint

class c_tone_curve_ui {
public:
    // Master, red, green, blue and opacity curves (grayscale edition: "K" and opacity).
    int exec_tone_curve(paint::Filter* filter);
    // Hue (freehand, 360 levels, with its two hue bars), saturation and value curves.
    int exec_tone_curve_hsv(paint::Filter* filter);
};
