// The canvas view's pointer moves without a button, keys and right button: the brush outline
// kept in the picture and the cursor paths, the right button's colour pick and its ctrl case,
// and the key-held controls' share of the key handling.
#include "tests/view/stroke/stroke_test_util.h"

#include "color/color_mgr.h"
#include "document/picture.h"
#include "foundation/config.h"
#include "foundation/path_records.h"
#include "tests/tools/family_recorder.h"
#include "tools/tool_family.h"
#include "tests/view/canvas/canvas_test_util.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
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

// The built families given answer as not-built ones while it lives, which name the handler
// they reached.
struct naming_stand_ins {
    explicit naming_stand_ins(std::initializer_list<tool_family_id> ids)
    {
        for (tool_family_id id : ids) {
            objects.emplace_back(new c_unbuilt_tool(id));
            install_tool_family(id, objects.back().get());
        }
    }
    ~naming_stand_ins()
    {
        for (const auto& o : objects)
            install_tool_family(o->id(), nullptr);
    }
    std::vector<std::unique_ptr<c_unbuilt_tool>> objects;
};

TEST_F(CanvasInput, TheRightButtonPicksColoursUnlessCtrlIsHeldWithoutRulers)
{
    naming_stand_ins names({tool_family_id::polyline});
    f.tool_data.set_brush_mode(3); // continuous line: its hover names itself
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

    key_state.ctrl = 1;
    f.view->on_mouse_down(1, 50, 40);
    EXPECT_EQ(f.view->right_is_down, 0);
    EXPECT_TRUE(out.take().empty());
    // The moves that follow are hovers, not right drags.
    f.view->on_mouse_move(60, 45);
    EXPECT_EQ(out.take(), lines{"c_ctools::polyline_hover"});
    f.view->on_mouse_up(1, 60, 45);

    // With the rulers shown ctrl scales them, alt rotates, space moves; the drag continues it.
    f.doc.pic.rulers_shown = true;
    struct row {
        const char* held;
        const char* down;
    };
    for (const row& r : {row{"ctrl", "CanvasView::ruler_scale_down"}, row{"alt", "CanvasView::ruler_rotate_down"},
                         row{"space", "CanvasView::ruler_move_down"}}) {
        key_state = c_key_state();
        const std::string held = r.held;
        key_state.ctrl = held == "ctrl";
        key_state.alt = held == "alt";
        key_state.space = held == "space";
        f.view->on_mouse_down(1, 50, 40);
        f.view->on_mouse_move(60, 45);
        f.view->on_mouse_up(1, 60, 45);
        lines got = out.take();
        got.erase(std::remove(got.begin(), got.end(), std::string("CanvasView::ruler_hover")), got.end());
        EXPECT_EQ(got, (lines{r.down, "CanvasView::ruler_right_drag"})) << r.held;
    }
}

TEST_F(CanvasInput, KeysReachTheHandlerOfTheToolInEffect)
{
    struct row {
        int tool, brush_mode, shape_mode;
        const char* line;
    };
    const row rows[] = {{2, 4, 3, "c_ctools::curve_key"},   {2, 8, 3, "c_ctools::snap_polyline_key"},
                        {15, 1, 7, "c_ctools::polygon_key"}, {15, 1, 9, "c_ctools::trace_key"},
                        {3, 3, 3, "c_ctools::polyline_key"}, {12, 1, 3, "c_ctools::path_key"},
                        {2, 1, 3, nullptr}};
    auto names = std::make_unique<naming_stand_ins>(std::initializer_list<tool_family_id>{
        tool_family_id::path, tool_family_id::curve, tool_family_id::polygon, tool_family_id::polyline,
        tool_family_id::snap_polyline, tool_family_id::trace});
    qvtest::debug_lines out;
    for (const row& r : rows) {
        f.tool_data.set_selected_tool(r.tool);
        f.tool_data.set_brush_mode(r.brush_mode);
        f.tool_data.set_shape_mode(r.shape_mode);
        f.view->on_key_down('Z');
        EXPECT_EQ(out.take(), r.line ? lines{r.line} : lines{}) << r.tool << " " << r.brush_mode;
    }
    names.reset();
    qvtest::family_recorder lasso(tool_family_id::lasso);
    f.tool_data.set_selected_tool(13);
    f.view->on_key_up('Z');
    EXPECT_EQ(lasso.take(), lines{"key_up 90"});
}

} // namespace
