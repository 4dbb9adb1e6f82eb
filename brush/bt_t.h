// The brush types that change where the dabs go, not how they look: each dab they place goes
// down the normal chain (the base placement, then symmetry, tiling, rendering and blit).
//
//   c_bt_t2 (202)  plain dabs, without the lattice or the single-pixel rule; a complete type
//                  that the engine does not register
//   c_bt_t3 (203)  hatching: when the paint operation ends, every dab it drew is drawn again
//                  six times beside the stroke, at 0.7, 1.4 and 2.1 sizes on either side
//   c_bt_t4 (204)  flat brush: a row of 13 dabs across the direction of travel, drawn out
//                  and back
//   c_bt_t5 (205)  ring: 13 dabs of the brush size on a circle of the brush size
//   c_bt_t6 (206)  seek: each dab moves to the least covered cell near it
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "brush/painted_picture.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

namespace paint {

class c_bt_t2 : public c_brush_type {
public:
    c_bt_t2() : c_brush_type(BRUSH_TYPE_T2) {}
    ~c_bt_t2() override = default;
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
};

// A dab the hatching drew, to be repeated.
class c_bt_point {
public:
    c_bt_point(double px, double py, double pr, double o) : x(px), y(py), radius(pr), opacity(o) {}
    virtual ~c_bt_point() = default;

    double x, y;
    double radius;
    // The dab's opacity (current_opacity when it was drawn).
    double opacity;
};

// The hatching's repeats: the offsets, in sizes, are HATCH_STEP x i for i = -3 .. 3 without 0.
constexpr double HATCH_STEP = 0.7;
constexpr int HATCH_REACH = 3;

class c_bt_t3 : public c_brush_type {
public:
    c_bt_t3() : c_brush_type(BRUSH_TYPE_T3) {}
    ~c_bt_t3() override;

    // Records the dab, then draws it.
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    // Points left from an operation on another picture are forgotten.
    void begin_paint_hook() override;
    // The repeats, across the line from the first recorded dab to the last, each point with its
    // own opacity, in the colour of the last dab; then the points are gone. When the first and
    // the last dab lie on one spot (a click) nothing is drawn and the points stay for the next
    // operation's end. The single-pixel flush of the base hook is not done.
    void end_paint_hook() override;

    // Owned, in the order drawn.
    ptrvector<c_bt_point> points;
    Rgb16 last_color{};
    c_painted_picture painted;
};

// The flat brush and the ring draw nothing at the first dab of a paint operation: it only marks
// where the pen is.
class c_bt_t4 : public c_brush_type {
public:
    c_bt_t4() : c_brush_type(BRUSH_TYPE_T4) {}
    ~c_bt_t4() override = default;

    // Dabs of radius r at (x, y) + 0.4 r k across the travel from the last dab, k from -6 to 6
    // and back; nothing where the pen has not moved.
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    void begin_paint_hook() override;

    bool skip_next = false;
    c_dpoint last_position;
};

// The ring's dabs: 13 at steps of a twelfth of a turn, the first and the last on one spot.
constexpr int RING_DABS = 13;

class c_bt_t5 : public c_brush_type {
public:
    c_bt_t5() : c_brush_type(BRUSH_TYPE_T5) {}
    ~c_bt_t5() override = default;

    // 13 dabs of radius s on the circle of radius s about (x, y), s the brush size, starting in
    // the direction of the last dab.
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    void begin_paint_hook() override;

    bool skip_next = false;
    c_dpoint last_position;
};

// Where the seek type starts: any cell scores better.
constexpr double SEEK_WORST_SCORE = 100000000.0;

class c_bt_t6 : public c_brush_type {
public:
    c_bt_t6() : c_brush_type(BRUSH_TYPE_T6) {}
    ~c_bt_t6() override = default;

    // One dab of radius (2 trunc(r)) / 10 (integer division) at the cell nearest_emptiest
    // picks.
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    // The cell of the grid of step g (trunc(r / 10), at least 1) over the square of side
    // 2 trunc(r) about (x, y), inside the picture and nearer than r, with the least distance
    // squared plus working-canvas alpha (0 .. 65535); (x, y) itself when none scores below
    // SEEK_WORST_SCORE.
    c_dpoint nearest_emptiest(const c_paper* canvas, double x, double y, double r);

    // Cells scored, for the benchmark's count.
    long long cells_scored = 0;
};

} // namespace paint
