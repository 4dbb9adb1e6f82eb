/*
 * Draws lines, shapes, text and single pixels in software, straight into the pixel rows of a
 * context, and keeps the pens, brushes and drawing state that steer this. A drawing call first
 * turns its handle into a surface with open, then settles its colours from the context or from a
 * brush handle passed in. It writes through a painter, whose put clips, applies the raster
 * operation and widens the changed area; the painter's destructor reports that area to the window
 * layer. Glyphs are rendered and measured by Qt.
 */
#include "platform/gdi_draw.h"

#include "platform/gdi_dc.h"
#include "platform/winuser.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using platform::gdi_brush;
using platform::gdi_dc;
using platform::gdi_pen;
using platform::surface;

namespace {

gdi_pen* make_stock_pen(int style, COLORREF color)
{
    auto* p = new gdi_pen;
    p->style = style;
    p->color = color;
    p->stock = true;
    platform::register_pen(p);
    return p;
}

gdi_brush* make_stock_brush(UINT style, COLORREF color, bool dc_brush = false)
{
    auto* b = new gdi_brush;
    b->style = style;
    b->color = color;
    b->stock = true;
    b->dc_brush = dc_brush;
    platform::register_brush(b);
    return b;
}

// The stock objects, made once and never destroyed.
struct stock_objects {
    // Indexed directly by the stock ids WHITE_BRUSH to NULL_BRUSH, so these must stay 0 to 5.
    gdi_brush* brushes[6];
    gdi_pen* white_pen;
    gdi_pen* black_pen;
    gdi_pen* null_pen;
    gdi_brush* dc_brush;
    gdi_pen* dc_pen;
};

stock_objects& stock()
{
    // A function-local static is initialised once even when several threads arrive together;
    // holding a pointer means no destructor runs at exit.
    static stock_objects* s = [] {
        auto* o = new stock_objects;
        o->brushes[WHITE_BRUSH] = make_stock_brush(BS_SOLID, RGB(255, 255, 255));
        o->brushes[LTGRAY_BRUSH] = make_stock_brush(BS_SOLID, RGB(192, 192, 192));
        o->brushes[GRAY_BRUSH] = make_stock_brush(BS_SOLID, RGB(128, 128, 128));
        o->brushes[DKGRAY_BRUSH] = make_stock_brush(BS_SOLID, RGB(64, 64, 64));
        o->brushes[BLACK_BRUSH] = make_stock_brush(BS_SOLID, RGB(0, 0, 0));
        o->brushes[NULL_BRUSH] = make_stock_brush(BS_HOLLOW, 0);
        o->white_pen = make_stock_pen(PS_SOLID, RGB(255, 255, 255));
        o->black_pen = make_stock_pen(PS_SOLID, 0);
        o->null_pen = make_stock_pen(PS_NULL, 0);
        o->dc_brush = make_stock_brush(BS_SOLID, 0, true);
        o->dc_pen = make_stock_pen(PS_SOLID, 0);
        return o;
    }();
    return *s;
}

// The pixels of a live context, or an invalid surface.
surface open(HDC dc)
{
    // Checked before the handle is dereferenced. A default surface has a null row0, so valid() is
    // false and callers need just that one test.
    if (!platform::is_live_dc(dc))
        return surface();
    return platform::dc_surface(dc);
}

// Binary raster operation on one channel: code - 1 is the truth table indexed by
// (pen bit << 1) | destination bit.
inline unsigned rop_channel(int rop2, unsigned p, unsigned d)
{
    // R2_COPYPEN, 13, gives 12, binary 1100: the terms p & ~d and p & d remain, which together are
    // p. Code 7 gives 0110, the exclusive or of pen and destination.
    const unsigned t = static_cast<unsigned>(rop2 - 1) & 15u;
    unsigned r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    return r & 0xFFu;
}

// Collects the changed area of one drawing call and reports it once.
struct painter {
    gdi_dc* dc;
    surface s;
    int rop2;
    // An inverted, empty range: the first written pixel sets both ends, and if nothing is written
    // x0 stays above x1 and no change is reported.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;

    painter(gdi_dc* d, const surface& sf, int rop) : dc(d), s(sf), rop2(rop) {}
    ~painter()
    {
        // The ends are inclusive, hence the + 1: columns 3 to 5 give a width of 3.
        if (x0 <= x1)
            platform::dc_changed(dc, QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    }
    painter(const painter&) = delete;
    painter& operator=(const painter&) = delete;

    void put(int x, int y, COLORREF c)
    {
        // surface::at does no checking of its own, so the clip must lie within the surface's width
        // and height.
        if (!s.clip.contains(x, y))
            return;
        unsigned char* px = s.at(x, y);
        // Copying needs no read of the destination. Other codes combine with what is there, so
        // putting a pixel twice in one call can change the result.
        if (rop2 == R2_COPYPEN) {
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        } else {
            px[0] = static_cast<unsigned char>(rop_channel(rop2, GetBValue(c), px[0]));
            px[1] = static_cast<unsigned char>(rop_channel(rop2, GetGValue(c), px[1]));
            px[2] = static_cast<unsigned char>(rop_channel(rop2, GetRValue(c), px[2]));
        }
        if (s.bytes == 4)
            px[3] = s.fourth;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// The pen's colour, or false for a pen that draws nothing.
bool pen_color(const gdi_dc* dc, COLORREF& c)
{
    const gdi_pen* p = dc->pen;
    if (!p || p->style == PS_NULL)
        return false;
    // The DC_PEN stock pen is known by its address, as a pen has no flag like the brush's
    // dc_brush.
    c = p == stock().dc_pen ? dc->dc_pen_color : p->color;
    return true;
}

// False, with c untouched, for a null or hollow brush. The DC_BRUSH colour is looked up while
// drawing, so a later SetDCBrushColor still takes effect.
bool brush_color(const gdi_dc* dc, const gdi_brush* b, COLORREF& c)
{
    if (!b || b->style == BS_HOLLOW)
        return false;
    c = b->dc_brush ? dc->dc_brush_color : b->color;
    return true;
}

using pixel_set = std::set<std::pair<int, int>>;

// The pixels of a one-pixel line from (x0, y0) to (x1, y1) without its end pixel.
void line_pixels(int x0, int y0, int x1, int y1, std::vector<std::pair<int, int>>& out)
{
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's algorithm for any direction. From (0, 0) to (3, 1) err starts at 2 and the
    // pixels are (0, 0), (1, 0) and (2, 1); the end (3, 1) is left out. Equal ends yield nothing.
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        out.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// The pixels a pen of the width covers along a line (a square of the width about each point).
void pen_pixels(int width, const std::vector<std::pair<int, int>>& line, pixel_set& out)
{
    if (width <= 1) {
        out.insert(line.begin(), line.end());
        return;
    }
    // An even width puts the extra pixel to the right and below: width 3 gives 1 and 1, width 4
    // gives 1 and 2. The squares of neighbouring points overlap, and the set keeps each pixel
    // once.
    const int before = (width - 1) / 2, after = width / 2;
    for (const auto& p : line)
        for (int y = p.second - before; y <= p.second + after; ++y)
            for (int x = p.first - before; x <= p.first + after; ++x)
                out.emplace(x, y);
}

// A shape given by its membership test over the box [l, r) x [t, b): the pixels with a
// 4-neighbour outside are the outline (pen), the others the interior (brush).  A null pen
// leaves out the right and bottom column as GDI does, and the whole box is interior.
template <class Inside>
BOOL draw_shape(HDC handle, int l, int t, int r, int b, Inside inside)
{
    surface s = open(handle);
    if (!s.valid())
        return FALSE;
    gdi_dc* dc = handle;
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    COLORREF pen = 0, fill = 0;
    const bool has_pen = pen_color(dc, pen);
    const bool has_fill = brush_color(dc, dc->brush, fill);
    painter p(dc, s, dc->rop2);
    if (!has_pen) {
        if (has_fill)
            for (int y = t; y < b - 1; ++y)
                for (int x = l; x < r - 1; ++x)
                    if (inside(x, y))
                        p.put(x, y, fill);
        return TRUE;
    }
    // The box test comes first, so neighbours beyond the box count as outside. For a full
    // rectangle 0, 0, 4, 3 just (1, 1) and (2, 1) are interior.
    auto in = [&](int x, int y) { return x >= l && x < r && y >= t && y < b && inside(x, y); };
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            if (!in(x, y))
                continue;
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            if (edge)
                p.put(x, y, pen);
            else if (has_fill)
                p.put(x, y, fill);
        }
    return TRUE;
}

// Whether the centre of pixel (x, y) lies in the ellipse inscribed in [l, r) x [t, b).
bool in_ellipse(double l, double t, double r, double b, int x, int y)
{
    const double a = (r - l) / 2, c = (b - t) / 2;
    if (a <= 0 || c <= 0)
        return false;
    // Distances from the centre, measured in radii. In a 4 by 4 box pixel (0, 0) gives -0.75
    // twice, a sum of 1.125, and is outside; (1, 0) gives 0.0625 + 0.5625 = 0.625 and is inside.
    const double u = (x + 0.5 - (l + r) / 2) / a, v = (y + 0.5 - (t + b) / 2) / c;
    return u * u + v * v <= 1.0;
}

COLORREF brush_handle_color(gdi_dc* dc, HBRUSH brush, bool& ok)
{
    ok = true;
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // Windows allows a system colour index plus one in place of a brush handle, so the value 6
    // means GetSysColor(5). Such values are not pointers and must be sorted out before brush_color
    // dereferences the handle.
    if (value >= 1 && value <= 31)
        return GetSysColor(static_cast<int>(value) - 1);
    COLORREF c = 0;
    if (!platform::is_brush(brush) || !brush_color(dc, brush, c))
        ok = false;
    return c;
}

QFont dc_qfont(const gdi_dc* dc)
{
    QFont f = platform::font_to_qfont(static_cast<HFONT>(dc->font));
    // TextOutA decides each pixel by an alpha threshold, so smoothing is turned off to get
    // hard-edged glyphs.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

bool fonts_available()
{
    // Qt fonts need a QGuiApplication; with no application object, or a plain QCoreApplication,
    // the cast gives null.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

namespace platform {

gdi_pen* default_pen()
{
    return stock().black_pen;
}

gdi_brush* default_brush()
{
    return stock().brushes[WHITE_BRUSH];
}

surface dc_surface(gdi_dc* dc)
{
    surface s;
    // A memory context draws on its bitmap. Other kinds use the window's image, with its clip
    // narrowed to the context's own.
    if (dc->kind == gdi_dc::memory)
        return bitmap_surface(dc->bitmap);
    s = window_surface(dc->window);
    if (s.valid())
        s.clip = s.clip.intersected(dc->clip);
    return s;
}

void dc_changed(gdi_dc* dc, const QRect& rect)
{
    if (dc->kind == gdi_dc::window_target && !rect.isEmpty())
        window_changed(dc->window, rect);
}

} // namespace platform

HGDIOBJ GetStockObject(int index)
{
    stock_objects& s = stock();
    switch (index) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH:
    case NULL_BRUSH:
        return s.brushes[index];
    case WHITE_PEN: return s.white_pen;
    case BLACK_PEN: return s.black_pen;
    case NULL_PEN: return s.null_pen;
    case DC_BRUSH: return s.dc_brush;
    case DC_PEN: return s.dc_pen;
    default: return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Other styles are drawn solid. A width of 0 or less becomes 1, and the mask keeps the 24
    // colour bits.
    if (style != PS_SOLID && style != PS_NULL)
        style = PS_SOLID;
    auto* p = new gdi_pen;
    p->style = style;
    p->width = width < 1 ? 1 : width;
    p->color = color & 0xFFFFFF;
    platform::register_pen(p);
    return p;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = new gdi_brush;
    b->style = BS_SOLID;
    b->color = color & 0xFFFFFF;
    platform::register_brush(b);
    return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_HOLLOW))
        return nullptr;
    auto* b = new gdi_brush;
    b->style = brush->lbStyle;
    b->color = brush->lbColor & 0xFFFFFF;
    platform::register_brush(b);
    return b;
}

int SetROP2(HDC dc, int rop2)
{
    // The range check keeps rop2 - 1 within the 4-bit table of rop_channel. 0 is not a valid code,
    // so it can stand for failure.
    if (!platform::is_live_dc(dc) || rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    const int previous = dc->rop2;
    dc->rop2 = rop2;
    return previous;
}

int GetROP2(HDC dc)
{
    return platform::is_live_dc(dc) ? dc->rop2 : 0;
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
    if (!platform::is_live_dc(dc))
        return CLR_INVALID;
    // The mask keeps stored colours within 24 bits, so a previous colour returned cannot be
    // mistaken for CLR_INVALID.
    return std::exchange(dc->dc_brush_color, color & 0xFFFFFF);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color)
{
    if (!platform::is_live_dc(dc))
        return CLR_INVALID;
    return std::exchange(dc->dc_pen_color, color & 0xFFFFFF);
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!platform::is_live_dc(dc))
        return CLR_INVALID;
    return std::exchange(dc->text_color, color & 0xFFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (!platform::is_live_dc(dc))
        return CLR_INVALID;
    return std::exchange(dc->bk_color, color & 0xFFFFFF);
}

int SetBkMode(HDC dc, int mode)
{
    if (!platform::is_live_dc(dc) || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bk_mode, mode);
}

int GetBkMode(HDC dc)
{
    return platform::is_live_dc(dc) ? dc->bk_mode : 0;
}

int SaveDC(HDC dc)
{
    if (!platform::is_live_dc(dc))
        return 0;
    platform::gdi_dc_state st;
    st.pen = dc->pen;
    st.brush = dc->brush;
    st.font = dc->font;
    st.rop2 = dc->rop2;
    st.position = dc->position;
    st.text_color = dc->text_color;
    st.bk_color = dc->bk_color;
    st.bk_mode = dc->bk_mode;
    st.dc_brush_color = dc->dc_brush_color;
    st.dc_pen_color = dc->dc_pen_color;
    dc->saved.push_back(st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    if (!platform::is_live_dc(dc))
        return FALSE;
    const int levels = static_cast<int>(dc->saved.size());
    // Levels count from 1, as SaveDC returns them; a negative number counts back from the latest.
    // With 3 levels, -1 gives 3 and -3 gives 1, while 0 fails the range test.
    const int level = saved < 0 ? levels + saved + 1 : saved;
    if (level < 1 || level > levels)
        return FALSE;
    // Copied out because the resize below destroys the entry. Later levels go too, so restoring
    // level 1 of 3 leaves none.
    const platform::gdi_dc_state st = dc->saved[static_cast<size_t>(level - 1)];
    dc->saved.resize(static_cast<size_t>(level - 1));
    // Objects deleted since the save are not put back.
    if (platform::is_pen(st.pen))
        dc->pen = st.pen;
    if (platform::is_brush(st.brush))
        dc->brush = st.brush;
    // The font changes hands through select_font and release_font, not by plain assignment like
    // the pen. A null saved font means the stock font.
    if (st.font != dc->font) {
        if (st.font) {
            platform::select_font(dc->font, st.font);
        } else {
            platform::release_font(dc->font);
            dc->font = nullptr;
        }
    }
    dc->rop2 = st.rop2;
    dc->position = st.position;
    dc->text_color = st.text_color;
    dc->bk_color = st.bk_color;
    dc->bk_mode = st.bk_mode;
    dc->dc_brush_color = st.dc_brush_color;
    dc->dc_pen_color = st.dc_pen_color;
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    if (!platform::is_live_dc(dc))
        return FALSE;
    if (previous)
        *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    surface s = open(handle);
    if (!s.valid())
        return FALSE;
    gdi_dc* dc = handle;
    COLORREF c = 0;
    if (pen_color(dc, c)) {
        std::vector<std::pair<int, int>> line;
        line_pixels(dc->position.x, dc->position.y, x, y, line);
        pixel_set pixels;
        pen_pixels(dc->pen->width, line, pixels);
        painter p(dc, s, dc->rop2);
        for (const auto& px : pixels)
            p.put(px.first, px.second, c);
    }
    // The position moves even with a null pen. The end pixel was left out and the next LineTo
    // begins there, so a chain of one-pixel lines paints its joints once.
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return draw_shape(dc, left, top, right, bottom, [](int, int) { return true; });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    // Ordered here because the lambda captures the values: draw_shape's own swap would not reach
    // them, and in_ellipse rejects a box of negative size.
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    return draw_shape(dc, l, t, r, b, [=](int x, int y) { return in_ellipse(l, t, r, b, x, y); });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    // The full width and height of the corner ellipse, capped at the box so that opposite corners
    // cannot overlap. Zero in either gives a plain rectangle.
    const int w = std::min(std::abs(width), r - l), h = std::min(std::abs(height), b - t);
    return draw_shape(dc, l, t, r, b, [=](int x, int y) {
        if (w <= 0 || h <= 0)
            return true;
        // Outside the corner squares the rectangle holds; inside one the corner's ellipse does.
        const bool left_side = x < l + w / 2, right_side = x >= r - w / 2;
        const bool top_side = y < t + h / 2, bottom_side = y >= b - h / 2;
        if (!(left_side || right_side) || !(top_side || bottom_side))
            return true;
        // The box of this corner's ellipse. For l = 0, r = 10 and w = 4, x below 2 uses columns 0
        // to 4 and x from 8 up uses 6 to 10.
        const int el = left_side ? l : r - w, et = top_side ? t : b - h;
        return in_ellipse(el, et, el + w, et + h, x, y);
    });
}

BOOL Polygon(HDC handle, const POINT* points, int count)
{
    surface s = open(handle);
    if (!s.valid() || !points || count < 2)
        return FALSE;
    gdi_dc* dc = handle;
    pixel_set outline;
    COLORREF pen = 0, fill = 0;
    const bool has_pen = pen_color(dc, pen);
    if (has_pen) {
        std::vector<std::pair<int, int>> line;
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            // The modulo joins the last point to the first. Each edge lacks its end pixel, but the
            // next edge starts there, so the outline has no gap.
            const POINT& b = points[(i + 1) % count];
            line_pixels(a.x, a.y, b.x, b.y, line);
        }
        pen_pixels(dc->pen->width, line, outline);
    }
    painter p(dc, s, dc->rop2);
    if (brush_color(dc, dc->brush, fill)) {
        // Even-odd fill at pixel centres; the outline's pixels get the pen only.
        int top = points[0].y, bottom = points[0].y;
        for (int i = 1; i < count; ++i) {
            top = std::min<int>(top, points[i].y);
            bottom = std::max<int>(bottom, points[i].y);
        }
        std::vector<double> xs;
        for (int y = top; y < bottom; ++y) {
            // Points have whole coordinates, so a row's centre never meets one. Horizontal edges
            // are thereby skipped, which avoids a division by zero, and the closed outline gives
            // an even number of crossings.
            const double cy = y + 0.5;
            xs.clear();
            for (int i = 0; i < count; ++i) {
                const POINT& a = points[i];
                const POINT& b = points[(i + 1) % count];
                if ((a.y <= cy) == (b.y <= cy))
                    continue;
                xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Takes the pixels whose centres lie from one crossing up to, but not including,
                // the next. Crossings at 0 and 4 give ceil(-0.5) = 0 and ceil(3.5) = 4, so x runs
                // from 0 to 3.
                const int from = static_cast<int>(std::ceil(xs[k] - 0.5));
                const int to = static_cast<int>(std::ceil(xs[k + 1] - 0.5));
                for (int x = from; x < to; ++x)
                    if (!outline.count({x, y}))
                        p.put(x, y, fill);
            }
        }
    }
    for (const auto& px : outline)
        p.put(px.first, px.second, pen);
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    surface s = open(handle);
    if (!s.valid() || !s.clip.contains(x, y))
        return CLR_INVALID;
    // The context's raster operation is not applied; the colour is stored as given.
    painter p(handle, s, R2_COPYPEN);
    p.put(x, y, color & 0xFFFFFF);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    surface s = open(handle);
    // Tested against the surface, not the clip, so pixels that drawing may not touch can still be
    // read.
    if (!s.valid() || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return CLR_INVALID;
    const unsigned char* px = s.at(x, y);
    return RGB(px[2], px[1], px[0]);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    surface s = open(handle);
    if (!s.valid() || !rect)
        return 0;
    bool ok = false;
    const COLORREF c = brush_handle_color(handle, brush, ok);
    if (!ok)
        return 0;
    painter p(handle, s, R2_COPYPEN);
    // Cutting to the clip first spares looping over pixels that put would drop. QRect::right() is
    // the last column inside, hence the + 1. An empty or reversed rectangle runs no loop and still
    // returns 1.
    const int l = std::max<int>(rect->left, s.clip.left()), r = std::min<int>(rect->right, s.clip.right() + 1);
    const int t = std::max<int>(rect->top, s.clip.top()), b = std::min<int>(rect->bottom, s.clip.bottom() + 1);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            p.put(x, y, c);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    surface s = open(handle);
    if (!s.valid() || !rect)
        return 0;
    bool ok = false;
    const COLORREF c = brush_handle_color(handle, brush, ok);
    if (!ok)
        return 0;
    const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    if (r <= l || b <= t)
        return 1;
    painter p(handle, s, R2_COPYPEN);
    for (int x = l; x < r; ++x) {
        p.put(x, t, c);
        p.put(x, b - 1, c);
    }
    // The loop above painted the corners, so the sides leave out the first and last row.
    for (int y = t + 1; y < b - 1; ++y) {
        p.put(l, y, c);
        p.put(r - 1, y, c);
    }
    return 1;
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length)
{
    surface s = open(handle);
    if (!s.valid() || !text || length < 0 || !fonts_available())
        return FALSE;
    gdi_dc* dc = handle;
    // The length counts bytes of UTF-8, not characters.
    const QString str = QString::fromUtf8(text, length);
    const QFont font = dc_qfont(dc);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(str), h = fm.height();
    if (w <= 0 || h <= 0)
        return TRUE;
    // The glyphs are drawn on a scratch image; their pixels then go to the target in the text
    // colour, the others in the background colour when the mode is opaque.
    QImage glyphs(w, h, QImage::Format_ARGB32);
    glyphs.fill(Qt::transparent);
    {
        // The block ends the painter before the image's rows are read.
        QPainter qp(&glyphs);
        qp.setFont(font);
        qp.setPen(Qt::black);
        // drawText takes the baseline, so adding the ascent puts the top of the text at row 0 and
        // makes (x, y) its top-left corner.
        qp.drawText(0, fm.ascent(), str);
    }
    painter p(dc, s, R2_COPYPEN);
    const bool opaque = dc->bk_mode == OPAQUE;
    for (int j = 0; j < h; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(glyphs.constScanLine(j));
        for (int i = 0; i < w; ++i) {
            if (qAlpha(row[i]) >= 128)
                p.put(x + i, y + j, dc->text_color);
            else if (opaque)
                p.put(x + i, y + j, dc->bk_color);
        }
    }
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size)
{
    if (!platform::is_live_dc(handle) || !text || !size || length < 0 || !fonts_available())
        return FALSE;
    // The same font and measures as in TextOutA, so the size matches the area that opaque text
    // fills. No pixels are needed, so a live handle is enough.
    const QFontMetrics fm(dc_qfont(handle));
    size->cx = fm.horizontalAdvance(QString::fromUtf8(text, length));
    size->cy = fm.height();
    return TRUE;
}

int GetClipBox(HDC handle, RECT* rect)
{
    if (!rect)
        return ERROR;
    surface s = open(handle);
    if (!s.valid()) {
        *rect = RECT{0, 0, 0, 0};
        // A live context without pixels has an empty clip; a dead handle is an error.
        return platform::is_live_dc(handle) ? NULLREGION : ERROR;
    }
    // A RECT's right and bottom are exclusive, a QRect's inclusive: a clip 5 wide from column 10
    // has right() 14 and is reported as 15.
    const QRect c = s.clip.intersected(QRect(0, 0, s.width, s.height));
    if (c.isEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{c.left(), c.top(), c.right() + 1, c.bottom() + 1};
    return SIMPLEREGION;
}
