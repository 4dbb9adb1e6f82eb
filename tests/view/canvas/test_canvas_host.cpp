// A canvas view hosted in a toolkit control under a shown widget: the right button captures the
// mouse to the host's window until its release, and the fit commands use the host's size.
#include "tests/view/canvas/canvas_test_util.h"
#include "tests/view/canvas/hosted_control.h"

#include "color/color_mgr.h"
#include "platform/window.h"

using namespace paint;

namespace {


struct HostedCanvas : ::testing::Test {
    HostedCanvas() : picture(301, 201), host(320, 240), control(host.control)
    {
        c_seams table = seams();
        table.canvas = &canvas_view_services();
        install_seams(table);
        view = std::make_unique<CanvasView>(control.get(), control->get_canvas(), picture.pic.get());
        view->resize(320, 240);
    }
    ~HostedCanvas() override { view.reset(); }

    qvtest::view_picture picture;
    c_tool_data tool_data;
    qvtest::hosted_control host;
    std::unique_ptr<sgui::TWinControl2>& control;
    std::unique_ptr<CanvasView> view;
};

TEST_F(HostedCanvas, TheRightButtonCapturesTheMouseUntilItsRelease)
{
    ASSERT_NE(control->window_handle, nullptr);
    ReleaseCapture();
    ColorMgr colors;
    qvtest::debug_lines out;
    view->on_mouse_down(1, 30, 40);
    EXPECT_EQ(GetCapture(), control->window_handle);
    EXPECT_EQ(view->right_is_down, 1);
    view->on_mouse_move(35, 45);
    view->on_mouse_up(1, 35, 45);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(view->right_is_down, 0);
    // Without ctrl the right button picks colours, following the pointer.
    const c_dpoint p = view->screen_to_canvas(35, 45);
    const Rgb want = picture.pic->get_display_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    const Rgb picked = get_color();
    EXPECT_EQ((std::vector<int>{picked.r, picked.g, picked.b}), (std::vector<int>{want.r, want.g, want.b}));
    EXPECT_TRUE(out.take().empty());

    // With ctrl and no rulers the press clears its flag: the moves that follow are hovers.
    key_state.ctrl = 1;
    view->on_mouse_down(1, 30, 40);
    EXPECT_EQ(view->right_is_down, 0);
    view->on_mouse_move(35, 45);
    view->on_mouse_up(1, 35, 45);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(out.take().empty());
    key_state = c_key_state();
}

TEST_F(HostedCanvas, TheFitCommandsFitTheHostAndAreThenDisabled)
{
    view->set_view(10, 10, 3, 0.4);
    for (int id : {35605, 35606}) {
        EXPECT_TRUE(CanvasView::is_view_command_enabled(view.get(), id)) << id;
        view->view_command(id);
        EXPECT_FALSE(CanvasView::is_view_command_enabled(view.get(), id)) << id;
    }
    EXPECT_TRUE(view->is_fit());
    EXPECT_EQ(view->angle, 0.0);
    EXPECT_DOUBLE_EQ(view->zoom, std::min(320.0 / 301, 240.0 / 201));
}

} // namespace
