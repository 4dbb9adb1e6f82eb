// Small helpers shared by the subsystems: 16-bit colours, the system memory status and the
// step through a list's indices.
#pragma once

#include "foundation/rgb.h"

#include <cstdint>

namespace paint {
// A colour of three 16-bit channels, the paint colour of the brush engine and the gradients.
struct Rgb16 {
    uint16_t r;
    uint16_t g;
    uint16_t b;
    void clear() { r = g = b = 0; }
    // Each channel shifted right by 8 bits.
    Rgb to_rgb() const { return Rgb(r >> 8, g >> 8, b >> 8); }
};

// The index after `index` in a list of `count` entries, back to 0 past the last one.
constexpr int cycle_index(int index, int count)
{
    return index + 1 >= count ? 0 : index + 1;
}
} // namespace paint

// Each channel shifted left by 8 bits: 255 becomes 65280.
paint::Rgb16 rgb16_from_rgb8(const paint::Rgb& c);

// The system memory status: load in percent, total and available physical memory, page file
// and virtual memory, each byte count reduced to its low 32 bits.
void get_memory_status(int& load, int& total_phys, int& avail_phys, int& total_page,
                       int& avail_page, int& total_virtual, int& avail_virtual);
