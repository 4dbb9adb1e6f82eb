// The navigator strips over a real canvas view: the zoom and rotation sliders set the view and
// show what it took, do nothing without a view, follow a change made elsewhere (not while held),
// and the strips and the panel lay themselves out.
#include "tests/ui/legacy/legacy_test.h"

#include "seams/app/command_ids.h"
#include "tests/view/canvas/canvas_test_util.h"
#include "ui/legacy/navi_ctrls.h"

#include <algorithm>

using namespace paint;

namespace {

// The fixture publishes a real canvas view as the seams' current view, which is where the sliders
// look for it. Tests change the view or a slider, then call on_idle, view_changed or
// set_value_notify by hand; no window or event loop takes part.
struct Navigator : legacytest::Legacy {
    void SetUp() override
    {
        Legacy::SetUp();
        canvas.seams().view = canvas.view.get();
    }
    // Only compares addresses, so it can also be asked about a client that has already gone.
    bool listed(c_navi_ui* client)
    {
        const auto& clients = canvas.seams().navi_uis;
        return std::find(clients.begin(), clients.end(), client) != clients.end();
    }

    qvtest::canvas_fixture canvas;
};

} // namespace

TEST_F(Navigator, TheSlidersSetTheViewAndShowWhatItTook)
{
    TNaviScaleSlider zoom;
    TNaviRotSlider rot;
    zoom.on_idle();
    rot.on_idle();
    EXPECT_TRUE(zoom.is_enabled());
    EXPECT_TRUE(rot.is_enabled());

    // The slider's value is the zoom factor itself and only the display is a percentage: 2 reads
    // 200.
    zoom.set_value_notify(2);
    EXPECT_EQ(canvas.view->get_zoom(), 2);
    EXPECT_EQ(zoom.to_display(zoom.value), 200);

    // The slider runs opposite to the view: 900 sets -900 steps. The display divides by ten, so it
    // reads 90.
    rot.set_value_notify(900);
    EXPECT_EQ(canvas.view->get_angle_steps(), -900);
    EXPECT_EQ(rot.value, 900);
    EXPECT_EQ(rot.to_display(rot.value), 90);
    // The view takes whole steps, so -450.7 becomes 450 there, and the slider reads back -450
    // instead of keeping its fraction.
    rot.set_value_notify(-450.7);
    EXPECT_EQ(canvas.view->get_angle_steps(), 450);
    EXPECT_EQ(rot.value, -450);
}

TEST_F(Navigator, WithoutAViewTheSlidersAreDisabledAndChangeNothing)
{
    canvas.view->set_zoom(1.5);
    // Only the published pointer is cleared. The view itself lives on, so the end of the test can
    // prove that nobody wrote to it.
    canvas.seams().view = nullptr;
    TNaviScaleSlider zoom;
    TNaviRotSlider rot;
    zoom.on_idle();
    rot.on_idle();
    EXPECT_FALSE(zoom.is_enabled());
    EXPECT_FALSE(rot.is_enabled());
    zoom.set_value_notify(4);
    rot.set_value_notify(900);
    zoom.navi.view_changed();
    EXPECT_EQ(canvas.view->get_zoom(), 1.5);
    EXPECT_EQ(canvas.view->get_angle_steps(), 0);
}

TEST_F(Navigator, TheSlidersFollowTheViewUnlessTheButtonIsHeldOnThem)
{
    // Held by pointer so that the test can destroy it midway and see its client leave the list.
    auto zoom = std::make_unique<TNaviScaleSlider>();
    TNaviRotSlider rot;
    EXPECT_TRUE(listed(&zoom->navi));
    EXPECT_TRUE(listed(&rot.navi));

    canvas.view->set_zoom(4);
    canvas.view->set_angle_steps(300);
    // Either notification makes a slider read the view again; the rotation comes back negated, 300
    // steps as -300.
    zoom->navi.view_changed();
    rot.navi.active_view_changed();
    EXPECT_EQ(zoom->value, 4);
    EXPECT_EQ(rot.value, -300);

    // The flag stands in for a real press. The view goes to 600, but the slider must stay at -300.
    rot.left_button_down = true;
    canvas.view->set_angle_steps(600);
    rot.navi.view_changed();
    EXPECT_EQ(rot.value, -300);

    c_navi_ui* client = &zoom->navi;
    zoom.reset();
    EXPECT_FALSE(listed(client));
}

TEST_F(Navigator, StripsAndThePanelLayThemselvesOut)
{
    TNaviScaleCtrl scale;
    TNaviRotCtrl rot;
    const struct {
        TNaviStrip* strip;
        int commands[3];
    } cases[] = {{&scale, {CMD_ZOOM_OUT, CMD_ZOOM_IN, CMD_ZOOM_100}},
                 {&rot, {CMD_ROTATE_CCW, CMD_ROTATE_CW, CMD_RESET_ROTATION}}};
    for (const auto& c : cases) {
        // Setting the width is enough to lay out the strip. The slider gets 200 - 60 = 140, and
        // the buttons start 2, 18 and 38 pixels after its end: 142, 158, 178.
        c.strip->set_width(200);
        EXPECT_EQ(c.strip->height(), 20);
        EXPECT_EQ(c.strip->slider->width(), 140);
        EXPECT_EQ(c.strip->slider->height(), 20);
        const int xs[3] = {142, 158, 178};
        for (int i = 0; i < 3; ++i) {
            TQVSpeedButton* b = c.strip->buttons[i];
            EXPECT_EQ(b->left(), xs[i]);
            EXPECT_EQ(b->top(), 4);
            EXPECT_EQ(b->width(), 16);
            EXPECT_EQ(b->height(), 16);
            EXPECT_EQ(b->command_id, c.commands[i]);
        }
    }
    EXPECT_NE(dynamic_cast<TNaviScaleSlider*>(scale.slider), nullptr);
    EXPECT_NE(dynamic_cast<TNaviRotSlider*>(rot.slider), nullptr);

    TNaviPanel panel;
    panel.set_bounds(0, 0, 180, 100);
    panel.on_resize();
    // The strips stack up from the bottom edge: 100 - 20 = 80, then 60. At width 180 the slider is
    // 120 wide and the third button sits at 120 + 38 = 158.
    EXPECT_EQ(panel.rot_ctrl->top(), 80);
    EXPECT_EQ(panel.scale_ctrl->top(), 60);
    EXPECT_EQ(panel.rot_ctrl->width(), 180);
    EXPECT_EQ(panel.scale_ctrl->width(), 180);
    EXPECT_EQ(panel.scale_ctrl->slider->width(), 120);
    EXPECT_EQ(panel.rot_ctrl->buttons[2]->left(), 158);
}
