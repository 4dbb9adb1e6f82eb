// Four-character codes (PSD signatures and keys, blend keys): the 32-bit value whose bytes in
// memory are the characters in order, so a code read from a file with a plain four-byte copy
// compares equal to the literal.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace paint {

constexpr std::uint32_t four_cc(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a))
           | static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8
           | static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16
           | static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// four_cc("mul ")
constexpr std::uint32_t four_cc(const char (&text)[5])
{
    return four_cc(text[0], text[1], text[2], text[3]);
}

// The code of four bytes as they stand in a file.
inline std::uint32_t four_cc_from_bytes(const unsigned char* bytes)
{
    return four_cc(static_cast<char>(bytes[0]), static_cast<char>(bytes[1]),
                   static_cast<char>(bytes[2]), static_cast<char>(bytes[3]));
}

// The four characters of a code, in memory order.
inline std::string four_cc_text(std::uint32_t code)
{
    char text[4] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8 & 0xFF),
                    static_cast<char>(code >> 16 & 0xFF), static_cast<char>(code >> 24 & 0xFF)};
    return std::string(text, 4);
}

} // namespace paint
