/*
 * Translates between key names and virtual-key codes, using two tables plus rules for single
 * characters and F1 to F12. Reading and writing share the tables but try them in different orders,
 * and in both directions the catch-all for single characters must come after the entries it would
 * otherwise hide.
 */
#include "foundation/key_names.h"

namespace {
// `read` is the upper-case form that input is compared with, `written` the form given out.
struct key_name {
    int code;
    const char* written;
    const char* read;
};

// Punctuation of a Japanese keyboard layout; read before the one-byte rule, so that "@" is
// 192 and not its byte value.
const key_name k_punctuation[] = {
    {192, "@", "@"}, {187, ";", ";"}, {186, ":", ":"}, {188, ",", ","},
    {190, ".", "."}, {219, "[", "["}, {221, "]", "]"}, {191, "/", "/"},
    {222, "^", "^"}, {189, "-", "-"}, {226, "＼", "＼"}, {220, "\\", "\\"},
};

// Each name here is longer than one byte, the arrows included, so the one-byte rule does not take
// it first.
const key_name k_named[] = {
    {38, "↑", "↑"},      {40, "↓", "↓"},          {37, "←", "←"},      {39, "→", "→"},
    {33, "PageUp", "PAGEUP"}, {34, "PageDown", "PAGEDOWN"}, {36, "Home", "HOME"},
    {35, "End", "END"},  {8, "Backspace", "BACKSPACE"}, {46, "Delete", "DELETE"},
    {45, "Insert", "INSERT"}, {32, "Space", "SPACE"}, {9, "Tab", "TAB"}, {27, "Esc", "ESC"},
    {13, "Enter", "ENTER"}, {96, "num0", "NUM0"}, {97, "num1", "NUM1"}, {98, "num2", "NUM2"},
    {99, "num3", "NUM3"}, {100, "num4", "NUM4"}, {101, "num5", "NUM5"}, {102, "num6", "NUM6"},
    {103, "num7", "NUM7"}, {104, "num8", "NUM8"}, {105, "num9", "NUM9"},
    {107, "numplus", "NUMPLUS"}, {109, "num-", "NUM-"}, {106, "num*", "NUM*"},
    {110, "num.", "NUM."}, {111, "num/", "NUM/"},
};
} // namespace

int key_name_to_vk(const std::string& name)
{
    for (const key_name& k : k_punctuation)
        if (name == k.read)
            return k.code;
    if (name.size() == 1)
        return static_cast<unsigned char>(name[0]);
    // A lone "F" never gets here: the one-byte rule has already returned it as the letter key.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return 0;
            n = n * 10 + (name[i] - '0');
        }
        // F5 gives 116 and F12 gives 123, while F0, F13 and the zero-padded F01 give 0.
        if (n >= 1 && n <= 12 && name[1] != '0')
            return 111 + n;
        return 0;
    }
    for (const key_name& k : k_named)
        if (name == k.read)
            return k.code;
    if (name == "ALT")
        return 18;
    if (name == "SHIFT")
        return 16;
    if (name == "CTRL")
        return 17;
    return 0;
}

std::string vk_to_key_name(int code)
{
    // Has to precede the fallback at the end, which would turn 112 into "p" instead of "F1".
    if (code >= 112 && code <= 123)
        return "F" + std::to_string(code - 111);
    for (const key_name& k : k_named)
        if (k.code == code)
            return k.written;
    for (const key_name& k : k_punctuation)
        if (k.code == code)
            return k.written;
    // Letters and digits are their own key codes, so 65 gives "A".
    return std::string(1, static_cast<char>(code));
}
