/*
 * Builds, merges and clears shortcut combinations. Only the one-argument constructor translates
 * characters; make_key_combo starts from an empty combination and stores the code untouched, which
 * key_combo_from_name needs because its name is already resolved to a key code.
 */
#include "foundation/key_combo.h"

#include "foundation/key_names.h"

namespace paint {
c_key_combo::c_key_combo(int code) : alt(0), shift(0), ctrl(0), zero(0), key(code)
{
    // 45 is both '-' and Insert's key code, so a combination for Insert has to come from
    // make_key_combo.
    if (code == '-')
        key = 189;
    else if (code == '[')
        key = 219;
    else if (code == ']')
        key = 221;
}
} // namespace paint

paint::c_key_mods combine_key_mods(const paint::c_key_mods& a, const paint::c_key_mods& b)
{
    paint::c_key_mods m;
    // Any nonzero input becomes exactly 1, since equals() and value() work on the bytes
    // themselves.
    m.alt = (a.alt || b.alt) ? 1 : 0;
    m.shift = (a.shift || b.shift) ? 1 : 0;
    m.ctrl = (a.ctrl || b.ctrl) ? 1 : 0;
    return m;
}

paint::c_key_combo make_key_combo(const paint::c_key_mods& mods, int vk)
{
    paint::c_key_combo c;
    c.alt = mods.alt;
    c.shift = mods.shift;
    c.ctrl = mods.ctrl;
    c.key = vk;
    return c;
}

paint::c_key_combo key_combo_from_name(const paint::c_key_mods& mods, const std::string& name)
{
    return make_key_combo(mods, key_name_to_vk(name));
}

void clear_modifiers(paint::c_key_mods& mods)
{
    mods.alt = 0;
    mods.shift = 0;
    mods.ctrl = 0;
}
