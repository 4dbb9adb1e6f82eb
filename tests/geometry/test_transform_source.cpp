// The free transform's source and resampler: lifting a layer (whole or its selected share),
// and floating objects rendered tile by tile that equal a per-pixel reference over the
// original pixels, for moves, scales and turns in both sampling paths.
#include "geometry/transform_source.h"

#include "document/bitmap_shift.h"
#include "document/paper.h"
#include "document/picture.h"
#include "document/undo_paint.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "tests/support/alloc_meter.h"
#include "tests/support/app_pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using paint::PIXEL_BYTES;

namespace {

constexpr int N = PIXEL_BYTES;
constexpr double PI = 3.14159265358979323846;

// A picture with one current layer and an untouched history.
struct TransformDoc {
    TransformDoc(int w, int h) : pic(&app.tiles, w, h)
    {
        layer = pic.new_layer(0);
        pic.set_current_layer(layer);
        pic.rebuild_layer_tree();
        pic.clear_undo();
    }

    // Writes pixel (x, y) of the layer, giving its tile a cleared buffer first.
    void put(int x, int y, const unsigned char* px)
    {
        layer->image->raster->ensure_tile(x / 64, y / 64);
        paint::c_tile_access w(layer->raster_tile(x / 64, y / 64));
        std::memcpy(w.pixel(x % 64, y % 64), px, N);
    }
    // Varied pixels, alpha included, over tile (tx, ty) clipped to the picture.
    void fill_tile(int tx, int ty, int seed)
    {
        for (int y = ty * 64; y < std::min(ty * 64 + 64, pic.height); ++y)
            for (int x = tx * 64; x < std::min(tx * 64 + 64, pic.width); ++x) {
                unsigned char px[4];
                for (int c = 0; c < N; ++c)
                    px[c] = static_cast<unsigned char>((x * (7 + c) + y * (13 - c) + (x * y) % (29 + seed)) & 255);
                px[N - 1] = static_cast<unsigned char>(x % 9 == 0 ? 0 : 60 + (x + y * 3 + seed) % 196);
                put(x, y, px);
            }
    }
    // Every pixel of the picture: N bytes each, row-major.
    std::vector<unsigned char> pixels() const
    {
        std::vector<unsigned char> out(static_cast<size_t>(pic.width) * pic.height * N, 0);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                paint::c_tile_reader r(layer->find_raster_tile(x / 64, y / 64));
                if (r.pixels)
                    std::memcpy(&out[(static_cast<size_t>(y) * pic.width + x) * N], r.pixel(x % 64, y % 64), N);
            }
        return out;
    }
    // Every pixel of the object's grid over the picture (zeros where a tile has no buffer).
    std::vector<unsigned char> object_pixels(const paint::FloatObject* o) const
    {
        std::vector<unsigned char> out(static_cast<size_t>(pic.width) * pic.height * N, 0);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                paint::c_tile_reader r(o->tile_at(x / 64, y / 64));
                if (r.pixels)
                    std::memcpy(&out[(static_cast<size_t>(y) * pic.width + x) * N], r.pixel(x % 64, y % 64), N);
            }
        return out;
    }

    qvtest::AppFixture app;
    paint::Pic pic;
    paint::Layer* layer;
};

// The transform of output pixel (u, v) worked out from scratch: the fixed-point position of
// its sample point, then the bilinear mix (weights out of 65536, neighbours clamped to the
// last column and row) or the pixel under it, from the picture's original pixels.
std::vector<unsigned char> reference(const std::vector<unsigned char>& src, int w, int h, const paint::c_transform_steps& s,
                                     int quality)
{
    std::vector<unsigned char> out(src.size(), 0);
    if (!s.valid)
        return out;
    auto px = [&](long long x, long long y) { return &src[(static_cast<size_t>(y) * w + x) * N]; };
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const long long X = s.x0 + u * s.col_dx + v * s.row_dx;
            const long long Y = s.y0 + u * s.col_dy + v * s.row_dy;
            unsigned char* o = &out[(static_cast<size_t>(v) * w + u) * N];
            if (quality == 0) {
                const long long xi = static_cast<long long>(std::floor((X + 32768) / 65536.0));
                const long long yi = static_cast<long long>(std::floor((Y + 32768) / 65536.0));
                if (xi >= 0 && yi >= 0 && xi < w && yi < h)
                    std::memcpy(o, px(xi, yi), N);
                continue;
            }
            if (X < 0 || Y < 0 || X > (w - 1) * 65536LL || Y > (h - 1) * 65536LL)
                continue;
            const long long xi = X / 65536, yi = Y / 65536;
            const long long fx = (X % 65536) / 256, fy = (Y % 65536) / 256;
            const long long x1 = std::min<long long>(xi + 1, w - 1), y1 = std::min<long long>(yi + 1, h - 1);
            for (int c = 0; c < N; ++c) {
                const long long sum = (256 - fx) * (256 - fy) * px(xi, yi)[c] + fx * (256 - fy) * px(x1, yi)[c] +
                                      (256 - fx) * fy * px(xi, y1)[c] + fx * fy * px(x1, y1)[c];
                o[c] = static_cast<unsigned char>((sum + 32768) / 65536);
            }
        }
    return out;
}

// The first differing pixel, as text; empty when equal.
std::string first_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            const size_t p = i / N;
            return "pixel (" + std::to_string(p % w) + ", " + std::to_string(p / w) + ") channel " +
                   std::to_string(i % N) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
        }
    return std::string();
}

struct transform_case {
    const char* name;
    double dx, dy; // the position relative to the picture's centre
    double scale;
    double degrees;
};

} // namespace

TEST(TransformSteps, TheStartingTransformFallsOnWholePixelsAndTheMapAgreesWithTheSource)
{
    const paint::c_transform_steps id = paint::transform_steps(75, 48.5, 1.0, 0, 150, 97);
    ASSERT_TRUE(id.valid);
    EXPECT_EQ(id.x0, 0);
    EXPECT_EQ(id.y0, 0);
    EXPECT_EQ(id.col_dx, 65536);
    EXPECT_EQ(id.col_dy, 0);
    EXPECT_EQ(id.row_dx, 0);
    EXPECT_EQ(id.row_dy, 65536);

    // Any transform: the fixed origin is the map's point under pixel (0, 0)'s centre, less half
    // a pixel, within a rounding step.
    TransformDoc d(150, 97);
    paint::c_transform_src src(&d.pic, d.layer);
    std::unique_ptr<paint::FloatObject> o(src.build_float(81.3, 40.7, 0.8, 0.3, nullptr));
    const paint::c_transform_steps s = paint::transform_steps(81.3, 40.7, 0.8, 0.3, 150, 97);
    const paint::Pos2d p = src.canvas_to_source(0.5, 0.5);
    EXPECT_NEAR(s.x0 / 65536.0, p.x - 0.5, 1.0 / 65536);
    EXPECT_NEAR(s.y0 / 65536.0, p.y - 0.5, 1.0 / 65536);
    const paint::Pos2d q = src.canvas_to_source(75, 48.5);
    EXPECT_NEAR(q.x, 81.3, 1e-9);
    EXPECT_NEAR(q.y, 40.7, 1e-9);

    // Degenerate transforms reach nothing.
    EXPECT_FALSE(paint::transform_steps(75, 48, 0.0, 0, 150, 97).valid);
    EXPECT_FALSE(paint::transform_steps(1e300, 48, 1.0, 0, 150, 97).valid);
    EXPECT_FALSE(paint::transform_steps(75, 48, 1.0, NAN, 150, 97).valid);
}

TEST(TransformSource, EveryTransformEqualsThePerPixelReferenceInBothPaths)
{
    // 3 x 2 tiles, the last ones partial; content in tiles (0, 0), (2, 0) and (1, 1) only, so
    // that tiles are skipped and footprints straddle empty ones.
    const int w = 150, h = 97;
    static const transform_case cases[] = {
        {"identity", 0, 0, 1.0, 0},
        {"move by fractions", -10.25, 3.5, 1.0, 0},
        {"move by whole pixels", 17, -9, 1.0, 0},
        {"shrink 0.8 turned 17", 4.5, -2.25, 0.8, 17},
        {"grow 1.7 turned 17", -3, 6, 1.7, 17},
        {"grow 2", 0, 0, 2.0, 0},
        {"quarter turn", 0, 0, 1.0, 90},
        {"half turn", 0.5, 0.5, 1.0, 180},
        {"turned -33 shrunk far", 20, 11, 0.05, -33},
        {"off the picture", 4000, 0, 1.0, 0},
    };
    for (const transform_case& c : cases)
        for (int quality : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (quality ? " bilinear" : " nearest"));
            TransformDoc d(w, h);
            d.fill_tile(0, 0, 1);
            d.fill_tile(2, 0, 2);
            d.fill_tile(1, 1, 3);
            const std::vector<unsigned char> before = d.pixels();
            paint::c_transform_src src(&d.pic, d.layer);
            src.set_quality(quality);
            const double x = w * 0.5 + c.dx, y = h * 0.5 + c.dy, a = c.degrees * PI / 180;
            std::unique_ptr<paint::FloatObject> o(src.build_float(x, y, c.scale, a, nullptr));
            const std::vector<unsigned char> want =
                reference(before, w, h, paint::transform_steps(x, y, c.scale, a, w, h), quality);
            EXPECT_EQ(first_difference(d.object_pixels(o.get()), want, w), "");
            // Rendered again into the same object, with a different transform first.
            src.build_float(x + 33, y, 1.3, a + 1, o.get());
            src.build_float(x, y, c.scale, a, o.get());
            EXPECT_EQ(first_difference(d.object_pixels(o.get()), want, w), "");
            // The layer kept only the colour bytes of what was lifted.
            const std::vector<unsigned char> after = d.pixels();
            for (size_t i = N - 1; i < after.size(); i += N)
                ASSERT_EQ(after[i], 0) << i / N;
        }
}

TEST(TransformSource, TheStartingTransformCopiesEveryPixelAndUniformAreasKeepTheirValue)
{
    TransformDoc d(130, 70);
    unsigned char grey[4] = {200, 200, 200, 0};
    grey[N - 1] = 255;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x)
            d.put(x, y, grey);
    paint::c_transform_src src(&d.pic, d.layer);
    for (int quality : {1, 0}) {
        src.set_quality(quality);
        std::unique_ptr<paint::FloatObject> o(src.build_float(65, 35, 1.0, 0, nullptr));
        // Last column and row included.
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x)
                ASSERT_EQ(0, std::memcmp(d.object_pixels(o.get()).data() + (y * 130 + x) * N, grey, N))
                    << quality << " " << x << "," << y;
    }
    // A turned and scaled copy: wherever the four neighbours are all inside, the value stays.
    src.set_quality(1);
    std::unique_ptr<paint::FloatObject> o(src.build_float(65, 35, 1.37, 0.7, nullptr));
    const std::vector<unsigned char> out = d.object_pixels(o.get());
    int full = 0;
    for (int i = 0; i < 130 * 70; ++i)
        if (out[i * N + N - 1] != 0) {
            ++full;
            ASSERT_EQ(0, std::memcmp(&out[i * N], grey, N)) << i;
        }
    EXPECT_GT(full, 130 * 70 / 2);
}

TEST(TransformSource, ScaleTwoGivesEachSourcePixelTwoByTwoAndWholeMovesCopyExactly)
{
    TransformDoc d(128, 128);
    d.fill_tile(0, 0, 5);
    const std::vector<unsigned char> before = d.pixels();
    paint::c_transform_src src(&d.pic, d.layer);
    src.set_quality(0);
    // Centre on source (32, 32): output pixel x shows source pixel x / 2.
    std::unique_ptr<paint::FloatObject> o(src.build_float(32, 32, 2.0, 0, nullptr));
    std::vector<unsigned char> out = d.object_pixels(o.get());
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int sx = x / 2, sy = y / 2;
            ASSERT_EQ(0, std::memcmp(&out[(y * 128 + x) * N], &before[(sy * 128 + sx) * N], N)) << x << "," << y;
        }
    // Moved 5 right and 3 up: every pixel at its new place, bilinear and nearest alike.
    for (int quality : {0, 1}) {
        src.set_quality(quality);
        src.build_float(64 - 5, 64 + 3, 1.0, 0, o.get());
        out = d.object_pixels(o.get());
        for (int y = 0; y < 61; ++y)
            for (int x = 5; x < 69; ++x)
                ASSERT_EQ(0, std::memcmp(&out[(y * 128 + x) * N], &before[((y + 3) * 128 + x - 5) * N], N))
                    << quality << " " << x << "," << y;
    }
}

TEST(TransformSource, OutputTilesWhoseFootprintMeetsNoContentGetNoBuffer)
{
    TransformDoc d(256, 128);
    d.fill_tile(0, 0, 1);
    d.layer->image->raster->ensure_tile(3, 1); // a tile with pixels, all transparent
    paint::c_transform_src src(&d.pic, d.layer);
    EXPECT_TRUE(src.has_content(0, 0));
    EXPECT_FALSE(src.has_content(3, 1));
    std::unique_ptr<paint::FloatObject> o(src.build_float(128, 64, 1.0, 0, nullptr));
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 4; ++tx)
            EXPECT_EQ(o->tile_at(tx, ty)->has_data(), tx == 0 && ty == 0) << tx << "," << ty;
    // Half a pixel right: the bilinear neighbours reach tile (1, 0) too.
    src.build_float(127.5, 64, 1.0, 0, o.get());
    EXPECT_TRUE(o->tile_at(1, 0)->has_data());
    EXPECT_FALSE(o->tile_at(2, 0)->has_data());
}

TEST(TransformSource, ASelectionLiftsItsShareAndLeavesTheRestAlone)
{
    TransformDoc d(128, 64);
    unsigned char opaque[4] = {10, 20, 30, 0};
    opaque[N - 1] = 255;
    for (int x = 0; x < 128; ++x)
        d.put(x, 0, opaque);
    d.pic.select_all();
    paint::c_bitmap_shift<unsigned char>* sel = d.pic.get_selection_mask();
    *sel->at(0, 0) = 128;
    *sel->at(1, 0) = 0;
    *sel->at(2, 0) = 255;
    for (int x = 64; x < 128; ++x)
        *sel->at(x, 0) = 0; // tile (1, 0) holds no selection
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            *sel->at(x, y) = 0;
    d.pic.has_selection = true;
    paint::c_transform_src src(&d.pic, d.layer);
    const std::vector<unsigned char> kept = d.pixels();
    EXPECT_EQ(src.bitmap->at(0, 0)[N - 1], 128);
    EXPECT_EQ(kept[N - 1], 127);
    EXPECT_EQ(src.bitmap->at(1, 0)[N - 1], 0);
    EXPECT_EQ(kept[N + N - 1], 255);
    EXPECT_EQ(src.bitmap->at(2, 0)[N - 1], 255);
    EXPECT_EQ(kept[2 * N + N - 1], 0);
    EXPECT_EQ(src.bitmap->at(70, 0)[N - 1], 0);
    EXPECT_EQ(kept[70 * N + N - 1], 255);
    // Only the tile that was lifted from is saved.
    std::unique_ptr<paint::UndoPaintData> copy(src.take_undo_copy());
    EXPECT_TRUE(copy->is_saved(0, 0));
    EXPECT_FALSE(copy->is_saved(1, 0));
}

namespace {
int rows_until_failure = 0;
size_t failing_size = 0;
void* fail_nth_row(size_t bytes)
{
    if (bytes == failing_size && --rows_until_failure == 0)
        return nullptr;
    return std::malloc(bytes);
}
} // namespace

TEST(TransformSource, ARowThatCannotBeAllocatedThrowsAndLeavesEverythingAsItWas)
{
    TransformDoc d(640, 300);
    d.fill_tile(1, 1, 4);
    const std::vector<unsigned char> before = d.pixels();
    const int undo_records = d.pic.history.undo_stack.size();
    failing_size = (640 + 2) * N;
    rows_until_failure = 50;
    std::string thrown;
    {
        qvtest::AllocMeter meter;
        paint::set_tile_malloc_hook(fail_nth_row);
        try {
            paint::c_transform_src src(&d.pic, d.layer);
        } catch (const char* text) {
            thrown = text;
        }
        paint::set_tile_malloc_hook(nullptr);
        EXPECT_LT(meter.held(), static_cast<long long>(failing_size)); // the 49 rows went back
    }
    EXPECT_EQ(thrown, "error");
    EXPECT_EQ(d.pixels(), before);
    EXPECT_EQ(d.pic.history.undo_stack.size(), undo_records);
}
