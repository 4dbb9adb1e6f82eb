// The row record every painting path fills for one row of a dab, a fill or a gradation, and
// the painting kernel that consumes it.
//
// A working-canvas cell is six 16-bit values: alpha, then blue, green and red (grey in the
// grayscale edition, where green and red are not used), then the border marks (inner in the
// low byte, outer in the high byte) and the stroke mark (low byte of the last value). Colours
// and alpha run 0 to 65280 on the canvas; kernels may push alpha up to 65535.
#pragma once

#include "foundation/shared_helpers.h"

#include <cstdint>

namespace paint {

constexpr int CELL_VALUES = 6;
constexpr int CELL_ALPHA = 0;
constexpr int CELL_BLUE = 1;
constexpr int CELL_GREEN = 2;
constexpr int CELL_RED = 3;
constexpr int CELL_BORDER = 4; // low byte inner, high byte outer
constexpr int CELL_MARK = 5;   // low byte: the stroke mark

// Full coverage and full paint on the canvas's 16-bit scale.
constexpr unsigned FULL16 = 65280;

// What the kernels read of the painting brush: mix (parameter 4), supplement (5) and border
// density (38), each 0 to 256. The brush keeps one of these in step with its parameters.
struct c_kernel_brush {
    int mix = 0;
    int supplement = 0;
    int border_density = 140;
};

struct c_dab_row {
    // One coverage value a pixel, at most 65280.
    const std::uint16_t* coverage = nullptr;
    // The row's first working-canvas cell (CELL_VALUES values a cell).
    std::uint16_t* cells = nullptr;
    // Texture floor values, one a pixel (the texture-floor kernel only).
    const std::uint16_t* floor_row = nullptr;
    // The selection mask at the row's first pixel (the selection kernels only).
    std::uint8_t* mask_row = nullptr;
    int count = 0;
    int x = 0;
    int y = 0;
    // The dab's colour as the brush type hands it over.
    Rgb16 colour{};
    // Blue, green, red (and alpha in the colour buffer) of the first pixel, advanced by
    // colour_stride values a pixel; stride 0 paints the whole row in one colour.
    std::uint16_t* colour_source = nullptr;
    // The colour buffer's second plane (mix mode 2).
    std::uint16_t* second_source = nullptr;
    int colour_stride = 0;
    // The painting brush, or null; only the mixing and border kernels read it.
    const c_kernel_brush* brush = nullptr;
};

// A painting kernel: one plain function over one row, held and compared by identity.
using paint_kernel = void (*)(c_dab_row* row);

// A colour of three 16-bit channels.
inline Rgb16 set_color16(int r, int g, int b)
{
    Rgb16 c;
    c.r = static_cast<std::uint16_t>(r);
    c.g = static_cast<std::uint16_t>(g);
    c.b = static_cast<std::uint16_t>(b);
    return c;
}

} // namespace paint
