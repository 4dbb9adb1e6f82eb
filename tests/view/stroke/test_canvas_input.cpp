// The canvas view's pointer moves without a button, keys and right button: the brush outline
// kept in the picture and the cursor paths, the right button's colour pick and its ctrl case,
// and the keys reaching the family of the tool in effect.
#include "tests/view/stroke/stroke_test_util.h"

#include "color/color_mgr.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/path_records.h"
#include "tests/tools/family_recorder.h"
#include "tools/tool_family.h"
#include "tests/view/canvas/canvas_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using namespace paint;
using qvtest::stroke_fixture;

namespace {

using lines = std::vector<std::string>;

struct CanvasInput : ::testing::Test {
    stroke_fixture f;
};

TEST_F(CanvasInput, TheBrushOutlineFollowsThePointerInThePictureAndTheCursorPaths)
{
    f.rig.brush.set_size(20, false);
    f.view->set_view(200, 150, 2.0, 0.0);
    f.view->on_mouse_move(100, 80);
    SubPath* first = f.doc.pic.brush_outline;
    ASSERT_NE(first, nullptr);
    // A circle of radius 10 about the canvas point of (100.5, 80.5).
    const c_dpoint c = f.view->screen_to_canvas(100.5, 80.5);
    ASSERT_EQ(first->items.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(point_distance(first->items.at(i)->anchor.x, first->items.at(i)->anchor.y, c.x, c.y), 10, 1e-9);
    // Without the brush circle parameter nothing goes to the cursor paths.
    EXPECT_TRUE(!f.view->cursor_paths || f.view->cursor_paths->sub_paths.size() == 0);

    f.rig.brush.param_slots[BP_BRUSH_CIRCLE].i = 1;
    f.view->on_mouse_move(120, 90);
    ASSERT_NE(f.view->cursor_paths, nullptr);
    EXPECT_EQ(f.view->cursor_paths->sub_paths.size(), 1);
    // m = radius x zoom + 3 = 23.
    EXPECT_EQ(f.view->outline_rect.left, 97);
    EXPECT_EQ(f.view->outline_rect.top, 67);
    EXPECT_EQ(f.view->outline_rect.right, 46);
    EXPECT_EQ(f.view->outline_rect.bottom, 46);
    f.view->on_mouse_move(130, 90);
    EXPECT_EQ(f.view->cursor_paths->sub_paths.size(), 1);

    // While panning or while the key-held controls hide it, the outline stays where it was.
    SubPath* kept = f.doc.pic.brush_outline;
    f.view->panning = 1;
    f.view->on_mouse_move(10, 10);
    f.view->panning = 0;
    f.view->cursor_outline_hidden = 1;
    f.view->on_mouse_move(10, 10);
    EXPECT_EQ(f.doc.pic.brush_outline, kept);
}

TEST_F(CanvasInput, TheRightButtonPicksColoursUnlessCtrlIsHeldWithoutRulers)
{
    qvtest::family_recorder polyline(tool_family_id::polyline);
    f.tool_data.set_brush_mode(3); // continuous line: its family records what reaches it
    ColorMgr colors;
    qvtest::debug_lines out;
    f.view->on_mouse_down(1, 50, 40);
    f.view->on_mouse_move(55, 45);
    f.view->on_mouse_up(1, 55, 45);
    // The composite under the pointer where the drag ended.
    const c_dpoint p = f.view->screen_to_canvas(55, 45);
    const Rgb want = f.doc.pic.get_display_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    const Rgb picked = get_color();
    EXPECT_EQ((std::vector<int>{picked.r, picked.g, picked.b}), (std::vector<int>{want.r, want.g, want.b}));
    EXPECT_TRUE(out.take().empty());
    // The tool in effect hears the right press and the move, and no hover while the button is down.
    EXPECT_EQ(polyline.take(), (lines{"right_down 50 40", "move 55 45"}));

    key_state.ctrl = 1;
    f.view->on_mouse_down(1, 50, 40);
    EXPECT_EQ(f.view->right_is_down, 0);
    EXPECT_TRUE(out.take().empty());
    EXPECT_EQ(polyline.take(), lines{"right_down 50 40"});
    // The moves that follow are hovers, not right drags.
    f.view->on_mouse_move(60, 45);
    EXPECT_TRUE(out.take().empty());
    EXPECT_EQ(polyline.take(), (lines{"move 60 45", "hover 60 45"}));
    f.view->on_mouse_up(1, 60, 45);

    // With the rulers shown ctrl scales them, alt rotates, space moves, until the release; no
    // colour is picked.
    f.doc.pic.rulers_shown = true;
    struct row {
        const char* held;
        int operation;
    };
    for (const row& r : {row{"ctrl", RULER_OP_SCALE}, row{"alt", RULER_OP_ROTATE}, row{"space", RULER_OP_MOVE}}) {
        key_state = c_key_state();
        const std::string held = r.held;
        key_state.ctrl = held == "ctrl";
        key_state.alt = held == "alt";
        key_state.space = held == "space";
        set_color_rgb(Rgb(1, 1, 1));
        const Rgb before = get_color();
        f.view->on_mouse_down(1, 50, 40);
        EXPECT_EQ(f.view->right_operation, r.operation) << r.held;
        f.view->on_mouse_move(60, 45);
        EXPECT_EQ(f.view->right_operation, r.operation) << r.held;
        f.view->on_mouse_up(1, 60, 45);
        EXPECT_EQ(f.view->right_operation, 0) << r.held;
        EXPECT_EQ(get_color().r, before.r) << r.held;
    }
}

TEST_F(CanvasInput, KeysReachTheFamilyOfTheToolInEffect)
{
    struct row {
        int tool, brush_mode, shape_mode;
        const char* line;
    };
    // The vector curve (vector mode 6) hands its keys to the curve's family.
    const row rows[] = {{2, 4, 3, "curve key 90"},   {2, 8, 3, "snap_polyline key 90"},
                        {15, 1, 7, "polygon key 90"}, {15, 1, 9, "trace key 90"},
                        {3, 3, 3, "polyline key 90"}, {12, 1, 3, "path key 90"},
                        {16, 1, 3, "curve key 90"},   {2, 1, 3, nullptr}};
    f.tool_data.set_vector_mode(6);
    {
        qvtest::family_log families{tool_family_id::freehand, tool_family_id::vec_curve};
        qvtest::debug_lines out;
        for (const row& r : rows) {
            f.tool_data.set_selected_tool(r.tool);
            f.tool_data.set_brush_mode(r.brush_mode);
            f.tool_data.set_shape_mode(r.shape_mode);
            f.view->on_key_down('Z');
            EXPECT_EQ(families.take(), r.line ? lines{r.line} : lines{}) << r.tool << " " << r.brush_mode;
            EXPECT_EQ(out.take(), lines{}) << r.tool << " " << r.brush_mode;
        }
        // And its hover.
        f.tool_data.set_selected_tool(16);
        f.view->on_mouse_move(70, 60);
        EXPECT_EQ(families.take(), lines{"curve hover 70 60"});
    }
    qvtest::family_recorder lasso(tool_family_id::lasso);
    f.tool_data.set_selected_tool(13);
    f.view->on_key_up('Z');
    EXPECT_EQ(lasso.take(), lines{"key_up 90"});
}

} // namespace
