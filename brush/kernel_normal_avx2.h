// The AVX2 form of the normal kernel's whole blocks, chosen at run time on processors that have
// AVX2 and FMA (the normal kernel asks once).  It gives exactly the bytes of the plain loop in
// paint_kernels.cpp, which paints the rows' tails and every row on other processors.
#pragma once

#include "brush/dab_row.h"

namespace paint {

// True when this build and processor run the AVX2 form.
bool normal_kernel_avx2_available();

// Paints the row's leading pixels in blocks of eight and returns how many it painted (a
// multiple of 8; 0 without AVX2 in the build).  The caller paints the rest.
int kernel_normal_avx2_blocks(const c_dab_row* row);

} // namespace paint
