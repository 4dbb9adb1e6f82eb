// The control model: defaults, geometry hooks, parents and windows, texts.
#include "tests/toolkit/sgui/toolkit_test.h"

#include "platform/debug_output.h"

using qvtest::hosted;
using qvtest::probe;

namespace {
class ToolkitModel : public qvtest::Toolkit {};

struct graphic : sgui::TGraphicControl2 {
    int resizes = 0, moves = 0;
    void on_resize() override { ++resizes; }
    void on_move() override { ++moves; }
};
} // namespace

TEST_F(ToolkitModel, SetBoundsCallsTheResizeHookOnlyForASizeChange)
{
    graphic g;
    g.set_bounds(0, 0, 100, 20);  // the current values
    g.set_bounds(5, 6, 100, 20);  // a pure move
    EXPECT_EQ(g.resizes, 0);
    EXPECT_EQ(g.moves, 0);
    EXPECT_EQ(g.left(), 5);
    g.set_bounds(5, 6, 30, 20);
    EXPECT_EQ(g.resizes, 1);
    EXPECT_EQ(g.width(), 30);
    g.set_bounds_if_changed(5, 6, 30, 20);
    g.set_right(45);
    EXPECT_EQ(g.width(), 40);
    EXPECT_EQ(g.resizes, 2);
    EXPECT_FALSE(g.has_window());
}

TEST_F(ToolkitModel, ANewControlHasTheDefaultRectangles)
{
    graphic g;
    const RECT l = g.local_rect(), c = g.client_rect();
    for (const RECT& r : {l, c}) {
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 100);
        EXPECT_EQ(r.bottom, 20);
    }
    EXPECT_EQ(g.cursor_kind, 1);
    EXPECT_TRUE(g.erase_background);
    EXPECT_TRUE(g.mouse_enabled);
    EXPECT_EQ(g.get_canvas()->owner(), &g);
}

TEST_F(ToolkitModel, ParentsAndWindows)
{
    probe top, a, b;
    hosted h(top, 0, 0, 60, 60);
    // A control whose parent has no window stays without one.
    b.set_parent(&a);
    EXPECT_FALSE(b.has_window());
    // A parent with a window makes the whole tree's windows.
    a.set_parent(&top);
    ASSERT_TRUE(a.has_window());
    ASSERT_TRUE(b.has_window());
    EXPECT_EQ(GetParent(b.window_handle), a.window_handle);
    const int windows = platform::window_count();
    a.set_parent(&top);  // the current parent: nothing
    EXPECT_EQ(platform::window_count(), windows);
    // No parent: the window goes, with those under it.
    a.set_parent(nullptr);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_FALSE(a.has_window());
    EXPECT_FALSE(b.has_window());
    EXPECT_TRUE(top.children().empty());
    EXPECT_EQ(platform::window_count(), windows - 2);
}

TEST_F(ToolkitModel, SetTextWithoutParentsMakesAnOverlappedWindow)
{
    std::vector<std::string> lines;
    platform::set_debug_output_hook([&](const std::string& s) { lines.push_back(s); });
    probe c;
    c.caption = "first";
    EXPECT_EQ(c.get_text(), "first");
    c.set_text("タイトル");
    platform::set_debug_output_hook({});
    ASSERT_TRUE(c.has_window());
    EXPECT_EQ(lines, std::vector<std::string>{"overlap\n"});
    EXPECT_EQ(GetWindowLongPtrA(c.window_handle, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(c.get_text(), "タイトル");
    EXPECT_EQ(c.get_window_text(), "タイトル");
    EXPECT_EQ(c.caption, "first");
    EXPECT_TRUE(platform::window_widget(c.window_handle)->isWindow());
    DestroyWindow(c.window_handle);
}

TEST_F(ToolkitModel, WindowedGeometryGoesThroughTheWindow)
{
    probe c;
    hosted h(c, 3, 4, 50, 30);
    c.calls.clear();
    c.set_client_size(40, 25);
    EXPECT_EQ(c.width(), 40);
    EXPECT_EQ(c.client_height(), 25);
    // With a window the hook comes twice: from the size change and from set_bounds.
    EXPECT_EQ(c.calls, (std::vector<std::string>{"resize", "resize"}));
    const POINT o = c.client_origin();
    const QPoint q = h.widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(o.x, q.x());
    EXPECT_EQ(o.y, q.y());
    const POINT p = c.screen_to_client(POINT{o.x + 5, o.y + 6});
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    POINT pts[1] = {{1, 2}};
    EXPECT_NE(MapWindowPoints(c.window_handle, platform::window_of_widget(&h.host), pts, 1), 0);
    EXPECT_EQ(pts[0].x, 4);
    EXPECT_EQ(pts[0].y, 6);
    // A mapping between windows at the same origin still answers non-zero.
    EXPECT_NE(MapWindowPoints(c.window_handle, c.window_handle, pts, 1), 0);
    c.set_visible(false);
    EXPECT_FALSE(IsWindowVisible(c.window_handle));
}
