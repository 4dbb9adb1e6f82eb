// Drawing on a toolkit control's canvas: GDI's pixel rules on a 16 x 16 window surface, the
// canvas's pen modes and colours, and who holds the device context when.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/winuser.h"

#include <QImage>

#include <cstdint>
#include <functional>

using qvtest::hosted;
using qvtest::probe;
using qvtest::settle;

namespace {

// Draws through a control's TCanvas and compares the window's backing image, pixel by pixel, with
// what GDI's rules demand. Most drawing cases sit in a table of draw and check functions, each run
// on a fresh surface filled with repeatable noise, so that a pixel left alone can be told from one
// painted. The later tests follow the device context: a canvas borrows the window's context for
// the length of a message, but uses the paint context while painting. The last one applies the
// line rules to a memory context without any canvas.
class ToolkitCanvas : public qvtest::Toolkit {};

constexpr int N = 16;

// The control is declared before the host because the host's initializer takes it; members are
// built in that order and destroyed in reverse.
struct surface_16 {
    probe control;
    hosted host{control, 0, 0, N, N};

    // Random pixels everywhere, drawn through a window context outside WM_PAINT.
    void scatter(uint32_t seed)
    {
        HDC dc = GetDC(control.window_handle);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same picture on every
                // run. The low 8 bits are dropped and the next 24 become the colour.
                seed = seed * 1664525u + 1013904223u;
                SetPixel(dc, x, y, (seed >> 8) & 0xFFFFFF);
            }
        ReleaseDC(control.window_handle, dc);
    }
    // A deep copy, so that an image taken before drawing does not change when the surface does.
    QImage pixels() const { return platform::window_backing_image(control.window_handle)->copy(); }
    static COLORREF at(const QImage& image, int x, int y)
    {
        // QRgb keeps red in bits 16 to 23 and COLORREF keeps it in bits 0 to 7, so the channels
        // are taken apart and repacked. Alpha is dropped: opaque red 0xFFFF0000 becomes
        // 0x000000FF.
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
};

struct canvas_case {
    const char* name;
    std::function<void(TCanvas&)> draw;
    // Checks the surface after drawing against the surface before.
    std::function<void(const QImage& before, const QImage& after, TCanvas& canvas)> check;
};

COLORREF px(const QImage& i, int x, int y)
{
    return surface_16::at(i, x, y);
}

// Traces a closed outline that includes column r and row b. Each line leaves out its end pixel and
// the next one starts there, so each corner is painted exactly once. From 2 to 12 that is 4 x 10 =
// 40 pixels. Were a corner painted twice, inverting would restore it and leave a gap in the band.
void band(TCanvas& c, int l, int t, int r, int b)
{
    c.move_to(l, t);
    c.line_to(r, t);
    c.line_to(r, b);
    c.line_to(l, b);
    c.line_to(l, t);
}

// Every case runs on its own surface with the same starting picture, so the cases do not depend on
// their order.
const canvas_case k_cases[] = {
    {"LineTo leaves out its last pixel",
     [](TCanvas& c) {
         c.move_to(2, 3);
         c.line_to(10, 3);
     },
     [](const QImage& before, const QImage& after, TCanvas&) {
         for (int x = 2; x < 10; ++x)
             EXPECT_EQ(px(after, x, 3), 0u) << x;
         EXPECT_EQ(px(after, 10, 3), px(before, 10, 3));
         EXPECT_EQ(px(after, 1, 3), px(before, 1, 3));
     }},
    {"a band drawn twice in pen mode 6 leaves every pixel as it was",
     [](TCanvas& c) {
         // Inverting is its own undo, so the second band restores the noise under the first. This
         // is how a rubber band can be removed without saving what lay beneath it.
         c.pen().set_mode(PEN_MODE_INVERT);
         band(c, 2, 2, 12, 12);
         band(c, 2, 2, 12, 12);
     },
     [](const QImage& before, const QImage& after, TCanvas&) { EXPECT_EQ(after, before); }},
    {"one band in pen mode 6 inverts its pixels once, corners included",
     [](TCanvas& c) {
         c.pen().set_mode(PEN_MODE_INVERT);
         band(c, 2, 2, 12, 12);
     },
     [](const QImage& before, const QImage& after, TCanvas& c) {
         // The four corners and two points on the sides. The mask clears the top byte that the
         // complement sets, since a COLORREF here has only 24 bits: 0x0000FF must become 0xFFFF00.
         for (auto p : {std::make_pair(2, 2), std::make_pair(12, 2), std::make_pair(12, 12), std::make_pair(2, 12),
                        std::make_pair(7, 2), std::make_pair(12, 5)})
             EXPECT_EQ(px(after, p.first, p.second), ~px(before, p.first, p.second) & 0xFFFFFFu);
         EXPECT_EQ(px(after, 7, 7), px(before, 7, 7));
         // The raster operation is back to copying, with the brush it replaced.
         EXPECT_EQ(GetROP2(c.handle()), R2_COPYPEN);
     }},
    {"Rectangle leaves out its right and bottom edges",
     [](TCanvas& c) { c.rectangle(2, 3, 10, 8); },
     [](const QImage& before, const QImage& after, TCanvas&) {
         // The call with 2, 3, 10, 8 covers columns 2 to 9 and rows 3 to 7. The outline is drawn
         // with the black pen and the inside is filled with the brush.
         EXPECT_EQ(px(after, 2, 3), 0u);
         EXPECT_EQ(px(after, 9, 7), 0u);
         EXPECT_EQ(px(after, 5, 5), RGB(255, 255, 255));  // the white stock brush
         EXPECT_EQ(px(after, 10, 5), px(before, 10, 5));
         EXPECT_EQ(px(after, 5, 8), px(before, 5, 8));
     }},
    {"Ellipse leaves out its right and bottom edges",
     [](TCanvas& c) { c.ellipse(2, 2, 12, 12); },
     [](const QImage& before, const QImage& after, TCanvas&) {
         // The box spans 2 to 11 both ways, so the curve touches columns 2 and 11 near row 7, and
         // row 11 near column 7.
         EXPECT_EQ(px(after, 2, 7), 0u);
         EXPECT_EQ(px(after, 11, 7), 0u);
         EXPECT_EQ(px(after, 7, 11), 0u);
         EXPECT_EQ(px(after, 7, 7), RGB(255, 255, 255));
         EXPECT_EQ(px(after, 12, 7), px(before, 12, 7));
         EXPECT_EQ(px(after, 7, 12), px(before, 7, 12));
         EXPECT_EQ(px(after, 2, 2), px(before, 2, 2));  // outside the curve
     }},
    {"fill_rect leaves out its right and bottom edges; 0x000000FF is red",
     [](TCanvas& c) {
         c.brush().set_color(0x000000FF);
         c.fill_rect(RECT{2, 2, 6, 6});
     },
     [](const QImage& before, const QImage& after, TCanvas&) {
         EXPECT_EQ(px(after, 2, 2), RGB(255, 0, 0));
         EXPECT_EQ(px(after, 5, 5), RGB(255, 0, 0));
         EXPECT_EQ(px(after, 6, 5), px(before, 6, 5));
         EXPECT_EQ(px(after, 5, 6), px(before, 5, 6));
     }},
    {"fill_rect with 0x8000000F fills with the button face",
     [](TCanvas& c) {
         // The high bit marks a system colour and the rest is its index: 0x0F is 15,
         // COLOR_BTNFACE. The cast is needed because the literal does not fit a signed 32-bit
         // integer.
         c.brush().set_color(static_cast<int32_t>(0x8000000F));
         c.fill_rect(RECT{0, 0, 4, 4});
     },
     [](const QImage&, const QImage& after, TCanvas&) {
         EXPECT_EQ(px(after, 3, 3), GetSysColor(COLOR_BTNFACE));
         EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
     }},
    {"frame_rect draws a one-pixel frame in the brush colour",
     [](TCanvas& c) {
         c.brush().set_color(0x00FF00);
         c.frame_rect(RECT{1, 1, 5, 5});
     },
     [](const QImage& before, const QImage& after, TCanvas&) {
         // The frame occupies columns and rows 1 to 4, so (4, 4) is its last corner, while (2, 2)
         // lies inside and keeps its noise.
         EXPECT_EQ(px(after, 1, 1), RGB(0, 255, 0));
         EXPECT_EQ(px(after, 4, 4), RGB(0, 255, 0));
         EXPECT_EQ(px(after, 2, 2), px(before, 2, 2));
         EXPECT_EQ(px(after, 5, 5), px(before, 5, 5));
     }},
    {"polygon with n = 2 draws a triangle",
     [](TCanvas& c) {
         // The count passed is the index of the last point, not the number of points: 2 means
         // three points, so the array must hold n + 1 entries.
         const POINT p[3] = {{2, 2}, {12, 2}, {2, 12}};
         c.polygon(p, 2);
     },
     [](const QImage& before, const QImage& after, TCanvas&) {
         EXPECT_EQ(px(after, 2, 2), 0u);
         EXPECT_EQ(px(after, 12, 2), 0u);
         EXPECT_EQ(px(after, 2, 12), 0u);
         // The closing side runs where x + y = 14, which (7, 7) meets. (4, 4) lies inside it and
         // (10, 10) beyond it.
         EXPECT_EQ(px(after, 7, 7), 0u);  // the closing side
         EXPECT_EQ(px(after, 4, 4), RGB(255, 255, 255));
         EXPECT_EQ(px(after, 10, 10), px(before, 10, 10));
     }},
    {"draw_pattern_row sets grey, skips, sets white",
     [](TCanvas& c) { EXPECT_EQ(c.draw_pattern_row(3, 5, "1 2", false), 3); },
     [](const QImage& before, const QImage& after, TCanvas& c) {
         // Each character stands for one pixel from x = 3 on: '1' sets grey at 3, the space leaves
         // 4 alone and '2' sets white at 5. The return value 3 is the number of characters walked.
         EXPECT_EQ(px(after, 3, 5), 0x7F7F7Fu);
         EXPECT_EQ(px(after, 4, 5), px(before, 4, 5));
         EXPECT_EQ(px(after, 5, 5), 0xFFFFFFu);
         EXPECT_EQ(c.draw_pattern_row_dark(0, 0, "1"), 1);
     }},
    {"red and black pen colours take the toolkit's stock pens",
     [](TCanvas& c) {
         // For the pen this value selects a stock pen that draws red, although as a plain COLORREF
         // 0xFF0000 is blue, as the set_pixel call in the paint test shows.
         c.pen().set_color(0xFF0000);
         c.move_to(0, 1);
         c.line_to(4, 1);
         c.pen().set_color(0);
         // Changing the pen colour keeps the current position, so this line goes on from (4, 1)
         // and paints down to (4, 3).
         c.line_to(4, 4);
     },
     [](const QImage&, const QImage& after, TCanvas&) {
         EXPECT_EQ(px(after, 0, 1), RGB(255, 0, 0));
         EXPECT_EQ(px(after, 4, 2), 0u);
     }},
};

} // namespace

TEST_F(ToolkitCanvas, DrawingFollowsGdiPixelRules)
{
    for (const canvas_case& k : k_cases) {
        SCOPED_TRACE(k.name);
        surface_16 s;
        s.scatter(12345);
        const QImage before = s.pixels();
        TCanvas& canvas = *s.control.get_canvas();
        {
            // Keeps the context held for both drawing and checking, because some checks use the
            // canvas again. The image is copied in between, so whatever a check draws does not
            // alter it.
            c_canvas borrowed(&canvas);
            k.draw(canvas);
            const QImage after = s.pixels();
            k.check(before, after, canvas);
        }
    }
}

TEST_F(ToolkitCanvas, SunkenEdgeIsDarkAtTopLeftAndLightAtBottomRight)
{
    surface_16 s;
    s.scatter(7);
    TCanvas& canvas = *s.control.get_canvas();
    canvas.pen().set_color(0x123456);  // neither black nor red: the edge pens stay
    {
        c_canvas borrowed(&canvas);
        canvas.draw_sunken_edge(1, 1, 11, 9);
    }
    const QImage after = s.pixels();
    // The box covers columns 1 to 10 and rows 1 to 8. The dark edge takes the whole left column
    // and the top row up to column 9; the light edge takes the whole right column and the bottom
    // row from column 2. So the top right corner is light and the bottom left one dark.
    EXPECT_EQ(px(after, 1, 8), 0x141414u);
    EXPECT_EQ(px(after, 1, 1), 0x141414u);
    EXPECT_EQ(px(after, 9, 1), 0x141414u);
    EXPECT_EQ(px(after, 10, 1), 0xF0F0F0u);
    EXPECT_EQ(px(after, 10, 8), 0xF0F0F0u);
    EXPECT_EQ(px(after, 2, 8), 0xF0F0F0u);
}

TEST_F(ToolkitCanvas, TextDrawsInTheToolkitFontWithTheDefaultState)
{
    surface_16 s;
    // The text would not fit in 16 x 16, so the control is enlarged before anything is drawn.
    s.control.set_bounds(0, 0, 80, 20);
    TCanvas& canvas = *s.control.get_canvas();
    {
        c_canvas borrowed(&canvas);
        canvas.text_out(0, 0, "テスト");
        EXPECT_GT(canvas.text_width("テスト"), 12);
        EXPECT_GE(canvas.text_height("テスト"), 12);
        EXPECT_EQ(GetBkMode(canvas.handle()), OPAQUE);
    }
    const QImage after = s.pixels();
    // Counts nearly black pixels in the text's area instead of comparing glyph shapes, which
    // depend on how the font is rendered.
    int dark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            dark += qGray(after.pixel(x, y)) < 64;
    EXPECT_GT(dark, 10);
}

TEST_F(ToolkitCanvas, OutsidePaintTheCanvasBorrowsTheWindowContextForTheMessage)
{
    probe c;
    hosted h(c, 0, 0, 20, 20);
    HDC taken = nullptr;
    // Counted once the window exists, so a difference at the end can come only from handling the
    // message.
    const int objects = platform::gdi_object_count();
    // Runs while the control handles the message. The first drawing call makes the canvas take a
    // context, which is why held_dc is read after set_pixel and not before.
    c.on_call = [&](const std::string&) {
        c.get_canvas()->set_pixel(1, 1, 0xFF);
        taken = c.get_canvas()->held_dc();
    };
    // The message is handled before this call returns, so everything below sees the state after it
    // has ended.
    SendMessageA(c.window_handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(c.get_canvas()->held_dc(), nullptr);  // given back at the end of the message
    EXPECT_EQ(platform::gdi_object_count(), objects);
    EXPECT_EQ(surface_16::at(*platform::window_backing_image(c.window_handle), 1, 1), RGB(255, 0, 0));
}

TEST_F(ToolkitCanvas, InsidePaintTheCanvasUsesThePaintContextAndBorrowsNothing)
{
    probe c;
    hosted h(c, 0, 0, 20, 20);
    HDC in_paint = nullptr, after_clear = nullptr;
    // Starts as true so that the EXPECT_FALSE below also fails if the paint handler never runs.
    bool owned = true;
    c.on_paint = [&](probe& p) {
        TCanvas* canvas = p.get_canvas();
        in_paint = canvas->held_dc();
        {
            c_canvas borrowed(canvas);
            // The canvas already holds the paint context, so the guard must not own one; if it
            // did, leaving the block would take the context away in the middle of painting.
            owned = borrowed.owns_dc;
            EXPECT_EQ(canvas->held_dc(), in_paint);
        }
        EXPECT_EQ(canvas->held_dc(), in_paint);
        // Without a context (a canvas given none), the first drawing call takes the window's.
        canvas->set_dc(nullptr);
        canvas->set_pixel(2, 2, 0xFF0000);
        after_clear = canvas->held_dc();
    };
    const int objects = platform::gdi_object_count();
    InvalidateRect(c.window_handle, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT at once, but only if part of the window is invalid, hence the
    // InvalidateRect before it.
    UpdateWindow(c.window_handle);
    EXPECT_NE(in_paint, nullptr);
    EXPECT_FALSE(owned);
    EXPECT_NE(after_clear, nullptr);
    // A context of the window itself, not the paint context that was put aside. Both must be gone
    // from the canvas after painting, with the object count unchanged.
    EXPECT_NE(after_clear, in_paint);
    EXPECT_EQ(c.get_canvas()->held_dc(), nullptr);
    EXPECT_EQ(platform::gdi_object_count(), objects);
    // As a COLORREF, 0xFF0000 has its top channel set, which is blue.
    EXPECT_EQ(surface_16::at(*platform::window_backing_image(c.window_handle), 2, 2), RGB(0, 0, 255));
}

TEST_F(ToolkitCanvas, FillRectDcRefusesADeadContext)
{
    // Both helpers report a null context with -1 instead of drawing.
    EXPECT_EQ(fill_rect_dc(nullptr, 0, 0, 4, 4, 0), -1);
    EXPECT_EQ(frame_rect_dc(nullptr, 0, 0, 4, 4, 0), -1);
}

TEST_F(ToolkitCanvas, MemoryContextsOverDibSectionsFollowTheSameRules)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 8;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    // Eight pixels of 3 bytes make 24 bytes a row. That is already a multiple of 4, so the rows
    // have no padding and the row offset below can be 7 * 24.
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 3, 0);
    // This mode stores the pen OR the inverted destination. The line continues from (3, 0), where
    // the black pen over a zero pixel gives white, and stops short of (3, 2), which stays 0.
    SetROP2(dc, R2_MERGEPENNOT);
    LineTo(dc, 3, 2);
    // Row 0 (the top) is the last row in memory.
    const auto* top = static_cast<unsigned char*>(bits) + 7 * 24;
    // The three bytes are the blue, green and red of pixel (0, 0), read straight from memory 168
    // bytes in.
    EXPECT_EQ(top[0] | top[1] | top[2], 0);
    EXPECT_EQ(GetPixel(dc, 2, 0), 0u);
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(255, 255, 255));  // ~0 merged with the black pen
    EXPECT_EQ(GetPixel(dc, 3, 2), 0u);
    // The bitmap has to be out of the context before it is deleted, so the old one is selected
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}
