// A 24-bit DIB drawn unscaled and scaled onto a toolkit control's window through its device
// context (draw_dib_part and stretch_dib), as the colour controls draw their bitmaps: the
// pixels land in the window's image, rows the right way up, clipped at the window's edges.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "foundation/dib.h"
#include "platform/winuser.h"

#include <QImage>

using qvtest::hosted;
using qvtest::probe;

namespace {

class DibOnWindow : public qvtest::Toolkit {};

// Pixel (x, y) of the DIB: red x * 40, green y * 40, blue 200.
void fill(paint::c_dib24& dib)
{
    for (int y = 0; y < dib.height; ++y)
        for (int x = 0; x < dib.width; ++x) {
            unsigned char* p = dib.pixel(x, y);
            p[0] = 200;
            p[1] = static_cast<unsigned char>(y * 40);
            p[2] = static_cast<unsigned char>(x * 40);
        }
}

QRgb rgb_at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST_F(DibOnWindow, DrawnUnscaledAndScaledIntoTheWindowAndClippedAtItsEdges)
{
    probe control;
    hosted host(control, 0, 0, 16, 16);
    paint::c_dib24 dib;
    ASSERT_TRUE(dib.create(4, 3));
    fill(dib);
    HDC dc = GetDC(control.window_handle);
    ASSERT_NE(dc, nullptr);
    const QImage before = platform::window_backing_image(control.window_handle)->copy();
    draw_dib_part(dc, 5, 6, 4, 3, &dib, 0, 0);
    // Twice the size at (12, 0): clipped at the right edge.
    stretch_dib(dc, 12, 0, 8, 6, 0, 0, 4, 3, &dib);
    ReleaseDC(control.window_handle, dc);
    const QImage after = platform::window_backing_image(control.window_handle)->copy();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QRgb want = rgb_at(before, x, y);
            if (x >= 5 && x < 9 && y >= 6 && y < 9)
                want = qRgb((x - 5) * 40, (y - 6) * 40, 200) & 0xFFFFFF;
            else if (x >= 12 && y < 6)
                want = qRgb((x - 12) / 2 * 40, y / 2 * 40, 200) & 0xFFFFFF;
            EXPECT_EQ(rgb_at(after, x, y), want) << x << "," << y;
        }
}
