// The snapshot brush type (id 5): the first dab of a paint operation is an ordinary dab; the
// working canvas's coverage under it then becomes the tip of every further dab of the
// operation (pixels outside the picture count as full coverage). The next paint operation
// captures again.
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "foundation/dib.h"

namespace paint {

class be_bitmap;
class BrushBitmap;

// Dabs the captured tip stays in force for (the paint operation's end removes it first).
constexpr int SNAPSHOT_TIP_DABS = 1000000;

// The d x d picture of the working canvas's coverage in the square whose top-left pixel is
// (x0, y0): every pixel inside the w x h picture takes (alpha >> 8) ^ 255 in its three bytes,
// every pixel outside stays black, so BrushBitmap::from_picture gives the alpha inside and full
// coverage outside. False, with the DIB left without pixels, when d is below 1 or the picture
// cannot be made.
bool capture_canvas_alpha(c_dib24& dib, const be_bitmap& canvas, int w, int h, int x0, int y0, int d);

class c_bt_s1 : public c_brush_type {
public:
    c_bt_s1() : c_brush_type(BRUSH_TYPE_SNAPSHOT) {}
    ~c_bt_s1() override;

    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    void begin_paint_hook() override;
    // Removes the captured tip; a held-back single-pixel dab is not drawn.
    void end_paint_hook() override;

    c_dib24 snapshot_dib;
    BrushBitmap* snapshot_tip = nullptr;
    // Set at paint begin, cleared by the first dab.
    bool capture_pending = false;
};

} // namespace paint
