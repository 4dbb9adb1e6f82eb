// The zoom and rotation controls against a real canvas view: what a drag writes into the view,
// what the view's own changes show, and the controls' layout.
#include "seams/app/command_ids.h"
#include "seams/app/zoom_list.h"
#include "tests/ui/widgets/controls/controls_test.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/controls/zoom_rotate_ctrls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using qvtest::drag;
using qvtest::press;
using qvtest::release;

// The application as the controls see it: the fixture's canvas view active (or none), every
// view change counted and told to the listeners, as the application does.
struct view_app : qvtest::AppSeams {
    explicit view_app(qvtest::canvas_fixture& f)
    {
        tile_pool = &f.seams().tiles;
        sc_tile_pool = &f.seams().sc_tiles;
        app_object = true;
        view = f.view.get();
        paint::c_seams table = paint::seams();
        table.canvas = &paint::canvas_view_services();
        paint::install_seams(table);
    }
    void sync_view(paint::PicView* v) override
    {
        ++view_changes;
        for (paint::AppListener* l : std::vector<paint::AppListener*>(app_listeners))
            l->on_view_changed(dynamic_cast<paint::CanvasView*>(v));
    }
    int view_changes = 0;
};

// Both controls at the given width (the slider 64 pixels narrower).
struct ZoomRotate : qvtest::WithApp, ::testing::Test {
    qvtest::canvas_fixture canvas;
    view_app app{canvas};
    std::unique_ptr<CZoomCmdCtrl> zoom = std::make_unique<CZoomCmdCtrl>();
    std::unique_ptr<CRotateCmdCtrl> rotate = std::make_unique<CRotateCmdCtrl>();

    void set_width(int w)
    {
        zoom->resize(w, 20);
        rotate->resize(w, 20);
        zoom->on_resize(w, 20);
        rotate->on_resize(w, 20);
    }
    CSlider* zs() { return zoom->slider; }
    CSlider* rs() { return rotate->slider; }
};

TEST_F(ZoomRotate, TheZoomSliderEndsSetTheViewAndShowPercent)
{
    set_width(264);
    ASSERT_EQ(zs()->width(), 200);
    EXPECT_EQ(zs()->caption(), QString::fromUtf8("ズーム"));
    EXPECT_EQ(rs()->caption(), QString::fromUtf8("回転"));
    struct {
        int x;
        double zoom;
        const char* text;
    } const cases[] = {{260, 16.0, "1600"}, {-30, 0.0625, "6.2"}, {118, 1.0, "100"}};
    for (const auto& c : cases) {
        press(zs(), 100);
        drag(zs(), c.x);
        release(zs(), c.x);
        EXPECT_NEAR(canvas.view->get_zoom(), c.zoom, 0.01 * c.zoom) << c.x;
        EXPECT_EQ(zs()->value(), canvas.view->get_zoom()) << c.x;
        if (c.zoom != 1.0) {
            EXPECT_EQ(zs()->value_text(), QString(c.text)) << c.x;
        }
    }
}

TEST_F(ZoomRotate, TheRotationSliderTurnsTheViewTheOtherWayInWholeSteps)
{
    set_width(264);
    // 90 typed while held is 900 tenths of a degree: the view turns -900 steps.
    press(rs(), 100);
    qvtest::type_key(rs(), Qt::Key_9, "9");
    qvtest::type_key(rs(), Qt::Key_0, "0");
    release(rs(), 100);
    EXPECT_EQ(rs()->value(), 900.0);
    EXPECT_EQ(rs()->value_text(), QString("90"));
    EXPECT_EQ(canvas.view->get_angle_steps(), -900);

    // 7200 tenths over 187 pixels: a pixel lands between steps, and the slider shows the whole
    // step the view kept in the same drag step.
    set_width(251);
    ASSERT_EQ(rs()->width(), 187);
    press(rs(), 1);
    EXPECT_EQ(canvas.view->get_angle_steps(), 3561);
    EXPECT_EQ(rs()->value(), -3561.0);
    drag(rs(), 150);
    EXPECT_EQ(rs()->value(), -canvas.view->get_angle_steps());
    EXPECT_EQ(rs()->value(), std::trunc(rs()->value()));
    release(rs(), 150);
}

// A listener that keeps the view at 8 at most, as a view that clamps does.
struct zoom_cap : QAppListener {
    void on_view_changed(paint::CanvasView* v) override
    {
        if (v && v->get_zoom() > 8.0)
            v->set_zoom(8.0);
    }
};

TEST_F(ZoomRotate, AZoomTheViewDoesNotKeepShowsAsTheViewsZoomInTheSameDragStep)
{
    set_width(264);
    zoom_cap cap;
    press(zs(), 100);
    drag(zs(), 199);
    EXPECT_EQ(canvas.view->get_zoom(), 8.0);
    EXPECT_EQ(zs()->value(), 8.0);
    release(zs(), 199);
}

TEST_F(ZoomRotate, WithoutADocumentADragMovesOnlyTheBars)
{
    set_width(264);
    app.view = nullptr;
    canvas.view->set_view(200, 150, 1.0, 0.0);
    app.view_changes = 0;
    press(zs(), 100);
    drag(zs(), 200);
    release(zs(), 200);
    press(rs(), 10);
    release(rs(), 10);
    EXPECT_EQ(zs()->value(), 16.0);
    EXPECT_EQ(rs()->value(), -3240.0);
    EXPECT_EQ(app.view_changes, 0);
    EXPECT_EQ(canvas.view->get_zoom(), 1.0);
    EXPECT_EQ(canvas.view->get_angle_steps(), 0);
}

TEST_F(ZoomRotate, ViewChangesMadeElsewhereMoveBothSlidersWithoutFeedingBack)
{
    set_width(264);
    // A command: one change of the view, both sliders at its values.
    const std::vector<double> saved = paint::zoom_list();
    paint::set_zoom_list({0.5, 1.0, 1.5, 2.0});
    app.view_changes = 0;
    canvas.view->zoom_step_in();
    EXPECT_EQ(app.view_changes, 1);
    EXPECT_GT(canvas.view->get_zoom(), 1.0);
    EXPECT_EQ(zs()->value(), canvas.view->get_zoom());
    canvas.view->rotate_snap_forward();
    EXPECT_EQ(app.view_changes, 2);
    EXPECT_NE(canvas.view->get_angle_steps(), 0);
    EXPECT_EQ(rs()->value(), -canvas.view->get_angle_steps());
    // The wheel's zoom about a point.
    canvas.view->zoom_out_at(50, 40);
    EXPECT_EQ(zs()->value(), canvas.view->get_zoom());
    // The slider of another window: one view change a drag step, and this slider follows.
    CZoomCmdCtrl other;
    other.resize(264, 20);
    other.on_resize(264, 20);
    app.view_changes = 0;
    press(other.slider, 150);
    drag(other.slider, 120);
    release(other.slider, 120);
    EXPECT_EQ(app.view_changes, 3);
    EXPECT_EQ(zs()->value(), canvas.view->get_zoom());
    EXPECT_EQ(other.slider->value(), canvas.view->get_zoom());
    paint::set_zoom_list(saved);
}

TEST_F(ZoomRotate, ButtonsSitRightOfTheSliderWhichTakesNoDragBelow64Pixels)
{
    for (int w : {264, 100, 64, 40}) {
        set_width(w);
        for (CViewCmdCtrl* c : {static_cast<CViewCmdCtrl*>(zoom.get()), static_cast<CViewCmdCtrl*>(rotate.get())}) {
            EXPECT_EQ(c->third->geometry(), QRect(w - 18, 0, 18, 18)) << w;
            EXPECT_EQ(c->first->geometry(), QRect(w - 40, 0, 18, 18)) << w;
            EXPECT_EQ(c->second->geometry(), QRect(w - 58, 0, 18, 18)) << w;
            EXPECT_EQ(c->slider->geometry(), QRect(2, 0, std::max(0, w - 64), 16)) << w;
        }
    }
    EXPECT_EQ(zoom->first->command_id(), paint::CMD_ZOOM_IN);
    EXPECT_EQ(zoom->second->command_id(), paint::CMD_ZOOM_OUT);
    EXPECT_EQ(zoom->third->command_id(), paint::CMD_ZOOM_100);
    EXPECT_EQ(rotate->first->command_id(), paint::CMD_ROTATE_STEP_CW);
    EXPECT_EQ(rotate->second->command_id(), paint::CMD_ROTATE_STEP_CCW);
    EXPECT_EQ(rotate->third->command_id(), paint::CMD_RESET_ROTATION);
    // 40 wide: the slider has no width and a drag changes nothing.
    const double before = zs()->value();
    app.view_changes = 0;
    zs()->left_down(5, 5);
    zs()->left_drag(30, 5);
    zs()->left_up(30, 5);
    EXPECT_EQ(zs()->value(), before);
    EXPECT_EQ(app.view_changes, 0);
}

} // namespace
