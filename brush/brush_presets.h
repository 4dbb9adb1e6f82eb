// The built-in brush presets: two read-only tables of brush texts that the sample brush lists
// apply to the current brush with apply_brush_params_text (brush/brush_records.h).
//
// Table A (67 texts) is what the Qt sample list offers, each under its name in
// brush_preset_names. Table B (58 texts) is what the legacy sample list offers: table A's first
// 58 texts, except that entries 24 and 25 write their tip picture "LEAF1" in full-width letters.
// The tables are constant data, the same in both editions; a preset names its tip picture and
// texture by file and folder, and a name the brush library lacks leaves the brush without it.
#pragma once

namespace paint {

constexpr int BRUSH_PRESETS_A = 67;
constexpr int BRUSH_PRESETS_B = 58;

extern const char* const brush_presets_a[BRUSH_PRESETS_A];
extern const char* const brush_presets_b[BRUSH_PRESETS_B];
// The names of table A's entries; table B's entry i goes under the same name as A's.
extern const char* const brush_preset_names[BRUSH_PRESETS_A];

// The legacy sample list's own first row, "オイルG": table A's entry of that name with its size
// (1), density (3) and the values of parameters 24, 26 and 29 at full precision.
extern const char* const brush_preset_legacy_oil_g;

// The two presets of the brush preset commands: the same pen, with the stroke correction
// (parameter 16) and its strength (parameter 45) at 3 and 2 in the weak one, 8 and 7 in the
// other.
extern const char* const brush_preset_pen_weak_correction;
extern const char* const brush_preset_pen;

} // namespace paint
