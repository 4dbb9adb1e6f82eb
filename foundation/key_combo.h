// Key combinations of the command table: a 64-bit value whose byte 0 is Alt, byte 1 Shift,
// byte 2 Ctrl (each 0 or 1), byte 3 zero and whose upper 32 bits are the Windows virtual-key
// code.  Key code 0 without modifiers is an empty shortcut slot.
#pragma once

#include <cstdint>
#include <string>

namespace paint {

// A modifier set: Alt, Shift, Ctrl, each 0 or 1.
struct c_key_mods {
    unsigned char alt;
    unsigned char shift;
    unsigned char ctrl;
};

struct c_key_combo {
    unsigned char alt;
    unsigned char shift;
    unsigned char ctrl;
    unsigned char zero;
    int32_t key;

    c_key_combo() : alt(0), shift(0), ctrl(0), zero(0), key(0) {}
    // A combination without modifiers.  The characters '-', '[' and ']' become the minus and
    // bracket keys (189, 219, 221); every other code is the key itself.
    explicit c_key_combo(int code);

    bool equals(const c_key_combo& other) const
    {
        return alt == other.alt && shift == other.shift && ctrl == other.ctrl && key == other.key;
    }
    bool operator==(const c_key_combo& other) const { return equals(other); }
    bool operator!=(const c_key_combo& other) const { return !equals(other); }

    // The 64-bit form.
    uint64_t value() const
    {
        return static_cast<uint64_t>(alt) | static_cast<uint64_t>(shift) << 8 |
               static_cast<uint64_t>(ctrl) << 16 | static_cast<uint64_t>(static_cast<uint32_t>(key)) << 32;
    }
};
static_assert(sizeof(c_key_combo) == 8, "a key combination is 64 bits");

// True for the free slot: key code 0 and no modifier.
inline bool key_combo_is_empty(const c_key_combo& c)
{
    return c.key == 0 && !c.alt && !c.shift && !c.ctrl;
}

} // namespace paint

// Each of Alt, Shift and Ctrl set when it is set in either argument.
paint::c_key_mods combine_key_mods(const paint::c_key_mods& a, const paint::c_key_mods& b);
// The modifiers of the set with the code as key, without character translation.
paint::c_key_combo make_key_combo(const paint::c_key_mods& mods, int vk);
// The modifiers of the set with the code of the key name (`key_name_to_vk`).
paint::c_key_combo key_combo_from_name(const paint::c_key_mods& mods, const std::string& name);
// Alt, Shift and Ctrl to 0.
void clear_modifiers(paint::c_key_mods& mods);
