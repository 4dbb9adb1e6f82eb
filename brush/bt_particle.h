// The particle brush types: each step of the stroke draws the dabs of a list of particles
// instead of one dab, each particle in its own colour and carrying its own state from dab to
// dab.
//
//   c_bt_p1  (10)  a rake: six particles at offsets 0, 0, +-1, +-2 radii across the stroke
//   c_bt_p1b (100) three lines: a middle line and two sides at +-1.5 radii
//   c_bt_p2  (11)  up to twenty particles flying away from the pen
//   c_bt_p3  (12)  twenty followers trailing the pen, stopped by paint laid in the stroke
//
// Only the placement step (and the paint hooks) differ from the base chain: every particle dab
// goes through dab_symmetry, so spacing, symmetry, tiling, rendering and blit are the normal
// brush's. The list is made at the first dab a type ever draws and kept for the life of the
// type, across strokes and paint operations; a particle's colour is fixed when it is made (p2:
// when it is re-spawned).
#pragma once

#include "brush/brush_type.h"
#include "brush/brush_type_ids.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"

#include <cstdint>

namespace paint {

class c_particle {
public:
    virtual ~c_particle() = default;

    // Signed multiple of the radius across the stroke (p1, p1b, p3).
    double offset = 0.0;
    // p2's move at every dab.
    c_dpoint velocity;
    // p3's point to move to.
    c_dpoint target;
    c_dpoint position;
    double radius = 0.0;
    // p3: the particle is put on the pen at its next dab.
    bool reset = false;
    // Blue, green, red and full alpha, as the engine's paint colour: what the kernels paint for
    // this particle's dab.
    std::uint16_t color[4] = {0, 0, 0, 65025};
    // p1b: 0 the middle line, 1 a side line.
    int kind = 0;
};

class c_bt_particle : public c_brush_type {
public:
    explicit c_bt_particle(int id = BRUSH_TYPE_P1) : c_brush_type(id) {}
    ~c_bt_particle() override;

    // The base record; while a particle is drawn the kernels paint its colour.
    void init_paint_record(c_dab_row* row, const Rgb16& colour) override;
    // Three particles of the brush size, placed 3 px apart left of the pen. No registered type
    // places its particles this way.
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    void begin_paint_hook() override;
    void end_paint_hook() override;
    // The current particle's colour, else the engine's paint colour.
    std::uint16_t* paint_color_ref() override;

    // A new particle at the end of the list, in the particle colour of the chain colour.
    c_particle* add_particle(const Rgb16& chain);
    // Each channel (chain x f + C x (256 - f)) / 256, f the brush's supplement S (id 14) and C
    // the engine's paint colour now.
    void set_particle_color(c_particle* particle, const Rgb16& chain);
    // The particle's dab at its position and radius, through the symmetry step.
    void draw_particle(c_paper* canvas, c_particle* particle, const Rgb16& colour);
    // The unit vector across the stroke: +y for a piece running along +x.
    c_dpoint across() const;
    // Every particle at (x, y) + across x offset x r with radius r, drawn in list order with the
    // chain colour, those of kind 0 with `middle` when it is given.
    void draw_across(c_paper* canvas, double x, double y, double r, const Rgb16& colour,
                     const Rgb16* middle = nullptr);

    // Owned.
    ptrvector<c_particle> particles;
    c_particle* current_particle = nullptr;
};

class c_bt_p1 : public c_bt_particle {
public:
    c_bt_p1() : c_bt_particle(BRUSH_TYPE_P1) {}
    ~c_bt_p1() override = default;
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
};

class c_bt_p1b : public c_bt_particle {
public:
    c_bt_p1b() : c_bt_particle(BRUSH_TYPE_P1B) {}
    ~c_bt_p1b() override = default;
    // The sides go down the chain in the chain colour, the middle one with its HSV value 5
    // lower (the colour step reads it; the kernels paint each particle's own colour).
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
};

// The most particles p2 keeps.
constexpr int P2_PARTICLES = 20;

class c_bt_p2 : public c_bt_particle {
public:
    c_bt_p2() : c_bt_particle(BRUSH_TYPE_P2) {}
    ~c_bt_p2() override = default;
    // One particle more a dab up to twenty; each moves by its velocity and starts again at the
    // pen, in a new random direction, at the first dab of a paint operation or once farther
    // than 8 radii from the pen.
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    // At the pen with radius r, velocity r in the direction 2 pi rand15() / 32767, the particle
    // colour.
    void spawn(c_particle* particle, double x, double y, double r, const Rgb16& chain);
};

// p3's alternations of a blocked walk between target and pen, and its followers.
constexpr int P3_LEVELS = 10;
constexpr int P3_FOLLOWERS = 20;
// A probed cell whose stroke mark is above this stops a follower.
constexpr int P3_BLOCKING_MARK = 50;

class c_bt_p3 : public c_bt_particle {
public:
    c_bt_p3() : c_bt_particle(BRUSH_TYPE_P3) {}
    ~c_bt_p3() override = default;
    // The particle hook, then every follower goes to the pen at its next dab.
    void begin_paint_hook() override;
    void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour) override;
    // Moves the particle (radius q) toward its target, turning toward the pen (x, y) and back
    // when painted cells block the way (see bt_p3.cpp).
    void follow(c_paper* canvas, c_particle* particle, double x, double y, double q);

    // Cells probed by the walks, for the benchmark's count.
    long long probes = 0;
};

} // namespace paint
