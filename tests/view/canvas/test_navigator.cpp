// The navigator and the layer view: the frame on the navigator's window in its two colours and
// erased when it moves, the four drag modes on a followed view, the hit test's zones with their
// switches, the follow navigator, the host controls following document views, and the layer
// view showing the current layer alone.
#include "tests/view/canvas/canvas_test_util.h"
#include "tests/view/canvas/hosted_control.h"

#include "foundation/params.h"
#include "platform/window.h"
#include "raster/layer.h"
#include "tests/support/angles.h"
#include "view/c_view.h"
#include "view/sub_views.h"
#include "view/view_ctrls.h"

#include <QImage>

#include <cmath>
#include <vector>

using namespace paint;
using qvtest::view_picture;

namespace {

using qvtest::PI;

QRgb toolkit_rgb(int32_t colour)
{
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF) & 0xFFFFFF;
}

// The window pixel of a control.
QRgb window_pixel(TControl* control, int x, int y)
{
    return platform::window_backing_image(control->window_handle)->pixel(x, y) & 0xFFFFFF;
}

// Back buffer 1's pixel as the window shows it.
QRgb buffer_rgb(const c_dib24* dib, int x, int y)
{
    const unsigned char* p = dib->pixel(x, y);
    return qRgb(p[2], p[1], p[0]) & 0xFFFFFF;
}

// A 400 x 300 picture; a 200 x 150 navigator hosted on a window over it, at zoom 0.5 (navigator
// point = canvas point / 2); a 200 x 150 followed view at zoom 1 centred on (200, 150), so the
// frame runs from (50, 37.5) to (150, 112.5).
struct Navigator : ::testing::Test {
    Navigator() : picture(400, 300), hosted(200, 150), target(nullptr, nullptr, picture.pic.get())
    {
        target.resize(200, 150);
        target.set_view(200, 150, 1, 0);
        navi = std::make_unique<NaviView>(hosted.control.get(), hosted.control->get_canvas(), picture.pic.get());
        navi->resize(200, 150);
        navi->set_target_view(&target);
        navi->mark_all_tiles_dirty();
        navi->render_all(0);
        navi->draw_view_frame();
        prm::corner_zones_on = true;
        prm::corner_zones_option = false;
    }
    ~Navigator() override
    {
        prm::corner_zones_on = false;
        prm::corner_zones_option = false;
    }
    view_picture picture;
    qvtest::hosted_control hosted;
    PicView target;
    std::unique_ptr<NaviView> navi;
};

} // namespace

TEST_F(Navigator, TheFrameShowsTheTargetsWindowInTwoColoursAndMovesCleanly)
{
    ASSERT_DOUBLE_EQ(navi->zoom, 0.5);
    EXPECT_DOUBLE_EQ(navi->frame[0].x, 50);
    EXPECT_DOUBLE_EQ(navi->frame[0].y, 37.5);
    EXPECT_DOUBLE_EQ(navi->frame[2].x, 150);
    EXPECT_DOUBLE_EQ(navi->frame[2].y, 112.5);
    TControl* c = hosted.control.get();
    EXPECT_EQ(window_pixel(c, 100, 37), toolkit_rgb(NAVI_FRAME_TOP_COLOR));
    EXPECT_EQ(window_pixel(c, 150, 80), toolkit_rgb(NAVI_FRAME_COLOR));
    EXPECT_EQ(window_pixel(c, 100, 112), toolkit_rgb(NAVI_FRAME_COLOR));
    EXPECT_EQ(window_pixel(c, 50, 80), toolkit_rgb(NAVI_FRAME_COLOR));
    navi->fill_back_buffers();
    EXPECT_EQ(window_pixel(c, 100, 80), buffer_rgb(navi->back_buffer1, 100, 80));

    // The target moves: the next frame is drawn there and the old one is gone.
    target.set_view(240, 150, 1, 0);
    navi->draw_view_frame();
    EXPECT_EQ(window_pixel(c, 50, 80), buffer_rgb(navi->back_buffer1, 50, 80));
    EXPECT_EQ(window_pixel(c, 100, 37), toolkit_rgb(NAVI_FRAME_TOP_COLOR));
    EXPECT_EQ(window_pixel(c, 70, 80), toolkit_rgb(NAVI_FRAME_COLOR));
}

TEST_F(Navigator, DraggingInsideTheFrameMovesItWithTheMouse)
{
    navi->mouse_down(100, 80, 0);
    EXPECT_EQ(navi->drag_mode, NaviView::DRAG_MOVE);
    EXPECT_EQ(target.moving, 1);
    navi->mouse_drag(110, 80, 0);
    navi->draw_view_frame();
    EXPECT_NEAR(navi->frame[0].x, 60, 1e-9);
    EXPECT_NEAR(navi->frame[0].y, 37.5, 1e-9);
    navi->mouse_up(110, 80, 0);
    EXPECT_EQ(target.moving, 0);
    EXPECT_EQ(navi->drag_mode, NaviView::DRAG_NONE);
}

TEST_F(Navigator, AClickOutsideTheFrameCentresTheTargetThereClamped)
{
    navi->mouse_down(20, 130, 0);
    EXPECT_EQ(navi->drag_mode, NaviView::DRAG_JUMP);
    EXPECT_NEAR(target.center.x, 40, 1);
    EXPECT_NEAR(target.center.y, 260, 1);
    // Dragging on keeps centring, held on the picture.
    navi->mouse_drag(-30, 160, 0);
    EXPECT_DOUBLE_EQ(target.center.x, 0);
    EXPECT_DOUBLE_EQ(target.center.y, 300);
}

TEST_F(Navigator, TheHitTestsZonesFollowTheirSwitches)
{
    // Frame corners (50, 37.5) .. (150, 112.5); six navigator pixels are 12 target pixels.
    const struct {
        int x, y;
        bool corners, edges;
        int expected;
    } rows[] = {
        {52, 40, true, false, NaviView::DRAG_ZOOM},   {52, 40, false, false, NaviView::DRAG_MOVE},
        {148, 110, true, true, NaviView::DRAG_ZOOM},  {100, 40, true, true, NaviView::DRAG_ROTATE},
        {100, 40, true, false, NaviView::DRAG_MOVE},  {147, 80, false, true, NaviView::DRAG_ROTATE},
        {153, 80, false, true, NaviView::DRAG_ROTATE}, {153, 80, false, false, NaviView::DRAG_JUMP},
        {10, 10, true, true, NaviView::DRAG_JUMP},    {100, 80, true, true, NaviView::DRAG_MOVE},
    };
    for (const auto& r : rows) {
        prm::corner_zones_on = r.corners;
        prm::corner_zones_option = r.edges;
        EXPECT_EQ(navi->hit_test(r.x, r.y), r.expected) << r.x << "," << r.y << " " << r.corners << r.edges;
    }
    navi->target = nullptr;
    EXPECT_EQ(navi->hit_test(100, 80), NaviView::DRAG_NONE);
    navi->mouse_down(100, 80, 0);
    EXPECT_EQ(navi->drag_mode, NaviView::DRAG_NONE);
}

TEST_F(Navigator, ACornerDragZoomsAndAnEdgeDragTurnsTheTarget)
{
    // Outwards from the top-left corner: the frame grows, the target zooms out.
    navi->mouse_down(51, 38, 0);
    ASSERT_EQ(navi->drag_mode, NaviView::DRAG_ZOOM);
    navi->mouse_drag(26, 19, 0);
    // The distance from the centre grows from about 123 to about 186 canvas pixels.
    EXPECT_NEAR(target.zoom, 122.8 / 185.6, 0.002);
    // Onto the centre the zoom stays.
    const double z = target.zoom;
    navi->mouse_drag(100, 75, 0);
    EXPECT_EQ(target.zoom, z);
    navi->mouse_up(100, 75, 0);

    target.set_view(200, 150, 1, 0);
    prm::corner_zones_option = true;
    navi->mouse_down(149, 75, 0);
    ASSERT_EQ(navi->drag_mode, NaviView::DRAG_ROTATE);
    // A quarter turn about the frame centre (100, 75), from its right to its bottom.
    navi->mouse_drag(100, 124, 0);
    EXPECT_NEAR(target.angle, PI / 2, 1e-9);
    navi->mouse_up(100, 124, 0);
}

TEST_F(Navigator, TheFollowNavigatorTakesTheTargetsTurnAndMirrorAndLeavesRoom)
{
    navi->set_follow_view(true);
    navi->resize(200, 150);
    EXPECT_DOUBLE_EQ(navi->zoom, 0.5 / 1.4);
    target.set_view(200, 150, 1, 0.3);
    target.set_hflip(true);
    navi->draw_view_frame();
    EXPECT_DOUBLE_EQ(navi->angle, target.angle);
    EXPECT_EQ(navi->hflip, 1);
    EXPECT_EQ(navi->vflip, 0);
    navi->fit_to_window();
    EXPECT_DOUBLE_EQ(navi->zoom, 0.5 / 1.4);
}

namespace {

// A document view whose canvas view the test makes.
struct doc_view : c_view {
    doc_view(CPicture* p, CanvasView* canvas) : c_view(p, new TCUI, canvas, c_parts_given{}) {}
};

struct ViewControls : ::testing::Test {
    ViewControls() : other(100, 80), fixture(400, 300, 2)
    {
        fixture.seams().active = fixture.picture.pic.get();
        canvas_a = new CanvasView(nullptr, nullptr, fixture.picture.pic.get());
        canvas_b = new CanvasView(nullptr, nullptr, fixture.picture.pic.get());
        canvas_c = new CanvasView(nullptr, nullptr, other.pic.get());
        a = std::make_unique<doc_view>(fixture.picture.pic.get(), canvas_a);
        b = std::make_unique<doc_view>(fixture.picture.pic.get(), canvas_b);
        c = std::make_unique<doc_view>(other.pic.get(), canvas_c);
    }
    view_picture other;
    qvtest::canvas_fixture fixture;
    CanvasView* canvas_a;
    CanvasView* canvas_b;
    CanvasView* canvas_c;
    std::unique_ptr<doc_view> a, b, c;
};

} // namespace

TEST_F(ViewControls, ControlsFollowTheActiveDocumentViewAndLetGoOfIt)
{
    qvtest::hosted_control host(10, 10);
    TNaviCtrl navi;
    navi.set_bounds(0, 0, 200, 150);
    navi.create_handle_under(platform::window_of_widget(host.widget.get()));
    qvtest::settle();
    navi.view->resize(200, 150);
    TLayerViewCtrl layers;
    EXPECT_EQ(navi.view->pic, fixture.picture.pic.get());
    EXPECT_EQ(layers.view->pic, fixture.picture.pic.get());

    navi.set_view(a.get());
    layers.set_view(a.get());
    EXPECT_EQ(navi.view->target, canvas_a);
    EXPECT_EQ(layers.view->target, canvas_a);

    // Another view of the same picture: the frame is drawn for it.
    canvas_b->resize(100, 100);
    canvas_b->set_view(100, 100, 1, 0);
    navi.set_view(b.get());
    EXPECT_EQ(navi.view->target, canvas_b);
    EXPECT_DOUBLE_EQ(navi.view->zoom, 0.5);
    EXPECT_DOUBLE_EQ(navi.view->frame[0].x, 25);
    EXPECT_EQ(window_pixel(&navi, 40, 25), toolkit_rgb(NAVI_FRAME_TOP_COLOR));

    // Another picture: the navigator shows and fits it.
    navi.set_view(c.get());
    EXPECT_EQ(navi.view->pic, other.pic.get());
    EXPECT_DOUBLE_EQ(navi.view->zoom, 1.875);

    // No view: nothing of the closed views is kept.
    navi.set_view(nullptr);
    layers.set_view(nullptr);
    EXPECT_EQ(navi.view->target, nullptr);
    EXPECT_EQ(navi.view->pic, nullptr);
    EXPECT_EQ(layers.view->target, nullptr);
    EXPECT_EQ(layers.view->pic, nullptr);
    a.reset();
    b.reset();
    c.reset();
    int budget = 50;
    bool done = true;
    navi.idle(&budget, &done);
    layers.idle(&budget, &done);
    navi.view->mouse_down(10, 10, 0);
    qvtest::settle();
    EXPECT_EQ(window_pixel(&navi, 100, 75), VIEW_EMPTY_COLOR & 0xFFFFFF);
    if (navi.window_handle)
        DestroyWindow(navi.window_handle);
    navi.window_handle = nullptr;
}

TEST_F(ViewControls, TheLayerViewShowsTheCurrentLayerAloneFollowingTheCanvas)
{
    Pic* pic = fixture.picture.pic.get();
    c_layer_view view(nullptr, nullptr, pic);
    view.resize(100, 75);
    canvas_a->resize(400, 300);
    canvas_a->set_view(150, 120, 2, 0.2);
    view.target = canvas_a;
    prm::picture_view_option = false;
    int budget = 1000;
    bool done = true;
    view.idle_render(&budget, &done);
    EXPECT_DOUBLE_EQ(view.center.x, 150);
    EXPECT_DOUBLE_EQ(view.center.y, 120);
    EXPECT_DOUBLE_EQ(view.zoom, 2 * 0.25);
    EXPECT_DOUBLE_EQ(view.angle, canvas_a->angle);
    EXPECT_EQ(view.shown_layer, pic->get_current_clayer());
    auto pixels = [&view] {
        const c_dib24* d = view.back_buffer1;
        return std::vector<unsigned char>(d->bits, d->bits + size_t(d->stride) * d->height);
    };
    const std::vector<unsigned char> before = pixels();

    // Hiding the other layer changes the picture, not the layer view.
    pic->layer_at(0)->visible = false;
    pic->invalidate_layer(pic->layer_at(0));
    pic->update_tiles(3);
    budget = 1000;
    view.idle_render(&budget, &done);
    EXPECT_EQ(pixels(), before);

    // Another current layer: everything is rendered again from it.
    pic->set_current_layer(pic->layer_at(0));
    budget = 1000;
    view.idle_render(&budget, &done);
    EXPECT_EQ(view.shown_layer, pic->get_current_clayer());
    EXPECT_NE(pixels(), before);

    // Setting 30581 mirrors it.
    prm::picture_view_option = true;
    view.idle_render(&budget, &done);
    EXPECT_EQ(view.hflip, 1);
    prm::picture_view_option = false;
}
