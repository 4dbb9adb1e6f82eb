// The particle list's colour and drawing, and the rake, three-line and flying placements.
#include "brush/bt_particle.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_params_read.h"
#include "brush/rand15.h"
#include "foundation/hsv.h"

#include <algorithm>
#include <cmath>

namespace paint {

// ---- The particle base ------------------------------------------------------------------------

c_bt_particle::~c_bt_particle()
{
    current_particle = nullptr;
    delete_all(particles);
}

void c_bt_particle::init_paint_record(c_dab_row* row, const Rgb16& colour)
{
    c_brush_type::init_paint_record(row, colour);
    if (current_particle) {
        row->colour_source = current_particle->color;
        row->colour_stride = 0;
    }
}

std::uint16_t* c_bt_particle::paint_color_ref()
{
    return current_particle ? current_particle->color : c_brush_type::paint_color_ref();
}

void c_bt_particle::begin_paint_hook()
{
    c_brush_type::begin_paint_hook();
    current_particle = nullptr;
}

void c_bt_particle::end_paint_hook()
{
    c_brush_type::end_paint_hook();
}

void c_bt_particle::set_particle_color(c_particle* particle, const Rgb16& chain)
{
    unsigned f = brush ? bp::u(brush, BP_SUPPLEMENT_S) : 256u;
    f = std::min(f, 256u);
    const unsigned in[3] = {chain.b, chain.g, chain.r};
    for (int c = 0; c < 3; ++c)
        particle->color[c] = static_cast<std::uint16_t>((in[c] * f + engine->paint_color[c] * (256u - f)) / 256u);
    particle->color[3] = 65025;
}

c_particle* c_bt_particle::add_particle(const Rgb16& chain)
{
    c_particle* p = new c_particle;
    particles.push_back(p);
    set_particle_color(p, chain);
    return p;
}

void c_bt_particle::draw_particle(c_paper* canvas, c_particle* particle, const Rgb16& colour)
{
    current_particle = particle;
    dab_symmetry(canvas, particle->position.x, particle->position.y, particle->radius, colour);
}

c_dpoint c_bt_particle::across() const
{
    const double a = M_PI / 2 - stroke_direction;
    return c_dpoint(std::cos(a), std::sin(a));
}

void c_bt_particle::draw_across(c_paper* canvas, double x, double y, double r, const Rgb16& colour,
                                const Rgb16* middle)
{
    const c_dpoint n = across();
    for (int i = 0; i < particles.size(); ++i) {
        c_particle* p = particles[i];
        p->position = c_dpoint(x + n.x * p->offset * r, y + n.y * p->offset * r);
        p->radius = r;
        draw_particle(canvas, p, middle && p->kind == 0 ? *middle : colour);
    }
}

void c_bt_particle::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    const double size = brush ? brush->size : 0.0;
    if (particles.empty())
        for (int j = 0; j < 3; ++j)
            add_particle(colour)->radius = size;
    for (int j = 0; j < particles.size(); ++j) {
        c_particle* p = particles[j];
        p->position = c_dpoint(x + (size - j) * 3, y);
        p->radius = size;
        draw_particle(canvas, p, colour);
    }
}

// ---- p1: the rake ------------------------------------------------------------------------------

void c_bt_p1::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (particles.empty())
        for (int i = 0; i <= 2; ++i) {
            add_particle(colour)->offset = i;
            add_particle(colour)->offset = -i;
        }
    draw_across(canvas, x, y, r, colour);
}

// ---- p1b: three lines ---------------------------------------------------------------------------

namespace {

// The colour 5 lower in HSV value (not below 0), through 8 bits.
Rgb16 darker_by_five(const Rgb16& colour)
{
    Hsv hsv = rgb_to_hsv(colour.to_rgb());
    hsv.v = static_cast<unsigned char>(std::max(0, hsv.v - 5));
    return color16(hsv_to_rgb(hsv));
}

} // namespace

void c_bt_p1b::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (particles.empty()) {
        const double offsets[3] = {0, 1.5, -1.5};
        for (double o : offsets) {
            c_particle* p = add_particle(colour);
            p->offset = o;
            p->kind = o == 0 ? 0 : 1;
            p->radius = r;
        }
    }
    const Rgb16 middle = darker_by_five(colour);
    draw_across(canvas, x, y, r, colour, &middle);
}

// ---- p2: flying particles -----------------------------------------------------------------------

void c_bt_p2::spawn(c_particle* particle, double x, double y, double r, const Rgb16& chain)
{
    particle->position = c_dpoint(x, y);
    particle->radius = r;
    const double theta = 2.0 * rand15() * M_PI / 32767;
    particle->velocity = c_dpoint(r * std::cos(theta), r * std::sin(theta));
    set_particle_color(particle, chain);
}

void c_bt_p2::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (particles.size() < P2_PARTICLES)
        spawn(add_particle(colour), x, y, r, colour);
    for (int i = 0; i < particles.size(); ++i) {
        c_particle* p = particles[i];
        p->position.x += p->velocity.x;
        p->position.y += p->velocity.y;
        p->radius = r;
        const double dx = p->position.x - x, dy = p->position.y - y;
        if (particle_steps == 0 || dx * dx + dy * dy > 64 * r * r)
            spawn(p, x, y, r, colour);
        draw_particle(canvas, p, colour);
    }
    ++particle_steps;
}

} // namespace paint
