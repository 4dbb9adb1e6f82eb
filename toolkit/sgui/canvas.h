// The drawing surface of a toolkit control: a device context of the control's window with a
// brush colour, a pen colour and mode, and a font record; and the scoped holder `c_canvas` that
// borrows a context for drawing outside WM_PAINT.
#pragma once

#include "platform/gdi_draw.h"
#include "platform/windef.h"

#include <cstdint>
#include <string>

namespace paint {
class c_dib24;
}
class TControl;

class TBrush {
public:
    void set_color(int32_t value) { color_ = value; }
    int32_t color() const { return color_; }

private:
    int32_t color_ = 0;
};

class TPen {
public:
    void set_color(int32_t value) { color_ = value; }
    int32_t color() const { return color_; }
    // Stores the mode when it differs; 6 draws inverted outlines (rubber bands).
    void set_mode(int32_t mode);
    int32_t mode() const { return mode_; }

private:
    void changed() {}
    int32_t color_ = 0;
    int32_t mode_ = 0;
};

// The font record panels set before measuring or drawing text; the canvas's own text
// operations use the font selected into the context.
struct TFont {
    int32_t size = 0;
    int32_t color = 0;
    std::string name;
};

// The pen mode of rubber bands: outlines merged with the inverted background.
constexpr int32_t PEN_MODE_INVERT = 6;

class TCanvas {
public:
    explicit TCanvas(TControl* owner);
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Hooks around drawing (empty).
    virtual void before_draw() {}
    virtual void after_draw() {}
    // The GDI objects an operation uses: kinds 1, 2 and 3.
    struct object_kinds {
        bool kind1 = false;
        bool kind2 = false;
        bool kind3 = false;
    };
    virtual void prepare(const object_kinds& kinds) {}

    TBrush& brush() { return brush_; }
    TPen& pen() { return pen_; }
    TFont& font() { return font_; }
    // The font record of a canvas (none for a null canvas), for panels that set a size before
    // measuring or drawing text.
    static TFont* get_font(TCanvas* canvas) { return canvas ? &canvas->font_ : nullptr; }
    void set_text_option(int) {}

    // The context in use; takes the owner window's context when there is none (the message
    // entry gives it back at the end of the message).
    HDC handle();
    static HDC handle_of(TCanvas* canvas) { return canvas ? canvas->handle() : nullptr; }
    // The context held now, without taking one.
    HDC held_dc() const { return dc; }
    void set_dc(HDC context) { dc = context; }
    TControl* owner() const { return owner_control; }

    void move_to(int x, int y);
    void line_to(int x, int y);
    void rectangle(int left, int top, int right, int bottom);
    void round_rect(int left, int top, int right, int bottom, int corner_width, int corner_height);
    void ellipse(int left, int top, int right, int bottom);
    void set_pixel(int x, int y, int32_t color);
    // Through points[0] .. points[n]: n is the index of the last point.
    void polygon(const POINT* points, int n);
    // Puts the brush and pen records' colours into the context for the shapes that fill and
    // outline (polygon, round_rect, rectangle, ellipse).
    void select_colours();
    void fill_rect(const RECT& rect);
    void frame_rect(const RECT& rect);
    void text_out(int x, int y, const std::string& text);
    void text_out_transparent(int x, int y, const std::string& text);
    void text_out_raw(int x, int y, const char* characters, int count);
    void text_out_centered(const RECT& rect, const std::string& text);
    int text_width(const std::string& text);
    int text_height(const std::string& text);
    void draw_sunken_edge(int left, int top, int right, int bottom);
    void draw_raised_edge(int left, int top, int right, int bottom);
    void sunken_edge_rect(const RECT& r) { draw_sunken_edge(r.left, r.top, r.right, r.bottom); }
    void raised_edge_rect(const RECT& r) { draw_raised_edge(r.left, r.top, r.right, r.bottom); }
    // '1' black (dark flag) or grey 0x7F7F7F, '2' white, anything else leaves the pixel; answers
    // the pattern's length.
    int draw_pattern_row(int x, int y, const std::string& pattern, bool dark);
    int draw_pattern_row_dark(int x, int y, const std::string& pattern) { return draw_pattern_row(x, y, pattern, true); }
    void draw_dib(const paint::c_dib24* dib, int x, int y);
    RECT clip_box();

private:
    void draw_edge(int left, int top, int right, int bottom, bool sunken);
    // Pen mode 6: R2_MERGEPENNOT with the hollow brush; answers the brush it replaced.
    HGDIOBJ begin_pen_mode(HDC context);
    void end_pen_mode(HDC context, HGDIOBJ replaced);
    HBRUSH hollow();

    HBRUSH hollow_brush = nullptr;
    TControl* owner_control;
    HDC dc = nullptr;
    TBrush brush_;
    TFont font_;
    TPen pen_;
};

// Fills or frames the rectangle in the colour through the DC brush; -1 (and nothing drawn) when
// the context refuses the colour.
int fill_rect_dc(HDC dc, int left, int top, int right, int bottom, COLORREF color);
int frame_rect_dc(HDC dc, int left, int top, int right, int bottom, COLORREF color);
// Selects the toolkit font into a context.
void select_toolkit_font(HDC dc);

// Borrows the owner window's context for its scope when the canvas holds none (outside
// WM_PAINT): saves the context state, selects the toolkit font; gives all back at the end.
class c_canvas {
public:
    explicit c_canvas(TCanvas* canvas);
    virtual ~c_canvas();
    c_canvas(const c_canvas&) = delete;
    c_canvas& operator=(const c_canvas&) = delete;

    TCanvas* canvas;
    bool owns_dc = false;
};

namespace Graphics {
// Empty bitmap holders; nothing reads them.
class TBitmapImage {
public:
    virtual ~TBitmapImage() = default;
    int64_t field0 = 0;
    int64_t field1 = 0;
};
class TBitmap {
public:
    virtual ~TBitmap() = default;
    int64_t field0 = 0;
};
} // namespace Graphics
