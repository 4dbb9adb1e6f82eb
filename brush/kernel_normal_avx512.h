// The AVX-512 form of the normal kernel's whole blocks, chosen at run time on processors that
// have AVX-512 F and BW (the normal kernel asks once).  Sixteen cells a step: their 12-byte
// cells come in with three loads and word permutes and go out with three masked stores, so
// the border and stroke marks are never written.  It gives exactly the bytes of the plain loop
// in paint_kernels.cpp; the AVX2 form and the plain loop paint what it leaves.
#pragma once

#include "brush/dab_row.h"

namespace paint {

// True when this build and processor run the AVX-512 form.
bool normal_kernel_avx512_available();

// Paints the row's leading pixels in blocks of sixteen and returns how many it painted (a
// multiple of 16).  Only rows of one colour (stride 0) or of three packed values a pixel
// (stride 3) go this way; others, and builds without AVX-512, paint nothing here (0).
int kernel_normal_avx512_blocks(const c_dab_row* row);

} // namespace paint
