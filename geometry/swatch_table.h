// The swatch colour tables: the palettes of the legacy swatch panel's tabs, 256 colours each,
// every colour held in both RGB and HSV form.
//
// The program keeps exactly ten tables, in one array made during static initialisation and
// kept until the process ends; swatch_table(i) is table i, the palette of swatch tab i.  Every
// control that shows or edits a palette binds to its table here: there is no other copy.  An
// entry is always written whole, both forms together, so that they describe the same colour.
#pragma once

#include "foundation/hsv.h"

namespace paint {

class SwatchTable {
public:
    static constexpr int SIZE = 256;

    // Every entry black in both forms (RGB 0, 0, 0; HSV 0, 0, 0).
    SwatchTable() = default;

    // Entry `index`; throws "error" outside 0..255.
    const RgbHsv& at(int index) const;
    // Writes entry `index` whole; throws "error" outside 0..255.
    void set(int index, const RgbHsv& color);

    // The entries in index order; the table holds nothing else.
    RgbHsv entries[SIZE];
};

constexpr int SWATCH_TABLE_COUNT = 10;

// Table `index` of the program's array; null outside 0..SWATCH_TABLE_COUNT - 1.
SwatchTable* swatch_table(int index);

} // namespace paint
