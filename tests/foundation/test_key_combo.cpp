/*
 * Checks how key combinations are built, compared and packed into one 64-bit value. The character
 * constructor, make_key_combo and key_combo_from_name are different ways in, and they differ in
 * how the key code is translated. Modifier sets are written in the order alt, shift, ctrl.
 */
#include "foundation/key_combo.h"

#include <gtest/gtest.h>

using paint::c_key_combo;
using paint::c_key_mods;

TEST(KeyCombo, CharacterConstructorTranslatesOnlyMinusAndBrackets)
{
    struct Case {
        int code;
        int key;
    } cases[] = {{'-', 189}, {'[', 219}, {']', 221}, {'N', 78}, {'7', 55}, {189, 189}};
    for (const Case& c : cases) {
        c_key_combo k(c.code);
        EXPECT_EQ(k.key, c.key) << c.code;
        EXPECT_EQ(k.alt + k.shift + k.ctrl, 0);
    }
    // make_key_combo never translates.
    c_key_mods none = {0, 0, 0};
    EXPECT_EQ(make_key_combo(none, 189).key, 189);
    EXPECT_EQ(make_key_combo(none, '-').key, 45);
}

TEST(KeyCombo, SixtyFourBitLayout)
{
    c_key_mods ctrl_shift = {0, 1, 1};
    c_key_combo k = make_key_combo(ctrl_shift, 'S');
    // The key fills the upper 32 bits; alt, shift and ctrl take one byte each from the bottom.
    // Ctrl+Shift+S is thus 83 above 0x010100.
    EXPECT_EQ(k.value(), (uint64_t(83) << 32) | 0x010100u);
    c_key_mods alt = {1, 0, 0};
    EXPECT_EQ(make_key_combo(alt, 226).value(), (uint64_t(226) << 32) | 0x01u);
    EXPECT_EQ(c_key_combo().value(), 0u);
    EXPECT_TRUE(paint::key_combo_is_empty(c_key_combo()));
    // A modifier alone, with key 0, is enough to make a combination non-empty.
    EXPECT_FALSE(paint::key_combo_is_empty(make_key_combo(alt, 0)));
}

TEST(KeyCombo, CombineClearAndNames)
{
    c_key_mods alt = {1, 0, 0}, ctrl = {0, 0, 1}, none = {0, 0, 0};
    c_key_mods both = combine_key_mods(alt, ctrl);
    EXPECT_EQ(both.alt, 1);
    EXPECT_EQ(both.shift, 0);
    EXPECT_EQ(both.ctrl, 1);
    c_key_mods empty = combine_key_mods(none, none);
    EXPECT_EQ(empty.alt + empty.shift + empty.ctrl, 0);
    clear_modifiers(both);
    EXPECT_EQ(both.alt + both.shift + both.ctrl, 0);

    // Names go through the key-name table: "@" is the Japanese layout's 192, not its byte.
    EXPECT_TRUE(key_combo_from_name(ctrl, "@").equals(make_key_combo(ctrl, 192)));
    EXPECT_EQ(key_combo_from_name(none, "PAGEUP").key, 33);
    // An unknown name yields key 0, not an error.
    EXPECT_EQ(key_combo_from_name(none, "nothing").key, 0);
    EXPECT_FALSE(make_key_combo(ctrl, 'N').equals(make_key_combo(alt, 'N')));
}
