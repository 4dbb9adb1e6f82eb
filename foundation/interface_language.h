// The interface language: which of the two texts a label, a menu or a message shows where the
// program carries it in Japanese and in English.
#pragma once

#include <string>

namespace paint {

// 1 selects the Japanese texts; start-up sets it.
extern unsigned char g_interface_language;

// Whether the Japanese texts are selected (the flag is not 0).
inline bool interface_is_japanese()
{
    return g_interface_language != 0;
}

// The display name of a tool in the interface language (tool_name_ja or tool_name_en of
// seams/scripting/tool_names.h).
std::string tool_name(int tool);

} // namespace paint
