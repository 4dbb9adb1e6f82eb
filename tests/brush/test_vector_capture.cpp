// Strokes painted on vector layers: the engine records them as pen strokes of the layer with
// their own object and undo removes them; the picture's vector-stroke edits replay them through
// the real engine (key points, and paths in quarters) and undo and redo them byte for byte;
// other modes, raster layers, mask editing and brushes without a type record nothing.
#include "brush/brush_mgr.h"
#include "document/undo_paint.h"
#include "document/undo_vector.h"
#include "tests/brush/engine_test_util.h"
#include "tests/document/vector_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace paint;
using namespace qvtest;

namespace {

constexpr int PATH_TYPE = 78;

// The disc painter that also paints segments: a disc at each end, and the segment's
// pressures noted.
class SegmentDiscType : public DiscType {
public:
    SegmentDiscType() { type_id = PATH_TYPE; }
    void bezier_segment(double x0, double y0, double, double, double, double, double x3, double y3, double p0,
                        double p1, double, double) override
    {
        segments.push_back({x0, y0, x3, y3, p0, p1});
        dab(x0, y0);
        dab(x3, y3);
    }
    struct Segment {
        double x0, y0, x3, y3, p0, p1;
    };
    std::vector<Segment> segments;
};

// A vector layer "base" (current) under the real engine, which the picture's vector-stroke
// edits reach through the seams.
struct VectorCapture : ::testing::Test {
    VectorCapture() : d(192, 128, 0)
    {
        d.base->vector = 1;
        segment_type = new SegmentDiscType;
        rig.engine->add_brush_type(segment_type);
        d.pools.engine = rig.engine.get();
        d.pools.free_brush = [](c_brush* b) { c_brush_mgr::delete_object(b); };
        d.pools.on_replay_stroke = [this](Pic* pic, CanvasView* view, c_pen_points* s) {
            rig.engine->replay_stroke(pic, view, s);
        };
        d.pools.on_replay_stroke_record = [this](Pic* pic, CanvasView* view, c_pen_points* s) {
            return rig.engine->replay_stroke_record(pic, view, s);
        };
        d.pools.fore = Rgb(200, 100, 50);
    }

    // One stroke through the points as one operation in the given mode, pressure 1000 at the
    // first point and one more at each further one.
    void paint(int mode, std::initializer_list<c_dpoint> points)
    {
        std::vector<c_pen_point> stroke;
        for (const c_dpoint& p : points)
            stroke.emplace_back(p.x, p.y, 1000 + static_cast<double>(stroke.size()), static_cast<double>(stroke.size()));
        paint(mode, stroke);
    }
    void paint(int mode, const std::vector<c_pen_point>& points) { paint_stroke(*rig.engine, &d.pic, mode, points); }

    // The step, then undo and redo twice, each state compared with the one before or after.
    void expect_exact(const std::function<void()>& step)
    {
        const std::string before_vec = vector_state(d.pic);
        const PicState before = snapshot(d.pic);
        step();
        const std::string after_vec = vector_state(d.pic);
        const PicState after = snapshot(d.pic);
        ASSERT_NE(before_vec, after_vec);
        for (int round = 0; round < 2; ++round) {
            ASSERT_NE(d.pic.undo(), 0);
            EXPECT_EQ(vector_state(d.pic), before_vec) << "undo, round " << round;
            EXPECT_EQ(snapshot(d.pic).diff(before), "") << "undo, round " << round;
            ASSERT_NE(d.pic.redo(), 0);
            EXPECT_EQ(vector_state(d.pic), after_vec) << "redo, round " << round;
            EXPECT_EQ(snapshot(d.pic).diff(after), "") << "redo, round " << round;
        }
    }

    int raster_tiles() const
    {
        int n = 0;
        for (int ty = 0; ty < d.pic.tiles_down; ++ty)
            for (int tx = 0; tx < d.pic.tiles_across; ++tx)
                n += !tile_bytes(d.base->find_raster_tile(tx, ty)).empty();
        return n;
    }

    EngineRig rig;
    LayerDoc d;
    SegmentDiscType* segment_type;
};

TEST_F(VectorCapture, StrokeOnVectorLayerBecomesLayerStrokeAndUndoRemovesIt)
{
    const PicState empty = snapshot(d.pic);
    BrushEngine& e = *rig.engine;
    e.begin_paint(&d.pic, nullptr, 2);
    e.stroke_begin(20, 20, 1000, 0);
    e.stroke_point(60, 40, 2000, 1);
    e.stroke_end(100, 60, 3000, 3);
    e.end_paint();

    ASSERT_EQ(d.base->strokes.size(), 1);
    c_pen_points* s = d.base->strokes.at(0);
    EXPECT_EQ(e.capture(), nullptr);
    ASSERT_EQ(s->key_points.size(), 3);
    const double want[3][4] = {{20, 20, 1000, 0}, {60, 40, 2000, 1}, {100, 60, 3000, 3}};
    for (int i = 0; i < 3; ++i) {
        const c_pen_point* p = s->key_points.at(i);
        EXPECT_EQ(p->x, want[i][0]);
        EXPECT_EQ(p->y, want[i][1]);
        EXPECT_EQ(p->pressure, want[i][2]);
        EXPECT_EQ(p->time, want[i][3]);
    }
    EXPECT_EQ(s->min_x, 20);
    EXPECT_EQ(s->max_y, 60);
    EXPECT_EQ(s->color[0], e.paint_color[2]);
    EXPECT_EQ(s->color[1], e.paint_color[1]);
    EXPECT_EQ(s->color[2], e.paint_color[0]);
    ASSERT_NE(s->brush, nullptr);
    EXPECT_NE(s->brush, &rig.brush);
    EXPECT_EQ(s->brush->size, 9);
    EXPECT_EQ(s->brush->param_slots[BP_BRUSH_TYPE].i, DISC_TYPE);
    // What was painted is the stroke's object; the raster is empty again.
    ASSERT_NE(s->vec_object, nullptr);
    ASSERT_EQ(d.base->image->objects.size(), 1);
    EXPECT_EQ(d.base->image->objects.at(0), s->vec_object);
    EXPECT_EQ(raster_tiles(), 0);
    EXPECT_FALSE(tile_bytes(s->vec_object->tiles->find_tile(0, 0)).empty());
    auto* record = dynamic_cast<UndoPaintData*>(d.pic.history.undo_stack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->stroke, s);
    const PicState painted = snapshot(d.pic);
    EXPECT_NE(painted.diff(empty), "");

    // Undo takes the stroke and its object; redo replays it through the engine.
    const std::string after = vector_state(d.pic);
    for (int round = 0; round < 2; ++round) {
        // The painted record first, then the inverse of its redo.
        ASSERT_EQ(d.pic.undo(), round == 0 ? UNDO_PAINT : UNDO_VEC_BRUSH);
        EXPECT_EQ(d.base->strokes.size(), 0);
        EXPECT_EQ(d.base->image->objects.size(), 0);
        EXPECT_EQ(snapshot(d.pic).diff(empty), "") << round;
        ASSERT_EQ(d.pic.redo(), REDO_VEC_BRUSH);
        EXPECT_EQ(vector_state(d.pic), after) << round;
        EXPECT_EQ(snapshot(d.pic).diff(painted), "") << round;
    }
    EXPECT_EQ(d.base->strokes.at(0), s);
    EXPECT_EQ(raster_tiles(), 0);
}

TEST_F(VectorCapture, ProvisionalTailIsPaintedButNotRecorded)
{
    BrushEngine& e = *rig.engine;
    e.begin_paint(&d.pic, nullptr, 2);
    e.stroke_begin(20, 20, 1000, 0);
    rig.disc->backup_active = 1;
    e.stroke_point(70, 45, 2500, 1);
    rig.disc->backup_active = 0;
    e.stroke_end(100, 60, 3000, 2);
    e.end_paint();
    EXPECT_EQ(rig.disc->dabs, 3);
    ASSERT_EQ(d.base->strokes.size(), 1);
    const c_pen_points* s = d.base->strokes.at(0);
    ASSERT_EQ(s->key_points.size(), 2);
    EXPECT_EQ(s->key_points.at(1)->x, 100);
}

TEST_F(VectorCapture, ReplayKeepsStoredPointsAndColourAndRestoresTheBrush)
{
    // A ruler that would move every point, and a foreground unlike the stroke's colour.
    d.pic.rulers_shown = true;
    rig.engine->ruler_mode = 1;
    rig.engine->ruler_point1 = c_dpoint(0, 5);
    rig.engine->ruler_point2 = c_dpoint(190, 5);
    c_pen_points stored;
    stored.add_key_point(20, 30, 1000, 0);
    stored.add_key_point(90, 70, 2000, 1);
    stored.add_key_point(150, 40, 3000, 2);
    stored.color[0] = 0x1100;
    stored.color[1] = 0x2200;
    stored.color[2] = 0x3300;
    stored.brush = new c_brush;
    stored.brush->copy_params(rig.brush);
    stored.brush->size = 5;
    rig.engine->replay_stroke(&d.pic, nullptr, &stored);

    ASSERT_EQ(d.base->strokes.size(), 1);
    const c_pen_points* s = d.base->strokes.at(0);
    ASSERT_EQ(s->key_points.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->key_points.at(i)->x, stored.key_points.at(i)->x);
        EXPECT_EQ(s->key_points.at(i)->y, stored.key_points.at(i)->y);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s->color[i], stored.color[i]);
    EXPECT_EQ(s->brush->size, 5);
    EXPECT_EQ(rig.disc->last_y, 40);
    EXPECT_EQ(d.pic.command_id, 0);
    EXPECT_EQ(current_brush(), &rig.brush);
    EXPECT_NE(rig.engine->operation_brush(), stored.brush);
    auto* record = dynamic_cast<UndoPaintData*>(d.pic.history.undo_stack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->stroke, s);
}

TEST_F(VectorCapture, NothingRecordedOutsideBrushModeOnVectorLayer)
{
    struct Case {
        const char* name;
        int mode;
        bool vector;
        bool mask_editing;
        int type;
        bool paints;
    };
    const Case cases[] = {
        {"erase mode", 3, true, false, DISC_TYPE, true},
        {"fill mode", 34, true, false, DISC_TYPE, true},
        {"raster layer", 2, false, false, DISC_TYPE, true},
        {"layer mask", 2, true, true, DISC_TYPE, false},
        {"no brush type", 2, true, false, 202, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.base->vector = c.vector;
        d.pools.mask_editing = c.mask_editing;
        rig.brush.param_slots[BP_BRUSH_TYPE].i = c.type;
        d.pic.clear_undo();
        paint(c.mode, {{20, 20}, {60, 40}, {100, 60}});
        EXPECT_EQ(rig.engine->capture(), nullptr);
        EXPECT_EQ(d.base->strokes.size(), 0);
        EXPECT_EQ(d.base->image->objects.size(), 0);
        if (!d.pic.history.undo_stack.empty()) {
            auto* record = dynamic_cast<UndoPaintData*>(d.pic.history.undo_stack.back());
            EXPECT_TRUE(!record || !record->stroke);
        }
        EXPECT_EQ(raster_tiles() > 0, c.paints);
        if (c.paints) {
            ASSERT_NE(d.pic.undo(), 0);
            EXPECT_EQ(raster_tiles(), 0);
        }
    }
    d.pools.mask_editing = false;
}

TEST_F(VectorCapture, StrokeEditsReplayThroughTheEngineExactly)
{
    paint(2, {{20, 20}, {60, 40}, {100, 60}});
    paint(2, {{150, 100}, {170, 30}});
    ASSERT_EQ(d.base->strokes.size(), 2);
    c_pen_points* a = d.base->strokes.at(0);
    c_pen_points* b = d.base->strokes.at(1);
    d.pic.clear_undo();

    // Removing a stroke takes its pixels; undo paints it again.
    expect_exact([&] { d.pic.redo_vector_stroke(d.base, a); });
    EXPECT_FALSE(Layer::contains_stroke(d.base, a));

    // A reshape paints the stroke with the holder's points; the list keeps its length.
    auto* holder = new c_pen_points;
    holder->add_key_point(30, 100, 4000, 0);
    holder->add_key_point(120, 110, 4000, 1);
    holder->update_bounds();
    expect_exact([&] { d.pic.transform_vector_stroke(rig.engine.get(), d.base, nullptr, b, holder); });
    EXPECT_EQ(d.base->strokes.size(), 1);
    ASSERT_EQ(b->key_points.size(), 2);
    EXPECT_EQ(b->key_points.at(0)->x, 30);
    // No replay leaves an operation, a recording or a stray stroke behind.
    EXPECT_EQ(rig.engine->picture(), nullptr);
    EXPECT_EQ(rig.engine->capture(), nullptr);
    EXPECT_EQ(d.pic.edit_mode, 0);
    EXPECT_EQ(d.base->image->objects.size(), 1);
    EXPECT_EQ(raster_tiles(), 0);
}

TEST_F(VectorCapture, PathIsPaintedInQuartersWithoutRecordAndUndoesExactly)
{
    rig.brush.param_slots[BP_BRUSH_TYPE].i = PATH_TYPE;
    paint(2, {{20, 20}, {60, 40}});
    c_pen_points* s = d.base->strokes.at(0);
    // Three straight items along y; the middle one's segment is not drawn.
    auto make_path = [](double y) {
        auto* path = new vec::Path;
        const double xs[3] = {10, 90, 170};
        for (int i = 0; i < 3; ++i) {
            auto* item = new c_path_item;
            item->anchor = item->in = item->out = c_dpoint(xs[i], y);
            item->pressure = 100 * (i + 1);
            item->segment_pressure[0] = 1000;
            item->segment_pressure[1] = 2000;
            item->segment_pressure[2] = 3000;
            path->items.push_back(item);
        }
        path->items.at(1)->draw = 0;
        return path;
    };
    auto copy_brush = [&] {
        auto* brush = new c_brush;
        brush->copy_params(*s->brush);
        return brush;
    };
    // The stroke follows a path from the start, so that both states render through one.
    d.pic.push_undo(record_vec_transform_undo(d.pic, d.base, s, make_path(20), copy_brush(), s->color), 0);
    d.pic.clear_undo();

    vec::Path* path = make_path(64);
    const std::uint16_t blue[3] = {0, 0, 0xFF00};
    segment_type->segments.clear();
    expect_exact([&] { d.pic.push_undo(record_vec_transform_undo(d.pic, d.base, s, path, copy_brush(), blue), 0); });

    // The first replay: one segment in four quarters between its five pressures.
    ASSERT_GE(segment_type->segments.size(), 4u);
    const double p[5] = {100, 1000, 2000, 3000, 200};
    for (int q = 0; q < 4; ++q) {
        EXPECT_DOUBLE_EQ(segment_type->segments[q].p0, p[q]) << q;
        EXPECT_DOUBLE_EQ(segment_type->segments[q].p1, p[q + 1]) << q;
        EXPECT_EQ(segment_type->segments[q].y0, 64) << q;
    }
    for (const auto& seg : segment_type->segments) {
        EXPECT_LE(seg.x0, 90);
        EXPECT_LE(seg.x3, 90);
    }
    EXPECT_EQ(s->path, path);
    EXPECT_EQ(rig.engine->capture(), nullptr);
    EXPECT_EQ(d.pic.edit_mode, 0);
    EXPECT_EQ(d.base->strokes.size(), 1);
    EXPECT_EQ(raster_tiles(), 0);
    // The brush in use is the test's again.
    EXPECT_EQ(current_brush(), &rig.brush);
}

TEST_F(VectorCapture, StrokesPaintedAgainKeepTheirPlaceInTheStacking)
{
    // Two strokes over each other, light under dark: the light one taken off and put back,
    // reshaped, and given a path stays under the dark one, undone and redone.
    rig.brush.param_slots[BP_BRUSH_TYPE].i = PATH_TYPE;
    d.pools.fore = Rgb(250, 250, 250);
    paint(2, {{40, 40}, {60, 50}, {80, 60}});
    d.pools.fore = Rgb(20, 20, 20);
    paint(2, {{40, 40}, {60, 50}, {80, 60}});
    ASSERT_EQ(d.base->strokes.size(), 2);
    c_pen_points* light = d.base->strokes.at(0);
    d.pic.clear_undo();
    auto expect_light_below = [&] {
        EXPECT_EQ(d.base->strokes.at(0), light);
        EXPECT_EQ(d.base->image->objects.at(0), light->vec_object);
    };

    expect_exact([&] { d.pic.redo_vector_stroke(d.base, light); });
    ASSERT_NE(d.pic.undo(), 0);
    expect_light_below();
    auto* holder = new c_pen_points;
    holder->add_key_point(41, 40, 2000, 0);
    holder->add_key_point(81, 60, 2000, 1);
    holder->update_bounds();
    expect_exact([&] { d.pic.transform_vector_stroke(rig.engine.get(), d.base, nullptr, light, holder); });
    expect_light_below();
    // A path both before and after, so that both states render through one.
    auto give_path = [&](double dy) {
        auto* path = new vec::Path;
        for (const c_dpoint& p : {c_dpoint(40, 40 + dy), c_dpoint(80, 60 + dy)}) {
            auto* item = new c_path_item;
            item->anchor = item->in = item->out = p;
            path->items.push_back(item);
        }
        auto* brush = new c_brush;
        brush->copy_params(*light->brush);
        d.pic.push_undo(record_vec_transform_undo(d.pic, d.base, light, path, brush, light->color), 0);
    };
    give_path(0);
    d.pic.clear_undo();
    expect_light_below();
    expect_exact([&] { give_path(2); });
    expect_light_below();
}

TEST_F(VectorCapture, RandomHistoryOfNormalBrushStrokesGivesBackEveryStateExactly)
{
    // Strokes painted, removed and reshaped, undone and redone at random: every undo must give
    // back the pixels of the step before, every redo those of the step after.  The normal
    // brush puts its dabs one radius apart, so that where the walk between dabs stood when a
    // stroke began decides where its first dabs fall; the strokes overlap, so that a stroke
    // painted again in another place of the stacking shows too.
    rig.brush.param_slots[BP_BRUSH_TYPE].i = 1;
    rig.brush.param_slots[BP_SPACING].d = 128;
    rig.brush.param_slots[BP_CURVE_INTERPOLATION].i = 0;
    rig.brush.pressure_flags = PRESSURE_SIZE_BIT;
    rig.brush.size = 13;
    std::mt19937 random(4817);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    struct State {
        PicState pixels;
        std::string vectors;
    };
    auto state = [&] { return State{snapshot(d.pic), vector_state(d.pic)}; };
    std::vector<State> states{state()};
    size_t at = 0;
    int painted = 0, removed = 0, reshaped = 0, undone = 0, redone = 0;
    for (int step = 0; step < 100; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int what = pick(10);
        if (what < 2 && at > 0) {
            ASSERT_NE(d.pic.undo(), 0);
            --at;
            ++undone;
        } else if (what < 5 && at + 1 < states.size()) {
            ASSERT_NE(d.pic.redo(), 0);
            ++at;
            ++redone;
        } else {
            const int n = 2 + pick(4);
            if ((what == 5 || what == 6) && d.base->strokes.size() > 0) {
                c_pen_points* stroke = d.base->strokes.at(pick(d.base->strokes.size()));
                if (what == 5) {
                    d.pic.redo_vector_stroke(d.base, stroke);
                    ++removed;
                } else {
                    auto* holder = new c_pen_points;
                    for (int i = 0; i < n; ++i)
                        holder->add_key_point(uniform(10, 182), uniform(10, 118), uniform(1500, 4096), i);
                    holder->update_bounds();
                    d.pic.transform_vector_stroke(rig.engine.get(), d.base, nullptr, stroke, holder);
                    ++reshaped;
                }
            } else {
                std::vector<c_pen_point> points;
                for (int i = 0; i < n; ++i) {
                    const double x = uniform(10, 182), y = uniform(10, 118), p = uniform(1500, 4096);
                    points.emplace_back(x, y, p, i);
                }
                paint(2, points);
                ++painted;
            }
            states.resize(at + 1);
            states.push_back(state());
            ++at;
            continue;
        }
        const State now = state();
        ASSERT_EQ(now.pixels.diff(states[at].pixels), "");
        ASSERT_EQ(now.vectors, states[at].vectors);
    }
    // The history went every way.
    EXPECT_GT(painted, 5);
    EXPECT_GT(removed, 3);
    EXPECT_GT(reshaped, 3);
    EXPECT_GT(undone, 5);
    EXPECT_GT(redone, 3);
}

} // namespace
