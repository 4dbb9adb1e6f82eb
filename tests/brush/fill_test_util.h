// What the fill, wand and bucket tests share: the engine rig over one picture, the layer's
// pixels read back after the operation, and 8-bit masks.
#pragma once

#include "brush/brush_engine.h"
#include "foundation/params.h"
#include "document/paper.h"
#include "document/picture.h"
#include "raster/bitmap.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"

#include <memory>
#include <vector>

namespace qvtest {

using mask8 = paint::c_bitmap<unsigned char>;

// A w x h mask of one value, with a rectangle of another.
inline std::unique_ptr<mask8> make_mask(int w, int h, unsigned char value, int rx0 = 0, int ry0 = 0, int rx1 = 0,
                                        int ry1 = 0, unsigned char rect_value = 0)
{
    std::unique_ptr<mask8> m(new mask8(w, h));
    m->fill_rect(0, 0, w, h, value);
    m->fill_rect(rx0, ry0, rx1 - rx0, ry1 - ry0, rect_value);
    return m;
}

// The engine rig with a w x h picture, a grey foreground (the same in both editions) that
// the paint colour takes in full at every operation start.
struct FillRig {
    FillRig(int w, int h) : doc(w, h)
    {
        doc.pools.fore = paint::Rgb(90, 90, 90);
        rig.brush.param_slots[paint::BP_SUPPLEMENT_S].u = 256;
    }
    paint::BrushEngine& engine() { return *rig.engine; }
    paint::Pic& pic() { return doc.pic; }

    // Alpha and first colour byte of the layer's pixel, also beyond the picture's edge inside
    // its last tiles (0, 0 where the tile has no pixels).
    std::vector<int> pixel(int x, int y) const
    {
        paint::c_tile_reader r(doc.layer->raster_tile(x / paint::TILE_SIZE, y / paint::TILE_SIZE));
        if (!r.pixels)
            return {0, 0};
        const unsigned char* p = r.pixel(x % paint::TILE_SIZE, y % paint::TILE_SIZE);
        return {p[paint::PIXEL_BYTES - 1], p[0]};
    }
    int alpha(int x, int y) const { return pixel(x, y)[0]; }

    // Every tile's bytes, empty for a tile without pixels.
    std::vector<std::vector<unsigned char>> layer_bytes() const
    {
        std::vector<std::vector<unsigned char>> out;
        for (int ty = 0; ty < doc.pic.tiles_down; ++ty)
            for (int tx = 0; tx < doc.pic.tiles_across; ++tx) {
                paint::c_tile_reader r(doc.layer->raster_tile(tx, ty));
                out.emplace_back(r.pixels, r.pixels + r.count);
            }
        return out;
    }
    // The selection bytes of the picture.
    std::vector<unsigned char> selection_bytes()
    {
        std::vector<unsigned char> out;
        paint::c_bitmap_shift<unsigned char>* s = doc.pic.get_selection_mask();
        for (int y = 0; y < doc.pic.height; ++y)
            out.insert(out.end(), s->at(0, y), s->at(0, y) + doc.pic.width);
        return out;
    }
    // Selects the rectangle at the value (without an undo step).
    void select(int x0, int y0, int x1, int y1, unsigned char value)
    {
        paint::c_bitmap_shift<unsigned char>* s = doc.pic.get_selection_mask();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                *s->at(x, y) = value;
        doc.pic.has_selection = true;
    }

    EngineRig rig;
    EngineDoc doc;
};

// The gradation settings (opacity, colour mode, blend) at their tool defaults while it lives.
struct GradationSettings {
    GradationSettings()
    {
        paint::prm::gradation_opacity = 256;
        paint::prm::gradation_color_mode = 1;
        paint::prm::gradation_blend_mode = 1;
    }
    ~GradationSettings()
    {
        paint::prm::gradation_opacity = saved[0];
        paint::prm::gradation_color_mode = saved[1];
        paint::prm::gradation_blend_mode = saved[2];
    }
    GradationSettings(const GradationSettings&) = delete;
    GradationSettings& operator=(const GradationSettings&) = delete;
    int saved[3] = {paint::prm::gradation_opacity, paint::prm::gradation_color_mode,
                    paint::prm::gradation_blend_mode};
};

} // namespace qvtest
