/*
 * Turns one character of a text into a square black-on-white picture. The side comes from the
 * dab's radius and the byte count from the text, and both are then passed to the drawing step,
 * which leaves the square white when there is nothing to draw.
 */
#include "brush/letter_glyph.h"

#include "brush/letter_brush.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "platform/gdi_draw.h"

namespace paint {

int letter_glyph_side(double radius)
{
    // Radius 10 gives a side of 41.
    double side = 4.0 * radius + 1.0;
    if (side > max_brush_size_in_force)
        side = max_brush_size_in_force;
    return side > 0 ? static_cast<int>(side) : 0;
}

int letter_char_bytes(const std::string& text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    // Bytes that cannot lead a sequence (0x80 to 0xC1, 0xF5 and up) keep length 1, so a caller
    // stepping through the text still advances.
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    int length = 1;
    if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else if (lead >= 0xE0)
        length = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC2)
        length = 2;
    if (at + length > text.size())
        return 1;
    for (int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

bool draw_letter_glyph(c_dib24& dib, c_font& font, const std::string& text, std::size_t at,
                       int bytes, int side)
{
    if (!dib.create(side, side))
        return false;
    dib.fill(255, 255, 255);
    if (bytes <= 0 || at + static_cast<std::size_t>(bytes) > text.size())
        return true;
    c_dib_dc memory(nullptr, dib);
    if (!memory.dc)
        return true;
    SetTextColor(memory.dc, 0);
    const int height = letter_font_italic ? static_cast<int>(side * 0.85) : side;
    font.set(letter_font_face, height, 0, letter_font_bold, letter_font_italic);
    HGDIOBJ old_font = SelectObject(memory.dc, font.handle);
    TextOutA(memory.dc, 0, 0, text.c_str() + at, bytes);
    // GDI cannot delete a font still selected into a device context, so the old one goes back
    // first.
    SelectObject(memory.dc, old_font);
    return true;
}

} // namespace paint
