/*
 * Draws short-lived overlays straight onto the view's window: a layer's name and thumbnail, a
 * brush-size circle, and a slider parented to the view's host. The drawn overlays remember the
 * boxes they covered, and taking one away means copying the back buffer over those boxes, so a box
 * must stay unchanged between drawing and erasing. Drawing is skipped while the view has no
 * window. Moving the slider sets the current brush's size and shows the circle on the active view
 * while the drag lasts.
 */
#include "view/canvas_popups.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/mmsystem.h"
#include "platform/wingdi.h"
#include "raster/layer.h"
#include "seams/app/document_host.h"
#include "toolkit/sgui/canvas.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/slider.h"
#include "view/canvas_view.h"

#include <cmath>
#include <string>

namespace paint {

namespace {

// The layer's name is written at 12 points (96 dots an inch).
constexpr int NAME_POINTS = 12;
constexpr COLORREF POPUP_TEXT_BACK = 0xFFFFFF;
// A COLORREF keeps red in its lowest byte, hence E1 at the end.
constexpr COLORREF POPUP_FRAME = 0x0A0AE1; // red 225, green 10, blue 10
constexpr int SIZE_SLIDER_WIDTH = 100;
constexpr int SIZE_SLIDER_HEIGHT = 20;

// The view's window canvas, or null while the view has no window to draw into.
TCanvas* window_canvas(CanvasView* view)
{
    if (!view || !view->host_canvas || !view->host || !view->host->has_window())
        return nullptr;
    return view->host_canvas;
}

// The canvas's context with the name's font selected for the scope (and the canvas's font
// record at 12 points), both put back at the end.
class name_font {
public:
    explicit name_font(TCanvas* canvas)
        : canvas_(canvas), saved_size_(canvas->font().size),
          font_(create_font(0, (NAME_POINTS * 96 + 36) / 72, "", false, false))
    {
        // The record changes along with the selected font, and the constructor's initializer has
        // already saved the old size. The font's height is (12 * 96 + 36) / 72 = 16 pixels, where
        // 36 rounds to nearest.
        canvas_->font().size = NAME_POINTS;
        previous_ = SelectObject(canvas_->handle(), font_);
    }
    ~name_font()
    {
        // The old font goes back first, since a font should not be deleted while it is selected
        // into a context.
        SelectObject(canvas_->handle(), previous_);
        DeleteObject(font_);
        canvas_->font().size = saved_size_;
    }
    name_font(const name_font&) = delete;
    name_font& operator=(const name_font&) = delete;

private:
    TCanvas* canvas_;
    int32_t saved_size_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

// The back buffer over a box of the window (the cells that went to the window alone are
// rendered into the buffers first).
void restore_from_back_buffer(CanvasView* view, const RECT& r)
{
    if (!view)
        return;
    view->fill_back_buffers();
    view->blit_block(r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr);
}

bool picture_holds(CPicture* pic, Layer* layer)
{
    // Compares pointers only and never reads through the layer, so it can be asked about one that
    // has since been deleted.
    for (int i = 0; i < pic->layer_count(); ++i)
        if (pic->layer_at(i) == layer)
            return true;
    return false;
}

} // namespace

// ---- Layer-choice pop-up ---------------------------------------------------------------------------

POINT c_layer_popup::place(Layer* layer, int x, int y)
{
    TCanvas* canvas = window_canvas(view);
    const int w = layer && layer->thumbnail ? layer->thumbnail->width : 0;
    const int h = layer && layer->thumbnail ? layer->thumbnail->height : 0;
    int t = 0;
    if (canvas && layer) {
        // Declared before the font, so it is destroyed after it and the font is put back within
        // the scope.
        c_canvas scope(canvas);
        name_font font(canvas);
        t = canvas->text_height(layer->name);
    }
    POINT p{x + 20, y + 10};
    if (view && view->host) {
        // Flips to the pointer's other side when the right edge would be passed: with x 700, a
        // thumbnail 160 wide and a client width of 800, 880 is too far and the left edge becomes
        // 700 - 160 - 10 = 530.
        if (x + w + 20 > view->host->client_width())
            p.x = x - w - 10;
        if (y + h + t + 10 > view->host->client_height())
            p.y = y - h - 10;
    }
    return p;
}

void c_layer_popup::show(Layer* layer, int x, int y)
{
    TCanvas* canvas = window_canvas(view);
    if (!layer || !view || !view->pic || !canvas || !layer->thumbnail)
        return;
    // Remembered for reshow(), and only once the checks above have passed.
    last_layer = layer;
    last_x = x;
    last_y = y;
    const POINT p = place(layer, x, y);
    c_canvas scope(canvas);
    {
        name_font font(canvas);
        // Four pixels in all leave a 2-pixel margin on each side of the text, matching the offset
        // it is written at; an empty name gets no padding.
        const int pad = layer->name.empty() ? 0 : 4;
        text_box = RECT{p.x, p.y, p.x + canvas->text_width(layer->name) + pad,
                        p.y + canvas->text_height(layer->name) + pad};
        fill_rect_dc(canvas->handle(), text_box.left, text_box.top, text_box.right, text_box.bottom,
                     POPUP_TEXT_BACK);
        canvas->text_out_transparent(p.x + 2, p.y + 2, layer->name);
    }
    const c_dib24* thumb = layer->thumbnail;
    // The thumbnail starts where the name's box ends, so the two boxes together cover all that
    // hide() must restore.
    thumb_box = RECT{p.x, text_box.bottom, p.x + thumb->width, text_box.bottom + thumb->height};
    view->popup_drawn = 1;
    canvas->draw_dib(thumb, thumb_box.left, thumb_box.top);
    frame_rect_dc(canvas->handle(), thumb_box.left, thumb_box.top, thumb_box.right, thumb_box.bottom,
                  POPUP_FRAME);
    shown = true;
}

void c_layer_popup::hide()
{
    // The boxes mean something only while the pop-up is on the window; the view's flag is cleared
    // either way.
    if (shown) {
        restore_from_back_buffer(view, text_box);
        restore_from_back_buffer(view, thumb_box);
    }
    shown = false;
    if (view)
        view->popup_drawn = 0;
}

void c_layer_popup::reshow()
{
    // The layer may have been deleted since the last show, so it must be found in the picture
    // before show() reads it.
    if (view && view->pic && last_layer && picture_holds(view->pic, last_layer))
        show(last_layer, last_x, last_y);
}

// ---- Brush-size circle ---------------------------------------------------------------------------

void c_brush_preview::draw()
{
    TCanvas* canvas = window_canvas(view);
    if (!canvas)
        return;
    const double r = std::hypot(edge.x - center.x, edge.y - center.y);
    // A radius within 0.1 of the one shown is left alone, even if the centre moved. Written as a
    // negation so that a NaN radius returns too.
    if (!(std::fabs(radius - r) > 0.1))
        return;
    // The old circle goes; a flash's stamp stays, so that the flashed circle still closes.
    erase();
    // Kept unrounded for erase(), which needs the bounds of the circle actually drawn.
    left = center.x - r;
    right = center.x + r;
    top = center.y - r;
    bottom = center.y + r;
    c_canvas scope(canvas);
    // The pen belongs to the shared window canvas, so its mode and colour are saved here and put
    // back after the ellipse.
    const int32_t mode = canvas->pen().mode();
    const int32_t color = canvas->pen().color();
    canvas->pen().set_color(0);
    canvas->pen().set_mode(PEN_MODE_INVERT);
    canvas->ellipse(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom));
    canvas->pen().set_mode(mode);
    canvas->pen().set_color(color);
    shown = true;
    radius = r;
}

void c_brush_preview::erase()
{
    if (shown) {
        // Rounds outwards and adds a pixel for the outline: a circle from 10.4 to 50.2 restores 9
        // to 52.
        const int l = static_cast<int>(std::floor(left)) - 1, t = static_cast<int>(std::floor(top)) - 1;
        const int r = static_cast<int>(std::ceil(right)) + 1, b = static_cast<int>(std::ceil(bottom)) + 1;
        restore_from_back_buffer(view, RECT{l, t, r, b});
    }
    shown = false;
    // With radius 0 the next draw() of the same size passes its 0.1 test instead of being taken as
    // already shown.
    radius = 0;
}

void c_brush_preview::hide()
{
    erase();
    stamp = 0;
}

void CanvasView::show_brush_size_preview(CanvasView* view, double diameter, bool show)
{
    if (!view)
        return;
    if (!show) {
        view->brush_preview.hide();
        return;
    }
    const int w = view->host ? view->host->client_width() : view->width;
    const int h = view->host ? view->host->client_height() : view->height;
    // The diameter is converted to screen pixels and halved for the edge point: if 40 canvas
    // pixels come out as 80, the edge lies 40 right of the centre and draw() finds radius 40.
    const double d = view->canvas_length_to_screen(diameter);
    view->brush_preview.center = c_dpoint(w / 2, h / 2);
    view->brush_preview.edge = c_dpoint(w / 2 + d / 2, h / 2);
    view->brush_preview.draw();
}

void CanvasView::flash_brush_size_preview(CanvasView* view, double diameter)
{
    if (!view)
        return;
    // hide() comes first because it zeroes the stamp set next, and because it resets the radius so
    // that an unchanged size is drawn again.
    view->brush_preview.hide();
    view->brush_preview.stamp = timeGetTime();
    show_brush_size_preview(view, diameter, true);
}

void set_brush_slider(TQVSlider2* slider, int param_id, const std::string& caption, double minimum, double maximum)
{
    slider->caption = caption;
    slider->set_range(minimum, maximum);
    slider->param_id = param_id;
}

// ---- Key-held size slider --------------------------------------------------------------------------

c_key_down_ctrls::c_key_down_ctrls() : slider(new TQVSlider2(nullptr))
{
    slider->caption = "サイズ";
    slider->set_range(1, prm::max_brush_size);
    const c_brush* brush = current_brush();
    // Without a current brush the slider starts at 1, the bottom of its range.
    slider->set_value(brush ? brush->size : 1);
}

c_key_down_ctrls::~c_key_down_ctrls()
{
    // Taken off the host before deletion, so the host's control tree keeps no pointer to it.
    if (slider->parent())
        slider->set_parent(nullptr);
    delete slider;
}

void c_key_down_ctrls::show()
{
    slider->set_bounds(0, 0, SIZE_SLIDER_WIDTH, SIZE_SLIDER_HEIGHT);
    if (view && view->host && slider->parent() != view->host)
        slider->set_parent(view->host);
    if (view)
        view->cursor_outline_hidden = 1;
}

void c_key_down_ctrls::hide()
{
    // Hiding only detaches the slider; the object and its value stay for the next show().
    if (slider->parent())
        slider->set_parent(nullptr);
    if (view)
        view->cursor_outline_hidden = 0;
}

void c_key_down_ctrls::size_changed(TQVSlider* changed)
{
    c_brush* brush = current_brush();
    if (!brush || changed != slider)
        return;
    brush->set_size(slider->value, true);
    // The size is read back from the brush, so the circle shows what set_size() stored. Any mode
    // other than dragging removes the circle.
    if (CanvasView* active = get_active_canvas_view2())
        CanvasView::show_brush_size_preview(active, brush->size, slider->mode == TQVSlider::MODE_DRAG);
}

} // namespace paint
