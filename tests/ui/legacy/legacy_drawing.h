// The drawing rules of the first-generation controls, checked pixel by pixel on an image of
// the screen or of a control's backing image (GDI's rules: the right and bottom edges of
// rectangles and rounded rectangles are left out, LineTo leaves out its last pixel).  Each
// check answers the pixels that break a rule, "x,y: what", empty when the drawing holds.
#pragma once

#include "platform/winuser.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

namespace legacytest {

using Mismatches = std::vector<std::string>;

inline QRgb rgb_of(uint32_t colorref)
{
    return qRgb(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF) & 0xFFFFFF;
}

// The button face as the toolkit's canvas draws it.
inline QRgb button_face()
{
    return rgb_of(GetSysColor(15));
}

inline const QRgb WHITE = 0xFFFFFF;
inline const QRgb BLACK = 0x000000;
// The two pens of the toolkit's bevels.
inline const QRgb BEVEL_LIGHT = 0xF0F0F0;
inline const QRgb BEVEL_DARK = 0x141414;

// A control's pixels inside a larger image: its top-left at `origin`.
struct view {
    const QImage& image;
    QPoint origin;
    QRgb at(int x, int y) const { return image.pixel(origin + QPoint(x, y)) & 0xFFFFFF; }
    void expect(Mismatches& out, int x, int y, QRgb want, const char* what) const
    {
        const QRgb got = at(x, y);
        if (got != want)
            out.push_back(std::to_string(x) + "," + std::to_string(y) + ": " + what + " " +
                          QString::number(got, 16).toStdString() + " for " + QString::number(want, 16).toStdString());
    }
};

// The outline of RoundRect (l, t, r, b) with 2 x 2 corners, the corners left out, and its
// inside (`inside` is not checked where `skip` says so).
template <class Skip>
void round_box(Mismatches& out, const view& v, int l, int t, int r, int b, QRgb frame, QRgb inside, Skip skip)
{
    for (int x = l + 2; x <= r - 3; ++x) {
        v.expect(out, x, t, frame, "top edge");
        v.expect(out, x, b - 1, frame, "bottom edge");
    }
    for (int y = t + 2; y <= b - 3; ++y) {
        v.expect(out, l, y, frame, "left edge");
        v.expect(out, r - 1, y, frame, "right edge");
    }
    for (int y = t + 1; y <= b - 2; ++y)
        for (int x = l + 1; x <= r - 2; ++x)
            if (!skip(x, y))
                v.expect(out, x, y, inside, "inside");
}

inline void round_box(Mismatches& out, const view& v, int l, int t, int r, int b, QRgb frame, QRgb inside)
{
    round_box(out, v, l, t, r, b, frame, inside, [](int, int) { return false; });
}

// The toolkit's bevel over (0, 0, w, h): raised has light left and top, dark right and bottom.
inline void bevel(Mismatches& out, const view& v, int w, int h, bool sunken)
{
    const QRgb first = sunken ? BEVEL_DARK : BEVEL_LIGHT, second = sunken ? BEVEL_LIGHT : BEVEL_DARK;
    for (int y = 1; y < h; ++y)
        v.expect(out, 0, y, first, "left bevel");
    for (int x = 0; x < w - 1; ++x)
        v.expect(out, x, 0, first, "top bevel");
    for (int y = 0; y < h - 1; ++y)
        v.expect(out, w - 1, y, second, "right bevel");
    for (int x = 1; x < w; ++x)
        v.expect(out, x, h - 1, second, "bottom bevel");
}

// The check box: the box at y0 = (h - text height) / 2, its inside white (the face when
// disabled) but for the tick's '1' pixels, black (0x7F7F7F when disabled).
Mismatches check_box_drawing(const view& v, int h, int text_height, bool enabled, bool checked);
// The menu list's frame, black (0x808080 disabled), white inside at its right end.
Mismatches menu_list_drawing(const view& v, int w, int h, bool enabled);
// The popup button: a white rounded box framed black (0x808080) and its triangle through
// (5, 3), (5, h - 4), (w - 4, h / 2) in black (0xC0C0C0).
Mismatches popup_button_drawing(const view& v, int w, int h, bool enabled);
// A tab of the page control: framed blue when current, black otherwise.
Mismatches tab_drawing(const view& v, int x, int w, int h, bool current);

} // namespace legacytest
