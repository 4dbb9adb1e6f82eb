// Small helpers shared by the subsystems: 16-bit colours, the cursor of each tool, the busy
// cursor of long operations and the system memory status.
#pragma once

#include "app/services/app_types.h"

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

// The cursor kind of a tool id (the kinds under which the application loads its cursors):
// brush and eraser follow the layer-mask editing switch, the lasso its stroke mode and the
// selection tools the alternate flag.
int tool_cursor(int tool_id);
} // namespace paint

// Each channel shifted left by 8 bits: 255 becomes 65280.
paint::Rgb16 rgb16_from_rgb8(const paint::Rgb& c);

// The system memory status: load in percent, total and available physical memory, page file
// and virtual memory, each byte count reduced to its low 32 bits.
void get_memory_status(int& load, int& total_phys, int& avail_phys, int& total_page,
                       int& avail_page, int& total_virtual, int& avail_virtual);

// Shows the busy cursor when a long operation has lasted longer than its delay, and restores
// the previous cursor when it ends.  Keep one on the stack and call `update` from the loop.
class c_set_cursor {
public:
    explicit c_set_cursor(int delay_ms);
    virtual ~c_set_cursor();
    c_set_cursor(const c_set_cursor&) = delete;
    c_set_cursor& operator=(const c_set_cursor&) = delete;
    void update();

private:
    bool shown_;
    int delay_;
    uint32_t start_;
    int saved_kind_;
};
