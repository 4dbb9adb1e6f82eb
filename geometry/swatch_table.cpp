#include "geometry/swatch_table.h"

namespace paint {

namespace {

// Constructed in index order during static initialisation; never destroyed before exit.
SwatchTable g_swatch_tables[SWATCH_TABLE_COUNT];

void check_index(int index)
{
    if (index < 0 || index >= SwatchTable::SIZE)
        throw "error";
}

} // namespace

const RgbHsv& SwatchTable::at(int index) const
{
    check_index(index);
    return entries[index];
}

void SwatchTable::set(int index, const RgbHsv& color)
{
    check_index(index);
    entries[index] = color;
}

SwatchTable* swatch_table(int index)
{
    if (index < 0 || index >= SWATCH_TABLE_COUNT)
        return nullptr;
    return &g_swatch_tables[index];
}

} // namespace paint
