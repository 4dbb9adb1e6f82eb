// Laying a stroke over the pixels it was painted on at the brush's stroke opacity.
//
// When a brush paints with a stroke opacity below full, the working canvas holds the stroke
// alone; the write-back stores it into the layer tile and then composites it over the tile as
// it was before the edit, so that overlapping dabs of one stroke never build up beyond the
// stroke opacity.
#pragma once

#include "document/stroke_source.h"
#include "raster/tiles.h"

namespace paint {

// `stroke` holds the stroke alone (it has a buffer) and receives the result; `before` is the
// tile before the edit, null or without pixels when the tile was empty.  `opacity` is the
// stroke opacity, 0 to 256.  Multiply and screen brushes blend their colour with what lies
// below; every other brush lays its colour over it.  With `preserve_transparency` every
// alpha stays as it was before the edit.
void composite_stroke_tile(Tile* stroke, const Tile* before, int opacity, brush_kernel_kind kind,
                           bool preserve_transparency);

} // namespace paint
