/*
 * Draws shapes, text, pixel patterns and bitmaps for a control through the one GDI device context
 * its canvas holds. Operations reach it through TCanvas::handle(), which takes the owner window's
 * context when none is held yet. The brush and pen records are only stored values: shapes such as
 * rectangle and polygon use their colours once select_colours() has put them into the context,
 * while fill_rect and frame_rect read the brush record themselves. A c_canvas has to come before
 * the first drawing call of its scope, since it does nothing when the canvas already holds a
 * context.
 */
#include "toolkit/sgui/canvas.h"

#include "foundation/gdi_helpers.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"

#include <cstring>

namespace {
constexpr COLORREF PATTERN_GREY = 0x7F7F7F;
constexpr COLORREF PATTERN_WHITE = 0xFFFFFF;
constexpr int32_t RED_PEN_COLOR = 0xFF0000;
}

void TPen::set_mode(int32_t mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    changed();
}

TCanvas::TCanvas(TControl* owner) : owner_control(owner) {}

HDC TCanvas::handle()
{
    // A held context is reused, so pens, fonts and modes selected by one operation are still there
    // for the next. Without a context and without an owner the result is null.
    if (!dc && owner_control)
        dc = GetDC(owner_control->handle());
    return dc;
}

HBRUSH TCanvas::hollow()
{
    if (!hollow_brush) {
        LOGBRUSH lb{BS_HOLLOW, 0xFFFFFF, 0};
        hollow_brush = CreateBrushIndirect(&lb);
    }
    return hollow_brush;
}

HGDIOBJ TCanvas::begin_pen_mode(HDC context)
{
    if (pen_.mode() != PEN_MODE_INVERT)
        return nullptr;
    // The result is the pen colour OR the inverted screen colour. With a black pen 0x203040 turns
    // into 0xDFCFBF, and drawing the same line again brings 0x203040 back. The hollow brush keeps
    // closed shapes from painting their inside.
    SetROP2(context, R2_MERGEPENNOT);
    return SelectObject(context, hollow());
}

void TCanvas::end_pen_mode(HDC context, HGDIOBJ replaced)
{
    // Runs in the normal mode too, where begin_pen_mode returned null: the raster mode is then set
    // to its default again and no brush is put back.
    SetROP2(context, R2_COPYPEN);
    if (replaced)
        SelectObject(context, replaced);
}

void TCanvas::move_to(int x, int y)
{
    MoveToEx(handle(), x, y, nullptr);
}

void TCanvas::line_to(int x, int y)
{
    HDC context = handle();
    HGDIOBJ replaced = begin_pen_mode(context);
    // Just two pen colours have a shared pen here. For other colours the line uses the pen already
    // in the context, for example the DC pen from select_colours().
    if (Application) {
        if (pen_.color() == RED_PEN_COLOR)
            SelectObject(context, Application->red_pen);
        else if (pen_.color() == 0)
            SelectObject(context, Application->black_pen);
    }
    LineTo(context, x, y);
    end_pen_mode(context, replaced);
}

void TCanvas::rectangle(int left, int top, int right, int bottom)
{
    before_draw();
    Rectangle(handle(), left, top, right, bottom);
    after_draw();
}

void TCanvas::round_rect(int left, int top, int right, int bottom, int corner_width, int corner_height)
{
    before_draw();
    object_kinds kinds;
    kinds.kind1 = kinds.kind2 = kinds.kind3 = true;
    prepare(kinds);
    RoundRect(handle(), left, top, right, bottom, corner_width, corner_height);
    after_draw();
}

void TCanvas::ellipse(int left, int top, int right, int bottom)
{
    before_draw();
    HDC context = handle();
    HGDIOBJ replaced = begin_pen_mode(context);
    object_kinds kinds;
    kinds.kind1 = kinds.kind2 = kinds.kind3 = true;
    prepare(kinds);
    Ellipse(context, left, top, right, bottom);
    end_pen_mode(context, replaced);
    after_draw();
}

void TCanvas::set_pixel(int x, int y, int32_t color)
{
    before_draw();
    object_kinds kinds;
    kinds.kind1 = kinds.kind2 = true;
    prepare(kinds);
    SetPixel(handle(), x, y, sys_color(color));
    after_draw();
}

void TCanvas::polygon(const POINT* points, int n)
{
    before_draw();
    // GDI wants a count while n is an index: a triangle comes in as n = 2 and passes 3 points. A
    // null array or negative n draws nothing, but both hooks still run.
    if (points && n >= 0)
        Polygon(handle(), points, n + 1);
    after_draw();
}

void TCanvas::select_colours()
{
    HDC context = handle();
    // The stock DC brush and pen take their colour from the context, so no GDI object has to be
    // created or deleted. The colours are copied at this moment; after a later set_color on either
    // record, call this again.
    SelectObject(context, GetStockObject(DC_BRUSH));
    SelectObject(context, GetStockObject(DC_PEN));
    SetDCBrushColor(context, sys_color(brush_.color()));
    SetDCPenColor(context, sys_color(pen_.color()));
}

void TCanvas::fill_rect(const RECT& r)
{
    fill_rect_dc(handle(), r.left, r.top, r.right, r.bottom, sys_color(brush_.color()));
}

void TCanvas::frame_rect(const RECT& r)
{
    frame_rect_dc(handle(), r.left, r.top, r.right, r.bottom, sys_color(brush_.color()));
}

void TCanvas::text_out(int x, int y, const std::string& text)
{
    TextOutA(handle(), x, y, text.c_str(), static_cast<int>(text.size()));
}

void TCanvas::text_out_transparent(int x, int y, const std::string& text)
{
    // The background mode stays transparent in the context after the call, so a later text_out is
    // affected as well.
    SetBkMode(handle(), TRANSPARENT);
    text_out(x, y, text);
}

void TCanvas::text_out_raw(int x, int y, const char* characters, int count)
{
    TextOutA(handle(), x, y, characters, count);
}

void TCanvas::text_out_centered(const RECT& r, const std::string& text)
{
    HDC context = handle();
    SetBkMode(context, TRANSPARENT);
    SIZE size{0, 0};
    GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &size);
    const int x = ((r.right - r.left) - size.cx) / 2;
    const int y = ((r.bottom - r.top) - size.cy) / 2;
    TextOutA(context, x, y, text.c_str(), static_cast<int>(text.size()));
}

int TCanvas::text_width(const std::string& text)
{
    SIZE size{0, 0};
    // The width depends on the font selected in the context, not on the TFont record. The size
    // starts at zero, so a failed measurement answers 0.
    GetTextExtentPoint32A(handle(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int TCanvas::text_height(const std::string& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32A(handle(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cy;
}

// The edge of a box: left and top in the dark pen and right and bottom in the light one when
// sunken, the other way round when raised; right and bottom are exclusive.
void TCanvas::draw_edge(int l, int t, int r, int b, bool sunken)
{
    HDC context = handle();
    if (Application)
        SelectObject(context, sunken ? Application->dark_pen : Application->light_pen);
    // LineTo leaves out its end point, and each next segment starts on that pixel. For l = 0, t =
    // 0, r = 10, b = 5 the path runs (0,4), (0,0), (9,0), (9,4) and back to (0,4), which closes
    // the box inside its exclusive bounds.
    move_to(l, b - 1);
    line_to(l, t);
    line_to(r - 1, t);
    if (Application)
        SelectObject(context, sunken ? Application->light_pen : Application->dark_pen);
    line_to(r - 1, b - 1);
    line_to(l, b - 1);
}

void TCanvas::draw_sunken_edge(int l, int t, int r, int b)
{
    draw_edge(l, t, r, b, true);
}

void TCanvas::draw_raised_edge(int l, int t, int r, int b)
{
    draw_edge(l, t, r, b, false);
}

int TCanvas::draw_pattern_row(int x, int y, const std::string& pattern, bool dark)
{
    HDC context = handle();
    // Each character stands for one pixel to the right of x: "102" at x = 5 sets pixels 5 and 7,
    // leaves 6 alone and answers 3.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '1')
            SetPixel(context, x + static_cast<int>(i), y, dark ? 0 : PATTERN_GREY);
        else if (pattern[i] == '2')
            SetPixel(context, x + static_cast<int>(i), y, PATTERN_WHITE);
    }
    return static_cast<int>(pattern.size());
}

void TCanvas::draw_dib(const paint::c_dib24* dib, int x, int y)
{
    ::draw_dib(handle(), dib, x, y);
}

RECT TCanvas::clip_box()
{
    RECT r{0, 0, 0, 0};
    GetClipBox(handle(), &r);
    return r;
}

int fill_rect_dc(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    const COLORREF previous = SetDCBrushColor(dc, color);
    if (previous == CLR_INVALID)
        return -1;
    const RECT r{left, top, right, bottom};
    const int result = FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    // Puts the earlier DC brush colour back, so a colour set by select_colours() survives a fill
    // made in between.
    SetDCBrushColor(dc, previous);
    return result;
}

int frame_rect_dc(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    const COLORREF previous = SetDCBrushColor(dc, color);
    if (previous == CLR_INVALID)
        return -1;
    const RECT r{left, top, right, bottom};
    const int result = FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(dc, previous);
    return result;
}

void select_toolkit_font(HDC dc)
{
    if (HFONT font = toolkit_font())
        SelectObject(dc, font);
}

c_canvas::c_canvas(TCanvas* c) : canvas(c)
{
    // A nested holder, or one made while a message already has a context, leaves owns_dc false,
    // and its destructor then leaves the context to whoever took it.
    if (!canvas || canvas->held_dc() || !canvas->owner())
        return;
    owns_dc = true;
    HDC dc = GetDC(canvas->owner()->handle());
    canvas->set_dc(dc);
    // The state is saved before the font is selected, so that restoring it also takes the toolkit
    // font out again.
    SaveDC(dc);
    select_toolkit_font(dc);
}

c_canvas::~c_canvas()
{
    if (!owns_dc)
        return;
    HDC dc = canvas->held_dc();
    // Restore comes before release, while the context is still ours. Clearing the canvas's context
    // afterwards makes the next handle() take a fresh one instead of using the released one.
    RestoreDC(dc, -1);
    ReleaseDC(canvas->owner()->window_handle, dc);
    canvas->set_dc(nullptr);
}
