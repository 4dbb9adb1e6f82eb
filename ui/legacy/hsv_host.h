// The first-generation HSV colour control as a panel places it: a host holding one of two
// styles, the hue ring and triangle (style 1, v_hsv_ctrl2) or the saturation square above the
// hue strip (style 0, hsv_old::THSVControl), chosen by setting 30306.  Every host lives in the
// colour model's host list, and the style switch gives each of them a fresh child of the new
// style at once.
#pragma once

#include "ui/legacy/hsv_ring.h"

class THSVControl : public sgui::TWinControl2 {
public:
    // The child of the style now set; the host joins the colour model's host list.
    explicit THSVControl(void* owner = nullptr);
    // Leaves the host list; the child goes with the host.
    ~THSVControl() override;

    // The child's edge is s less the margins; the host becomes the child and its margins, and
    // remembers that outer size.
    void set_size(int s);
    // The host size for a panel width w: style 0 takes the strip's height below the square.
    void set_width(int w) override;
    // The child fills the host inside its margins.
    void on_resize() override;
    // Replaces the child by one of the style, sized from the remembered outer size (a host
    // never sized gets the style's default size and takes its bounds from it); the host keeps
    // its bounds otherwise.
    void rebuild(int style);

    THSVControlBase* child = nullptr;
    int outer_width = 0;
    int outer_height = 0;
    int margin = 0;

private:
    void make_child(int style);
};

namespace paint {

// Setting 30306 becomes (30306 + 1) mod 2 and every host is rebuilt in the new style, in list
// order; nothing at all without a colour model.
void toggle_hsv_control_style();

} // namespace paint
