// The sketch types: the stroke is drawn as by the normal brush, and every new point is joined
// by straight pieces to earlier points near it, each join decided by the 15-bit generator.
//
//   c_bt_ST      (300)  the points are kept across strokes and paint operations until a layer
//                       is cleared (or an operation begins on another picture); an earlier
//                       point is joined only where the working canvas under it is painted
//   c_bt_ST_line (301)  the points of one paint operation, joined whatever lies under them
//
// The rule for a new point (x, y) at pressure p, with e the brush's bt1 (60) and f its bt2
// (61): n is the number of stored points nearer than e; the point is stored; then, for every
// stored point S in order (the new one included), q = n x rand15() / 32767 is drawn, and S is
// joined when it is nearer than p x e / 4096, f / 10 > q and (sketch only) S lies outside the
// picture or on a working-canvas cell whose alpha is above SKETCH_PAINTED_ALPHA.
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "brush/painted_picture.h"

#include <vector>

namespace paint {

// A stored point of a sketch.
struct STPoint {
    double x = 0.0, y = 0.0;
    double pressure = 0.0;
};

// The points of a sketch, with the layer they belong to (always null here).
class STLayerData {
public:
    virtual ~STLayerData() = default;

    std::vector<STPoint> points;
    Layer* layer = nullptr;
};

// A working-canvas alpha above this (of 65535) marks a painted cell.
constexpr int SKETCH_PAINTED_ALPHA = 299;

// The joining rule above for the type's brush and picture; `painted_only` asks for the
// painted-cell condition.
void sketch_point(c_brush_type& type, STLayerData& data, double x, double y, double p, bool painted_only);

class c_bt_ST : public c_brush_type {
public:
    c_bt_ST() : c_brush_type(BRUSH_TYPE_ST) {}
    ~c_bt_ST() override = default;

    // Points kept from an operation on another picture are forgotten.
    void begin_paint_hook() override;
    // The base step, then the joins.
    void stroke_point(double x, double y, double pressure, double time) override;
    // Forgets every point, whatever the layer.
    void layer_cleared(Layer* layer) override;

    STLayerData sketch_points;
    c_painted_picture painted;
};

class c_bt_ST_line : public c_brush_type {
public:
    c_bt_ST_line() : c_brush_type(BRUSH_TYPE_ST_LINE) {}
    ~c_bt_ST_line() override = default;

    // Forgets the points of the last operation.
    void begin_paint_hook() override;
    void stroke_point(double x, double y, double pressure, double time) override;

    STLayerData line_points;
};

} // namespace paint
