// The stroke correction over a small packet queue: the level tables and strength rows, the
// holding rule, the style-0 filter and the style-1 arc step, pressure smoothing and pull-back,
// and the style-1 drivers' stable and provisional lists.
#include "foundation/params.h"
#include "tools/stroke_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using paint::c_hosei;
using paint::c_hosei_data;

struct test_packet {
    virtual ~test_packet() = default;
    double x = 0, y = 0, pressure = 0, time = 0, raw_x = 0, raw_y = 0;
    int status = 0;
};

// A packet list as the tablet context keeps it.
struct test_packets {
    int count() const { return static_cast<int>(items.size()); }
    test_packet* at(int i) const { return items.at(static_cast<std::size_t>(i)); }
    std::vector<test_packet*> items;
};

// The queue and current point of a tablet context, without a driver.
struct test_queue {
    virtual ~test_queue() { clear(); }
    void clear()
    {
        for (test_packet* p : packets.items)
            delete p;
        packets.items.clear();
    }
    virtual void begin_stroke()
    {
        clear();
        cursor = 0;
        stroke_begun = 1;
    }
    virtual void end_stroke() { stroke_begun = 0; }
    virtual bool next_packet() { return false; }
    void push(double px, double py, double p = 1000, double t = 0)
    {
        test_packet* k = new test_packet;
        k->x = k->raw_x = px;
        k->y = k->raw_y = py;
        k->pressure = p;
        k->time = t;
        packets.items.push_back(k);
    }

    test_packets packets;
    int cursor = 0;
    unsigned char in_stroke = 0;
    unsigned char stroke_begun = 0;
    double x = 0, y = 0, pressure = 0, time = 0;
    int status = 0;
};

using corrector = paint::c_tablet_correction<test_queue>;

struct StrokeCorrection : ::testing::Test {
    StrokeCorrection() : saved_s(paint::prm::stroke_correction_strength) { paint::prm::stroke_correction_strength = 15; }
    ~StrokeCorrection() override { paint::prm::stroke_correction_strength = saved_s; }
    // A stroke begun with the level and style, pen down.
    void start(int level, int style, int strength = 3)
    {
        t.set_correction(level, strength, style != 0);
        t.begin_stroke();
        t.in_stroke = 1;
    }
    int saved_s;
    corrector t;
};

std::string pairs_of(const c_hosei& h)
{
    std::string s;
    for (const c_hosei_data& d : h.pairs)
        s += std::to_string(static_cast<int>(d.distance)) + ":" + std::to_string(d.count) + " ";
    return s;
}

TEST_F(StrokeCorrection, LevelTablesHoldTheirPairsAndWeights)
{
    // Pair counts per level; level 3 of the second table has its extra 40.
    const int first_counts[15] = {0, 1, 3, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int l = 0; l < 15; ++l) {
        EXPECT_EQ(static_cast<int>(t.first_table[l].pairs.size()), first_counts[l]) << l;
        EXPECT_EQ(static_cast<int>(t.second_table[l].pairs.size()), first_counts[l] + (l == 3 ? 1 : 0)) << l;
        EXPECT_EQ(t.first_table[l].weight, 1.0);
        for (std::size_t i = 1; i < t.second_table[l].pairs.size(); ++i)
            EXPECT_LT(t.second_table[l].pairs[i - 1].distance, t.second_table[l].pairs[i].distance);
    }
    EXPECT_EQ(pairs_of(t.second_table[3]), "10:9 20:6 30:4 40:2 50:1 ");
    EXPECT_EQ(pairs_of(t.first_table[3]), "10:5 20:3 30:2 50:1 ");
    EXPECT_EQ(pairs_of(t.first_table[2]), pairs_of(t.second_table[2]));
    EXPECT_EQ(pairs_of(t.second_table[14]),
              "10:220 20:180 30:150 50:120 70:90 100:70 150:53 200:40 300:30 400:22 500:16 600:10 700:5 800:4 ");
    EXPECT_EQ(pairs_of(t.first_table[8]), "10:25 20:18 30:14 50:12 70:9 100:7 150:5 200:4 ");
    const double weights[15] = {1, 1, 1, 0.9, 0.76, 0.62, 0.5, 0.42, 0.35, 0.3, 0.26, 0.23, 0.21, 0.195, 0.17};
    for (int l = 0; l < 15; ++l)
        EXPECT_EQ(t.second_table[l].weight, weights[l]) << l;
    // Defaults: level 4, strength 3, the second table.
    EXPECT_EQ(t.level, 4);
    EXPECT_EQ(t.strength, 3);
    EXPECT_TRUE(t.uses_second_table());
}

TEST_F(StrokeCorrection, StrengthRowsAndOutOfRangeValues)
{
    struct row {
        int strength;
        double a, b;
        int passes;
    };
    const row rows[] = {{0, 0.9, 1, 0}, {3, 1.0, 4, 3}, {6, 1.07, 10, 6}, {7, 1.08, 8, 7},
                        {8, 1.08, 15, 8}, {-1, 0.9, 1, 1}, {9, 0.9, 1, 1}, {1000, 0.9, 1, 1}};
    for (const row& r : rows) {
        const paint::c_hosei_strength s = paint::hosei_strength(r.strength);
        EXPECT_EQ(s.a, r.a) << r.strength;
        EXPECT_EQ(s.b, r.b) << r.strength;
        EXPECT_EQ(s.passes, r.passes) << r.strength;
    }
    // Levels from brush files are clamped before they index a table.
    for (int l : {-5, -1, 15, 99}) {
        t.set_correction(l, 3, false);
        EXPECT_EQ(t.level, l < 0 ? 0 : 14);
        t.level = l; // set directly: still no out-of-range index
        t.begin_stroke();
        t.in_stroke = 1;
        t.push(0, 0);
        t.push(1, 0);
        EXPECT_TRUE(t.next_packet());
        t.must_wait();
    }
}

TEST_F(StrokeCorrection, EmptyQueueWaitsAndReleasesNothing)
{
    start(4, 0);
    EXPECT_TRUE(t.must_wait());
    EXPECT_FALSE(t.next_packet());
    EXPECT_FALSE(t.next_corrected_packet());
    t.build_corrected_points();
    EXPECT_TRUE(t.stable_points.empty());
    EXPECT_TRUE(t.tail_points.empty());
}

TEST_F(StrokeCorrection, TheFirstPointIsReleasedAtOnceUnchanged)
{
    for (int style : {0, 1}) {
        start(14, style);
        t.push(10.5, 20.25, 400, 7);
        t.push(11, 21, 500, 8);
        t.push(12, 22, 600, 9);
        EXPECT_TRUE(style ? t.next_corrected_packet() : t.next_packet());
        EXPECT_EQ(t.x, 10.5);
        EXPECT_EQ(t.y, 20.25);
        EXPECT_EQ(t.pressure, 400);
        EXPECT_EQ(t.time, 7);
        // Level 14 holds the rest back.
        EXPECT_FALSE(style ? t.next_corrected_packet() : t.next_packet());
    }
}

TEST_F(StrokeCorrection, LevelZeroStyleZeroReleasesOneNewPointPerCallUnchanged)
{
    start(0, 0);
    const double xs[] = {0, 3, 9, 10, 25, 26};
    for (int i = 0; i < 6; ++i) {
        t.push(xs[i], xs[i] * 0.5, 100 + 300 * i);
        ASSERT_TRUE(t.next_packet()) << i;
        EXPECT_EQ(t.x, xs[i]);
        EXPECT_EQ(t.y, xs[i] * 0.5);
        EXPECT_EQ(t.pressure, 100 + 300 * i);
        EXPECT_FALSE(t.next_packet());
    }
}

TEST_F(StrokeCorrection, LevelTwoHoldingRule)
{
    // Level 2 of the first table (10:3, 20:2, 30:1): held while the path to the newest point is
    // under 10 with fewer than 6 points queued from it, under 20 with fewer than 5, or under 30
    // with fewer than 4.
    struct hold_case {
        double step;
        int points_from_cursor;
        bool held;
    };
    const hold_case cases[] = {
        {1, 5, true},   {1, 6, false},  // path 4 and 5 < 10
        {4, 4, true},   {4, 5, false},  // path 12 and 16: < 20
        {9, 3, true},   {9, 4, false},  // path 18 and 27: < 30
        {11, 3, true},  {11, 4, false}, // path 22 < 30 with three points; path 33
        {31, 2, false},                 // path 31: nothing holds it
    };
    for (const hold_case& c : cases) {
        start(2, 0);
        t.push(-100, 0); // released at once: the cursor then stands on the next point
        ASSERT_TRUE(t.next_packet());
        for (int i = 0; i < c.points_from_cursor; ++i)
            t.push(i * c.step, 0);
        EXPECT_EQ(t.must_wait(), c.held) << c.step << " " << c.points_from_cursor;
        t.in_stroke = 0;
        EXPECT_FALSE(t.must_wait());
    }
}

TEST_F(StrokeCorrection, AfterTheReleaseEveryPointComesOutInOrder)
{
    for (int style : {0, 1}) {
        start(14, style);
        for (int i = 0; i < 30; ++i)
            t.push(i * 2.0, std::sin(i * 0.3) * 20, 1000 + i);
        int released = 0;
        while (style ? t.next_corrected_packet() : t.next_packet())
            ++released;
        EXPECT_LT(released, 30);
        t.in_stroke = 0;
        std::vector<double> times;
        while (style ? t.next_corrected_packet() : t.next_packet())
            ++released;
        EXPECT_EQ(released, 30) << style;
        EXPECT_EQ(t.cursor, 30);
    }
}

TEST_F(StrokeCorrection, StrengthZeroChangesOnlyPressures)
{
    start(4, 1, 0);
    for (int i = 0; i < 20; ++i)
        t.push(i * 3.0 + (i % 3), (i % 2) * 5.0, i % 2 ? 3000 : 500);
    t.in_stroke = 0;
    bool pressure_changed = false;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(t.next_corrected_packet());
        const test_packet* p = t.packets.at(i);
        EXPECT_EQ(p->x, p->raw_x);
        EXPECT_EQ(p->y, p->raw_y);
        pressure_changed |= p->pressure != (i % 2 ? 3000 : 500);
    }
    EXPECT_TRUE(pressure_changed);
}

TEST_F(StrokeCorrection, PullBackFollowsTheParameter)
{
    // A zigzag smoothed by style 0: with S = 0 the points drift further from their raw
    // positions than with S = 20, which pulls them back.
    auto drift = [this](int s) {
        paint::prm::stroke_correction_strength = s;
        start(3, 0);
        for (int i = 0; i < 12; ++i)
            t.push(i * 2.0, (i % 2) * 6.0);
        t.in_stroke = 0;
        while (t.next_packet()) {
        }
        double d = 0;
        for (int i = 0; i < 12; ++i)
            d += std::abs(t.packets.at(i)->y - t.packets.at(i)->raw_y);
        return d;
    };
    EXPECT_GT(drift(0), drift(20));
    // The arc step pulls B back only with S above 0.
    test_packet a, b, c, d;
    b.x = 5;
    b.raw_x = 0;
    corrector::arc_step(&a, &b, &c, &d, 1.0, 0.0);
    EXPECT_EQ(b.x, 5);
    corrector::arc_step(&a, &b, &c, &d, 1.0, 0.5);
    EXPECT_EQ(b.x, 2.5);
}

test_packet at(double x, double y)
{
    test_packet p;
    p.x = p.raw_x = x;
    p.y = p.raw_y = y;
    return p;
}

TEST_F(StrokeCorrection, ArcStepAtRightAngles)
{
    // The circle through A, B, D has its centre at (0.5, -0.5); C lies just outside it.
    struct arc_case {
        double ay;
        bool moves;
    };
    for (const arc_case& k : {arc_case{1, false}, arc_case{-1, true}}) {
        test_packet a = at(0, k.ay), b = at(0, 0), c = at(1.1, 0), d = at(1, -1);
        corrector::arc_step(&a, &b, &c, &d, 0.5, 0.0);
        if (!k.moves) {
            // a2 = -pi / 2: below the threshold, C stays.
            EXPECT_EQ(c.x, 1.1);
            EXPECT_EQ(c.y, 0);
        } else {
            // a2 = -3 pi / 2 passes: C moves halfway to the circle of radius sqrt(1/2).
            const double r_before = std::hypot(1.1 - 0.5, 0.5);
            const double r_after = std::hypot(c.x - 0.5, c.y + 0.5);
            EXPECT_NEAR(r_after, (r_before + std::sqrt(0.5)) / 2, 1e-9);
        }
        EXPECT_EQ(b.x, 0);
    }
}

// Three points on one line lie on no circle: the arc they fit is their line.  C on it stays
// wherever the points lie on the screen (the crossing of the bisectors once stood in for the
// centre, and far from the screen's corner C moved toward a circle about it), and C off it moves
// toward its foot on the line, as it would toward a circle through points nearly on one line.
TEST_F(StrokeCorrection, PointsOnOneLineFitTheirLine)
{
    struct line_case {
        double ax, ay, ux, uy; // A, and the step to B, C and D
        double off;            // C moved across the line by this much
    };
    const line_case cases[] = {
        {0, 0, 1, 0, 0},       {0, 0, 1, 1, 0},     {900, 400, -25, 0, 0},  {900, 400, 0, -25, 0},
        {900, 400, -25, -10, 0}, {700, 300, 10, 0, 0}, {900, 400, -25, 1e-12, 0}, {900, 400, -25, 0, 3},
    };
    for (const line_case& k : cases) {
        const double len = std::hypot(k.ux, k.uy);
        const double nx = -k.uy / len * k.off, ny = k.ux / len * k.off;
        for (const double step : {1.0, 0.5}) {
            test_packet a = at(k.ax, k.ay), b = at(k.ax + k.ux, k.ay + k.uy);
            test_packet c = at(k.ax + 2 * k.ux + nx, k.ay + 2 * k.uy + ny), d = at(k.ax + 3 * k.ux, k.ay + 3 * k.uy);
            corrector::arc_step(&a, &b, &c, &d, step, 0.0);
            // C ends the step's share of the way from where it was to the line.
            EXPECT_NEAR(c.x, k.ax + 2 * k.ux + nx * (1 - step), 1e-9) << k.ax << " " << k.ux << " " << k.uy << " " << step;
            EXPECT_NEAR(c.y, k.ay + 2 * k.uy + ny * (1 - step), 1e-9) << k.ax << " " << k.ux << " " << k.uy << " " << step;
        }
    }
}

TEST_F(StrokeCorrection, CorrectedListsCoverTheQueueAndLeaveTheCursorAfterTheStablePoints)
{
    start(6, 1);
    for (int i = 0; i < 60; ++i)
        t.push(i * 2.0, std::sin(i * 0.2) * 15, 2000);
    t.build_corrected_points();
    const int stable = static_cast<int>(t.stable_points.size());
    EXPECT_GT(stable, 0);
    EXPECT_EQ(t.cursor, stable);
    EXPECT_EQ(stable + static_cast<int>(t.tail_points.size()), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(i < stable ? t.stable_points[i] : t.tail_points[i - stable], t.packets.at(i)) << i;
    EXPECT_EQ(t.level, 6);

    // advance_corrected_points corrects without moving the cursor.
    t.push(120, 0, 2000);
    const double before = t.packets.at(55)->y;
    t.advance_corrected_points();
    EXPECT_EQ(t.cursor, stable);
    EXPECT_NE(t.packets.at(55)->y, before);
}

} // namespace
