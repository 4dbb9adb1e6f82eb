// The document view's host control on a shown widget: its messages reach the canvas view,
// the canvas keeps its screen place through a layout change, and closing the view takes the
// canvas view before the control.
#include "tests/view/canvas/canvas_test_util.h"
#include "tests/support/gui_app.h"

#include "platform/window.h"
#include "view/c_view.h"
#include "toolkit/sgui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cmath>

using namespace paint;

namespace {

using qvtest::gui_app;
using qvtest::settle;

std::vector<std::string>& deaths()
{
    static std::vector<std::string> log;
    return log;
}

struct RecordingCanvas : CanvasView {
    using CanvasView::CanvasView;
    ~RecordingCanvas() override { deaths().push_back("canvas view"); }
    void wheel(int x, int y, int delta) override { wheels.push_back({x, y, delta}); }
    std::vector<std::vector<int>> wheels;
};

struct RecordingHost : TCUI {
    ~RecordingHost() override { deaths().push_back(window_handle ? "control with window" : "control"); }
};

// A document view whose parts the test makes: the control on a shown widget at (10, 10).
struct TestView : c_view {
    TestView(CPicture* p, RecordingHost* host, RecordingCanvas* canvas) : c_view(p, host, canvas, c_parts_given{}) {}
};

struct DocumentView : ::testing::Test {
    DocumentView() : picture(300, 200)
    {
        gui_app();
        sgui_init(nullptr);
        c_seams table = seams();
        table.canvas = &canvas_view_services();
        install_seams(table);
        widget = std::make_unique<QWidget>();
        widget->resize(400, 300);
        widget->show();
        settle();
        auto* host = new RecordingHost;
        host->set_bounds(10, 10, 320, 240);
        host->create_handle_under(platform::window_of_widget(widget.get()));
        settle();
        canvas = new RecordingCanvas(host, host->get_canvas(), picture.pic.get());
        view = std::make_unique<TestView>(picture.pic.get(), host, canvas);
        host->on_resize();
        canvas->set_view(120, 80, 1.5, 0.3);
        deaths().clear();
    }
    ~DocumentView() override
    {
        view.reset();
        widget.reset();
        settle();
        sgui_shutdown();
    }
    HWND window() const { return view->host_control()->window_handle; }
    // Where the canvas origin is on the screen.
    POINT origin_on_screen() const
    {
        const c_dpoint p = canvas->canvas_to_screen(0, 0);
        POINT pt{static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
        MapWindowPoints(window(), nullptr, &pt, 1);
        return pt;
    }

    qvtest::view_picture picture;
    c_tool_data tool_data;
    std::unique_ptr<QWidget> widget;
    RecordingCanvas* canvas;
    std::unique_ptr<TestView> view;
};

TEST_F(DocumentView, TheWheelAndTheTabletsMessagesReachTheCanvasView)
{
    ASSERT_TRUE(window());
    // The wheel's point is a screen point; the canvas view hears the client point.
    POINT client{40, 30};
    POINT screen = client;
    MapWindowPoints(window(), nullptr, &screen, 1);
    const LPARAM at = MAKELPARAM(screen.x, screen.y);
    SendMessageA(window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at);
    SendMessageA(window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 240), at);
    EXPECT_EQ(canvas->wheels, (std::vector<std::vector<int>>{{40, 30, -120}, {40, 30, 240}}));

    EXPECT_EQ(SendMessageA(window(), 0x7FF5, 0, MAKELPARAM(1, 0)), 1);
    EXPECT_EQ(canvas->pen_in_proximity, 1);
    EXPECT_EQ(SendMessageA(window(), 0x7FF5, 0, 0), 1);
    EXPECT_EQ(canvas->pen_in_proximity, 0);
    // Packets are the tablet context's; the control answers them and does not erase.
    EXPECT_EQ(SendMessageA(window(), 0x7FF0, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window(), WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(DocumentView, TheCanvasKeepsItsScreenPlaceThroughALayoutChange)
{
    const POINT before = origin_on_screen();
    TCUI::c_keep_position& keep = view->host_control()->keep;
    view->get_screen_mapping(&keep, widget.get(), true);
    EXPECT_EQ(keep.state, 1);
    EXPECT_NE(keep.mapped, 0);
    EXPECT_TRUE(canvas->is_suspended());
    widget->setUpdatesEnabled(false);
    view->end_keep_position(&keep);
    EXPECT_EQ(keep.state, 2);
    // The docks moved away (the main window lays out after the change): the control grows to
    // the left and up.
    SetWindowPos(window(), nullptr, 0, 0, 380, 280, SWP_NOZORDER);
    settle();
    EXPECT_EQ(keep.state, 0);
    EXPECT_FALSE(canvas->is_suspended());
    EXPECT_TRUE(widget->updatesEnabled());
    EXPECT_EQ(canvas->width, 380);
    const POINT after = origin_on_screen();
    EXPECT_LE(std::abs(after.x - before.x), 1);
    EXPECT_LE(std::abs(after.y - before.y), 1);

    // Without a usable record the centre stays where it was.
    const c_dpoint center = canvas->center;
    view->get_screen_mapping(&keep, nullptr, false);
    keep.mapped = 0;
    SetWindowPos(window(), nullptr, 10, 10, 320, 240, SWP_NOZORDER);
    settle();
    EXPECT_EQ(canvas->center.x, center.x);
    EXPECT_EQ(canvas->center.y, center.y);
    EXPECT_EQ(canvas->width, 320);
}

TEST_F(DocumentView, ClosingTakesTheWindowThenTheCanvasViewThenTheControl)
{
    HWND w = window();
    ASSERT_TRUE(IsWindow(w));
    view.reset();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(deaths(), (std::vector<std::string>{"canvas view", "control"}));
}

TEST(DocumentViewKinds, TheQtKindBuildsItsWidgetAndNoToolkitControl)
{
    qvtest::gui_app();
    qvtest::canvas_fixture f;
    c_view qt_kind(f.picture.pic.get(), 1);
    EXPECT_EQ(qt_kind.host_control(), nullptr);
    EXPECT_EQ(qt_kind.canvas_view(), nullptr);
    EXPECT_NE(qt_kind.qt_widget(), nullptr);
    // Without a main window the canvas kind still builds its control and canvas view.
    c_view canvas_kind(f.picture.pic.get(), 0);
    ASSERT_NE(canvas_kind.host_control(), nullptr);
    EXPECT_EQ(canvas_kind.host_control()->canvas_view, canvas_kind.canvas_view());
    EXPECT_EQ(canvas_kind.host_control()->owner, &canvas_kind);
}

} // namespace
