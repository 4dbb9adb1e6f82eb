// The snapshot brush type (id 5): the first dab of a paint operation is an ordinary dab; the
// canvas coverage under it then becomes the tip of every further dab of the operation.
#pragma once

namespace paint {

class be_bitmap;
class c_dib24;

// The d x d picture of the working canvas's coverage in the square whose top-left pixel is
// (x0, y0): every pixel inside the w x h picture takes (alpha >> 8) ^ 255 in its three bytes,
// every pixel outside stays black, so BrushBitmap::from_picture gives the alpha inside and full
// coverage outside. False, with the DIB left without pixels, when d is below 1 or the picture
// cannot be made.
bool capture_canvas_alpha(c_dib24& dib, const be_bitmap& canvas, int w, int h, int x0, int y0, int d);

} // namespace paint
