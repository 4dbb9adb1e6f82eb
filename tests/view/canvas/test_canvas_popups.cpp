// The canvas view's pop-ups on a 320 x 240 view hosted under a shown widget (view point (x, y)
// shows canvas point (x, y)): the layer-choice pop-up of the layer-pick tools, the brush-size
// circle of tool 37, their timed closing by the idle tick, and the size slider shown while the
// brush tool's key is held.
#include "tests/view/canvas/canvas_test_util.h"
#include "tests/view/canvas/hosted_control.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "foundation/config.h"
#include "foundation/key_combo.h"
#include "foundation/params.h"
#include "platform/window.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/slider.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QWidget>

#include <cmath>

using namespace paint;

namespace {

// Every numbered parameter and the brush size in force, put back at the end of the scope (loading
// settings sets them).
struct param_snapshot {
#define QV_SNAP_I(id, variable, name, min, max, def, flags) int variable = prm::variable;
#define QV_SNAP_D(id, variable, name, min, max, def) double variable = prm::variable;
#define QV_SNAP_B(id, variable, name, def) bool variable = prm::variable;
#define QV_SNAP_S(id, variable, name, def) std::string variable = prm::variable;
    QV_PARAMS(QV_SNAP_I, QV_SNAP_D, QV_SNAP_B, QV_SNAP_S)
#undef QV_SNAP_I
#undef QV_SNAP_D
#undef QV_SNAP_B
#undef QV_SNAP_S
    double in_force = max_brush_size_in_force;
    ~param_snapshot()
    {
#define QV_BACK_I(id, variable, name, min, max, def, flags) prm::variable = variable;
#define QV_BACK_D(id, variable, name, min, max, def) prm::variable = variable;
#define QV_BACK_B(id, variable, name, def) prm::variable = variable;
#define QV_BACK_S(id, variable, name, def) prm::variable = variable;
        QV_PARAMS(QV_BACK_I, QV_BACK_D, QV_BACK_B, QV_BACK_S)
#undef QV_BACK_I
#undef QV_BACK_D
#undef QV_BACK_B
#undef QV_BACK_S
        max_brush_size_in_force = in_force;
    }
};

// A command table in which only the plain key B is bound, to the brush tool command.
c_cmd_info_list* the_table()
{
    static char table;
    return reinterpret_cast<c_cmd_info_list*>(&table);
}
const c_command_table_ops b_for_brush = {
    [](const std::string&) { return the_table(); },
    [](c_cmd_info_list*) {},
    [](const c_cmd_info_list*, const c_key_combo& k) {
        return k.key == 'B' && !k.alt && !k.shift && !k.ctrl ? 35841 : NO_COMMAND;
    },
    [](const c_cmd_info_list*, int) -> const c_key_combo* { return nullptr; },
};

struct CanvasPopups : ::testing::Test {
    CanvasPopups() : picture(301, 201, 2), host(320, 240), control(host.control)
    {
        c_seams table = seams();
        table.canvas = &canvas_view_services();
        install_seams(table);
        key_state = c_key_state();
        brushes.set_current_brush(&brush, false);
        brush.set_size(10, false);
        view = std::make_unique<CanvasView>(control.get(), control->get_canvas(), picture.pic.get());
        view->resize(320, 240);
        view->set_view(160, 120, 1.0, 0.0);
        picture.pools.view = view.get();
        for (int i = 0; i < picture.pic->layer_count(); ++i) {
            picture.pic->layer_at(i)->name = "layer " + std::to_string(i);
            picture.pic->layer_at(i)->ensure_thumbnail();
        }
        view->update_changed_tiles();
    }
    ~CanvasPopups() override
    {
        picture.pools.view = nullptr;
        view.reset();
        key_state = c_key_state();
    }
    QImage window() { return platform::window_backing_image(control->window_handle)->copy(); }
    // One idle tick at the test clock's time.
    void idle()
    {
        int budget = 100;
        bool done = false;
        view->idle_render(&budget, &done);
    }

    qvtest::view_picture picture;
    c_tool_data tool_data;
    c_brush_mgr brushes;
    c_brush brush;
    qvtest::test_clock clock;
    qvtest::hosted_control host;
    std::unique_ptr<sgui::TWinControl2>& control;
    std::unique_ptr<CanvasView> view;
};

TEST_F(CanvasPopups, TheLayerPopUpOpensAwayFromTheEdgesOfTheView)
{
    Layer* layer = picture.pic->layer_at(0);
    ASSERT_NE(layer->thumbnail, nullptr);
    const int w = layer->thumbnail->width, h = layer->thumbnail->height;
    const struct {
        int x, y, want_x, want_y;
    } cases[] = {
        {10, 10, 30, 20},
        {320 - w - 20, 10, 340 - w - 20, 20},  // just fits
        {320 - w - 19, 10, 320 - w - 19 - w - 10, 20}, // near the right edge: left of the pointer
        {10, 230, 30, 230 - h - 10},          // near the bottom: above it
    };
    for (const auto& c : cases) {
        const POINT p = view->layer_popup.place(layer, c.x, c.y);
        EXPECT_EQ(p.x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.want_y) << c.x << "," << c.y;
    }
}

TEST_F(CanvasPopups, TheLayerPickShowsThePopUpUntil250MsAfterTheReleaseAndTheBackBufferRemovesIt)
{
    const QImage before = window();
    tool_data.set_selected_tool(TOOL_SELECT_LAYER);
    picture.pic->set_current_layer(picture.pic->layer_at(0));
    view->on_mouse_down(0, 280, 40);
    // The upper layer (alpha 128) is under the pointer: it becomes current and shows, left of
    // the pointer since the window ends.
    EXPECT_EQ(picture.pic->get_current_layer(), picture.pic->layer_at(1));
    ASSERT_TRUE(view->layer_popup.shown);
    const RECT t = view->layer_popup.text_box, b = view->layer_popup.thumb_box;
    EXPECT_LT(t.right, 280);
    EXPECT_EQ(b.top, t.bottom);
    QImage shown = window();
    EXPECT_EQ(shown.pixel(t.left + 1, t.top + 1), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(b.left, b.top + 3), qRgb(225, 10, 10));
    EXPECT_NE(shown, before);

    // Held: every idle tick draws it again over the render.
    view->invalidate_all();
    clock.now += 1000;
    idle();
    EXPECT_TRUE(view->layer_popup.shown);
    EXPECT_EQ(window(), shown);

    view->on_mouse_up(0, 280, 40);
    clock.now += 250;
    idle();
    EXPECT_TRUE(view->layer_popup.shown);
    clock.now += 1;
    idle();
    EXPECT_FALSE(view->layer_popup.shown);
    EXPECT_EQ(window(), before);
}

TEST_F(CanvasPopups, TheBrushSizeDragSetsTwiceTheDistanceAndItsCircleGoesAtTheRelease)
{
    const QImage before = window();
    tool_data.set_selected_tool(TOOL_BRUSH_SIZE);
    view->set_view(160, 120, 2.0, 0.0); // view point (x, y) shows canvas ((x - 160) / 2 + 160, ...)
    view->update_changed_tiles();
    const QImage zoomed = window();
    view->on_mouse_down(0, 100, 100);
    view->on_mouse_move(130, 140); // 25 canvas pixels away
    EXPECT_DOUBLE_EQ(brush.size, 50);
    EXPECT_TRUE(view->brush_preview.shown);
    EXPECT_DOUBLE_EQ(view->brush_preview.radius, 50); // size 50 at zoom 2, halved
    EXPECT_NE(window(), zoomed);
    // The size is clamped to the maximum in force.
    view->on_mouse_move(1000, 100);
    EXPECT_DOUBLE_EQ(brush.size, max_brush_size_in_force);
    view->on_mouse_up(0, 1000, 100);
    EXPECT_FALSE(view->brush_preview.shown);
    EXPECT_EQ(window(), zoomed);
    (void)before;
}

TEST_F(CanvasPopups, TheCircleIsRedrawnOnlyForAChangeOfMoreThanATenthAndTheFlashEndsAfter300Ms)
{
    const QImage before = window();
    CanvasView::show_brush_size_preview(view.get(), 40, true);
    c_brush_preview& p = view->brush_preview;
    EXPECT_DOUBLE_EQ(p.center.x, 160);
    EXPECT_DOUBLE_EQ(p.radius, 20);
    const QImage first = window();
    EXPECT_NE(first, before);
    p.edge.x += 0.1;
    p.draw();
    EXPECT_DOUBLE_EQ(p.radius, 20);
    EXPECT_EQ(window(), first);
    p.edge.x += 0.05;
    p.draw();
    EXPECT_DOUBLE_EQ(p.radius, 20.15);
    CanvasView::show_brush_size_preview(view.get(), 0, false);
    EXPECT_FALSE(p.shown);
    EXPECT_EQ(window(), before);

    CanvasView::flash_brush_size_preview(view.get(), 60);
    EXPECT_TRUE(p.shown);
    clock.now += 300;
    idle();
    EXPECT_TRUE(p.shown);
    clock.now += 1;
    idle();
    EXPECT_FALSE(p.shown);
    EXPECT_EQ(p.stamp, 0u);
    EXPECT_EQ(window(), before);

    // A press of any tool takes the circle away.
    CanvasView::show_brush_size_preview(view.get(), 40, true);
    tool_data.set_selected_tool(TOOL_HAND);
    view->on_mouse_down(0, 10, 10);
    EXPECT_FALSE(p.shown);
    view->on_mouse_up(0, 10, 10);
}

TEST_F(CanvasPopups, TheBrushKeyShowsTheSizeSliderWhileHeldAndNoOutline)
{
    picture.pools.use_commands(&b_for_brush);
    param_snapshot params;
    qvtest::TempDir dir;
    c_config config(dir.program_path());
    config.load();
    g_config = &config;
    struct unpublish {
        ~unpublish() { g_config = nullptr; }
    } unpublish_at_end;
    c_key_down_ctrls& ctrls = view->key_ctrls;
    EXPECT_EQ(ctrls.slider->caption, "サイズ");
    EXPECT_DOUBLE_EQ(ctrls.slider->maximum, prm::max_brush_size);
    view->key_down('B');
    EXPECT_EQ(ctrls.slider->parent(), control.get());
    EXPECT_EQ(ctrls.slider->width(), 100);
    EXPECT_EQ(ctrls.slider->height(), 20);
    EXPECT_EQ(view->cursor_outline_hidden, 1);
    SubPath* outline = picture.pic->brush_outline;
    view->on_mouse_move(50, 50);
    EXPECT_EQ(picture.pic->brush_outline, outline);
    view->key_up('B');
    EXPECT_EQ(ctrls.slider->parent(), nullptr);
    EXPECT_EQ(view->cursor_outline_hidden, 0);
    view->on_mouse_move(50, 50);
    EXPECT_NE(picture.pic->brush_outline, outline);

    // Another key shows nothing.
    view->key_down('C');
    EXPECT_EQ(ctrls.slider->parent(), nullptr);
    view->key_up('C');

    // The slider's change sets the brush size; while its knob is dragged the active view shows
    // the circle.
    ctrls.slider->set_value(33);
    ctrls.slider->mode = TQVSlider::MODE_DRAG;
    ctrls.size_changed(ctrls.slider);
    EXPECT_DOUBLE_EQ(brush.size, 33);
    EXPECT_TRUE(view->brush_preview.shown);
    ctrls.slider->mode = TQVSlider::MODE_IDLE;
    ctrls.size_changed(ctrls.slider);
    EXPECT_FALSE(view->brush_preview.shown);
    TQVSlider2 other;
    other.set_range(1, 400);
    other.set_value(7);
    ctrls.size_changed(&other);
    EXPECT_DOUBLE_EQ(brush.size, 33);
}

TEST(BrushSlider, TakesItsCaptionRangeAndParameterAndClampsItsValue)
{
    TQVSlider2 slider;
    slider.set_range(1, 400);
    slider.set_value(300);
    set_brush_slider(&slider, 12, "濃度", 0, 100);
    EXPECT_EQ(slider.caption, "濃度");
    EXPECT_DOUBLE_EQ(slider.minimum, 0);
    EXPECT_DOUBLE_EQ(slider.maximum, 100);
    EXPECT_EQ(slider.param_id, 12);
    EXPECT_DOUBLE_EQ(slider.value, 100);
}

} // namespace
