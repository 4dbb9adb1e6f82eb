// The script functions on pictures and layers (their rows: picture_functions in
// scripting/script_functions.h).
#pragma once

#include <cstdint>
#include <string>

namespace paint {
namespace qas {

// The name get_blend_mode_name gives a blend key, in the interface language: one of the nineteen
// kernel modes, "?" for any other key ('pass' and the key of script or plug-in blend functions
// included).
std::string script_blend_mode_name(std::uint32_t key);

} // namespace qas
} // namespace paint
