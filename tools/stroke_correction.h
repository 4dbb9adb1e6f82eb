// Stroke correction: the points of a stroke wait in the tablet context's packet queue until
// enough points follow them, are smoothed in place together with their neighbours, and only
// then go on to the brush engine.  How long a point waits and how strongly it is smoothed
// depend on a correction level (0 to 14) chosen by the current brush.
//
// Two styles:
//  - style 0: a fixed three-point filter, 50 times in both directions over the points not yet
//    released, with the first level table deciding how long points wait; the packet pump takes
//    the points one by one through `next_packet`;
//  - style 1: arc fitting at corners, weighted smoothing and pressure smoothing with the second
//    level table and its weights; the pump takes the points in batches through
//    `build_corrected_points` (final points and a provisional tail up to the newest point) and
//    `advance_corrected_points` (corrects in place only).
//
// The correction is written once over any tablet context that keeps the queue (`packets`, with
// `count()` and `at(i)`), the hand-out `cursor`, the `in_stroke` and `stroke_begun` flags and the
// current point (`x`, `y`, `pressure`, `status`, `time`); its packets carry `x`, `y`,
// `pressure`, `time`, `status` and the raw position `raw_x`, `raw_y`.  The view's context is
// `paint::c_tablet` (tools/stroke_tablet.h).  All distances are in screen pixels, the unit of the
// queued packets.  GUI thread only.
#pragma once

#include "foundation/geometry.h"
#include "foundation/params.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace paint {

// One pair of a correction level: a point is held back while the path from it to the newest
// point is shorter than `distance` and fewer than `count` + 3 points are queued from it on.
struct c_hosei_data {
    double distance = 0;
    int count = 0;
};

// One correction level: its pairs in increasing distance and its smoothing weight (style 1).
class c_hosei {
public:
    virtual ~c_hosei() = default;
    std::vector<c_hosei_data> pairs;
    double weight = 1.0;
};

constexpr int HOSEI_LEVELS = 15;

// Fills the two level tables: the first for style 0 (weights 1), the second for style 1.
void build_hosei_tables(c_hosei* first, c_hosei* second);

// The constants of a style-1 correction strength; any strength outside 0 to 8 takes the row of
// strength 1.
struct c_hosei_strength {
    double a;
    double b;
    int passes;
};
c_hosei_strength hosei_strength(int strength);

// A correction level brought into the tables' range 0 to 14 (brush files may carry any value).
inline int clamp_hosei_level(int level)
{
    return std::clamp(level, 0, HOSEI_LEVELS - 1);
}

// The centre of the circle through a, b and d: the crossing of the perpendicular bisectors of
// ab and bd (for three points on one line, the point the line crossing gives for parallels).
Pos2d hosei_circle_centre(const Pos2d& a, const Pos2d& b, const Pos2d& d);

template <class Base>
class c_tablet_correction : public Base {
public:
    using packet_type =
        std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<Base&>().packets.at(0))>>;

    template <class... Args>
    explicit c_tablet_correction(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        build_hosei_tables(first_table, second_table);
    }

    // ---- Per-stroke inputs (set by the freehand press) -------------------------------------
    // Level = brush correction (1 to 15) minus 1, strength 0 to 8, the second table for a
    // non-zero correction style.
    void set_correction(int new_level, int new_strength, bool use_second_table)
    {
        level = clamp_hosei_level(new_level);
        strength = new_strength;
        table = use_second_table ? second_table : first_table;
    }
    bool uses_second_table() const { return table == second_table; }

    // A new stroke: the base's start, and no point lists.
    void begin_stroke() override
    {
        stable_points.clear();
        tail_points.clear();
        Base::begin_stroke();
    }
    // The stroke state is reset by the next begin_stroke.
    void end_stroke() override {}

    // Whether the point at the cursor must still be held back.
    virtual bool must_wait()
    {
        const int count = queue_count();
        if (count == 0)
            return true;
        double length = 0;
        for (int i = this->cursor; i + 1 < count; ++i) {
            const packet_type* p = at(i);
            const packet_type* q = at(i + 1);
            length += point_distance(p->x, p->y, q->x, q->y);
        }
        if (!this->in_stroke)
            return false;
        const int ahead = count - this->cursor - 3;
        for (const c_hosei_data& d : table[clamp_hosei_level(level)].pairs)
            if (d.distance > length && ahead < d.count)
                return true;
        return false;
    }

    // Style 0: releases the point at the cursor into the current point, after smoothing.
    bool next_packet() override
    {
        if (this->cursor == 0 || !this->stroke_begun)
            return release_uncorrected();
        if (must_wait() || this->cursor >= queue_count())
            return false;
        const double s = 0.0003 * prm::stroke_correction_strength;
        for (int n = 0; n < 50; ++n) {
            sweep_backward(start_index(), [s](packet_type* p, packet_type* q, packet_type* r) {
                smooth(p, q, r, 0.01, true);
                pull_back(q, s);
            });
            sweep_forward(start_index(), [s](packet_type* p, packet_type* q, packet_type* r) {
                smooth(p, q, r, 0.01, true);
                pull_back(q, s);
            });
        }
        release();
        return true;
    }

    // Style 1: the same with arc fitting, weighted smoothing and pressure smoothing.
    bool next_corrected_packet()
    {
        if (this->cursor == 0 || !this->stroke_begun)
            return release_uncorrected();
        if (must_wait() || this->cursor >= queue_count())
            return false;
        const c_hosei_strength c = hosei_strength(strength);
        const double w = table[clamp_hosei_level(level)].weight;
        const double s = 0.00002 * prm::stroke_correction_strength;
        const int start = start_index();
        for (int pass = 0; pass < c.passes; ++pass) {
            const double k = w * w * w * w * c.a;
            for (int m = queue_count() - 4; m >= start; --m)
                arc_step(at(m), at(m + 1), at(m + 2), at(m + 3), k, s);
            for (int m = start; m <= queue_count() - 4; ++m)
                arc_step(at(m + 3), at(m + 2), at(m + 1), at(m), k, s);
            const double f = 0.0002 * w * c.b;
            for (int n = 0; n < 7; ++n) {
                sweep_backward(start, [f, s](packet_type* p, packet_type* q, packet_type* r) {
                    smooth(p, q, r, f, false);
                    pull_back(q, s);
                });
                sweep_forward(start, [f, s](packet_type* p, packet_type* q, packet_type* r) {
                    smooth(p, q, r, f, false);
                    pull_back(q, s);
                });
            }
        }
        const int t = std::max(std::max(queue_count() - 4, this->cursor - 1), 0);
        const double fp = 0.05 * w;
        for (int n = 0; n < 5; ++n) {
            sweep_backward(t, [fp](packet_type* p, packet_type* q, packet_type* r) { smooth_pressure(p, q, r, fp); });
            sweep_forward(t, [fp](packet_type* p, packet_type* q, packet_type* r) { smooth_pressure(p, q, r, fp); });
        }
        release();
        return true;
    }

    // Style 1 driver: the final points into `stable_points`, then a provisional tail up to the
    // newest point, corrected with ever smaller levels, into `tail_points`.  The cursor ends
    // after the stable points.
    void build_corrected_points()
    {
        stable_points.clear();
        tail_points.clear();
        while (next_corrected_packet())
            stable_points.push_back(at(this->cursor - 1));
        const int kept_level = level;
        const int kept_cursor = this->cursor;
        level = clamp_hosei_level(level);
        for (--level; level > 0; --level)
            while (next_corrected_packet())
                tail_points.push_back(at(this->cursor - 1));
        while (this->cursor < queue_count())
            tail_points.push_back(at(this->cursor++));
        level = kept_level;
        this->cursor = kept_cursor;
    }

    // Style 1 driver that only corrects: the queue's points change in place, the cursor stays.
    void advance_corrected_points()
    {
        const int kept_cursor = this->cursor;
        const int kept_level = level;
        while (next_corrected_packet()) {
        }
        level = clamp_hosei_level(level);
        for (--level; level > 0; --level)
            while (next_corrected_packet()) {
            }
        this->cursor = queue_count();
        level = kept_level;
        this->cursor = kept_cursor;
    }

    // The number of points released for good (the stable position of the pump).
    int stable_position() const { return this->cursor; }

    c_hosei first_table[HOSEI_LEVELS];
    c_hosei second_table[HOSEI_LEVELS];
    c_hosei* table = second_table;
    int level = 4;
    int strength = 3;
    std::vector<packet_type*> stable_points;
    std::vector<packet_type*> tail_points;

    // One arc step on a, b, c, d with the factor k: c moves toward the circle through a, b and d
    // at sharp corners; b is pulled back toward its raw position by s.
    static void arc_step(packet_type* a, packet_type* b, packet_type* c, packet_type* d, double k, double s)
    {
        constexpr double T = 2.761165418194154;
        const double a1 = signed_angle(b->x, b->y, d->x, d->y, c->x, c->y);
        const double a2 = signed_angle(a->x, a->y, c->x, c->y, b->x, b->y);
        if (std::abs(a1) > T / 8 && std::abs(a2) > T) {
            const Pos2d o = hosei_circle_centre(Pos2d(a->x, a->y), Pos2d(b->x, b->y), Pos2d(d->x, d->y));
            const double ra = point_distance(o.x, o.y, a->x, a->y);
            const double rc = point_distance(o.x, o.y, c->x, c->y);
            if (rc > 0 && ra > 0 && ra / rc > 2.0 / 3.0 && ra / rc < 1.5) {
                const double tx = o.x + (c->x - o.x) * ra / rc;
                const double ty = o.y + (c->y - o.y) * ra / rc;
                c->x = c->x * (1 - k) + tx * k;
                c->y = c->y * (1 - k) + ty * k;
            }
        }
        pull_back(b, s);
    }

private:
    int queue_count() const { return this->packets.count(); }
    packet_type* at(int i) const { return this->packets.at(i); }
    int start_index() const { return std::max(this->cursor - 1, 0); }

    template <class F>
    void sweep_backward(int start, F filter)
    {
        for (int m = queue_count() - 3; m >= start; --m)
            filter(at(m), at(m + 1), at(m + 2));
    }
    template <class F>
    void sweep_forward(int start, F filter)
    {
        for (int m = start; m <= queue_count() - 3; ++m)
            filter(at(m), at(m + 1), at(m + 2));
    }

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
    // Copies the packet at the cursor into the current point and advances the cursor.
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

} // namespace paint
