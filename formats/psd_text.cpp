/*
 * Converts names between UTF-8, UTF-16 and CP932. Both directions from and to UTF-16 are worked
 * out here, with next_code_point as the one strict decoder that is_valid_utf8 and utf8_to_utf16
 * share. CP932 goes through a Qt codec that is looked up once and may be null. The two kinds of
 * failure differ: reading marks bad input with U+FFFD and carries on, while utf8_to_cp932 refuses
 * the whole text.
 */
#include "formats/psd_text.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>

namespace paint {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Picks the shortest form by range: U+3042 falls in the third branch and gives E3 81 82. Nothing
// is checked here, so callers must pass no surrogates and nothing past U+10FFFF.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point of the UTF-8 sequence at text[i], advancing i past it; false (i advanced
// by one byte) when the sequence is malformed.
bool next_code_point(const std::string& text, std::size_t& i, char32_t& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra;
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        min = 0x80;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        min = 0x800;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        min = 0x10000;
        c = b0 & 0x07;
    } else {
        ++i;
        return false;
    }
    // The last continuation byte sits at i + extra and must lie inside the text: E3 81 alone needs
    // index 2 but has size 2, so it is malformed.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // E3 41 gives one failure and then 'A'.
            ++i;
            return false;
        }
        c = c << 6 | (b & 0x3F);
    }
    // min catches overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes must
    // reach.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

} // namespace

bool is_valid_utf8(const std::string& text)
{
    std::size_t i = 0;
    char32_t c;
    while (i < text.size())
        if (!next_code_point(text, i, c))
            return false;
    return true;
}

std::string utf16_to_utf8(const std::u16string& units)
{
    std::string out;
    // Three bytes a unit is the worst case, since a surrogate pair takes four bytes for two units.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra ++i then steps over
            // the low half.
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            append_utf8(out, REPLACEMENT);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::u16string utf8_to_utf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        // A failed call may leave part of a value in c, so c is overwritten, once for each byte
        // skipped.
        if (!next_code_point(text, i, c))
            c = REPLACEMENT;
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

namespace {

// Windows-31J is CP932: Shift-JIS with the NEC and IBM extensions, as Japanese Windows writes
// it.  Null on a system without a converter.
QTextCodec* cp932_codec()
{
    static QTextCodec* codec = [] {
        QTextCodec* c = QTextCodec::codecForName("Windows-31J");
        return c ? c : QTextCodec::codecForName("Shift_JIS");
    }();
    return codec;
}

} // namespace

std::string cp932_to_utf8(const std::string& bytes)
{
    QTextCodec* codec = cp932_codec();
    if (!codec) {
        // No converter on this system: keep ASCII, mark the rest.
        std::string out;
        for (char b : bytes)
            if (static_cast<unsigned char>(b) < 0x80)
                out += b;
            else
                append_utf8(out, REPLACEMENT);
        return out;
    }
    const QByteArray utf8 = codec->toUnicode(bytes.data(), static_cast<int>(bytes.size())).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool utf8_to_cp932(const std::string& text, std::string& out)
{
    out.clear();
    QTextCodec* codec = cp932_codec();
    if (!codec || !is_valid_utf8(text))
        return false;
    const QString unicode = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QByteArray bytes = codec->fromUnicode(unicode.constData(), unicode.size(), &state);
    // Characters without a CP932 form are counted in the state, and a single one refuses the text.
    if (state.invalidChars != 0)
        return false;
    std::string encoded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A character the converter maps to a look-alike does not come back as itself.
    if (cp932_to_utf8(encoded) != text)
        return false;
    out.swap(encoded);
    return true;
}

std::string psd_pascal_text(const std::string& bytes)
{
    // UTF-8 is tried first because it can be checked strictly, while the CP932 conversion takes
    // bytes of every kind and just marks the bad ones.
    return is_valid_utf8(bytes) ? bytes : cp932_to_utf8(bytes);
}

} // namespace paint
