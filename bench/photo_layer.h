// A 4096 x 4096 opaque photographic image (a corpus picture's bottom layer scaled up; a textured
// gradient when the corpus is not there) and the copy of it into a layer's tiles: what the free
// transform's benchmarks resample.
#pragma once

#include "bench/app_pools.h"
#include "document/picture.h"
#include "foundation/stream.h"
#include "formats/psd_reader.h"
#include "raster/layer.h"
#include "raster/tile_mgr.h"
#include "raster/tiles.h"

#include <QImage>

#include <memory>

constexpr int PHOTO_SIDE = 4096;

// The photo, ARGB32 with alpha 255 everywhere, made once.
inline const QImage& photo()
{
    static QImage image = [] {
        QImage small;
        try {
            paint::TileMgr tiles;
            paint::ScTileMgr sc_tiles;
            use_app_pools(&tiles, &sc_tiles);
            c_read_stream in("../shared/testdata/psd/rgb8/basic/pt_background-red-opacity-80.psd");
            std::unique_ptr<paint::Pic> pic(paint::load_psd(&tiles, &in));
            if (pic && pic->layer_count() > 0) {
                paint::Layer* l = pic->layer_at(0);
                small = QImage(pic->width, pic->height, QImage::Format_ARGB32);
                for (int y = 0; y < pic->height; ++y)
                    for (int x = 0; x < pic->width; ++x) {
                        unsigned char px[4];
                        l->get_pixel(px, x, y); // R, G, B, A
                        small.setPixel(x, y, qRgba(px[0], px[1], px[2], 255));
                    }
            }
            pic.reset();
            use_app_pools(nullptr, nullptr);
        } catch (...) {
        }
        if (small.isNull()) {
            small = QImage(512, 512, QImage::Format_ARGB32);
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 512; ++x)
                    small.setPixel(x, y, qRgba(x / 2, y / 2, (x * y) % 251, 255));
        }
        return small.scaled(PHOTO_SIDE, PHOTO_SIDE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    }();
    return image;
}

// Every tile of a PHOTO_SIDE-square picture's layer set to the photo's pixels (gray from the
// colour in the grayscale edition), opaque.
inline void fill_with_photo(paint::Pic* pic, paint::Layer* layer)
{
    const QImage& img = photo();
    for (int ty = 0; ty < pic->tiles_down; ++ty)
        for (int tx = 0; tx < pic->tiles_across; ++tx) {
            layer->image->raster->ensure_tile(tx, ty);
            paint::c_tile_access w(layer->raster_tile(tx, ty));
            for (int y = 0; y < 64; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(ty * 64 + y)) + tx * 64;
                for (int x = 0; x < 64; ++x) {
                    unsigned char* p = w.pixel(x, y);
                    if (paint::PIXEL_BYTES == 4) {
                        p[0] = static_cast<unsigned char>(qBlue(row[x]));
                        p[1] = static_cast<unsigned char>(qGreen(row[x]));
                        p[2] = static_cast<unsigned char>(qRed(row[x]));
                    } else {
                        p[0] = static_cast<unsigned char>(qGray(row[x]));
                    }
                    p[paint::PIXEL_BYTES - 1] = 255;
                }
            }
        }
    pic->invalidate_layer(layer);
}
