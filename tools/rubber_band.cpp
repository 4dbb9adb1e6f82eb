// Rubber bands on a view's window canvas, in the inverting pen mode.
#include "tools/rubber_band.h"

#include "toolkit/sgui/canvas.h"

namespace paint {

pen_mode_scope::pen_mode_scope(TCanvas* canvas, int mode) : canvas_(canvas)
{
    if (!canvas_)
        return;
    previous_ = canvas_->pen().mode();
    canvas_->pen().set_mode(mode);
}

pen_mode_scope::~pen_mode_scope()
{
    if (canvas_)
        canvas_->pen().set_mode(previous_);
}

void draw_rect_band(TCanvas* canvas, const RECT& r)
{
    if (!canvas)
        return;
    pen_mode_scope mode(canvas, RUBBER_BAND_PEN_MODE);
    canvas->move_to(r.left, r.top);
    canvas->line_to(r.left, r.bottom);
    canvas->line_to(r.right, r.bottom);
    canvas->line_to(r.right, r.top);
    canvas->line_to(r.left, r.top);
}

void draw_ellipse_band(TCanvas* canvas, const RECT& r)
{
    if (!canvas)
        return;
    pen_mode_scope mode(canvas, RUBBER_BAND_PEN_MODE);
    canvas->ellipse(r.left, r.top, r.right, r.bottom);
}

void draw_line_band(TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    if (!canvas)
        return;
    pen_mode_scope mode(canvas, RUBBER_BAND_PEN_MODE);
    canvas->move_to(x1, y1);
    canvas->line_to(x2, y2);
}

} // namespace paint
