/*
 * Checks the translation between key names and virtual key codes in both directions. Reading
 * expects upper-case names, while writing produces mixed forms such as PageUp and num1, so a
 * written name has to be upper-cased before it is read back.
 */
#include "foundation/key_names.h"

#include <gtest/gtest.h>

// A lone F is the letter, 70, while F1 to F12 map to 112 to 123; F0 and F13 fall outside and give
// 0. So do empty, unknown and mixed-case names.
TEST(KeyNames, ReadFormsAndOrderOfRules)
{
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"@", 192}, {";", 187}, {":", 186}, {",", 188}, {".", 190}, {"[", 219}, {"]", 221},
        {"/", 191}, {"^", 222}, {"-", 189}, {"＼", 226}, {"\\", 220}, {"A", 65}, {"Z", 90},
        {"0", 48}, {"9", 57}, {"F", 70}, {"F1", 112}, {"F12", 123}, {"F13", 0}, {"F0", 0},
        {"↑", 38}, {"↓", 40}, {"←", 37}, {"→", 39}, {"PAGEUP", 33}, {"PAGEDOWN", 34},
        {"HOME", 36}, {"END", 35}, {"BACKSPACE", 8}, {"DELETE", 46}, {"INSERT", 45},
        {"SPACE", 32}, {"TAB", 9}, {"ESC", 27}, {"ENTER", 13}, {"NUM0", 96}, {"NUM1", 97},
        {"NUM9", 105}, {"NUMPLUS", 107}, {"NUM-", 109}, {"NUM*", 106}, {"NUM.", 110},
        {"NUM/", 111}, {"ALT", 18}, {"SHIFT", 16}, {"CTRL", 17}, {"", 0}, {"PageUp", 0},
        {"XYZ", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_name_to_vk(c.name), c.code) << c.name;
}

TEST(KeyNames, WrittenFormsReadBack)
{
    EXPECT_EQ(vk_to_key_name(33), "PageUp");
    EXPECT_EQ(vk_to_key_name(97), "num1");
    EXPECT_EQ(vk_to_key_name(107), "numplus");
    EXPECT_EQ(vk_to_key_name(226), "＼");
    EXPECT_EQ(vk_to_key_name(65), "A");
    EXPECT_EQ(vk_to_key_name(120), "F9");
    // Every code the table names reads back as itself from its upper-cased written form.
    for (int code : {8, 9, 13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 48, 57, 65, 90, 96,
                     105, 106, 107, 109, 110, 111, 112, 123, 186, 187, 188, 189, 190, 191, 192,
                     219, 220, 221, 222, 226}) {
        std::string written = vk_to_key_name(code);
        std::string upper;
        // Only ASCII letters are shifted, so the bytes of the arrows and the wide backslash pass
        // through unchanged.
        for (char ch : written)
            upper += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
        EXPECT_EQ(key_name_to_vk(upper), code) << written;
    }
}
