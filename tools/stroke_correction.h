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

// One queued point as the correction works on it: the packet's position, raw position and
// pressure, copied side by side so that the sweeps run over plain memory.
struct hosei_point {
    double x;
    double y;
    double raw_x;
    double raw_y;
    double pressure;
};

// The working copy of the queue's points from index `first` to the end (`count` points in the
// queue): queue index i is points[i - first].
struct hosei_span {
    hosei_point* points;
    int first;
    int count;
    hosei_point& operator[](int i) const { return points[i - first]; }
};

// The holding rule for the point at `cursor`: with the pen down, held while for some pair
// (D, N) of the level the path from it to the newest point is shorter than D and fewer than
// N + 3 points are queued from it on.  An empty queue holds.
bool hosei_must_wait(const hosei_span& q, int cursor, const c_hosei& level, bool in_stroke);

// The smoothing of one style-0 release at `cursor` (above 0): 50 times a backward and a forward
// sweep of the three-point filter with pressure and pull-back `pull_back` (0 to 20).
void hosei_smooth_style0(const hosei_span& q, int cursor, int pull_back);

// The correction of one style-1 release at `cursor` (above 0) with the level's weight: arc
// sweeps and weighted smoothing `strength` passes long, then pressure smoothing of the last
// points.
void hosei_correct_style1(const hosei_span& q, int cursor, double weight, int strength, int pull_back);

// One arc step on a, b, c, d with the factor k: when the angle at c from b to d exceeds T / 8
// and the angle at b from a to c exceeds T (T = 2.761165418194154; angles as `signed_angle`
// measures them, not brought into (-pi, pi]), c moves toward the circle through a, b and d; b
// is always pulled back toward its raw position by s.
void hosei_arc_step(const hosei_point& a, hosei_point& b, hosei_point& c, const hosei_point& d, double k, double s);

// Whether |signed_angle(a, b, vertex c)| > limit (0 < limit < pi, cos_limit = cos(limit)).
// Clear cases are told from the cosine and sine of the angle between the legs; only within a
// hair of the limit, or near the directions where `signed_angle` wraps by 2 pi, is the angle
// itself measured.
bool hosei_angle_beyond(double ax, double ay, double bx, double by, double cx, double cy, double limit,
                        double cos_limit);

// The stroke correction over a tablet context.  Each call copies the points not yet released
// (and the one before them) into a working copy kept for the context's life, runs its releases
// on the copy and writes the positions and pressures back, so the queue's packets change exactly
// as if the filters ran on them in place.  Every step of a sweep reads what the step before it
// wrote, and every release starts from what the one before left, so the work of a call is a
// single chain: its cost grows with the points held back times the releases it makes.  A step
// passes on only a small part of a change of what it reads, so each sweep runs as a weak chain
// (tools/weak_chain.h) in pieces the processor overlaps, with the same results to the bit.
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
        return hosei_must_wait(load_window(), this->cursor, table[clamp_hosei_level(level)], this->in_stroke != 0);
    }

    // Style 0: releases the point at the cursor into the current point, after smoothing.
    bool next_packet() override
    {
        const hosei_span q = load_window();
        const bool released = release_step(q, 0, level);
        store_window(q);
        return released;
    }

    // Style 1: the same with arc fitting, weighted smoothing and pressure smoothing.
    bool next_corrected_packet()
    {
        const hosei_span q = load_window();
        const bool released = release_step(q, 1, level);
        store_window(q);
        return released;
    }

    // Style 1 driver: the final points into `stable_points`, then a provisional tail up to the
    // newest point, corrected with ever smaller levels, into `tail_points`.  The cursor ends
    // after the stable points.
    void build_corrected_points()
    {
        stable_points.clear();
        tail_points.clear();
        const hosei_span q = load_window();
        while (release_step(q, 1, level))
            stable_points.push_back(at(this->cursor - 1));
        const int kept_cursor = this->cursor;
        for (int l = clamp_hosei_level(level) - 1; l > 0; --l)
            while (release_step(q, 1, l))
                tail_points.push_back(at(this->cursor - 1));
        while (this->cursor < queue_count())
            tail_points.push_back(at(this->cursor++));
        store_window(q);
        this->cursor = kept_cursor;
    }

    // Style 1 driver that only corrects: the queue's points change in place, the cursor stays.
    void advance_corrected_points()
    {
        const int kept_cursor = this->cursor;
        const hosei_span q = load_window();
        while (release_step(q, 1, level)) {
        }
        for (int l = clamp_hosei_level(level) - 1; l > 0; --l)
            while (release_step(q, 1, l)) {
            }
        store_window(q);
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

    // One arc step on the packets a, b, c, d (see hosei_arc_step).
    static void arc_step(packet_type* a, packet_type* b, packet_type* c, packet_type* d, double k, double s)
    {
        hosei_point pa = point_of(a), pb = point_of(b), pc = point_of(c);
        hosei_arc_step(pa, pb, pc, point_of(d), k, s);
        b->x = pb.x;
        b->y = pb.y;
        c->x = pc.x;
        c->y = pc.y;
    }

private:
    int queue_count() const { return this->packets.count(); }
    packet_type* at(int i) const { return this->packets.at(i); }

    static hosei_point point_of(const packet_type* p) { return hosei_point{p->x, p->y, p->raw_x, p->raw_y, p->pressure}; }

    // Copies the points from the one before the cursor to the newest into the working copy.
    hosei_span load_window()
    {
        const int count = queue_count();
        const int first = std::min(std::max(this->cursor - 1, 0), count);
        window_.resize(static_cast<std::size_t>(count - first));
        for (int i = first; i < count; ++i)
            window_[static_cast<std::size_t>(i - first)] = point_of(at(i));
        return hosei_span{window_.data(), first, count};
    }
    // Writes the corrected positions and pressures back into the packets.
    void store_window(const hosei_span& q)
    {
        for (int i = q.first; i < q.count; ++i) {
            packet_type* p = at(i);
            const hosei_point& w = q[i];
            p->x = w.x;
            p->y = w.y;
            p->pressure = w.pressure;
        }
    }

    // One release on the working copy with the given level: the point at the cursor is
    // corrected and released, or false when it is held or there is none.  The first point of a
    // stroke, and every point outside a begun stroke, goes out uncorrected.
    bool release_step(const hosei_span& q, int style, int with_level)
    {
        const int cursor = this->cursor;
        if (cursor == 0 || !this->stroke_begun) {
            if (cursor >= q.count)
                return false;
            release(q);
            return true;
        }
        const c_hosei& h = table[clamp_hosei_level(with_level)];
        if (hosei_must_wait(q, cursor, h, this->in_stroke != 0) || cursor >= q.count)
            return false;
        if (style == 0)
            hosei_smooth_style0(q, cursor, prm::stroke_correction_strength);
        else
            hosei_correct_style1(q, cursor, h.weight, strength, prm::stroke_correction_strength);
        release(q);
        return true;
    }

    // Copies the point at the cursor into the current point and advances the cursor.
    void release(const hosei_span& q)
    {
        const hosei_point& w = q[this->cursor];
        const packet_type* p = at(this->cursor++);
        this->x = w.x;
        this->y = w.y;
        this->pressure = w.pressure;
        this->status = p->status;
        this->time = p->time;
    }

    std::vector<hosei_point> window_;
};

} // namespace paint
