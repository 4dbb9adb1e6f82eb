// Pressure curve tables: each of a brush's five response curves (texts of control points,
// parameters 201 to 205) expanded into a 4097-entry table indexed by pressure 0 to 4096, with
// values 0 to 4096 (4096 full effect). Every curve id keeps a small cache of recently built
// tables keyed by the curve text, so switching back to a brush costs a copy, not 4097 spline
// evaluations.
#pragma once

#include "foundation/ptrvector.h"

#include <cstdint>
#include <string>

namespace paint {

constexpr int PRESSURE_ENTRIES = 4097;
constexpr int PRESSURE_MAX = 4096;
// Records in the cache of one curve id.
constexpr int PRESSURE_CACHE_RECORDS = 20;

// One 4097-entry table.
struct c_prs_table {
    std::uint16_t v[PRESSURE_ENTRIES];
};

// One cached table and the curve text it was built from.
class c_prs_table_cache {
public:
    virtual ~c_prs_table_cache() = default;
    std::string key = ".";
    c_prs_table table{};
};

// The cache of one curve id: exactly PRESSURE_CACHE_RECORDS records, the least recently used at
// the front, the most recently used at the back.
class c_prs_table_cache_list {
public:
    c_prs_table_cache_list();
    virtual ~c_prs_table_cache_list();
    c_prs_table_cache_list(const c_prs_table_cache_list&) = delete;
    c_prs_table_cache_list& operator=(const c_prs_table_cache_list&) = delete;

    ptrvector<c_prs_table_cache> records;
    // Spline builds so far (cache misses), for whoever wants to know what a reload cost.
    long long builds = 0;
};

// Fills the table from the curve text through the cache: a hit copies the cached table and
// makes its record the most recent; a miss reuses the least recent record, builds the spline
// from the text and stores every entry clamped to 0 .. 4096 in both. A text that does not
// parse as pairs of integers gives the identity table.
void load_pressure_curve(c_prs_table& table, const std::string& text, c_prs_table_cache_list& list);

// The dab size for a pressure: size in pixels, value the size table's entry (0 to 4096),
// min_percent the brush's minimum size (0 to 100); at most the size, and at least 0.5 unless
// tiny sizes are allowed.
double pressure_size(double size, double value, double min_percent, bool allow_tiny);

// A pressure as a table index: bounded to 0 .. 4096 (NaN gives 0).
inline double bound_pressure(double p)
{
    if (!(p > 0))
        return 0;
    return p < PRESSURE_MAX ? p : PRESSURE_MAX;
}

} // namespace paint
