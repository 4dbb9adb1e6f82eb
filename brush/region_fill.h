// Region fills: the brush engine paints an 8-bit coverage mask (a region the seed fill found,
// a polygon, the selection) into the current layer tile by tile through a painting kernel
// (BrushEngine::fill_mask and its forms, brush/brush_engine.h), and the texture of a fill acts
// on such a mask here.
#pragma once

#include "raster/bitmap.h"

namespace paint {

template <class T>
class c_bitmap_shift;

// Every mask byte m becomes (m x t x 257 + 1024) >> 16, t the texture byte at the same
// position, the texture repeating in both directions from (0, 0). Nothing when either is null
// or the texture is empty.
void multiply_mask_by_texture(c_bitmap<unsigned char>* mask, const c_bitmap<unsigned char>* texture);
// The same over a window, whose (0, 0) the texture's (0, 0) meets.
void multiply_mask_by_texture(c_bitmap_shift<unsigned char>* mask, const c_bitmap<unsigned char>* texture);

} // namespace paint
