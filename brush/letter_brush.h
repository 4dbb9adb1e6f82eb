// What the letter brush type reads of the rest of the program: the font it draws characters
// in and the text list of the legacy panels. Nothing in the running program changes the font;
// the text list exists only while the legacy text-list panel does.
#pragma once

#include <string>

class TStringList;

namespace paint {

// The face name (empty: the system's default face), bold and italic, all off at start.
extern std::string letter_font_face;
extern bool letter_font_bold;
extern bool letter_font_italic;

} // namespace paint

// The lines the letter brush stamps one after another, one line a paint operation; made and
// filled by the legacy text-list panel, null while there is none (the brush then keeps its own
// text). Not owned here.
extern TStringList* letter_text_list;
