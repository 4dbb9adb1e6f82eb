/*
 * Lays the text out once as a single line, then checks the glyph runs behind each character and
 * names those without a real glyph in the failure message.
 */
#include "tests/support/drawn_text.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace qvtest {

::testing::AssertionResult draws_every_character(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Only one line is created, so it must be wide enough for the whole text; characters wrapped
    // past it would have no glyph runs and count as boxed.
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    QString boxed;
    QStringList fonts_used;
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const uint code = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        // Done before the continue below, so a low surrogate is never visited alone: for a pair at
        // 3 and 4, i becomes 4 and glyphRuns gets (3, 2).
        i += length - 1;
        if (!QChar::isPrint(code) || QChar::isSpace(code))
            continue;
        bool drawn = false;
        // No runs at all leaves drawn false.
        for (const QGlyphRun& run : layout.glyphRuns(i - length + 1, length)) {
            const QVector<quint32> glyphs = run.glyphIndexes();
            drawn = !glyphs.isEmpty() && !glyphs.contains(0);
            if (drawn && !fonts_used.contains(run.rawFont().familyName()))
                fonts_used << run.rawFont().familyName();
            if (!drawn)
                break;
        }
        if (!drawn)
            boxed += character;
    }
    if (boxed.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text.toStdString() << "\" shows " << boxed.toStdString() << " as the missing-glyph box in "
           << QFontInfo(font).family().toStdString() << " and every fallback font Qt found (drawn with: "
           << fonts_used.join(", ").toStdString() << "; is a Japanese font such as fonts-noto-cjk installed?)";
}

} // namespace qvtest
