// The letter brush type (id 4): stamps the characters of a text one per dab. Each dab draws
// the next character in black on a white square of side 4r + 1 (letter_glyph.h), whose
// coverage becomes the tip of that one dab; symmetry copies, tiling copies and the border's
// inner dab that follow take the brush's own tip.
//
// The text is chosen at every paint begin: the next line of the letter text list when that
// list exists, else the text kept from before (at first the default text). Within a paint
// operation every dab takes the next character, across strokes too; after the last one the
// text starts again while setting 30510 is on, else further dabs draw nothing.
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "foundation/dib.h"
#include "foundation/gdi_helpers.h"

#include <string>

namespace paint {

class BrushBitmap;

class c_bt_letter : public c_brush_type {
public:
    c_bt_letter();
    ~c_bt_letter() override;

    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    void begin_paint_hook() override;

    // The last character drawn and the tip made of it.
    c_dib24 glyph_dib;
    BrushBitmap* glyph_tip = nullptr;
    // UTF-8; char_index is the byte offset of the next character.
    std::string text;
    int char_index = 0;
    // The next line of the letter text list.
    int list_index = 0;
    c_font font;
};

} // namespace paint
