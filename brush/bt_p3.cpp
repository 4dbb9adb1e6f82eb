// The followers (type 12): twenty particles at offsets 0, 0, +-1 .. +-9 radii across the stroke
// that walk toward their places behind the pen and stop at paint already laid in the stroke.
//
// A follower of radius q walks in a frame shifted by -q: from its position - (q, q) toward its
// target - (q, q), in m = max(1, 4 x trunc(distance)) equal steps, probing before each step the
// cell at the step's end + (1, 1). A cell whose stroke mark is above 50 abandons the walk and
// starts a new one from the same position toward the other destination (the pen (x, y) itself
// in the shifted frame, then the target again, ...), ten times at most; the eleventh walk stops
// before the blocked step. The walk that finishes puts the follower at its end + (q, q), so an
// unblocked follower lands exactly on its target. A far pen jump costs many probes in one dab
// (4 a pixel, up to 11 walks for each of 20 followers); the rule is kept as it is.
#include "brush/bt_particle.h"

#include "brush/brush_engine.h"
#include "document/paper.h"
#include "document/picture.h"

#include <algorithm>
#include <cmath>

namespace paint {

namespace {

// The stroke mark of the cell at (x, y), truncated; a coordinate outside the picture reads the
// picture's first cell. 0 without a working canvas.
int probe_mark(const c_paper* canvas, int w, int h, double x, double y)
{
    if (!canvas || !canvas->bitmap || w <= 0 || h <= 0)
        return 0;
    if (x >= 0 && x < w && y >= 0 && y < h)
        return canvas->stroke_mark(static_cast<int>(x), static_cast<int>(y));
    return canvas->stroke_mark(0, 0);
}

} // namespace

void c_bt_p3::begin_paint_hook()
{
    c_bt_particle::begin_paint_hook();
    for (int i = 0; i < particles.size(); ++i)
        particles[i]->reset = true;
}

void c_bt_p3::place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour)
{
    if (particles.empty())
        for (int i = 0; i < P3_FOLLOWERS / 2; ++i)
            for (int sign : {1, -1}) {
                c_particle* p = add_particle(colour);
                p->offset = sign * i;
                p->position = c_dpoint(x, y);
                p->radius = r;
                p->reset = true;
            }
    const c_dpoint n = across();
    for (int i = 0; i < particles.size(); ++i) {
        c_particle* p = particles[i];
        p->target = c_dpoint(x + n.x * p->offset * r, y + n.y * p->offset * r);
        if (p->reset) {
            p->position = c_dpoint(x, y);
            p->reset = false;
        } else {
            follow(canvas, p, x, y, p->radius);
        }
        p->radius = r;
        draw_particle(canvas, p, colour);
    }
}

void c_bt_p3::follow(c_paper* canvas, c_particle* particle, double x, double y, double q)
{
    CPicture* pic = engine->picture();
    const int w = pic ? pic->width : 0, h = pic ? pic->height : 0;
    const c_dpoint start(particle->position.x - q, particle->position.y - q);
    const c_dpoint destinations[2] = {c_dpoint(particle->target.x - q, particle->target.y - q), c_dpoint(x, y)};
    c_dpoint end = start;
    for (int levels = P3_LEVELS, toward = 0;; --levels, toward ^= 1) {
        const c_dpoint to = destinations[toward];
        const double dx = to.x - start.x, dy = to.y - start.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!std::isfinite(distance))
            return;
        const long long m = std::max(1LL, 4 * static_cast<long long>(distance));
        c_dpoint at = start;
        bool blocked = false;
        for (long long i = 1; i <= m; ++i) {
            const c_dpoint next = i == m ? to : c_dpoint(start.x + dx * i / m, start.y + dy * i / m);
            ++probes;
            if (probe_mark(canvas, w, h, next.x + 1, next.y + 1) > P3_BLOCKING_MARK) {
                blocked = true;
                break;
            }
            at = next;
        }
        if (!blocked || levels == 0) {
            end = at;
            break;
        }
    }
    particle->position = c_dpoint(end.x + q, end.y + q);
}

} // namespace paint
