/*
 * Turns curve texts into lookup tables through a list ordered by use, and a size table's value
 * into a dab size. A lookup moves its record to the back, which leaves the front one as the next
 * to be overwritten.
 */
#include "brush/pressure_tables.h"

#include "foundation/spline.h"

#include <cstring>
#include <memory>

namespace paint {

c_prs_table_cache_list::c_prs_table_cache_list()
{
    for (int i = 0; i < PRESSURE_CACHE_RECORDS; ++i)
        records.push_back(new c_prs_table_cache);
}

c_prs_table_cache_list::~c_prs_table_cache_list()
{
    delete_all(records);
}

namespace {

void build_table(std::uint16_t* out, const std::string& text)
{
    std::unique_ptr<c_spline> spline;
    try {
        spline.reset(string_to_spline(text));
    } catch (...) {
        // A damaged curve text (from a brush file or a script) paints as the identity curve.
        spline.reset(string_to_spline(std::string()));
    }
    for (int j = 0; j < PRESSURE_ENTRIES; ++j) {
        double v = spline->value(j / 4096.0);
        // Written as a negated test so that NaN also becomes 0.
        if (!(v > 0))
            v = 0;
        else if (v > 1)
            v = 1;
        out[j] = static_cast<std::uint16_t>(v * 4096.0);
    }
}

} // namespace

void load_pressure_curve(c_prs_table& table, const std::string& text, c_prs_table_cache_list& list)
{
    ptrvector<c_prs_table_cache>& records = list.records;
    // Searches from the back, where the recently used curves are.
    for (int i = records.size() - 1; i >= 0; --i) {
        c_prs_table_cache* record = records[i];
        if (record->key == text) {
            records.erase_range(i, i + 1);
            records.push_back(record);
            std::memcpy(table.v, record->table.v, sizeof(table.v));
            return;
        }
    }
    c_prs_table_cache* record = records[0];
    records.erase_range(0, 1);
    records.push_back(record);
    // A damaged text is kept as a key too, so its identity table is reused without parsing again.
    record->key = text;
    build_table(record->table.v, text);
    ++list.builds;
    std::memcpy(table.v, record->table.v, sizeof(table.v));
}

double pressure_size(double size, double value, double min_percent, bool allow_tiny)
{
    // Size 100 with minimum 20 and value 2048 gives 20 + 80 * 0.5 = 60.
    double d = size * (min_percent / 100) + size * (1 - min_percent / 100) * (value / 4096);
    if (d > size)
        d = size;
    // Comes after the cap, so a size of 0.3 still yields 0.5.
    if (!allow_tiny && d < 0.5)
        d = 0.5;
    return d;
}

} // namespace paint
