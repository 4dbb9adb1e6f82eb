// The canvas view on a vector layer, with the real brush engine: brush strokes and navigation,
// the path editing (F, W, node and pressure drags, the stale-drag guard, the hover that ends
// it), the node keys (R, C, V), the undoable stroke keys (T, E), the overlay, and strokes that
// an undo took off the layer while the view still pointed at them.
#include "tests/view/stroke/vector_view_util.h"

#include "brush/brush.h"
#include "document/undo.h"
#include "foundation/dib.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "raster/image_object.h"
#include "raster/tiles.h"
#include "view/vector_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace paint;

namespace {

// The layer's alpha as shown (its objects composed over its raster pixels).
int shown_alpha(Layer* layer, int x, int y)
{
    c_tile_reader r(layer->compose_tile(x / 64, y / 64));
    return r.pixels ? r.pixel(x % 64, y % 64)[PIXEL_BYTES - 1] : 0;
}

// The clock and the message times the stale-drag guard compares, fixed while it lives.
struct fixed_clock {
    explicit fixed_clock(DWORD now) { platform::set_time_source([now] { return now; }); }
    ~fixed_clock() { platform::set_time_source({}); }
};

struct VectorEditing : ::testing::Test {
    VectorEditing() { f.use_normal_brush(8); }
    qvtest::vector_view_fixture f;
    const std::size_t steps = f.undo_steps();

    void press(int x, int y) { f.view->on_mouse_down(0, x, y); }
    void drag(int x, int y) { f.view->on_mouse_move(x, y); }
    void release(int x, int y) { f.view->on_mouse_up(0, x, y); }
    // A white overlay the size of the view with the vector overlay drawn on it, and the
    // number of its pixels in the colour.
    int overlay_pixels(Rgb colour)
    {
        c_dib24 dib;
        dib.create(400, 300);
        dib.fill(255, 255, 255);
        f.view->draw_overlay(&dib);
        int n = 0;
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x) {
                const unsigned char* p = dib.pixel(x, y);
                n += p[2] == colour.r && p[1] == colour.g && p[0] == colour.b;
            }
        return n;
    }
};

TEST_F(VectorEditing, BrushStrokesBecomeStrokesOfTheLayerAndNavigationWorksAsOnARasterLayer)
{
    f.mouse_stroke({{40, 100}, {80, 100}, {120, 100}});
    ASSERT_EQ(f.stroke_count(), 1);
    EXPECT_GT(shown_alpha(f.layer(), 80, 100), 0);
    EXPECT_EQ(f.view->press_tool, 0);

    // The hand tool scrolls the view as it does over a raster layer.
    auto hand_drag = [this] {
        f.view->set_view(200, 150, 1.0, 0.0);
        f.tool_data.set_selected_tool(TOOL_HAND);
        f.mouse_stroke({{100, 100}, {130, 120}});
        return f.view->screen_to_canvas(200, 150);
    };
    const c_dpoint on_vector = hand_drag();
    f.layer()->vector = f.layer()->vector_restricted = 0;
    const c_dpoint on_raster = hand_drag();
    EXPECT_NE(on_vector.x, 200);
    EXPECT_EQ(on_vector.x, on_raster.x);
    EXPECT_EQ(on_vector.y, on_raster.y);
    EXPECT_EQ(f.stroke_count(), 1);
}

TEST_F(VectorEditing, CurveModeActivatesTheCurveToolOnAVectorLayer)
{
    f.tool_data.set_brush_mode(BRUSH_CURVE);
    press(50, 60);
    EXPECT_EQ(f.view->tools->active(), f.view->tools->curve_tool);
    EXPECT_EQ(f.view->stroke_in_progress, 0);
    release(50, 60);
    EXPECT_EQ(f.stroke_count(), 0);
}

TEST_F(VectorEditing, PressureDragsMoveTheNodeAndItsNeighbouringSegments)
{
    c_pen_points* s = f.path_stroke({{60, 100}, {100, 100}, {140, 100}});
    struct row {
        int dy;
        double want;
    };
    for (const row r : {row{20, 3200}, row{200, 4095}, row{-400, 0}}) {
        vec::Path* path = s->path;
        for (int i = 0; i < path->items.size(); ++i) {
            c_path_item* n = path->items.at(i);
            n->pressure = 3000;
            for (double& q : n->segment_pressure)
                q = 3000;
        }
        f.key_at('W', 100, 100);
        ASSERT_EQ(f.view->edit_mode, VEC_EDIT_PATH);
        press(100, 100);
        EXPECT_EQ(f.view->drag_kind, VEC_DRAG_PRESSURE);
        const qvtest::TileBytes before_drag = qvtest::shown_bytes(f.doc.pic, f.layer());
        drag(100, 100 + r.dy);
        release(100, 100 + r.dy);
        const double p = r.want, q = 3000;
        c_path_item* before = path->items.at(0);
        c_path_item* node = path->items.at(1);
        EXPECT_EQ(node->pressure, p) << r.dy;
        EXPECT_DOUBLE_EQ(before->segment_pressure[0], (p + 3 * q) / 4) << r.dy;
        EXPECT_DOUBLE_EQ(before->segment_pressure[2], (3 * p + q) / 4) << r.dy;
        EXPECT_DOUBLE_EQ(node->segment_pressure[0], (3 * p + q) / 4) << r.dy;
        EXPECT_DOUBLE_EQ(node->segment_pressure[2], (p + 3 * q) / 4) << r.dy;
        EXPECT_EQ(path->items.at(2)->pressure, 3000);
        // The stroke was painted again from its path; no undo step.
        EXPECT_NE(qvtest::shown_bytes(f.doc.pic, f.layer()), before_drag) << r.dy;
        EXPECT_EQ(f.undo_steps(), steps);
        f.key_at('B', 100, 100);
    }
}

TEST_F(VectorEditing, NodeDragsMoveAnchorsAndHandles)
{
    struct row {
        const char* what;
        c_dpoint press;
        c_dpoint to;
        bool shift;
        c_dpoint in, anchor, out;
    };
    const row rows[] = {
        // Shift on an anchor pulls both handles out symmetrically.
        {"shift anchor", {10, 10}, {14, 10}, true, {6, 10}, {10, 10}, {14, 10}},
        // The in-control moves; the out-control turns to the opposite side, keeping its length.
        {"in-control", {0, 10}, {10, 0}, false, {10, 0}, {10, 10}, {10, 20}},
        // With shift the other handle stays.
        {"shift out-control", {20, 10}, {20, 30}, true, {0, 10}, {10, 10}, {20, 30}},
        // The node moves with its handles.
        {"anchor", {10, 10}, {12, 40}, false, {2, 40}, {12, 40}, {22, 40}},
    };
    c_pen_points* s = f.path_stroke({{10, 10}, {60, 60}, {110, 10}});
    // A later stroke over it, far from the dragged node.
    f.path_stroke({{60, 150}, {160, 150}});
    for (const row& r : rows) {
        c_path_item* first = s->path->items.at(0);
        first->in = c_dpoint(0, 10);
        first->anchor = c_dpoint(10, 10);
        first->out = c_dpoint(20, 10);
        f.key_at('F', 30, 30);
        ASSERT_EQ(f.view->edited_strokes, std::vector<c_pen_points*>{s}) << r.what;
        key_state.shift = r.shift;
        press(static_cast<int>(r.press.x), static_cast<int>(r.press.y));
        EXPECT_EQ(f.view->drag_kind, VEC_DRAG_NODE_POINT) << r.what;
        drag(static_cast<int>(r.to.x), static_cast<int>(r.to.y));
        release(static_cast<int>(r.to.x), static_cast<int>(r.to.y));
        key_state = c_key_state();
        const c_path_item* node = s->path->items.at(0);
        EXPECT_NEAR(node->in.x, r.in.x, 1e-9) << r.what;
        EXPECT_NEAR(node->in.y, r.in.y, 1e-9) << r.what;
        EXPECT_NEAR(node->anchor.x, r.anchor.x, 1e-9) << r.what;
        EXPECT_NEAR(node->anchor.y, r.anchor.y, 1e-9) << r.what;
        EXPECT_NEAR(node->out.x, r.out.x, 1e-9) << r.what;
        EXPECT_NEAR(node->out.y, r.out.y, 1e-9) << r.what;
        EXPECT_EQ(f.view->drag_kind, VEC_DRAG_NONE) << r.what;
        // The points follow the path.
        EXPECT_NEAR(s->key_points.at(0)->x, r.anchor.x, 1e-9) << r.what;
        EXPECT_NEAR(s->key_points.at(0)->y, r.anchor.y, 1e-9) << r.what;
    }
    // The moved node is painted where it went, and the stroke keeps its place under the later one.
    EXPECT_GT(shown_alpha(f.layer(), 12, 40), 0);
    EXPECT_EQ(f.layer()->image->objects.size(), 2);
    EXPECT_EQ(f.layer()->image->objects.index_of(s->vec_object), 0);
    EXPECT_EQ(f.undo_steps(), steps);
}

TEST_F(VectorEditing, DragsMuchStalerThanThePressAreSkipped)
{
    fixed_clock clock(10000);
    c_pen_points* s = f.path_stroke({{60, 100}, {100, 100}, {140, 100}});
    f.key_at('W', 100, 100);
    {
        platform::message_time_override at(9990); // waited 10 ms
        press(100, 100);
    }
    for (const auto& [sent, moves] : {std::pair<DWORD, bool>{9890, false}, {9910, true}}) {
        const double before = s->path->items.at(1)->pressure;
        platform::message_time_override at(sent);
        drag(100, 110);
        EXPECT_EQ(s->path->items.at(1)->pressure != before, moves) << sent;
    }
    release(100, 110);
}

TEST_F(VectorEditing, TheHoverEndsThePathEditingFarFromThePathOnlyWithTheSetting)
{
    // Nearly the diagonal from (20, 20) to (180, 180); its edit box reaches 40 view pixels
    // beyond it.
    f.path_stroke({{20, 20}, {180, 180}});
    struct row {
        bool setting;
        double zoom;
        c_dpoint hover; // canvas point
        bool stays;
    };
    const row rows[] = {
        {true, 1, {160, 40}, true},   // about 85 from the path, 100 allowed
        {true, 1, {178, 22}, false},  // about 110
        {true, 2, {125, 75}, true},   // about 35, 50 allowed at zoom 2
        {true, 2, {145, 55}, false},  // about 64
        {true, 1, {230, 100}, false}, // about 92, but right of the edit box
        {false, 1, {178, 22}, true},
        {false, 1, {230, 100}, true},
    };
    for (const row& r : rows) {
        prm::vector_auto_deselect = r.setting;
        f.view->set_view(100, 100, r.zoom, 0.0);
        const c_dpoint on_path = f.view->canvas_to_screen(100, 100);
        f.key_at('F', static_cast<int>(on_path.x), static_cast<int>(on_path.y));
        ASSERT_EQ(f.view->edited_strokes.size(), 1u);
        const c_dpoint to = f.view->canvas_to_screen(r.hover.x, r.hover.y);
        f.view->on_mouse_move(static_cast<int>(to.x), static_cast<int>(to.y));
        const std::string where = std::to_string(r.hover.x) + "," + std::to_string(r.hover.y);
        EXPECT_EQ(f.view->edited_strokes.size(), r.stays ? 1u : 0u) << where;
        EXPECT_EQ(f.view->edit_mode, r.stays ? VEC_EDIT_PATH : VEC_EDIT_DRAW) << where;
        // B ends the editing in every case.
        f.view->key_down('B');
        EXPECT_EQ(f.view->edit_mode, VEC_EDIT_DRAW);
        EXPECT_TRUE(f.view->edited_strokes.empty());
    }
}

TEST_F(VectorEditing, NodeKeysRemoveAndInsertNodesWithoutUndoSteps)
{
    c_pen_points* two = f.path_stroke({{20, 150}, {120, 150}});
    f.key_at('F', 20, 150);
    f.key_at('R', 20, 150);
    EXPECT_EQ(two->path->items.size(), 2);

    c_pen_points* s = f.path_stroke({{60, 60}, {100, 30}, {140, 60}});
    f.key_at('F', 100, 30);
    ASSERT_EQ(f.view->edited_strokes, std::vector<c_pen_points*>{s});
    // C inserts a node where the path passes nearest, and the curve keeps its shape.
    std::unique_ptr<vec::Path> old(vec::clone_path(s->path));
    f.key_at('C', 80, 40);
    ASSERT_EQ(s->path->items.size(), 4);
    const c_path_item* added = s->path->items.at(1);
    EXPECT_LT(std::hypot(added->anchor.x - 80, added->anchor.y - 40), 10);
    // The two halves are the old segment's pieces before and after the split parameter.
    const c_path_item* o0 = old->items.at(0);
    const c_path_item* o1 = old->items.at(1);
    const double t = vec::nearest_t(o0->anchor, o0->out, o1->in, o1->anchor, c_dpoint(80, 40));
    for (int k = 0; k < 2; ++k) {
        const c_path_item* p = s->path->items.at(k);
        const c_path_item* q = s->path->items.at(k + 1);
        for (double u = 0; u <= 1.0; u += 0.0625) {
            const c_dpoint a = vec::eval_bezier(p->anchor, p->out, q->in, q->anchor, u);
            const c_dpoint b = vec::eval_bezier(o0->anchor, o0->out, o1->in, o1->anchor, k == 0 ? t * u : t + (1 - t) * u);
            EXPECT_NEAR(a.x, b.x, 1e-6) << k << " " << u;
            EXPECT_NEAR(a.y, b.y, 1e-6) << k << " " << u;
        }
    }
    // R removes the node nearest the pointer and refits.
    f.key_at('R', static_cast<int>(added->anchor.x), static_cast<int>(added->anchor.y));
    EXPECT_EQ(s->path->items.size(), 3);
    EXPECT_EQ(s->path->items.at(1)->anchor.x, 100);
    EXPECT_EQ(f.undo_steps(), steps);
}

TEST_F(VectorEditing, VInsertsANodeWhereTheSegmentCrossesAnotherStroke)
{
    c_pen_points* s = f.path_stroke({{40, 100}, {160, 100}});
    // A vertical stroke across it at x 100.
    auto* cross = f.path_stroke({{100, 40}, {100, 160}});
    for (int i = 0; i < cross->path->items.size(); ++i) {
        c_path_item* n = cross->path->items.at(i);
        n->in = n->anchor;
        n->out = n->anchor;
    }
    // Only its ends count for the nearest stroke, so that the new node goes to the edited one.
    delete_all(cross->key_points);
    delete_all(cross->points);
    cross->add_key_point(100, 40, 3000, 0);
    cross->add_key_point(100, 160, 3000, 0);
    f.key_at('F', 90, 102);
    ASSERT_EQ(f.view->edited_strokes, std::vector<c_pen_points*>{s});
    f.key_at('V', 90, 103);
    ASSERT_EQ(s->path->items.size(), 3);
    EXPECT_NEAR(s->path->items.at(1)->anchor.x, 100, 1.0);
    EXPECT_NEAR(s->path->items.at(1)->anchor.y, 100, 1.0);
}

TEST_F(VectorEditing, TGivesTheStrokeTheCurrentBrushAndColourAsOneUndoStep)
{
    // A drawn stroke has no path yet: T fits one first.
    f.mouse_stroke({{40, 100}, {70, 110}, {100, 100}, {130, 90}, {160, 100}});
    ASSERT_EQ(f.stroke_count(), 1);
    c_pen_points* s = f.layer()->strokes.at(0);
    ASSERT_EQ(s->path, nullptr);
    const std::size_t steps_before = f.undo_steps();
    auto snapshot = [s] {
        std::vector<double> v{static_cast<double>(s->color[0]), static_cast<double>(s->color[1]),
                              static_cast<double>(s->color[2]), s->brush ? s->brush->size : -1};
        for (int i = 0; s->path && i < s->path->items.size(); ++i) {
            const c_path_item* n = s->path->items.at(i);
            v.insert(v.end(), {n->anchor.x, n->anchor.y, n->in.x, n->in.y, n->out.x, n->out.y, n->pressure});
        }
        return v;
    };
    std::vector<double> old_state = snapshot();
    f.doc.pools.fore = Rgb(10, 200, 30);
    f.rig.brush.set_size(21, false);
    f.key_at('T', 100, 100);
    ASSERT_NE(s->path, nullptr);
    EXPECT_EQ(f.undo_steps(), steps_before + 1);
    EXPECT_EQ(f.doc.pic.history.undo_stack.back()->type, UNDO_VEC_TRANSFORM3);
    const std::vector<double> new_state = snapshot();
    EXPECT_EQ(s->brush->size, 21);
    const int r = GRAY_EDITION ? 30 : 10, g = GRAY_EDITION ? 30 : 200;
    EXPECT_EQ((std::vector<int>{s->color[0], s->color[1], s->color[2]}), (std::vector<int>{r << 8, g << 8, 30 << 8}));
    // The old state is the stroke with its fitted path, the same path as the new one.
    old_state.resize(4);
    old_state.insert(old_state.end(), new_state.begin() + 4, new_state.end());
    f.doc.pic.undo();
    EXPECT_EQ(snapshot(), old_state);
    f.doc.pic.redo();
    EXPECT_EQ(snapshot(), new_state);
    f.doc.pic.undo();
    EXPECT_EQ(snapshot(), old_state);
}

TEST_F(VectorEditing, EDeletesTheNearestStrokeAndUndoRestoresIt)
{
    f.path_stroke({{40, 50}, {160, 50}});
    c_pen_points* s = f.path_stroke({{40, 120}, {160, 120}});
    f.key_at('F', 100, 120);
    f.key_at('G', 100, 120);
    ASSERT_EQ(f.view->join_candidate, s);
    f.key_at('E', 100, 118);
    EXPECT_EQ(f.stroke_count(), 1);
    EXPECT_EQ(f.layer()->strokes.at(0)->key_points.at(0)->y, 50);
    EXPECT_TRUE(f.view->edited_strokes.empty());
    EXPECT_EQ(f.view->join_candidate, nullptr);
    EXPECT_EQ(f.undo_steps(), steps + 1);
    f.doc.pic.undo();
    EXPECT_EQ(f.stroke_count(), 2);
    EXPECT_TRUE(Layer::contains_stroke(f.layer(), s));
    EXPECT_EQ(f.layer()->image->objects.size(), 2);
    EXPECT_GT(shown_alpha(f.layer(), 100, 120), 0);
}

TEST_F(VectorEditing, TheOverlayShowsNodesAndHandlesWhileAPathIsEdited)
{
    f.path_stroke({{60, 100}, {100, 60}, {140, 100}});
    EXPECT_FALSE(f.view->has_overlay());
    EXPECT_EQ(overlay_pixels(Rgb(255, 0, 0)), 0);
    f.key_at('F', 100, 62);
    EXPECT_TRUE(f.view->has_overlay());
    // Three anchor squares of side 7 (23 pixels each: the line operation leaves out the far end of each side; a few lie under the handle lines) and the
    // handles: four small squares of 8 pixels and dotted lines.
    EXPECT_GE(overlay_pixels(Rgb(255, 0, 0)), 3 * 23 - 6);
    EXPECT_GT(overlay_pixels(Rgb(0, 127, 255)), 4 * 8);
    // W shows the nodes alone; with the setting off they take the other colours.
    f.key_at('W', 100, 62);
    EXPECT_EQ(overlay_pixels(Rgb(255, 0, 0)), 3 * 23);
    EXPECT_EQ(overlay_pixels(Rgb(0, 127, 255)), 0);
    prm::vector_auto_deselect = false;
    EXPECT_EQ(overlay_pixels(Rgb(255, 80, 0)), 3 * 23);
    f.key_at('B', 100, 62);
    EXPECT_FALSE(f.view->has_overlay());
    EXPECT_EQ(overlay_pixels(Rgb(255, 80, 0)), 0);
    // G ends the path editing too, and its stroke is no longer edited: C then inserts nothing.
    f.key_at('F', 100, 62);
    f.key_at('G', 100, 62);
    EXPECT_EQ(f.view->edit_mode, VEC_EDIT_DRAW);
    EXPECT_TRUE(f.view->edited_strokes.empty());
    f.key_at('C', 80, 80);
    EXPECT_EQ(f.layer()->strokes.at(0)->path->items.size(), 3);
    // F with no stroke: nothing to show, and the next hover ends the editing.
    delete_all(f.layer()->strokes);
    f.key_at('F', 100, 62);
    EXPECT_EQ(f.view->edit_mode, VEC_EDIT_PATH);
    f.view->on_mouse_move(101, 62);
    EXPECT_EQ(f.view->edit_mode, VEC_EDIT_DRAW);
}

TEST_F(VectorEditing, FAndWHandTheStrokeToTheVectorPressurePanel)
{
    c_pen_points* s = f.path_stroke({{60, 100}, {140, 100}});
    f.key_at('W', 100, 100);
    ASSERT_EQ(f.doc.pools.vec_prs_targets.size(), 1u);
    EXPECT_EQ(f.doc.pools.vec_prs_targets[0].first, f.view.get());
    EXPECT_EQ(f.doc.pools.vec_prs_targets[0].second, s);
}

// An undo that takes an edited stroke (and the join candidate) off the layer must not leave
// the view painting it back: before the fix the hover, the overlay and a node drag read the
// stroke held by the undo record, and the drag put its rendering back into the layer.
TEST_F(VectorEditing, StrokesAnUndoTookOffTheLayerAreForgotten)
{
    f.mouse_stroke({{40, 100}, {70, 100}, {100, 100}, {130, 100}, {160, 100}});
    ASSERT_EQ(f.stroke_count(), 1);
    c_pen_points* s = f.layer()->strokes.at(0);
    f.key_at('G', 100, 100);
    f.key_at('F', 100, 100);
    ASSERT_EQ(f.view->edited_strokes, std::vector<c_pen_points*>{s});
    ASSERT_EQ(f.view->join_candidate, s);
    const c_dpoint anchor = f.view->canvas_to_screen_point(s->path->items.at(0)->anchor);
    f.doc.pic.undo();
    ASSERT_EQ(f.stroke_count(), 0);

    // A node drag at once, before any hover: it finds nothing to drag.
    press(static_cast<int>(anchor.x), static_cast<int>(anchor.y));
    drag(static_cast<int>(anchor.x), static_cast<int>(anchor.y) + 30);
    release(static_cast<int>(anchor.x), static_cast<int>(anchor.y) + 30);
    EXPECT_EQ(f.stroke_count(), 0);
    EXPECT_EQ(f.layer()->image->objects.size(), 0);
    EXPECT_FALSE(f.view->has_overlay());
    EXPECT_EQ(overlay_pixels(Rgb(255, 0, 0)), 0);
    f.key_at('C', 100, 100);
    f.key_at('R', static_cast<int>(anchor.x), static_cast<int>(anchor.y));
    EXPECT_TRUE(f.view->edited_strokes.empty());
    EXPECT_EQ(f.view->join_candidate, nullptr);
    EXPECT_EQ(f.view->chosen_stroke, nullptr);
    EXPECT_EQ(f.stroke_count(), 0);
    EXPECT_EQ(f.layer()->image->objects.size(), 0);
    // Redo brings the one stroke back.
    f.doc.pic.redo();
    EXPECT_EQ(f.stroke_count(), 1);
    EXPECT_EQ(f.layer()->image->objects.size(), 1);
}

} // namespace
