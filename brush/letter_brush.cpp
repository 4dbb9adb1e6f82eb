/*
 * Gives the letter brush's shared font settings and text list their storage.
 */
#include "brush/letter_brush.h"

namespace paint {

std::string letter_font_face;
bool letter_font_bold = false;
bool letter_font_italic = false;

} // namespace paint

TStringList* letter_text_list = nullptr;
