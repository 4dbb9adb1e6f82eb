// The tip of the letter brush: one character of a text drawn in black on a white square
// picture, which BrushBitmap::from_picture turns into coverage (black paints fully).
#pragma once

#include <string>

class c_font;

namespace paint {

class c_dib24;

// The side of the square for a dab of radius r: 4r + 1, at most the maximum brush size in
// force, truncated.
int letter_glyph_side(double radius);

// Bytes of the character that starts at `at`: a UTF-8 sequence is taken whole, a stray
// continuation or a cut sequence counts one byte a byte; never past the end, 0 at the end.
int letter_char_bytes(const std::string& text, std::size_t at);

// Makes the DIB a side x side white picture and draws the character (`bytes` bytes of `text`
// from `at`) at (0, 0) in black in the letter font (letter_font_face, _bold, _italic) of
// height side (0.85 side when italic), through a memory device context. False, with the DIB
// left without pixels, when the picture cannot be made.
bool draw_letter_glyph(c_dib24& dib, c_font& font, const std::string& text, std::size_t at,
                       int bytes, int side);

} // namespace paint
