// Rubber bands on a view's window canvas, in the inverting pen mode.
#include "tools/rubber_band.h"

#include "platform/gdi_draw.h"
#include "toolkit/sgui/canvas.h"

namespace paint {

namespace {

// Pen mode 6 merges the pen with the inverted window (pen | ~window); with the black pen that is
// the plain inversion, which drawing the band a second time undoes.  A band therefore draws with
// the black pen, in the pen record and in the context, whatever pen an earlier drawing left on
// the canvas (a red pen record, the edge pens selected), and puts both back afterwards.
class band_scope {
public:
    explicit band_scope(TCanvas* canvas)
        : mode_(canvas, RUBBER_BAND_PEN_MODE), canvas_(canvas), color_(canvas->pen().color())
    {
        canvas_->pen().set_color(0);
        replaced_ = SelectObject(canvas_->handle(), GetStockObject(BLACK_PEN));
    }
    ~band_scope()
    {
        if (replaced_)
            SelectObject(canvas_->handle(), replaced_);
        canvas_->pen().set_color(color_);
    }
    band_scope(const band_scope&) = delete;
    band_scope& operator=(const band_scope&) = delete;

private:
    pen_mode_scope mode_;
    TCanvas* canvas_;
    int32_t color_;
    HGDIOBJ replaced_ = nullptr;
};

} // namespace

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
    band_scope band(canvas);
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
    band_scope band(canvas);
    canvas->ellipse(r.left, r.top, r.right, r.bottom);
}

void draw_line_band(TCanvas* canvas, int x1, int y1, int x2, int y2)
{
    if (!canvas)
        return;
    band_scope band(canvas);
    canvas->move_to(x1, y1);
    canvas->line_to(x2, y2);
}

} // namespace paint
