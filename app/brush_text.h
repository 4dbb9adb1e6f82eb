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

} // namespace paint
