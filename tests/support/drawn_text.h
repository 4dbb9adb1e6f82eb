// Whether a text shows on the screen in readable characters: Qt draws each character in the
// first of the font and its fallback fonts that has a glyph for it, and a character none of them
// has comes out as the missing-glyph box (glyph 0).  Which font holds which character differs
// from machine to machine; this asks the fonts Qt itself picks for the widget's font.
#pragma once

#include <QFont>
#include <QString>

#include <gtest/gtest.h>

namespace qvtest {

// Success when every character of the text, laid out in the font with Qt's font fallback, is
// drawn with a real glyph; otherwise the characters drawn as the box and the font asked.
::testing::AssertionResult draws_every_character(const QString& text, const QFont& font);

} // namespace qvtest
