#include "brush/bt_letter.h"

#include "brush/letter_brush.h"
#include "brush/bitmap_factory.h"
#include "brush/brush_bitmap.h"
#include "brush/brush_engine.h"
#include "brush/brush_vocabulary.h"
#include "brush/letter_glyph.h"
#include "foundation/params.h"
#include "foundation/string_list.h"

namespace paint {

namespace {

const char* const DEFAULT_TEXT_EN = "quor paint";
const char* const DEFAULT_TEXT_JA = "クオーペイントクオーベルクオーベルクオーペイントクオーベル";
// The text of an empty letter text list.
const char* const EMPTY_LIST_TEXT = "クオーベルクオーベルクオーベルクオーベルクオーベルクオーベル";

} // namespace

c_bt_letter::c_bt_letter()
    : c_brush_type(BRUSH_TYPE_LETTER), text(ui_english_names ? DEFAULT_TEXT_EN : DEFAULT_TEXT_JA)
{
}

c_bt_letter::~c_bt_letter()
{
    if (engine && engine->factory.factory()->override_bitmap == glyph_tip)
        engine->set_tip_source(nullptr, 1);
    delete glyph_tip;
}

void c_bt_letter::begin_paint_hook()
{
    c_brush_type::begin_paint_hook();
    char_index = 0;
    if (!letter_text_list)
        return;
    const int n = letter_text_list->size();
    if (list_index >= n)
        list_index = 0;
    if (n == 0)
        text = EMPTY_LIST_TEXT;
    else
        text = letter_text_list->get(list_index++);
}

void c_bt_letter::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (char_index < 0 || static_cast<std::size_t>(char_index) >= text.size())
        return;
    const int bytes = letter_char_bytes(text, static_cast<std::size_t>(char_index));
    draw_letter_glyph(glyph_dib, font, text, static_cast<std::size_t>(char_index), bytes,
                      letter_glyph_side(r));
    char_index += bytes;
    if (static_cast<std::size_t>(char_index) >= text.size() && prm::brush_repeat)
        char_index = 0;

    // The new tip goes in before the old one is freed, so the factory never holds a freed tip.
    BrushBitmap* old = glyph_tip;
    glyph_tip = BrushBitmap::from_picture(glyph_dib);
    engine->set_tip_source(glyph_tip, 1);
    delete old;

    c_brush_type::place_dab(canvas, x, y, r, colour);
    // A dab that rendered nothing (a single-pixel dab held back, a dab too small) leaves the
    // glyph unused: it must not become the tip of a later dab of another character or type.
    if (engine->factory.factory()->override_bitmap == glyph_tip)
        engine->set_tip_source(nullptr, 1);
}

} // namespace paint
