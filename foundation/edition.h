// Per-edition pixel layout, chosen at compile time: QV_GRAY is 0 for the colour edition
// (4-byte pixels B, G, R, A) and 1 for the grayscale edition (2-byte pixels grey, A).
#pragma once

#ifndef QV_GRAY
#error "QV_GRAY must be defined (0 colour edition, 1 grayscale edition)"
#endif

namespace paint {

// Bytes of one picture pixel.
constexpr int PIXEL_BYTES = QV_GRAY ? 2 : 4;
// Colour channels of one picture pixel (alpha not counted).
constexpr int COLOR_CHANNELS = QV_GRAY ? 1 : 3;
// Side of a tile in pixels.
constexpr int TILE_SIZE = 64;
constexpr bool GRAY_EDITION = QV_GRAY != 0;

} // namespace paint
