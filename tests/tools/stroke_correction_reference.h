// A plain, unoptimised stroke correction kept as the reference the real one must match bit for
// bit: every release sweeps the packets in the queue through pointers, each arc step measures
// its angles with `signed_angle` and finds the circle's centre with the line operations, and
// the drivers re-run the releases on the live queue, just as the correction was first written.
// Only the tests use it.
#pragma once

#include "foundation/geometry.h"
#include "foundation/params.h"
#include "tools/stroke_correction.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvtest {

// Runs on any Base that supplies the packet queue, the cursor of the next packet to release, the
// stroke flags and the output fields; the packet type is read off what `packets.at` returns. The
// sweeps change packets in place and floating point results depend on order, so reordering a sweep
// or regrouping an expression can break the bit-for-bit match.
template <class Base>
class reference_correction : public Base {
public:
    using packet_type = std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<Base&>().packets.at(0))>>;

    template <class... Args>
    explicit reference_correction(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        // Both tables are filled up front, so `set_correction` switches between them by moving a
        // pointer.
        paint::build_hosei_tables(first_table, second_table);
    }

    // Leaves the queue and cursor alone, so new settings apply from the next release. The level is
    // clamped here, the strength is kept as given.
    void set_correction(int new_level, int new_strength, bool use_second_table)
    {
        level = paint::clamp_hosei_level(new_level);
        strength = new_strength;
        table = use_second_table ? second_table : first_table;
    }
    void begin_stroke() override
    {
        // The lists point at packets of the earlier stroke, so they are emptied before the base
        // begins the next one.
        stable_points.clear();
        tail_points.clear();
        Base::begin_stroke();
    }
    void end_stroke() override {}

    // Holds a release back while too little of the stroke lies ahead. A pair makes it wait only if
    // the path from the cursor to the last packet is shorter than its distance and fewer packets
    // than its count are ahead. With 10 packets and the cursor at 4, `ahead` is 3: a pair with
    // count 4 can wait, one with count 3 cannot.
    bool must_wait()
    {
        const int count = queue_count();
        if (count == 0)
            return true;
        double length = 0;
        for (int i = this->cursor; i + 1 < count; ++i)
            length += paint::point_distance(at(i)->x, at(i)->y, at(i + 1)->x, at(i + 1)->y);
        // Outside a stroke nothing is waited for, so the remaining packets drain; an empty queue
        // has already answered true.
        if (!this->in_stroke)
            return false;
        const int ahead = count - this->cursor - 3;
        for (const paint::c_hosei_data& d : table[paint::clamp_hosei_level(level)].pairs)
            if (d.distance > length && ahead < d.count)
                return true;
        return false;
    }

    bool next_packet() override
    {
        if (this->cursor == 0 || !this->stroke_begun)
            return release_uncorrected();
        // `must_wait` is false at the end of the queue once the stroke is over, so the cursor
        // needs its own check before `release` reads a packet.
        if (must_wait() || this->cursor >= queue_count())
            return false;
        const double s = 0.0003 * paint::prm::stroke_correction_strength;
        for (int n = 0; n < 50; ++n) {
            // Each step moves only the middle packet, so the last released packet and the newest
            // one stay fixed. With 6 packets and the cursor at 2, m runs 3, 2, 1 and moves packets
            // 4, 3 and 2.
            for (int m = queue_count() - 3; m >= start_index(); --m) {
                smooth(at(m), at(m + 1), at(m + 2), 0.01, true);
                pull_back(at(m + 1), s);
            }
            for (int m = start_index(); m <= queue_count() - 3; ++m) {
                smooth(at(m), at(m + 1), at(m + 2), 0.01, true);
                pull_back(at(m + 1), s);
            }
        }
        release();
        return true;
    }

    // Releases one packet like `next_packet`, but fits arcs first, then smooths positions, and
    // smooths pressure separately at the end. Level sets the weight, strength the number of passes
    // and the factors.
    bool next_corrected_packet()
    {
        if (this->cursor == 0 || !this->stroke_begun)
            return release_uncorrected();
        if (must_wait() || this->cursor >= queue_count())
            return false;
        const paint::c_hosei_strength c = paint::hosei_strength(strength);
        const double w = table[paint::clamp_hosei_level(level)].weight;
        const double s = 0.00002 * paint::prm::stroke_correction_strength;
        const int start = start_index();
        for (int pass = 0; pass < c.passes; ++pass) {
            const double k = w * w * w * w * c.a;
            for (int m = queue_count() - 4; m >= start; --m)
                arc_step(at(m), at(m + 1), at(m + 2), at(m + 3), k, s);
            // The same four packets in reverse order: the backward sweep moves m + 2 and pulls
            // back m + 1, this one moves m + 1 and pulls back m + 2.
            for (int m = start; m <= queue_count() - 4; ++m)
                arc_step(at(m + 3), at(m + 2), at(m + 1), at(m), k, s);
            const double f = 0.0002 * w * c.b;
            for (int n = 0; n < 7; ++n) {
                for (int m = queue_count() - 3; m >= start; --m) {
                    smooth(at(m), at(m + 1), at(m + 2), f, false);
                    pull_back(at(m + 1), s);
                }
                for (int m = start; m <= queue_count() - 3; ++m) {
                    smooth(at(m), at(m + 1), at(m + 2), f, false);
                    pull_back(at(m + 1), s);
                }
            }
        }
        // Limits pressure smoothing to the last two movable packets. With 10 packets and the
        // cursor at 3, t is 6, so m is 7 or 6 and only packets 8 and 7 change.
        const int t = std::max(std::max(queue_count() - 4, this->cursor - 1), 0);
        const double fp = 0.05 * w;
        for (int n = 0; n < 5; ++n) {
            for (int m = queue_count() - 3; m >= t; --m)
                smooth_pressure(at(m), at(m + 1), at(m + 2), fp);
            for (int m = t; m <= queue_count() - 3; ++m)
                smooth_pressure(at(m), at(m + 1), at(m + 2), fp);
        }
        release();
        return true;
    }

    // Splits the queue into packets released at the set level and a provisional tail, which is run
    // at each lower level down to 1 and then taken as it stands. `release` has already advanced
    // the cursor, hence the `cursor - 1`.
    void build_corrected_points()
    {
        stable_points.clear();
        tail_points.clear();
        while (next_corrected_packet())
            stable_points.push_back(at(this->cursor - 1));
        const int kept_level = level;
        // Saved after the stable run, so those packets stay released while the tail is released
        // again later. Only level and cursor are restored: the tail packets keep their moved
        // positions.
        const int kept_cursor = this->cursor;
        level = paint::clamp_hosei_level(level);
        for (--level; level > 0; --level)
            while (next_corrected_packet())
                tail_points.push_back(at(this->cursor - 1));
        while (this->cursor < queue_count())
            tail_points.push_back(at(this->cursor++));
        level = kept_level;
        this->cursor = kept_cursor;
    }

    // Makes the same releases as `build_corrected_points` without filling the lists. The cursor is
    // saved before the first run, so it ends where it began and the moved packets are what
    // remains.
    void advance_corrected_points()
    {
        const int kept_cursor = this->cursor;
        const int kept_level = level;
        while (next_corrected_packet()) {
        }
        level = paint::clamp_hosei_level(level);
        for (--level; level > 0; --level)
            while (next_corrected_packet()) {
            }
        level = kept_level;
        this->cursor = kept_cursor;
    }

    // Moves c by the fraction k toward the circle through a, b and d, then pulls b toward its raw
    // position even when c was left alone.
    static void arc_step(packet_type* a, packet_type* b, packet_type* c, packet_type* d, double k, double s)
    {
        constexpr double T = 2.761165418194154;
        const double a1 = paint::signed_angle(b->x, b->y, d->x, d->y, c->x, c->y);
        const double a2 = paint::signed_angle(a->x, a->y, c->x, c->y, b->x, b->y);
        if (std::abs(a1) > T / 8 && std::abs(a2) > T && on_one_line(a, b, d)) {
            // No circle passes through three points on one line: the arc they fit is the line,
            // and c moves toward its foot on it.
            const double ux = b->x - a->x, uy = b->y - a->y;
            // The foot's place along ab, 0 at a and 1 at b. For a (0,0), b (2,0) and c (3,1), t is
            // 1.5 and the foot is (3,0).
            const double t = ((c->x - a->x) * ux + (c->y - a->y) * uy) / (ux * ux + uy * uy);
            const double fx = a->x + ux * t, fy = a->y + uy * t;
            c->x = c->x * (1 - k) + fx * k;
            c->y = c->y * (1 - k) + fy * k;
        } else if (std::abs(a1) > T / 8 && std::abs(a2) > T) {
            const paint::Pos2d o = circle_centre(paint::Pos2d(a->x, a->y), paint::Pos2d(b->x, b->y), paint::Pos2d(d->x, d->y));
            const double ra = paint::point_distance(o.x, o.y, a->x, a->y);
            const double rc = paint::point_distance(o.x, o.y, c->x, c->y);
            // Skips circles whose radius differs too much from c's distance to the centre. With ra
            // 10 and rc 12 the ratio is 0.83, so c is moved; k = 0.25 brings it to 11.5 from the
            // centre.
            if (rc > 0 && ra > 0 && ra / rc > 2.0 / 3.0 && ra / rc < 1.5) {
                const double tx = o.x + (c->x - o.x) * ra / rc;
                const double ty = o.y + (c->y - o.y) * ra / rc;
                c->x = c->x * (1 - k) + tx * k;
                c->y = c->y * (1 - k) + ty * k;
            }
        }
        pull_back(b, s);
    }

    // Whether a, b and d lie on one line, or so nearly (the sine of the turn at b within 1e-9)
    // that the bisectors' crossing is lost to rounding.
    static bool on_one_line(const packet_type* a, const packet_type* b, const packet_type* d)
    {
        const double ux = b->x - a->x, uy = b->y - a->y, vx = d->x - b->x, vy = d->y - b->y;
        // The cross product is both leg lengths times the sine of the turn; comparing squares
        // avoids the square roots.
        const double cross = ux * vy - uy * vx;
        return cross * cross <= 1e-9 * 1e-9 * ((ux * ux + uy * uy) * (vx * vx + vy * vy));
    }

    // The crossing of the perpendicular bisectors of ab and bd, made with the line operations.
    static paint::Pos2d circle_centre(const paint::Pos2d& a, const paint::Pos2d& b, const paint::Pos2d& d)
    {
        // For a (0,0), b (2,0) and d (2,2) the midpoints are (1,0) and (2,1), and the bisectors
        // cross at (1,1). Points on one line have to be ruled out first, as their bisectors are
        // parallel.
        const paint::Pos2d mid_ab((a.x + b.x) / 2, (a.y + b.y) / 2);
        const paint::Pos2d mid_bd((b.x + d.x) / 2, (b.y + d.y) / 2);
        const c_line2d bis_ab = c_line2d::perpendicular_through(c_line2d::through(a, b), mid_ab);
        const c_line2d bis_bd = c_line2d::perpendicular_through(c_line2d::through(b, d), mid_bd);
        return c_line2d::intersection(bis_ab, bis_bd);
    }

    paint::c_hosei first_table[paint::HOSEI_LEVELS];
    paint::c_hosei second_table[paint::HOSEI_LEVELS];
    paint::c_hosei* table = second_table;
    int level = 4;
    int strength = 3;
    // Both lists borrow packets from the queue and own none; each `build_corrected_points` refills
    // them.
    std::vector<packet_type*> stable_points;
    std::vector<packet_type*> tail_points;

private:
    int queue_count() const { return this->packets.count(); }
    packet_type* at(int i) const { return this->packets.at(i); }
    int start_index() const { return std::max(this->cursor - 1, 0); }

    // The weights add up to 1, so evenly spaced packets on a line stay put. With f = 0.01, a value
    // of 100 between two zeros becomes 98.
    static void smooth(const packet_type* p, packet_type* q, const packet_type* r, double f, bool with_pressure)
    {
        const double mid = 1 - f - f;
        q->x = f * p->x + mid * q->x + f * r->x;
        q->y = f * p->y + mid * q->y + f * r->y;
        if (with_pressure)
            q->pressure = f * p->pressure + mid * q->pressure + f * r->pressure;
    }
    static void smooth_pressure(const packet_type* p, packet_type* q, const packet_type* r, double f)
    {
        q->pressure = f * p->pressure + (1 - f - f) * q->pressure + f * r->pressure;
    }
    // Keeps repeated smoothing from drifting far from the input. Pressure is not pulled back.
    static void pull_back(packet_type* q, double s)
    {
        q->x = q->x * (1 - s) + q->raw_x * s;
        q->y = q->y * (1 - s) + q->raw_y * s;
    }
    bool release_uncorrected()
    {
        if (this->cursor >= queue_count())
            return false;
        release();
        return true;
    }
    // The caller must have checked that the cursor is inside the queue. The packet stays queued,
    // as later sweeps read it as their fixed first neighbour.
    void release()
    {
        const packet_type* p = at(this->cursor++);
        this->x = p->x;
        this->y = p->y;
        this->pressure = p->pressure;
        this->status = p->status;
        this->time = p->time;
    }
};

} // namespace qvtest
