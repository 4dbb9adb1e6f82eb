/*
 * Draws the first dab of a paint operation through the base type, then reads the working canvas's
 * alpha under it into a small picture and hands that to the engine as the tip for later dabs. The
 * begin hook arms the capture, the first place_dab disarms it, and the end hook takes the tip back
 * out of the engine. The tip belongs to the brush type while the engine's factory only points at
 * it, so that pointer is cleared or replaced before the tip is freed.
 */
#include "brush/bt_s1.h"

#include "brush/bitmap_factory.h"
#include "brush/brush.h"
#include "brush/brush_bitmap.h"
#include "brush/brush_engine.h"
#include "document/paper.h"
#include "document/picture.h"
#include "raster/bitmap.h"

namespace paint {

bool capture_canvas_alpha(c_dib24& dib, const be_bitmap& canvas, int w, int h, int x0, int y0, int d)
{
    if (d < 1 || !dib.create(d, d))
        return false;
    dib.fill(0, 0, 0);
    for (int i = 0; i < d; ++i) {
        // Summed in 64 bits, so a corner near the int limits cannot overflow before the range
        // test.
        const long long y = static_cast<long long>(y0) + i;
        if (y < 0 || y >= h || y >= canvas.height)
            continue;
        for (int k = 0; k < d; ++k) {
            const long long x = static_cast<long long>(x0) + k;
            if (x < 0 || x >= w || x >= canvas.width)
                continue;
            // Alpha 65535 gives 0 and alpha 0 gives 255.
            const auto value = static_cast<unsigned char>(
                (canvas.pixel(static_cast<int>(x), static_cast<int>(y))[PAPER_ALPHA] >> 8) ^ 255);
            unsigned char* p = dib.pixel(k, i);
            p[0] = p[1] = p[2] = value;
        }
    }
    return true;
}

c_bt_s1::~c_bt_s1()
{
    // Clears the factory's tip only when it is this object's own; another type may have set its
    // tip since.
    if (engine && engine->factory.factory()->override_bitmap == snapshot_tip)
        engine->set_tip_source(nullptr, 1);
    delete snapshot_tip;
}

void c_bt_s1::begin_paint_hook()
{
    c_brush_type::begin_paint_hook();
    capture_pending = true;
}

void c_bt_s1::end_paint_hook()
{
    engine->set_tip_source(nullptr, 1);
}

void c_bt_s1::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (!capture_pending) {
        c_brush_type::place_dab(canvas, x, y, r, colour);
        return;
    }
    c_brush_type::place_dab(canvas, x, y, r, colour);
    capture_pending = false;

    const double size = brush ? brush->size : 0;
    const int d = size > 0 ? static_cast<int>(size) : 0;
    const int e = d / 2;
    // At x = 10.7 with size 5, e is 2 and the columns run from 8 to 12.
    const int x0 = static_cast<int>(x - e), y0 = static_cast<int>(y - e);
    const int x1 = static_cast<int>(x + e), y1 = static_cast<int>(y + e);
    ensure_area(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    CPicture* pic = engine->picture();
    if (pic && canvas && canvas->bitmap)
        capture_canvas_alpha(snapshot_dib, *canvas->bitmap, pic->width, pic->height, x0, y0, d);
    else
        snapshot_dib.create(0, 0);

    // The new tip goes in before the old one is freed, so the factory never holds a freed tip.
    BrushBitmap* old = snapshot_tip;
    snapshot_tip = BrushBitmap::from_picture(snapshot_dib);
    engine->set_tip_source(snapshot_tip, SNAPSHOT_TIP_DABS);
    delete old;
}

} // namespace paint
