#include "ui/legacy/bevel.h"

#include "toolkit/sgui/canvas.h"

void draw_button_bevel(TCanvas& canvas, int w, int h, bool sunken)
{
    const int32_t saved = canvas.pen().color();
    // The button face: a pen record that is neither black nor red leaves the edge pens alone.
    canvas.pen().set_color(static_cast<int32_t>(0x8000000F));
    if (sunken)
        canvas.draw_sunken_edge(0, 0, w, h);
    else
        canvas.draw_raised_edge(0, 0, w, h);
    canvas.pen().set_color(saved);
}
