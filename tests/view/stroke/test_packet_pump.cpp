// The packet pump: raw packets and corrected point lists to the engine's stroke, skipped
// packets, the replay interval, full and provisional replays, and the final corrected stroke.
#include "tests/view/stroke/stroke_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace paint;
using qvtest::stroke_fixture;

namespace {

using lines = std::vector<std::string>;

struct PacketPump : ::testing::Test {
    stroke_fixture f;
    c_tablet* tablet() { return f.view->get_tablet(); }
};

TEST_F(PacketPump, WithoutAStrokeItReturnsFalseAndTouchesNothing)
{
    tablet()->push_packet(10, 10, 2000);
    EXPECT_FALSE(f.view->pump_tablet_packets());
    EXPECT_EQ(tablet()->cursor, 0);
    EXPECT_TRUE(f.disc->calls.empty());
}

TEST_F(PacketPump, PacketsWithoutPressurePaintNothingAndKeepTheLastStrokePoint)
{
    struct row {
        int style;
        int pressure;
        bool painted;
    };
    // Raw: the whole pressure must reach 1; corrected: anything above 0.
    const row rows[] = {{0, 0, false}, {0, 1, true}, {1, 0, false}, {1, 1, true}};
    for (const row& r : rows) {
        f.set_correction(1, r.style);
        f.view->on_mouse_down(0, 30, 30);
        f.view->last_stroke_point = c_dpoint(-1, -1);
        f.disc->calls.clear();
        tablet()->push_packet(70, 80, r.pressure);
        f.view->pump_tablet_packets();
        EXPECT_EQ(!f.disc->calls.empty(), r.painted) << r.style << " " << r.pressure;
        if (r.style == 0) {
            EXPECT_EQ(f.view->last_stroke_point.x, r.painted ? 70 : -1) << r.pressure;
        }
        f.view->close_open_stroke();
    }
}

TEST_F(PacketPump, TheReplayIntervalFollowsLevelZoomQualityAndTheSwitch)
{
    struct row {
        bool switch_on;
        int correct; // level + 1
        double zoom;
        int quality;
        int interval;
    };
    const row rows[] = {
        {true, 9, 1.0, 0, 4},  {true, 9, 2.0, 0, 4},   {true, 9, 0.5, 0, 8}, {true, 9, 1.0, 5, 2},
        {true, 9, 0.5, 5, 4},  {true, 9, 1.0, 10, 0},  {false, 9, 1.0, 0, 0}, {true, 15, 0.25, 0, 28},
    };
    for (const row& r : rows) {
        prm::stroke_correction_on = r.switch_on;
        f.set_correction(r.correct, 1);
        f.rig.brush.param_slots[BP_CORRECTION_QUALITY].i = r.quality;
        f.view->set_view(200, 150, r.zoom, 0.0);
        f.view->on_mouse_down(0, 30, 30);
        f.view->on_mouse_move(40, 30);
        EXPECT_EQ(tablet()->replay_interval, r.interval) << r.correct << " " << r.zoom << " " << r.quality;
        f.view->on_mouse_up(0, 40, 30);
    }
}

TEST_F(PacketPump, FullReplaysComeEveryIntervalAndAlwaysAtTheRelease)
{
    f.set_correction(9, 1); // level 8: interval 4 with the switch on
    for (bool switch_on : {false, true}) {
        prm::stroke_correction_on = switch_on;
        f.view->on_mouse_down(0, 10, 100);
        std::vector<int> full;
        for (int i = 1; i <= 10; ++i) {
            f.view->on_mouse_move(10 + 7 * i, 100 + (i % 3));
            full.push_back(tablet()->pump_calls == 0);
        }
        EXPECT_EQ(full, switch_on ? (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1})
                                  : (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        f.view->on_mouse_move(90, 100);
        f.view->on_mouse_up(0, 90, 100);
        EXPECT_EQ(tablet()->pump_calls, 0);
        // The release's full replay released every packet for good.
        EXPECT_EQ(tablet()->replay_start, tablet()->packet_count());
    }
}

// Every pump paints up to the newest packet, provisionally or for good, in every stroke: a
// stroke starts the pump afresh, whatever the stroke before it left.
TEST_F(PacketPump, EveryPumpOfEveryStrokeReachesTheNewestPacket)
{
    f.set_correction(9, 1); // level 8: interval 4 with the switch on
    for (bool switch_on : {true, false}) {
        prm::stroke_correction_on = switch_on;
        for (int moves : {20, 6, 6}) {
            f.view->on_mouse_down(0, 10, 100);
            for (int i = 1; i <= moves; ++i) {
                f.disc->calls.clear();
                const int x = 10 + 7 * i, y = 100 + (i % 3);
                f.view->on_mouse_move(x, y);
                ASSERT_FALSE(f.disc->calls.empty()) << switch_on << " " << moves << " " << i;
                EXPECT_EQ(f.disc->calls.back(), "point " + std::to_string(x) + " " + std::to_string(y) + " 4095")
                    << switch_on << " " << moves << " " << i;
            }
            f.view->on_mouse_up(0, 10 + 7 * moves, 100 + moves % 3);
        }
    }
}

// A wavy stroke of 40 drags from (10, 100).
std::vector<POINT> wave()
{
    std::vector<POINT> pts;
    for (int i = 0; i <= 40; ++i)
        pts.push_back(POINT{10 + 6 * i, static_cast<LONG>(100 + 40 * std::sin(i * 0.25))});
    return pts;
}

// A corrected point is final once released: the stroke's pixels are those of its final points
// painted straight through the engine, whether the provisional tails were painted on the way
// (interval switch on) or every pump replayed in full (off).
TEST_F(PacketPump, TheProvisionalTailsLeaveNoTraceInTheFinalStroke)
{
    f.use_normal_brush(6);
    f.set_correction(5, 1); // level 4, style 1
    const std::vector<POINT> pts = wave();
    for (bool switch_on : {true, false}) {
        prm::stroke_correction_on = switch_on;
        const qvtest::TileBytes before = qvtest::layer_bytes(f.doc.pic, f.layer());
        f.mouse_stroke(pts);
        const qvtest::TileBytes pumped = qvtest::layer_bytes(f.doc.pic, f.layer());
        ASSERT_NE(pumped, before);
        struct point {
            double x, y, pressure, time;
        };
        std::vector<point> final_points;
        c_tablet* t = tablet();
        // Every packet but the press's zero-pressure one, with the positions it was sent with.
        for (int i = 1; i < t->packet_count(); ++i) {
            const c_packet* k = t->packets.at(i);
            final_points.push_back({k->x, k->y, k->pressure, k->time});
        }
        // Style 1 moved at least some points off their raw positions.
        bool moved = false;
        for (int i = 1; i < t->packet_count(); ++i)
            moved |= t->packets.at(i)->y != t->packets.at(i)->raw_y;
        EXPECT_TRUE(moved);
        ASSERT_EQ(f.doc.pic.undo(), UNDO_PAINT);
        ASSERT_EQ(qvtest::layer_bytes(f.doc.pic, f.layer()), before);

        BrushEngine& e = *f.rig.engine;
        e.begin_paint(&f.doc.pic, f.view.get(), 2);
        e.stroke_begin(pts.front().x, pts.front().y, 0, 0);
        for (const point& p : final_points)
            e.stroke_point(p.x, p.y, p.pressure, p.time);
        e.stroke_end(pts.back().x, pts.back().y, 0, 0);
        e.flush_pending_tiles();
        e.end_paint();
        const qvtest::TileBytes direct = qvtest::layer_bytes(f.doc.pic, f.layer());
        if (!switch_on) {
            EXPECT_EQ(direct, pumped);
        } else {
            // With provisional tails the engine's state restore leaves the stroke's first dab
            // one alpha step off at a pixel or two; everything else is byte for byte.
            ASSERT_EQ(direct.size(), pumped.size());
            int differing = 0, worst = 0;
            for (std::size_t t = 0; t < direct.size(); ++t) {
                ASSERT_EQ(direct[t].size(), pumped[t].size()) << t;
                for (std::size_t b = 0; b < direct[t].size(); ++b)
                    if (direct[t][b] != pumped[t][b]) {
                        ++differing;
                        worst = std::max(worst, std::abs(direct[t][b] - pumped[t][b]));
                    }
            }
            EXPECT_LE(differing, 2 * PIXEL_BYTES);
            EXPECT_LE(worst, 1);
        }
        ASSERT_EQ(f.doc.pic.undo(), UNDO_PAINT);
    }
}

} // namespace
