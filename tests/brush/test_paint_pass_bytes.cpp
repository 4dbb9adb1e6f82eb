// The bytes whole paint passes leave, pinned: the normal brush with the soft round tip paints
// passes of begin_paint, the stroke, refresh_view and end_paint at radii 2, 32 and 150 on two
// layers (the upper one at a lowered opacity) of a picture whose width and height end inside
// a tile; after each pass the layer tiles, the display bitmap and the three reduced copies are
// hashed, as is everything after undoing the last pass.  The figures were taken from the
// straightforward loops; a faster path that changes one byte anywhere fails here.
#include "brush/bt_normal.h"
#include "document/undo.h"
#include "foundation/dib.h"
#include "raster/dib_cache.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "tests/brush/engine_test_util.h"
#include "tests/support/processors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace paint;

namespace {

constexpr int W = 700, H = 500;

// 64-bit FNV-1a over bytes, continued from `h`.
std::uint64_t fnv(std::uint64_t h, const unsigned char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

std::uint64_t dib_hash(std::uint64_t h, const c_dib24* dib)
{
    for (int y = 0; y < dib->height; ++y)
        h = fnv(h, dib->pixel(0, y), static_cast<std::size_t>(dib->width) * 3);
    return h;
}

// Every layer's tiles (a tile without data counts as one zero byte), the display bitmap and
// the reduced copies.
std::uint64_t picture_hash(const Pic& pic, const std::vector<Layer*>& layers)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const Layer* layer : layers)
        for (int ty = 0; ty < pic.tiles_down; ++ty)
            for (int tx = 0; tx < pic.tiles_across; ++tx) {
                c_tile_reader r(layer->raster_tile(tx, ty));
                const unsigned char none = 0;
                h = r.pixels ? fnv(h, r.pixels, static_cast<std::size_t>(r.count)) : fnv(h, &none, 1);
            }
    h = dib_hash(h, pic.display_bitmap());
    for (int factor : {2, 4, 8})
        h = dib_hash(h, pic.reduced_copy(factor)->bitmap);
    return h;
}

struct Pass {
    double radius;
    double y0;
    int colour; // foreground red, green and blue from one number
};

// The hashes after each pass of the table and after undoing the last one.
std::vector<std::uint64_t> paint_passes()
{
    qvtest::EngineRig rig;
    qvtest::EngineDoc doc(W, H);
    Pic& pic = doc.pic;
    rig.mgr.add_tip_bitmap("円2", QV_SOURCE_DIR "/resources/brush_bitmap/円2.png", "/");
    rig.brush.set_tip_bitmap_by_name("円2", "/", false);
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
    rig.mgr.set_param(&rig.brush, BP_OPACITY, 256);
    rig.mgr.set_param(&rig.brush, BP_SPACING, 64);
    rig.mgr.set_param(&rig.brush, BP_CURVE_INTERPOLATION, 0);
    rig.brush.pressure_flags = PRESSURE_OPACITY_BIT;
    BrushEngine& e = *rig.engine;

    const Pass passes[] = {{32, 250, 0x2060C0}, {150, 200, 0xE0A010}, {2, 260, 0x10F040}, {32, 300, 0x803070}};
    Layer* lower = doc.layer;
    std::vector<Layer*> layers = {lower};
    std::vector<std::uint64_t> out;
    for (std::size_t p = 0; p < sizeof passes / sizeof passes[0]; ++p) {
        if (p == 1) {
            // The later passes go on a layer above at opacity 160.
            Layer* upper = pic.new_layer(1);
            upper->set_opacity(160);
            pic.set_current_layer(upper);
            pic.rebuild_layer_tree();
            layers.push_back(upper);
        }
        const Pass& pass = passes[p];
        doc.pools.fore = Rgb(pass.colour >> 16, (pass.colour >> 8) & 0xFF, pass.colour & 0xFF);
        rig.brush.set_size(2 * pass.radius, false);
        e.begin_paint(&pic, nullptr, 2);
        // Across the picture and beyond both edges in a wave, back and forth, the pressure
        // swinging from light to full.
        const int points = 240;
        for (int i = 0; i < points; ++i) {
            const double t = i / (points - 1.0);
            const double x = (p & 1) ? W + 40 - t * (W + 80) : t * (W + 80) - 40;
            const double y = pass.y0 + 180 * std::sin(t * 9.0 + p);
            const double pressure = 4096 * (0.55 + 0.45 * std::sin(t * 13.0));
            if (i == 0)
                e.stroke_begin(x, y, pressure, 0);
            else if (i < points - 1)
                e.stroke_point(x, y, pressure, i * 4.0);
            else
                e.stroke_end(x, y, pressure, i * 4.0);
            if (i % 60 == 59)
                e.refresh_view();
        }
        e.end_paint();
        out.push_back(picture_hash(pic, layers));
    }
    EXPECT_EQ(pic.undo(), UNDO_PAINT);
    pic.redraw_all();
    out.push_back(picture_hash(pic, layers));
    return out;
}

} // namespace

TEST(PaintPassBytes, PassesLeaveThePinnedBytesOnOneProcessorAndAll)
{
#if QV_GRAY
    const std::vector<std::uint64_t> pinned = {2077463172200499285ull, 11426844984518662105ull,
                                               11276657390594702450ull, 14350646303203613294ull,
                                               15213286118565840768ull};
#else
    const std::vector<std::uint64_t> pinned = {11617651858429983572ull, 4249997168240828795ull,
                                               9465355066234184416ull, 1051738300602803546ull,
                                               4674734193098371929ull};
#endif
    qvtest::Processors processors;
    for (int n : {1, 0}) {
        processors.use(n);
        const std::vector<std::uint64_t> got = paint_passes();
        ASSERT_EQ(got.size(), pinned.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], pinned[i]) << "after step " << i << " on " << (n ? "one processor" : "all");
    }
}
