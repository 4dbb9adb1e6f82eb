// What the picture's write-back asks of the current brush: whether its dab kernel is the
// multiply or the screen kernel. The brush keeps the answer in step with its kernel.
#pragma once

#include "brush/dab_row.h"
#include "document/stroke_source.h"

namespace paint {

// multiply for kernel_multiply, screen for kernel_screen, other for every other kernel
// (the mixing variants included).
brush_kernel_kind kernel_kind_of(paint_kernel kernel);

} // namespace paint
