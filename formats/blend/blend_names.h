// Blend modes by name: the application's list of additional blend functions (supplied by
// scripts or plug-ins; nothing in the program adds to it, so it stays empty unless a test or
// an extension fills it) and the blend of a layer set from a four-character name.
#pragma once

#include "foundation/ptrvector.h"

#include <string>

namespace paint {

class Layer;
struct c_blend_func_data;

// The application's list (not owning here; the application object owns its records).
ptrvector<c_blend_func_data>& app_blend_funcs();
// The first record whose display name, or whose key name, equals the text; null when none.
const c_blend_func_data* find_blend_func_by_name(const std::string& name);
const c_blend_func_data* find_blend_func_by_key_name(const std::string& key_name);

} // namespace paint

// Sets the layer's blend from a name: a blend function whose key name equals the whole name
// becomes the layer's function with the key 'qass' (the function is returned); otherwise the
// key is the name's first four characters read as a key (null is returned).  Nothing for a
// null layer.
const paint::c_blend_func_data* blend_key_from_name(paint::Layer* layer, const std::string& name);
