// Text encodings of names in PSD files.  The program's strings are UTF-8; other programs
// store a layer's full name as UTF-16 big-endian ('luni' blocks, resource 1045) and their
// Pascal names in a system code page, on Japanese systems CP932 (Shift-JIS).
#pragma once

#include <string>

namespace paint {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool is_valid_utf8(const std::string& text);
// UTF-16 code units (host order) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(const std::u16string& units);
// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string utf8_to_utf16(const std::string& text);
// CP932 bytes to UTF-8 (a byte sequence that is no CP932 character becomes U+FFFD).
std::string cp932_to_utf8(const std::string& bytes);
// The program's text as CP932 bytes: true with the bytes in `out` when every character has a
// CP932 form (and the bytes read back as the same text), else false with `out` empty.
bool utf8_to_cp932(const std::string& text, std::string& out);
// A Pascal name as the program's text: the bytes themselves when they are valid UTF-8, else
// read as CP932.
std::string psd_pascal_text(const std::string& bytes);

} // namespace paint
