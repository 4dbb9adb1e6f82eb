/*
 * Works out which colour each checked pixel of four kinds of control must have and compares it
 * with the pixel read through the view. Each function starts with an empty list that round_box and
 * view::expect append to, so one call reports every mismatch instead of stopping at the first.
 * Pixels inside a frame that are not all one colour are kept from round_box by a skip predicate.
 */
#include "tests/ui/legacy/legacy_drawing.h"

#include "ui/legacy/check_box.h"

namespace legacytest {

Mismatches check_box_drawing(const view& v, int h, int text_height, bool enabled, bool checked)
{
    Mismatches out;
    const int y0 = (h - text_height) / 2;
    // The mark starts two pixels in from the box's corner: with h 20 and text_height 14, y0 is 3
    // and the mark's first pixel is (2, 5). round_box also asks about the pixels around the mark,
    // so the range tests must come before the table lookup.
    auto tick = [&](int x, int y) {
        const int row = y - (y0 + 2), col = x - 2;
        return checked && row >= 0 && row < 8 && col >= 0 && col < 8 && CHECK_MARK_ROWS[row][col] == '1';
    };
    round_box(out, v, 0, y0, 12, y0 + 12, enabled ? BLACK : 0x808080, enabled ? WHITE : button_face(), tick);
    // Covers the pixels round_box skipped; unchecked, tick is false throughout and nothing is
    // compared.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (tick(2 + col, y0 + 2 + row))
                v.expect(out, 2 + col, y0 + 2 + row, enabled ? BLACK : 0x7F7F7F, "tick");
    return out;
}

Mismatches menu_list_drawing(const view& v, int w, int h, bool enabled)
{
    Mismatches out;
    const QRgb frame = enabled ? BLACK : 0x808080;
    // The caption starts at x 4: the inside is checked over the last few columns only.
    round_box(out, v, 0, 0, w, h, frame, WHITE, [&](int x, int) { return x < w - 4; });
    return out;
}

Mismatches popup_button_drawing(const view& v, int w, int h, bool enabled)
{
    Mismatches out;
    const QRgb ink = enabled ? BLACK : 0xC0C0C0;
    // Inside the frame: the triangle's pixels are left to the polygon checks below.
    auto in_triangle = [&](int x, int y) { return x >= 5 && x <= w - 4 && y >= 3 && y <= h - 4; };
    round_box(out, v, 0, 0, w, h, enabled ? BLACK : 0x808080, WHITE, in_triangle);
    v.expect(out, 5, 3, ink, "triangle corner");
    v.expect(out, 5, h - 4, ink, "triangle corner");
    v.expect(out, w - 4, h / 2, ink, "triangle tip");
    // The two ends of this side are the corners checked above.
    for (int y = 4; y < h - 4; ++y)
        v.expect(out, 5, y, ink, "triangle side");
    v.expect(out, 7, h / 2, ink, "triangle inside");
    // These two points lie in the skipped rectangle but outside the triangle, so only these checks
    // notice a shape that fails to narrow to the right.
    v.expect(out, w - 5, 3, WHITE, "beside the triangle");
    v.expect(out, w - 5, h - 4, WHITE, "beside the triangle");
    return out;
}

Mismatches tab_drawing(const view& v, int x, int w, int h, bool current)
{
    Mismatches out;
    const QRgb frame = current ? 0x0000FF : BLACK;
    for (int i = x; i < x + w; ++i) {
        v.expect(out, i, 0, frame, "tab top");
        v.expect(out, i, h - 1, frame, "tab bottom");
    }
    // The corners belong to both loops, so a wrong corner is listed twice. With x 10 and w 30 the
    // right edge is column 39.
    for (int y = 0; y < h; ++y) {
        v.expect(out, x, y, frame, "tab left");
        v.expect(out, x + w - 1, y, frame, "tab right");
    }
    return out;
}

} // namespace legacytest
