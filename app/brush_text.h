// The current brush as a brush text, the form a brush takes in key bindings, on the clipboard
// and in presets (brush/brush_records.h applies one).
#pragma once

#include <string>

namespace paint {

// A copy of the current brush written as the brush record with the prefix "b", its entries in
// key order joined by "|" and broken into lines (the settings map's parameter-string form, never
// quoted: the text must apply again whatever keys are held).  Without a current brush, the text
// of a brush with its start values; without a brush manager, empty.
std::string brush_params_text();

// The brush text on the clipboard and back (text, UTF-8 here, which is the local code page, so
// nothing is converted).  Copying replaces what the clipboard holds; pasting applies whatever
// text the clipboard offers (apply_brush_params_text) and nothing when it offers none.
bool clipboard_has_text();
void copy_brush_params_to_clipboard();
void paste_brush_params_from_clipboard();

} // namespace paint
