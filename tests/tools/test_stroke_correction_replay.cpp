// The view's tablet context replays fixed packet streams through its stroke correction exactly
// as the plain reference correction does: after every pump the released points, the stable and
// tail lists, the cursor, the hold decision and every queued packet agree to the last bit.
// Streams: a fast pen stroke, a dwelling pen (long holds), integer mouse positions (straight
// runs along the axes, repeats, a reversal) and sharp fractional zigzags; pumped packet by
// packet, in small bunches or all at once; style 1 through the full replays only, through
// full and in-between replays (the interval switch), or point by point.
#include "tests/tools/stroke_correction_reference.h"

#include "foundation/params.h"
#include "platform/wintab.h"
#include "tools/hosei_lanes.h"
#include "tools/stroke_tablet.h"
#include "tools/weak_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using paint::c_packet;
using paint::c_tablet;
using reference = qvtest::reference_correction<paint::c_tablet_base>;

struct stream_packet {
    double x, y, pressure, time;
    int status;
};

using stream = std::vector<stream_packet>;

stream pen_stream()
{
    stream s;
    double t = 1000;
    for (int i = 0; i < 240; ++i) {
        const double a = i * 0.02;
        s.push_back({400 + 250 * std::cos(a) + 12 * std::sin(i * 0.3), 300 + 150 * std::sin(2 * a) + 0.37 * (i % 7),
                     std::min(4095.0, 300 + 3700 * std::abs(std::sin(i * 0.013))), t, i % 50 < 3 ? 0x10 : 0});
        t += 5 + i % 3;
    }
    s[17].pressure = 0;
    return s;
}

// The pen rests almost still for a while (hundreds of points within a few pixels), then moves
// off: the long holds of the high levels.
stream dwelling_stream()
{
    stream s;
    double x = 200, y = 200;
    for (int i = 0; i < 190; ++i) {
        const double step = i < 150 ? 0.03 : 2.5;
        x += step * std::cos(i * 0.11) + (i % 5 == 0 ? 0.004 : 0);
        y += step * std::sin(i * 0.07);
        s.push_back({x, y, 1000 + 10.0 * (i % 13), 5.0 * i, 0});
    }
    return s;
}

// Mouse positions: whole pixels, runs along each axis and a diagonal, repeated positions,
// a reversal back along the same line and right-angle corners.
stream mouse_stream()
{
    stream s;
    int x = 100, y = 100;
    auto run = [&](int dx, int dy, int n) {
        for (int i = 0; i < n; ++i) {
            x += dx;
            y += dy;
            s.push_back({double(x), double(y), 4095, 0, 0});
        }
    };
    run(0, 0, 1);
    run(3, 0, 25);
    run(0, 0, 6);
    run(0, 4, 20);
    run(-3, 0, 12);
    run(3, 0, 12);
    run(2, 2, 15);
    run(0, -1, 30);
    run(5, 1, 10);
    run(0, 0, 3);
    run(-1, 7, 12);
    s.front().pressure = 0;
    return s;
}

stream zigzag_stream()
{
    stream s;
    for (int i = 0; i < 150; ++i) {
        const double x = 50 + i * 1.7 + (i % 9 == 4 ? 0.5 : 0);
        const double y = 80 + ((i / 6) % 2 ? 1 : -1) * (5 + (i % 6) * 3.25) + (i % 11) * 0.125;
        s.push_back({x, y, 500 + 3500 * ((i % 10) / 9.0), 7.0 * i, 0});
    }
    return s;
}

const stream& stream_named(const std::string& name)
{
    static const stream pen = pen_stream(), dwelling = dwelling_stream(), mouse = mouse_stream(),
                        zigzag = zigzag_stream();
    return name == "pen" ? pen : name == "dwelling" ? dwelling : name == "mouse" ? mouse : zigzag;
}

// How the points are taken out: style 0 point by point; style 1 with full replays only, with
// full and in-between replays as the interval switch does it, or point by point.
enum driver_kind { releases, full_replays, interval_replays };

struct replay_case {
    const char* stream;
    int level;
    int style;
    driver_kind driver;
    int bunch;         // packets per pump; 0: the whole stream before the first pump
    int strength = 3;
    int pull_back = 15;
};

std::ostream& operator<<(std::ostream& o, const replay_case& c)
{
    return o << c.stream << " level " << c.level << " style " << c.style << " driver " << c.driver << " bunch "
             << c.bunch << " strength " << c.strength << " S " << c.pull_back;
}

std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// One pump of a stroke, as the canvas view's pump drives the correction; `finishing` is the
// release.  The released and listed points go into `out` as they come.
template <class T>
void pump(T& t, const replay_case& c, int& calls, bool finishing, std::vector<double>& out)
{
    // A listed point: its place in the queue and its values.
    auto take = [&](const c_packet* k) {
        int index = 0;
        while (index < t.packets.count() && t.packets.at(index) != k)
            ++index;
        for (double v : {double(index), k->x, k->y, k->pressure, k->time, double(k->status)})
            out.push_back(v);
    };
    auto take_current = [&] {
        for (double v : {t.x, t.y, t.pressure, t.time, double(t.status)})
            out.push_back(v);
    };
    if (c.driver == releases) {
        while (c.style == 0 ? t.next_packet() : t.next_corrected_packet())
            take_current();
        return;
    }
    const int n = c.driver == interval_replays ? c.level / 2 : 0;
    if (++calls > n || finishing) {
        calls = 0;
        t.build_corrected_points();
        for (const c_packet* k : t.stable_points)
            take(k);
        out.push_back(-1);
        for (const c_packet* k : t.tail_points)
            take(k);
        take_current();
    } else {
        t.advance_corrected_points();
    }
}

// The first difference between the two contexts' states, or "".
template <class A, class B>
std::string difference(A& a, B& b, const std::vector<double>& out_a, const std::vector<double>& out_b)
{
    std::ostringstream o;
    if (a.cursor != b.cursor)
        o << "cursor " << a.cursor << " / " << b.cursor;
    else if (a.level != b.level)
        o << "level " << a.level << " / " << b.level;
    else if (a.packets.count() != b.packets.count())
        o << "count " << a.packets.count() << " / " << b.packets.count();
    else if (a.stable_points.size() != b.stable_points.size() || a.tail_points.size() != b.tail_points.size())
        o << "list sizes";
    else if (out_a.size() != out_b.size())
        o << "released " << out_a.size() << " / " << out_b.size();
    if (!o.str().empty())
        return o.str();
    for (std::size_t i = 0; i < out_a.size(); ++i)
        if (bits(out_a[i]) != bits(out_b[i]))
            return "released value " + std::to_string(i);
    for (int i = 0; i < a.packets.count(); ++i) {
        const c_packet* p = a.packets.at(i);
        const c_packet* q = b.packets.at(i);
        if (bits(p->x) != bits(q->x) || bits(p->y) != bits(q->y) || bits(p->pressure) != bits(q->pressure))
            return "packet " + std::to_string(i);
    }
    if (bits(a.x) != bits(b.x) || bits(a.y) != bits(b.y) || bits(a.pressure) != bits(b.pressure) ||
        bits(a.time) != bits(b.time) || a.status != b.status)
        return "current point";
    if (a.must_wait() != b.must_wait())
        return "hold decision";
    return "";
}

// Queues the stream's packets [from, to) on a context.
template <class T>
void queue(T& t, const stream& s, int from, int to)
{
    for (int i = from; i < to; ++i) {
        c_packet* k = t.new_packet();
        k->x = k->raw_x = s[i].x;
        k->y = k->raw_y = s[i].y;
        k->pressure = s[i].pressure;
        k->time = s[i].time;
        k->status = s[i].status;
        t.packets.append(k);
    }
}

struct StrokeCorrectionReplay : ::testing::Test {
    StrokeCorrectionReplay() : saved_s(paint::prm::stroke_correction_strength)
    {
        platform::set_wintab_driver_present(false);
    }
    ~StrokeCorrectionReplay() override
    {
        paint::prm::stroke_correction_strength = saved_s;
        platform::set_wintab_driver_present(true);
    }

    // Replays the case's stream on both contexts, then a shorter second stroke on the same
    // contexts; "" when they agree throughout, else where they first part.
    std::string replay(const replay_case& c)
    {
        paint::prm::stroke_correction_strength = c.pull_back;
        c_tablet real(nullptr);
        reference ref(nullptr);
        const stream& s = stream_named(c.stream);
        for (int stroke = 0; stroke < 2; ++stroke) {
            const int length = stroke == 0 ? static_cast<int>(s.size()) : static_cast<int>(s.size()) / 3;
            for (auto* t : {static_cast<paint::c_tablet_base*>(&real), static_cast<paint::c_tablet_base*>(&ref)})
                t->begin_stroke();
            real.set_correction(c.level, c.strength, c.style != 0);
            ref.set_correction(c.level, c.strength, c.style != 0);
            real.in_stroke = ref.in_stroke = 1;
            int calls_real = 0, calls_ref = 0;
            std::vector<double> out_real, out_ref;
            const int bunch = c.bunch > 0 ? c.bunch : length;
            for (int at = 0, n = 0; at < length; at += bunch, ++n) {
                const int to = std::min(at + bunch, length);
                queue(real, s, at, to);
                queue(ref, s, at, to);
                pump(real, c, calls_real, false, out_real);
                pump(ref, c, calls_ref, false, out_ref);
                const std::string d = difference(real, ref, out_real, out_ref);
                if (!d.empty())
                    return "stroke " + std::to_string(stroke) + " pump " + std::to_string(n) + ": " + d;
            }
            real.in_stroke = ref.in_stroke = 0;
            pump(real, c, calls_real, true, out_real);
            pump(ref, c, calls_ref, true, out_ref);
            const std::string d = difference(real, ref, out_real, out_ref);
            if (!d.empty())
                return "stroke " + std::to_string(stroke) + " release: " + d;
            if (real.cursor == 0 && c.driver != interval_replays)
                return "nothing released";
        }
        return "";
    }
    int saved_s;
};

// Every level the brushes use most, in both styles, each way of driving the correction, one
// packet per pump and the whole stream at once.
std::vector<replay_case> main_cases(const char* name)
{
    std::vector<replay_case> cases;
    for (int level : {0, 4, 14})
        for (int bunch : {1, 0}) {
            cases.push_back({name, level, 0, releases, bunch});
            for (driver_kind d : {full_replays, interval_replays, releases})
                cases.push_back({name, level, 1, d, bunch});
        }
    return cases;
}

TEST_F(StrokeCorrectionReplay, PenStrokeMatchesTheReference)
{
    for (const replay_case& c : main_cases("pen"))
        EXPECT_EQ(replay(c), "") << c;
}

TEST_F(StrokeCorrectionReplay, DwellingPenMatchesTheReference)
{
    for (const replay_case& c : main_cases("dwelling"))
        EXPECT_EQ(replay(c), "") << c;
}

TEST_F(StrokeCorrectionReplay, MousePositionsMatchTheReference)
{
    for (const replay_case& c : main_cases("mouse"))
        EXPECT_EQ(replay(c), "") << c;
}

TEST_F(StrokeCorrectionReplay, SharpZigzagsMatchTheReference)
{
    for (const replay_case& c : main_cases("zigzag"))
        EXPECT_EQ(replay(c), "") << c;
}

TEST_F(StrokeCorrectionReplay, OtherStrengthsPullBacksBunchesAndLevelsMatchTheReference)
{
    const replay_case cases[] = {
        {"pen", 4, 1, full_replays, 1, 0},        {"pen", 4, 1, full_replays, 1, 8},
        {"zigzag", 9, 1, interval_replays, 1, 7}, {"pen", 7, 1, full_replays, 3, 3, 0},
        {"mouse", 4, 1, full_replays, 1, 3, 20},  {"pen", 99, 1, full_replays, 5},
        {"dwelling", 2, 0, releases, 4, 3, 0},    {"zigzag", 6, 1, releases, 2, 12},
        {"mouse", -3, 1, interval_replays, 2},    {"pen", 1, 1, interval_replays, 1},
    };
    for (const replay_case& c : cases)
        EXPECT_EQ(replay(c), "") << c;
}

// On processors with vector lanes the arc sweeps run in them; the plain sweeps, which other
// processors run, give the same points.
TEST_F(StrokeCorrectionReplay, PlainSweepsMatchTheReferenceWhereLanesWouldRun)
{
    paint::hosei_steps::allow_lanes(false);
    for (const char* name : {"pen", "mouse", "zigzag"})
        for (driver_kind d : {full_replays, releases}) {
            const replay_case c{name, 14, 1, d, 1};
            EXPECT_EQ(replay(c), "") << c;
        }
    paint::hosei_steps::allow_lanes(true);
}

// Each lane form the processor has gives the reference's points, the narrower AVX2 lanes on
// AVX-512 processors too.
TEST_F(StrokeCorrectionReplay, EveryLaneFormMatchesTheReference)
{
    using paint::hosei_steps::lane_form;
    for (lane_form form : {lane_form::avx2, lane_form::avx512}) {
        if (form > paint::hosei_steps::lanes_here())
            continue;
        paint::hosei_steps::allow_lanes(form);
        for (const char* name : {"pen", "zigzag"})
            for (driver_kind d : {full_replays, releases}) {
                const replay_case c{name, 14, 1, d, 1};
                EXPECT_EQ(replay(c), "") << c << ", lanes " << static_cast<int>(form);
            }
    }
    paint::hosei_steps::allow_lanes(true);
}

// The points of an arc chain: a wavy run with noise, a point repeated now and then (a leg of
// length 0), and steps along the axes, so that lanes meet the plain step's rarer paths.
std::vector<paint::hosei_steps::xy> lane_chain_points(int n, std::uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> noise(-0.6, 0.6);
    std::vector<paint::hosei_steps::xy> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        paint::hosei_steps::xy& q = p[static_cast<std::size_t>(i)];
        q = {100 + 2.5 * i + 9 * std::sin(i * 0.4) + noise(rng), 200 + 14 * std::cos(i * 0.23) + noise(rng)};
        if (i > 0 && i % 13 == 0)
            q = p[static_cast<std::size_t>(i - 1)];
        else if (i > 0 && i % 17 == 0)
            q.x = p[static_cast<std::size_t>(i - 1)].x;
        else if (i > 0 && i % 19 == 0)
            q.y = p[static_cast<std::size_t>(i - 1)].y;
    }
    return p;
}

// Every lane form the processor has runs an arc sweep's chain to the bits of the steps in
// order, for chains of every length from the shortest: cut into two up to as many pieces as
// the form has lanes, the last piece often shorter than the rows (its lane idles), weak and
// strong arc moves, both directions.
TEST(StrokeCorrectionLanes, ArcChainsGiveTheStepsInOrder)
{
    using namespace paint::hosei_steps;
    const lane_form widest = lanes_here();
    if (widest == lane_form::none)
        GTEST_SKIP() << "no vector lanes on this processor";
    for (lane_form form : {lane_form::avx2, lane_form::avx512}) {
        if (form > widest)
            continue;
        allow_lanes(form);
        int in_lanes = 0, moved = 0, wrong = 0;
        std::string first;
        for (double k : {0.02, 0.1, 0.25})
            for (int n = 4; n <= 160; ++n)
                for (bool forward : {false, true}) {
                    const std::vector<xy> in = lane_chain_points(n, static_cast<std::uint64_t>(n) * 7 + (forward ? 1 : 0));
                    std::vector<xy> pull(in.size());
                    for (std::size_t i = 0; i < in.size(); ++i)
                        pull[i] = pull_of(in[i].x + 0.3, in[i].y - 0.2, 0.05);
                    const arc_chain ch(in.data(), pull.data(), n, forward, k, 0.05);
                    std::vector<xy> lanes(in.size(), xy{-1, -1});
                    if (!arc_chain_lanes(ch, lanes.data()))
                        continue;
                    ++in_lanes;
                    xy carried = in[static_cast<std::size_t>(ch.c0 + ch.o)];
                    for (int t = 0; t < ch.steps; ++t) {
                        const xy plain = ch.step(t, carried);
                        const xy got = lanes[static_cast<std::size_t>(ch.c0 - t * ch.o)];
                        moved += !paint::same_bits(plain, ch.guess(t));
                        if (!paint::same_bits(plain, got) && wrong++ == 0)
                            first = "k " + std::to_string(k) + ", n " + std::to_string(n) + ", step " + std::to_string(t) +
                                    (forward ? " forward" : " backward");
                        carried = plain;
                        lanes[static_cast<std::size_t>(ch.c0 - t * ch.o)] = xy{-1, -1};
                    }
                    // Nothing written outside the results.
                    for (const xy& v : lanes)
                        wrong += v.x != -1 || v.y != -1;
                }
        EXPECT_GT(in_lanes, 0) << "lanes " << static_cast<int>(form);
        EXPECT_GT(moved, 0) << "lanes " << static_cast<int>(form);
        EXPECT_EQ(wrong, 0) << "lanes " << static_cast<int>(form) << ", first at " << first;
    }
    allow_lanes(true);
}

// The filter's sweeps in AVX2 lanes give the plain steps in order to the bit: every length
// from the shortest the lanes take, one and two backward and forward pairs, the weakest and the
// strongest filter a correction uses, on a smooth slow stroke and on sharp zigzags (whose
// pieces' guesses miss, so that pieces run again).  The room around the arrays holds values far
// from the points, which must not reach the results, and the end points stay.
TEST(StrokeCorrectionLanes, FilterSweepsGiveTheStepsInOrder)
{
    using namespace paint::hosei_steps;
    if (lanes_here() == lane_form::none)
        GTEST_SKIP() << "no vector lanes on this processor";
    allow_lanes(lane_form::avx2);
    constexpr int room = k_sweep_room;
    int in_lanes = 0, wrong = 0;
    std::string first;
    for (double f : {0.000136, 0.003})
        for (bool zigzag : {false, true})
            for (int times : {1, 2})
                for (int n = 3; n <= 240; ++n) {
                    const filter_weights w(f, 0.0004, k_style1_miss_bits, 0);
                    const std::size_t size = static_cast<std::size_t>(n + 2 * room);
                    std::vector<xy> a(size, xy{1e6, -1e6}), b(size, xy{-1e6, 1e6}), pulls(size, xy{5e5, 5e5});
                    xy* in = a.data() + room;
                    xy* out = b.data() + room;
                    const xy* pull = pulls.data() + room;
                    const std::vector<xy> noisy = lane_chain_points(n, static_cast<std::uint64_t>(n) * 3 + times);
                    for (int i = 0; i < n; ++i) {
                        const xy& v = noisy[static_cast<std::size_t>(i)];
                        in[i] = zigzag ? xy{v.x, v.y + (i % 2 ? 400 : -400)} : xy{300 + 0.3 * i, 300 + 0.002 * i * i};
                        pulls[static_cast<std::size_t>(room + i)] = pull_of(in[i].x + 0.5, in[i].y - 0.25, w.s);
                    }
                    out[0] = in[0];
                    out[n - 1] = in[n - 1];
                    // The plain steps in order: backward into `back`, forward into `ahead`.
                    std::vector<xy> ahead(in, in + n), back = ahead;
                    for (int k = 0; k < times; ++k) {
                        for (int i = n - 2; i >= 1; --i)
                            back[i] = smooth_step(ahead[i - 1], ahead[i], back[i + 1], pull[i], w);
                        for (int i = 1; i <= n - 2; ++i)
                            ahead[i] = smooth_step(ahead[i - 1], back[i], back[i + 1], pull[i], w);
                    }
                    if (!smooth_sweeps_lanes(in, out, pull, n, w, times))
                        continue;
                    ++in_lanes;
                    for (int i = 0; i < n; ++i)
                        if ((!paint::same_bits(back[i], out[i]) || !paint::same_bits(ahead[i], in[i])) && wrong++ == 0)
                            first = "f " + std::to_string(f) + (zigzag ? " zigzag" : " smooth") + ", n " +
                                    std::to_string(n) + ", times " + std::to_string(times) + ", point " +
                                    std::to_string(i);
                }
    allow_lanes(true);
    EXPECT_GT(in_lanes, 800);
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

// The arc step's angle test, told mostly from dot and cross products, gives the answer of the
// measured angle: near both limits from either side, near the directions where the measured
// angle wraps by 2 pi (legs on either side of the x axis), along the axes, for legs of very
// different lengths, and for every pair of whole-pixel legs up to 4 pixels.
TEST(StrokeCorrectionAngleTest, AgreesWithTheMeasuredAngle)
{
    constexpr double T = 2.761165418194154;
    constexpr double two_pi = 2 * M_PI;
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> unit(0, 1);
    const double offsets[] = {0, 1e-13, -1e-13, 1e-9, -1e-9, 3e-7, -3e-7, 1e-6, -1e-6, 5e-6, -5e-6, 1e-3, -1e-3};
    for (double limit : {T, T / 8}) {
        const double cos_limit = std::cos(limit);
        const double turns[] = {limit, -limit, two_pi - limit, limit - two_pi, 0, M_PI, -M_PI, two_pi, -two_pi};
        int wrong = 0;
        std::string first;
        auto check = [&](double ax, double ay, double bx, double by, double cx, double cy) {
            const bool measured = std::abs(paint::signed_angle(ax, ay, bx, by, cx, cy)) > limit;
            if (paint::hosei_angle_beyond(ax, ay, bx, by, cx, cy, limit, cos_limit) != measured && wrong++ == 0) {
                std::ostringstream o;
                o.precision(17);
                o << ax << " " << ay << " " << bx << " " << by << " " << cx << " " << cy;
                first = o.str();
            }
        };
        for (int i = 0; i < 100000; ++i) {
            const double cx = std::floor(unit(rng) * 2000) + (i % 2 ? unit(rng) : 0);
            const double cy = std::floor(unit(rng) * 2000) + (i % 3 ? unit(rng) : 0);
            // Directions anywhere, or along an axis.
            const double d1 = i % 4 == 0 ? M_PI / 2 * std::floor(unit(rng) * 4) : unit(rng) * two_pi;
            const double turn = turns[i % 9] + offsets[(i / 9) % 13] * (1 + unit(rng));
            const double l1 = std::pow(10, unit(rng) * 6 - 3), l2 = std::pow(10, unit(rng) * 6 - 3);
            check(cx + l1 * std::cos(d1), cy + l1 * std::sin(d1), cx + l2 * std::cos(d1 + turn),
                  cy + l2 * std::sin(d1 + turn), cx, cy);
        }
        for (int ux = -4; ux <= 4; ++ux)
            for (int uy = -4; uy <= 4; ++uy)
                for (int vx = -4; vx <= 4; ++vx)
                    for (int vy = -4; vy <= 4; ++vy)
                        check(100 + ux, 50 + uy, 100 + vx, 50 + vy, 100, 50);
        EXPECT_EQ(wrong, 0) << "limit " << limit << ", first at " << first;
    }
}

// The circle's centre found inline is the one the line operations give, to the bit, in every
// branch: sides along either axis, both bisectors vertical, parallel bisectors, and the rest.
TEST(StrokeCorrectionCircleCentre, MatchesTheLineOperations)
{
    using paint::Pos2d;
    struct three {
        Pos2d a, b, d;
    };
    std::vector<three> cases = {
        {{0, 0}, {1, 1}, {3, 0.5}},    {{2, 0}, {2, 5}, {7, 1}},   {{0, 3}, {4, 3}, {6, 9}},
        {{1, 1}, {5, 2}, {5, 8}},      {{1, 1}, {5, 2}, {9, 2}},   {{3, 0}, {3, 4}, {3, 9}},
        {{0, 2}, {4, 2}, {9, 2}},      {{0, 0}, {1, 1}, {3, 3}},   {{0, 0}, {2, 1}, {4, 2.0000001}},
        {{1, 1}, {1, 1}, {4, 5}},      {{-3.5, 2}, {0.25, -7}, {1e-9, 1e9}},
    };
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coord(-500, 500);
    for (int i = 0; i < 2000; ++i)
        cases.push_back({{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}});
    for (const three& c : cases) {
        const Pos2d want = reference::circle_centre(c.a, c.b, c.d);
        const Pos2d got = paint::hosei_circle_centre(c.a, c.b, c.d);
        EXPECT_EQ(bits(got.x), bits(want.x)) << c.a.x << " " << c.a.y << " " << c.b.x << " " << c.b.y;
        EXPECT_EQ(bits(got.y), bits(want.y)) << c.a.x << " " << c.a.y << " " << c.b.x << " " << c.b.y;
    }
}

} // namespace
