// The source of a free transform: the pixels lifted off one layer (or only its selected share)
// into a bitmap of their own, and the floating object rendered from them for a position, scale
// and angle.
//
// The transform maps a canvas point p to the source point
//   s = R(angle) (p - C) / scale + (x, y),   C = (width / 2, height / 2),
// R(a)(u, v) = (u cos a - v sin a, u sin a + v cos a); the position is thus the source point
// shown at the picture's centre, and (width / 2, height / 2), scale 1, angle 0 is the identity.
//
// Lifting: with a selection, each pixel of a tile that holds selection gives
// (a * m + 127) / 255 of its alpha a to the source (m the selection value) and keeps the rest,
// so a pixel outside the selection is not touched; without one every pixel is lifted whole and
// keeps its colour bytes at alpha 0. Each lifted tile is saved first into the undo copy, a
// pixel record of the layer that the commit pushes. Everything that can fail (the bitmap, the
// record, its buffers) is made before the layer changes, so a failed construction leaves the
// layer as it was.
//
// Rendering (transform_sampler.h for the sampling): only the output tiles whose footprint,
// widened by a pixel for the bilinear neighbours, meets a lifted tile with content get a
// buffer; the others stay empty.
#pragma once

#include "foundation/edition.h"
#include "foundation/points.h"
#include "geometry/transform_sampler.h"
#include "raster/tiles.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace paint {

class FloatObject;
class Layer;
class Pic;
class UndoPaintData;

// The map above for a picture of width x height: the source point of canvas point (cx, cy).
Pos2d transform_map(double x, double y, double scale, double angle, int width, int height, double cx, double cy);

class c_transform_src {
public:
    // Lifts the layer's pixels (the selected share with a selection). Throws "error" when the
    // bitmap cannot be made and qv_bad_alloc when the record's buffers cannot; the layer is
    // then unchanged.
    c_transform_src(Pic* picture, Layer* source_layer);
    virtual ~c_transform_src();
    c_transform_src(const c_transform_src&) = delete;
    c_transform_src& operator=(const c_transform_src&) = delete;

    // Renders the lifted pixels with the transform into the object (a new one over the
    // picture when null is passed), whose grid is cleared first; stores the transform.
    FloatObject* build_float(double x, double y, double scale, double angle, FloatObject* object);
    // The map with the stored transform.
    Pos2d canvas_to_source(double cx, double cy) const;
    // Whether output tile (col, row) can receive lifted content under the stored transform.
    bool tile_touches_content(int col, int row) const;
    // Writes all 64 x 64 pixels of the tile, which must hold a buffer, from the bitmap with the
    // stored transform: bilinear with quality 1, nearest with 0.
    void render_tile(Tile* tile, int col, int row) const;

    void set_quality(int q) { quality = q; }
    // Whether lifted tile (col, row) holds a pixel with alpha.
    bool has_content(int col, int row) const { return tile_flags[(row * tiles_across + col) * 2] != 0; }
    // Hands the undo copy to the caller (the picture's undo stack or an undo set).
    UndoPaintData* take_undo_copy() { return undo_copy.release(); }

    double x = 0;
    double y = 0;
    double scale = 1.0;
    double angle = 0;
    Pic* pic;
    int quality = 1;
    Layer* layer;
    // Two bytes a picture tile, row-major; the first is 1 when the lifted tile has alpha.
    std::vector<std::uint8_t> tile_flags;
    std::unique_ptr<c_transform_bitmap> bitmap;
    int tiles_across;
    int tiles_down;
    // The layer's tiles as they were before lifting (and, after the commit's merge, every
    // tile the transform changed); owned until taken.
    std::unique_ptr<UndoPaintData> undo_copy;

private:
    // Saves the tile into the undo copy and lifts its pixels into the bitmap; the second step
    // cannot fail.
    bool lifts_tile(int tx, int ty) const;
    void save_tile(int tx, int ty);
    void lift_tile(int tx, int ty, bool lifted);
    c_transform_steps steps_;
};

} // namespace paint
