// The painting recorder: what the brush engine and the picture's command setter feed it while
// the recording check is on (and nothing while it is off, as in the program), and its replay
// through the engine's live-input calls.
#include "document/anime_logger.h"
#include "document/command_handler.h"
#include "raster/pen_points.h"
#include "tests/brush/engine_test_util.h"
#include "tests/document/doc_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace paint;
using namespace qvtest;

namespace {

// Switches the recording check on for the scope.
struct RecordingOn {
    RecordingOn() { set_recording_check(true); }
    ~RecordingOn() { set_recording_check(false); }
};

std::string describe(const c_anime_logger& recorder)
{
    std::ostringstream out;
    for (int i = 0; i < recorder.commands.size(); ++i) {
        const c_anime_cmd* cmd = recorder.commands.at(i);
        if (auto* b = dynamic_cast<const cac_be_begin_paint*>(cmd)) {
            out << "begin " << b->mode;
        } else if (dynamic_cast<const cac_be_end_paint*>(cmd)) {
            out << "end";
        } else if (auto* c = dynamic_cast<const cac_set_command*>(cmd)) {
            out << "command " << c->command_id;
        } else if (auto* s = dynamic_cast<const cac_stroke*>(cmd)) {
            out << "stroke";
            for (const cac_stroke::c_point& p : s->points)
                out << " " << p.x << "," << p.y << "," << p.pressure << "," << p.time;
        }
        out << "\n";
    }
    return out.str();
}

std::string describe(const c_engine_call& call)
{
    static const char* const names[] = {"BEGIN", "END", "STROKE_BEGIN", "STROKE_POINT", "STROKE_END"};
    std::ostringstream out;
    out << names[call.kind];
    if (call.kind == c_engine_call::BEGIN_PAINT)
        out << " " << call.mode;
    else if (call.kind != c_engine_call::END_PAINT)
        out << " " << call.x << "," << call.y << "," << call.pressure << "," << call.time;
    return out.str();
}

struct NoteHandler : c_command_handler {
    void execute(int, c_command_handler*) override {}
};

// A picture with one current raster layer under the rig's engine (the disc painter); the
// recording's replay reaches the engine through `on_engine_call`, which notes every call and
// whether the target's recorder was enabled, and hands it on to the engine while `forward`.
struct Recorder : ::testing::Test {
    Recorder() : d(96, 64) { hook(d); }

    void hook(EngineDoc& doc)
    {
        doc.pools.engine = rig.engine.get();
        doc.pools.on_engine_call = [this](CPicture* p, const c_engine_call& call) {
            calls.push_back(describe(call));
            enabled_during.push_back(p->recorder->enabled);
            if (forward)
                play_engine_call(*rig.engine, p, call);
        };
    }

    void stroke(CPicture* pic, const std::vector<c_pen_point>& points) { paint_stroke(*rig.engine, pic, 2, points); }

    EngineRig rig;
    EngineDoc d;
    std::vector<std::string> calls;
    std::vector<bool> enabled_during;
    bool forward = false;
};

} // namespace

TEST_F(Recorder, NothingIsRecordedWhileTheCheckIsOff)
{
    ASSERT_NE(d.pic.recorder, nullptr);
    EXPECT_FALSE(d.pic.is_recording());
    stroke(&d.pic, {c_pen_point(10, 10, 1000, 0), c_pen_point(20, 20, 1000, 1), c_pen_point(30, 30, 1000, 2)});
    d.pic.set_command(33, nullptr);
    d.pic.set_command(0, nullptr);
    EXPECT_GT(rig.disc->dabs, 0);
    EXPECT_EQ(d.pic.recorder->commands.size(), 0);
    EXPECT_EQ(d.pic.recorder->open_stroke, nullptr);
    replay_recording(&d.pic);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Recorder, EngineAndCommandSetterFeedTheRecorderInOrder)
{
    RecordingOn on;
    EXPECT_TRUE(d.pic.is_recording());
    BrushEngine& e = *rig.engine;
    e.begin_paint(&d.pic, nullptr, 2);
    // The points as received: the first and last at pressure 0, times truncated.
    e.stroke_begin(10.3, 20.7, 900, 1234.9);
    e.stroke_point(15, 25, 1500, 1240.2);
    e.stroke_point(17, 27, 99999, -3.7);
    e.stroke_end(20, 30, 2000, 1250);
    // A click: two points.
    e.stroke_begin(40, 40, 500, 1);
    e.stroke_end(40, 40, 500, 2);
    // A stroke begun twice: only the second one ends.
    e.stroke_begin(50, 50, 500, 3);
    e.stroke_begin(60, 60, 500, 4);
    e.stroke_point(61, 61, 700, 5);
    e.stroke_end(62, 62, 500, 6);
    // Points without an open stroke are ignored.
    e.stroke_point(70, 70, 500, 7);
    e.stroke_end(70, 70, 500, 8);
    e.end_paint();
    d.pic.set_command(33, nullptr);
    NoteHandler handler;
    d.pic.set_command(44, &handler); // with a handler object: not recorded
    d.pic.set_command(0, nullptr);

    std::ostringstream want;
    want << "begin 2\n"
         << "stroke " << 10.3f << "," << 20.7f << ",0,1234 15,25,1500,1240 17,27,99999,-3 20,30,0,1250\n"
         << "stroke 40,40,0,1 40,40,0,2\n"
         << "stroke 60,60,0,4 61,61,700,5 62,62,0,6\n"
         << "end\ncommand 33\ncommand 0\n";
    EXPECT_EQ(describe(*d.pic.recorder), want.str());
    const auto* first = dynamic_cast<const cac_stroke*>(d.pic.recorder->commands.at(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->points[0].x, 10.3f);
    EXPECT_EQ(first->points[0].time, 1234);
}

TEST_F(Recorder, ReplayPlaysTheCommandsThroughTheEngineWithTheFlagClear)
{
    c_anime_logger& r = *d.pic.recorder;
    r.begin_paint(2);
    r.stroke_begin(5, 6, 800, 10);
    r.stroke_end(7, 8, 800, 11);     // a click: skipped on replay
    r.stroke_begin(10, 20, 800, 1234); // pressure 0 at both ends
    r.stroke_point(15, 25, 1600, 1240);
    r.stroke_end(20, 30, 900, 1250);
    r.end_paint();
    r.set_command(33);
    const std::vector<std::string> once = {"BEGIN 2",
                                           "STROKE_BEGIN 10,20,0,1234",
                                           "STROKE_POINT 15,25,1600,1240",
                                           "STROKE_END 20,30,0,1250",
                                           "END"};

    replay_recording(&d.pic);
    EXPECT_EQ(calls, once);
    EXPECT_EQ(d.pic.command_id, 33);
    EXPECT_EQ(enabled_during, std::vector<bool>(once.size(), false));
    EXPECT_TRUE(r.enabled);

    // Replaying again repeats every call; the recording stays as it was.
    replay_recording(&d.pic);
    ASSERT_EQ(calls.size(), 2 * once.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 5, calls.end()), once);
    EXPECT_EQ(r.commands.size(), 5);

    // No picture, no replay; a failing replay still sets the flag again.
    calls.clear();
    replay_recording(nullptr);
    r.replay(nullptr);
    EXPECT_TRUE(calls.empty());
    d.pools.on_engine_call = [](CPicture*, const c_engine_call&) { throw "error"; };
    EXPECT_THROW(replay_recording(&d.pic), const char*);
    EXPECT_TRUE(r.enabled);
}

TEST_F(Recorder, ReplayWithTheCheckOnRecordsNothingMore)
{
    RecordingOn on;
    forward = true;
    stroke(&d.pic, {c_pen_point(10, 10, 1000, 0), c_pen_point(20, 20, 1000, 1), c_pen_point(30, 30, 1000, 2)});
    const std::string recorded = describe(*d.pic.recorder);
    ASSERT_EQ(d.pic.recorder->commands.size(), 3);
    replay_recording(&d.pic);
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(describe(*d.pic.recorder), recorded);
}

TEST_F(Recorder, RecordedSessionRepaintsFreshPicturesAlongTheLivePath)
{
    // Three strokes recorded live, then replayed through the engine into two fresh pictures:
    // both get the same pixels, and each stroke paints near every tenth live point.
    std::vector<std::vector<c_pen_point>> live(3);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 40; ++i) {
            const double t = i / 39.0;
            live[s].emplace_back(8 + 80 * t, 10 + 18 * s + 8 * std::sin(6 * t + s), 500 + 40 * i, 100 * s + i);
        }
    {
        RecordingOn on;
        for (const auto& points : live)
            stroke(&d.pic, points);
    }
    ASSERT_EQ(d.pic.recorder->commands.size(), 9);

    forward = true;
    std::vector<std::vector<unsigned char>> results;
    for (int round = 0; round < 2; ++round) {
        EngineDoc fresh(96, 64);
        hook(fresh);
        const int steps = fresh.pic.history.undo_stack.size();
        d.pic.recorder->replay(&fresh.pic);
        EXPECT_EQ(fresh.pic.history.undo_stack.size() - steps, 3) << "one step a recorded operation";
        for (int s = 0; s < 3; ++s)
            for (std::size_t i = 0; i < live[s].size(); i += 10) {
                const int cx = static_cast<int>(live[s][i].x), cy = static_cast<int>(live[s][i].y);
                bool near = false;
                for (int y = cy - 2; y <= cy + 2 && !near; ++y)
                    for (int x = cx - 2; x <= cx + 2 && !near; ++x) {
                        Composite c(fresh.pic, x / 64, y / 64);
                        near = c.at(x % 64, y % 64)[0] != 255;
                    }
                EXPECT_TRUE(near) << "stroke " << s << " point " << i;
            }
        results.push_back(composite_bytes(fresh.pic));
    }
    EXPECT_EQ(results[0], results[1]);
}
