/*
 * Supplies the parts of the seed fill that are not templates: the memory of the span stack, the
 * colour ranges for the bound tests and the filler that writes to the selection. A seed colour and
 * a tolerance become inclusive channel ranges, which the engine tests pixels against; spans it
 * finds then reach fill_span.
 */
#include "geometry/seed_fill.h"

#include "foundation/strings.h"

#include <algorithm>
#include <cstdlib>

namespace paint {

bool seed_fill_stack::refuse_growth = false;

// A failed malloc leaves a capacity of 0, so the first push calls grow, which asks for the first
// block again.
seed_fill_stack::seed_fill_stack()
    : entries_(static_cast<entry*>(std::malloc(sizeof(entry) * FIRST_CAPACITY))),
      capacity_(entries_ ? FIRST_CAPACITY : 0), count_(0)
{
}

seed_fill_stack::~seed_fill_stack()
{
    std::free(entries_);
}

bool seed_fill_stack::grow()
{
    const long long wanted = capacity_ > 0 ? 2LL * capacity_ : FIRST_CAPACITY;
    entry* grown = nullptr;
    // Keeps the block's byte size within 31 bits. With entries of 12 bytes, doubling from 10,000
    // ends at 163,840,000 entries.
    if (!refuse_growth && wanted <= 0x7fffffff / static_cast<long long>(sizeof(entry)))
        grown = static_cast<entry*>(std::realloc(entries_, static_cast<std::size_t>(wanted) * sizeof(entry)));
    // A failed realloc leaves the old block valid, so entries_ is replaced only after success.
    if (!grown) {
        debug_print_line("memory alloc error");
        return false;
    }
    entries_ = grown;
    capacity_ = static_cast<std::int32_t>(wanted);
    return true;
}

// A byte of 255 becomes 65280, not 65535.
c_color16 color16(const unsigned char* rgba)
{
    return c_color16{static_cast<std::uint16_t>(rgba[0] << 8), static_cast<std::uint16_t>(rgba[1] << 8),
                     static_cast<std::uint16_t>(rgba[2] << 8), static_cast<std::uint16_t>(rgba[3] << 8)};
}

c_src_dib24::bound_check_col_range make_dib24_range(Rgb seed, int tolerance)
{
    c_src_dib24::bound_check_col_range r;
    const int values[3] = {seed.b, seed.g, seed.r};
    for (int c = 0; c < 3; ++c) {
        r.range[c][0] = std::max(0, values[c] - tolerance);
        r.range[c][1] = std::min(255, values[c] + tolerance);
    }
    return r;
}

c_src_color_bitmap::bound_check_col_range make_color_range(c_color16 seed, int tolerance)
{
    c_src_color_bitmap::bound_check_col_range r;
    const int t = tolerance * 256;
    // Colour says nothing in a transparent seed, so only alpha limits the match.
    if (seed.alpha == 0) {
        for (int c = 0; c < 3; ++c) {
            r.range[c][0] = 0;
            r.range[c][1] = 0x7fffffff;
        }
        r.range[3][0] = 0;
        r.range[3][1] = std::min(65535, t);
        return r;
    }
#if QV_GRAY
    // The grey value stands in the first range (the working canvas keeps grey as its blue).
    const int values[3] = {seed.red, seed.green, seed.blue};
#else
    const int values[3] = {seed.blue, seed.green, seed.red};
#endif
    for (int c = 0; c < 3; ++c) {
        r.range[c][0] = std::max(0, values[c] - t);
        r.range[c][1] = std::min(65535, values[c] + t);
    }
    // The floor of 1 keeps fully transparent pixels out of a fill from a visible seed, however
    // large the tolerance.
    r.range[3][0] = std::max(1, seed.alpha - t);
    r.range[3][1] = std::min(65535, seed.alpha + t);
    return r;
}

void c_fill_select_obj::fill_span(unsigned char* visited, int x, int y, int length)
{
    pic->has_selection = true;
    // Has to come before the writes, as it saves the selection's old values for the open record.
    pic->commit_area(x, y, length, 1);
    unsigned char* out = mask->at(x, y);
    for (int i = 0; i < length; ++i)
        if (!visited[i]) {
            out[i] = value;
            visited[i] = 1;
        }
}

} // namespace paint
