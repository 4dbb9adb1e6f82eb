// The point constraints of the line and box tools (the 45-degree snap, the square box) and the
// panel guides: their intersections, the snap onto the nearest one, and clearing them.
#include "tools/ctools.h"

#include "foundation/gdi_helpers.h"
#include "tests/support/app_pools.h"

#include <gtest/gtest.h>

using namespace paint;

namespace {

CanvasView* const k_view = reinterpret_cast<CanvasView*>(0x1000);

// Holds shift for the scope.
struct shift_held {
    shift_held() { key_state.shift = 1; }
    ~shift_held() { key_state = c_key_state(); }
};

TEST(GestureSnap, FortyFiveDegreesTakesTheNearestOfEightDirectionsTruncated)
{
    struct row {
        int a, b, x, y, want_x, want_y;
    } rows[] = {
        {0, 0, 10, 4, 10, 0},        // 10.77 to the right, truncated
        {0, 0, 10, 9, 9, 9},         // 13.45 down-right: 9.51 each way
        {100, 100, 150, 90, 150, 100}, // 50.99 to the right
        {0, 0, -3, -20, 0, -20},     // up
        {10, 10, 0, 18, 0, 19},      // down-left: 12.81 x sin 45 = 9.06 each way
        {0, 0, -10, -9, -9, -9},     // up-left, truncated toward zero
        {5, 5, 5, 5, 5, 5},          // no distance: the first candidate is the point itself
    };
    shift_held shift;
    for (const row& r : rows) {
        int x = r.x, y = r.y;
        snap_to_45_degrees(r.a, r.b, x, y);
        EXPECT_EQ(x, r.want_x) << r.x << "," << r.y;
        EXPECT_EQ(y, r.want_y) << r.x << "," << r.y;
    }
}

TEST(GestureSnap, WithoutShiftNothingMoves)
{
    qvtest::AppSeams seams;
    c_ctools tools(k_view);
    int x = 10, y = 4;
    snap_to_45_degrees(0, 0, x, y);
    tools.constrain_square(0, 0, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);
}

TEST(GestureSnap, SquareBoxKeepsTheShorterSideOnEachSideOfTheStart)
{
    qvtest::AppSeams seams;
    c_ctools tools(k_view);
    struct row {
        int dx, dy, want_dx, want_dy;
    } rows[] = {{30, -10, 10, -10}, {-30, 10, -10, 10}, {5, 20, 5, 5}, {5, -20, 5, -5}, {-7, -7, -7, -7}};
    shift_held shift;
    for (const row& r : rows) {
        int x = 50 + r.dx, y = 60 + r.dy;
        tools.constrain_square(50, 60, x, y);
        EXPECT_EQ(x - 50, r.want_dx) << r.dx << "," << r.dy;
        EXPECT_EQ(y - 60, r.want_dy) << r.dx << "," << r.dy;
    }
}

TEST(PanelGuides, IntersectionsAreThoseOfTheInfiniteLinesOfEveryPair)
{
    qvtest::AppSeams seams;
    c_ctools tools(k_view);
    c_koma_guide_data& guides = *tools.panel_guides;
    tools.add_panel_guide(0, 10, 20, 10); // horizontal
    EXPECT_EQ(guides.intersections.size(), 0);
    tools.add_panel_guide(0, 30, 20, 30); // another horizontal: no point
    EXPECT_EQ(guides.intersections.size(), 0);
    tools.add_panel_guide(50, 40, 50, 60); // vertical, touching neither: points at the extensions
    ASSERT_EQ(guides.intersections.size(), 2);
    EXPECT_EQ(guides.intersections.at(0)->x, 50);
    EXPECT_EQ(guides.intersections.at(0)->y, 10);
    EXPECT_EQ(guides.intersections.at(1)->x, 50);
    EXPECT_EQ(guides.intersections.at(1)->y, 30);
    tools.add_panel_guide(0, 0, 10, 10); // diagonal y = x: crosses all three, in pair order
    ASSERT_EQ(guides.intersections.size(), 5);
    const double want[5][2] = {{50, 10}, {10, 10}, {50, 30}, {30, 30}, {50, 50}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(guides.intersections.at(i)->x, want[i][0]) << i;
        EXPECT_DOUBLE_EQ(guides.intersections.at(i)->y, want[i][1]) << i;
    }
}

TEST(PanelGuides, SnapGoesToTheNearestIntersectionInViewPixelsHoweverFar)
{
    qvtest::AppSeams seams;
    seams.canvas_zoom = 2;
    c_ctools tools(k_view);
    int x = 7, y = 9;
    tools.snap_to_koma(x, y); // no guides
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    tools.add_panel_guide(10.75, 0, 10.75, 5); // one guide: still no snap point
    tools.snap_to_koma(x, y);
    EXPECT_EQ(x, 7);
    tools.add_panel_guide(0, 100, 3, 100); // crossing at (10.75, 100), view (21.5, 200)
    tools.add_panel_guide(0, -100, 3, -100); // and at (10.75, -100), view (21.5, -200)
    for (auto p : {std::pair<int, int>{7, 9}, {-5000, 4000}, {21, 0}}) {
        x = p.first;
        y = p.second;
        tools.snap_to_koma(x, y);
        EXPECT_EQ(x, 21);
        EXPECT_EQ(y, 200) << "the first of equally near points wins, then the nearer one";
    }
    x = 0;
    y = -1;
    tools.snap_to_koma(x, y);
    EXPECT_EQ(x, 21);
    EXPECT_EQ(y, -200);

    tools.clear_panel_guides();
    EXPECT_EQ(tools.panel_guides->lines.size(), 0);
    EXPECT_EQ(tools.panel_guides->intersections.size(), 0);
    x = 3;
    y = 4;
    tools.snap_to_koma(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

} // namespace

namespace {

TEST(PanelGuides, TheGuideToolAddsADraggedLineToTheGuidesAndTheOverlay)
{
    qvtest::AppSeams seams;
    c_ctools tools(k_view);
    c_ctools other_view(reinterpret_cast<CanvasView*>(0x2000));
    tools.panel_line_down(10, 10, 0);
    EXPECT_TRUE(seams.canvas_ants_paused);
    tools.panel_line_up(10, 10, 0);
    EXPECT_FALSE(seams.canvas_ants_paused);
    EXPECT_EQ(tools.panel_guides->lines.size(), 0) << "a click adds nothing";
    EXPECT_EQ(seams.canvas_guide_paths, 0);

    {
        shift_held shift;
        tools.panel_line_down(10, 10, 0);
        tools.panel_line_drag(60, 14, 0); // snapped onto the horizontal
        tools.panel_line_up(80, 30, 0);   // the guide ends where the last drag put it
    }
    ASSERT_EQ(tools.panel_guides->lines.size(), 1);
    const ck_line& line = *tools.panel_guides->lines.at(0);
    EXPECT_EQ(line.p1.x, 10);
    EXPECT_EQ(line.p1.y, 10);
    EXPECT_EQ(line.p2.x, 60);
    EXPECT_EQ(line.p2.y, 10);
    EXPECT_EQ(seams.canvas_guide_paths, 1);
    EXPECT_EQ(tools.rubber_band, 0);

    tools.add_panel_guide(30, 0, 30, 5);
    EXPECT_EQ(seams.canvas_guide_paths, 2);
    EXPECT_EQ(tools.panel_guides->intersections.size(), 1);
    EXPECT_EQ(other_view.panel_guides->lines.size(), 0) << "another view has its own guides";

    const int changes = seams.canvas_paths_changed;
    tools.clear_panel_guides();
    EXPECT_EQ(tools.panel_guides->lines.size(), 0);
    EXPECT_EQ(seams.canvas_guide_paths, 0) << "the overlay goes with them";
    EXPECT_EQ(seams.canvas_paths_changed, changes + 1);
}

} // namespace
