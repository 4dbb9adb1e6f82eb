/*
 * Keeps one shared list of named blend functions and sets a layer's blend from a name, trying that
 * list first and otherwise packing the name into a four-byte key.
 */
#include "formats/blend/blend_names.h"

#include "foundation/four_cc.h"
#include "raster/blend.h"
#include "raster/blend_func_data.h"
#include "raster/layer.h"

namespace paint {

ptrvector<c_blend_func_data>& app_blend_funcs()
{
    static ptrvector<c_blend_func_data> list;
    return list;
}

const c_blend_func_data* find_blend_func_by_name(const std::string& name)
{
    auto& list = app_blend_funcs();
    // The list must hold no null entries, since records are read without a test; comparison is
    // exact, including case.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->name == name)
            return list.at(i);
    return nullptr;
}

const c_blend_func_data* find_blend_func_by_key_name(const std::string& key_name)
{
    auto& list = app_blend_funcs();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->key_name == key_name)
            return list.at(i);
    return nullptr;
}

} // namespace paint

const paint::c_blend_func_data* blend_key_from_name(paint::Layer* layer, const std::string& name)
{
    if (!layer)
        return nullptr;
    if (const paint::c_blend_func_data* f = paint::find_blend_func_by_key_name(name)) {
        layer->blend_key = paint::BLEND_QASS;
        layer->blend_func = f;
        return f;
    }
    // The known keys and any other four characters alike: the key is the name's first four
    // bytes (spaces where the name is shorter).
    unsigned char c[4] = {' ', ' ', ' ', ' '};
    // "multiply" gives 'mult' and "ab" gives 'ab' followed by two spaces; an empty name gives four
    // spaces.
    for (std::size_t i = 0; i < 4 && i < name.size(); ++i)
        c[i] = static_cast<unsigned char>(name[i]);
    layer->blend_key = paint::four_cc_from_bytes(c);
    // Cleared so that a function set earlier does not stay attached to the new key.
    layer->blend_func = nullptr;
    return nullptr;
}
