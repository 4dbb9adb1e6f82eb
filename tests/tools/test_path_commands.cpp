// The path tool and the current named path: presses making "temp" and adding anchors, drags
// pulling equal and opposite handles, ctrl starting a second sub-path; stroking every sub-path
// segment by segment in one undo step, one-item sub-paths drawing nothing, and the fill
// closing open outlines, treating overlapping sub-paths by the even-odd rule, at opacity 255.
#include "tools/path_commands.h"

#include "document/picture.h"
#include "foundation/path_records.h"
#include "tests/tools/shape_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace paint;

namespace {

using qvtest::BRUSH_TOOL;
using qvtest::SegmentRecorder;

struct corner {
    double x, y;
};

// A sub-path of straight corners (controls on the anchors) at the pressure.
SubPath* corners(std::vector<corner> points, double pressure = 1.0)
{
    auto* s = new SubPath;
    for (const corner& c : points)
        s->add_item(c_dpoint(c.x, c.y), c_dpoint(c.x, c.y), c_dpoint(c.x, c.y), pressure, 2.0);
    return s;
}

// A 64 x 64 picture in a view with a named path "p" made current.
struct PathRig : qvtest::ShapeRig {
    PathRig() : qvtest::ShapeRig(BRUSH_TOOL)
    {
        path = f.pic().add_named_path("p");
        f.pic().set_current_named_path(path);
    }
    Path* path;
};

TEST(PathTool, PressesDragsAndCtrlBuildSubPathsOfTheTemporaryNamedPath)
{
    qvtest::ShapeRig r(BRUSH_TOOL);
    Pic& pic = r.f.pic();
    ASSERT_EQ(pic.named_path_count(), 0);
    r.tools->path_down(10, 10, 0);
    ASSERT_EQ(pic.named_path_count(), 1);
    Path* path = pic.current_named_path;
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->name, "temp");
    r.tools->path_drag(14, 7, 0);
    r.tools->path_up(14, 7, 0);
    r.tools->path_down(30, 20, 0);
    ASSERT_EQ(path->sub_path_count(), 1);
    const c_path_item* first = path->sub_path_at(0)->items.at(0);
    EXPECT_EQ(first->anchor.x, 10);
    EXPECT_EQ(first->anchor.y, 10);
    EXPECT_EQ(first->out.x, 14);
    EXPECT_EQ(first->out.y, 7);
    EXPECT_EQ(first->in.x, 6) << "equal and opposite";
    EXPECT_EQ(first->in.y, 13);
    EXPECT_EQ(first->pressure, 1.0);

    r.tools->path_key(16); // not ctrl: the sub-path goes on
    r.tools->path_down(40, 40, 0);
    EXPECT_EQ(path->sub_path_count(), 1);
    EXPECT_EQ(path->sub_path_at(0)->items.size(), 3);
    r.tools->path_key(17);
    r.tools->path_down(50, 10, 0);
    r.tools->path_down(50, 50, 0);
    ASSERT_EQ(path->sub_path_count(), 2) << "ctrl ends the sub-path";
    EXPECT_EQ(pic.named_path_count(), 1) << "in the same named path";
    EXPECT_EQ(path->sub_path_at(1)->items.size(), 2);

    SegmentRecorder* rec = r.record_segments();
    stroke_current_path(qvtest::view());
    EXPECT_EQ(rec->segments.size(), 3u) << "two segments of the first sub-path, one of the second";
}

TEST(PathCommands, StrokeDrawsEverySubPathSegmentBySegmentAsOneUndoStep)
{
    PathRig r;
    SegmentRecorder* rec = r.record_segments();
    r.path->add_sub_path(corners({{10, 10}, {30, 10}, {30, 30}}));
    r.path->add_sub_path(corners({{40, 5}})); // one item: nothing
    r.path->add_sub_path(corners({{5, 50}, {50, 50}}, 0.5));
    ASSERT_EQ(r.path->sub_path_count(), 3);
    EXPECT_EQ(r.path->sub_path_at(3), nullptr);
    const size_t steps = r.undo_steps();

    stroke_current_path(qvtest::view());

    ASSERT_EQ(rec->segments.size(), 3u) << "open sub-paths: no closing segments";
    const qvtest::segment_record expected[] = {
        {10, 10, 30, 10, 4095, 4095}, {30, 10, 30, 30, 4095, 4095}, {5, 50, 50, 50, 2047, 2047}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& s = rec->segments[i];
        const auto& e = expected[i];
        EXPECT_DOUBLE_EQ(s.x0, e.x0);
        EXPECT_DOUBLE_EQ(s.y0, e.y0);
        EXPECT_DOUBLE_EQ(s.x3, e.x3);
        EXPECT_DOUBLE_EQ(s.y3, e.y3);
        EXPECT_NEAR(s.p0, e.p0, 0.5);
        EXPECT_NEAR(s.p3, e.p3, 0.5);
    }
    EXPECT_EQ(r.undo_steps(), steps + 1) << "both sub-paths in one step";
    EXPECT_EQ(r.f.pic().edit_mode, 0) << "the operation is closed";
}

TEST(PathCommands, NothingWithoutAViewOrACurrentPath)
{
    PathRig r;
    SegmentRecorder* rec = r.record_segments();
    r.path->add_sub_path(corners({{10, 10}, {30, 30}}));
    const size_t steps = r.undo_steps();
    const auto before = r.f.layer_bytes();
    stroke_current_path(nullptr);
    fill_current_path(nullptr);
    r.f.pic().set_current_named_path(nullptr);
    stroke_current_path(qvtest::view());
    fill_current_path(qvtest::view());
    EXPECT_TRUE(rec->segments.empty());
    EXPECT_EQ(r.undo_steps(), steps);
    EXPECT_EQ(r.f.layer_bytes(), before);
}

TEST(PathCommands, FillClosesOpenOutlinesAndOverlapsCancelAtOpacity255)
{
    PathRig r;
    // An open square (no item back at the start) and a second square over its lower right.
    r.path->add_sub_path(corners({{8, 8}, {40, 8}, {40, 40}, {8, 40}}));
    r.path->add_sub_path(corners({{24, 24}, {56, 24}, {56, 56}, {24, 56}, {24, 24}}));
    const size_t steps = r.undo_steps();

    fill_current_path(qvtest::view());

    EXPECT_EQ(r.undo_steps(), steps + 1);
    const int inside = r.f.alpha(16, 16);
    EXPECT_GT(inside, 240) << "the implied closing side bounds the first square";
    EXPECT_LT(inside, 255) << "opacity 255 of 256 leaves full coverage short of opaque";
    EXPECT_EQ(r.f.alpha(50, 50), inside) << "second square alone";
    EXPECT_EQ(r.f.alpha(32, 32), 0) << "the overlap cancels (even-odd)";
    EXPECT_EQ(r.f.alpha(4, 16), 0);
    EXPECT_EQ(r.f.alpha(16, 48), 0);
    EXPECT_EQ(r.f.alpha(60, 60), 0);
}

} // namespace
