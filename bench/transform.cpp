// The free transform's resampler: build_float of a 4096 x 4096 opaque photographic layer (a
// corpus picture scaled up) turned by 17 degrees at scales 0.8, 1.0 and 1.7, bilinear and
// nearest. References in the same run, on the same 8-bit pixels (opaque, so premultiplied and
// straight agree) with the same map of pixel centres: pixman compositing with PIXMAN_OP_SRC
// through pixman_image_set_transform into a 4096 x 4096 a8r8g8b8 image, and QPainter's
// drawImage under the same QTransform with and without SmoothPixmapTransform.
//
// The grayscale edition renders two-byte pixels against the same four-byte references.
#include "bench/gui_app.h"
#include "bench/one_layer_picture.h"
#include "bench/photo_layer.h"
#include "geometry/transform_source.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/tiles.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int SIDE = PHOTO_SIDE;
constexpr double ANGLE = 17 * 3.14159265358979323846 / 180;
const double SCALES[] = {0.8, 1.0, 1.7};

// The transform of a case: the layer's centre at the picture's centre, scaled and turned.
struct transform_case {
    double x = SIDE / 2.0, y = SIDE / 2.0, scale, angle = ANGLE;
};

// The layer over the photo, lifted once into a transform source.
struct lifted {
    lifted() : doc(SIDE)
    {
        fill_with_photo(doc.pic.get(), doc.layer);
        source.reset(new paint::c_transform_src(doc.pic.get(), doc.layer));
    }
    OneLayerPicture doc;
    std::unique_ptr<paint::c_transform_src> source;
};

lifted& shared_source()
{
    static lifted* l = new lifted;
    l->doc.use();
    return *l;
}

void BM_BuildFloat(benchmark::State& state)
{
    lifted& l = shared_source();
    const double scale = SCALES[state.range(0)];
    l.source->set_quality(static_cast<int>(state.range(1)));
    std::unique_ptr<paint::FloatObject> object(l.source->build_float(SIDE / 2.0, SIDE / 2.0, scale, ANGLE, nullptr));
    for (auto _ : state)
        l.source->build_float(SIDE / 2.0, SIDE / 2.0, scale, ANGLE, object.get());
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_BuildFloat)
    ->ArgNames({"scale", "bilinear"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_Pixman(benchmark::State& state)
{
    QImage src = photo();
    QImage dst(SIDE, SIDE, QImage::Format_ARGB32);
    const double scale = SCALES[state.range(0)];
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, SIDE, SIDE,
                                                 reinterpret_cast<uint32_t*>(src.bits()), src.bytesPerLine());
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, SIDE, SIDE,
                                                 reinterpret_cast<uint32_t*>(dst.bits()), dst.bytesPerLine());
    // Destination to source: s = R (p - C) / scale + C.
    const double c = std::cos(ANGLE) / scale, n = std::sin(ANGLE) / scale, h = SIDE / 2.0;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(-n);
    t.matrix[0][2] = pixman_double_to_fixed(h - c * h + n * h);
    t.matrix[1][0] = pixman_double_to_fixed(n);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[1][2] = pixman_double_to_fixed(h - n * h - c * h);
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, state.range(1) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state)
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, SIDE, SIDE);
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_Pixman)->ArgNames({"scale", "bilinear"})->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

void BM_QPainter(benchmark::State& state)
{
    gui_app();
    const QImage src = photo().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage dst(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
    const double scale = SCALES[state.range(0)];
    // Source to destination, the inverse of the map above.
    QTransform t;
    t.translate(SIDE / 2.0, SIDE / 2.0);
    t.scale(scale, scale);
    t.rotateRadians(-ANGLE);
    t.translate(-SIDE / 2.0, -SIDE / 2.0);
    for (auto _ : state) {
        QPainter p(&dst);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, state.range(1) != 0);
        p.setTransform(t);
        p.drawImage(0, 0, src);
    }
    state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}
BENCHMARK(BM_QPainter)->ArgNames({"scale", "bilinear"})->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace
