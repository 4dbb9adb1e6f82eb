// The interface-language switch: 1 (set at start-up) picks the Japanese text wherever a text
// exists in two languages, any other value the English one.  One process-wide byte, read by
// everything that shows a bilingual text, from the dialogs up to the window frame.
#pragma once

namespace paint {

extern unsigned char g_interface_language;

// Whether the Japanese texts are in use.
inline bool japanese_interface()
{
    return g_interface_language == 1;
}

} // namespace paint
