// The style of the toolkit's HSV colour controls (setting 30306, 0 or 1): the controls register
// themselves while they live and are restyled when the style is switched.
#pragma once

namespace paint {

class c_hsv_styled {
public:
    virtual ~c_hsv_styled() = default;
    // Redraws the control in the style now in force (prm::hsv_control_style).
    virtual void restyle() = 0;
};

// A control is registered at most once; removing one that is not registered does nothing.
void add_hsv_styled(c_hsv_styled* control);
void remove_hsv_styled(c_hsv_styled* control);

// Flips setting 30306 between 0 and 1 and restyles every registered control.
void toggle_hsv_control_style();

} // namespace paint
