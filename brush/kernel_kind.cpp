/*
 * Sorts a dab kernel into a kind by comparing function addresses.
 */
#include "brush/kernel_kind.h"

#include "brush/paint_kernels.h"

namespace paint {

brush_kernel_kind kernel_kind_of(paint_kernel kernel)
{
    if (kernel == kernel_multiply)
        return brush_kernel_kind::multiply;
    if (kernel == kernel_screen)
        return brush_kernel_kind::screen;
    // A null kernel matches neither address and lands here too.
    return brush_kernel_kind::other;
}

} // namespace paint
