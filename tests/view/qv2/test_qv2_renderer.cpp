// The Qt-native view's widget and renderer on the offscreen platform: what the view shows
// (grey without a picture or outside it, the picture's own pixels at zoom 1, white as white),
// when it samples again, the change scan with its deadline, following the picture's edits and
// canvas size, the plotting of lines and curves, and buffers Qt cannot allocate.
#include "tests/view/qv2/qv2_test_util.h"
#include "tests/support/angles.h"
#include "tests/support/gui_app.h"
#include "tests/view/pic_view/view_test_util.h"

#include "document/picture.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "view/qv2/q_canvas_view.h"
#include "view/qv2/rgb_image.h"
#include "view/qv2/view_sampler.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using qvtest::gui_app;
using qvtest::settle;
using qvtest::test_qv2_view;

namespace {

using qvtest::PI;

QImage shot(qv2::QCanvasView& view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture's display colour of picture pixel (x, y) as a QRgb.
QRgb display_rgb(paint::Pic* pic, int x, int y)
{
    const unsigned char* p = pic->display->pixel(x + 1, y + 1);
    return qRgb(p[2], p[1], p[0]);
}

void poke_display(paint::Pic* pic, int x, int y, int grey)
{
    unsigned char* p = pic->display->pixel(x + 1, y + 1);
    p[0] = p[1] = p[2] = static_cast<unsigned char>(grey);
}

// Every pixel of picture tile (tx, ty) of the layer becomes one opaque grey, marked changed.
void paint_tile(paint::Pic* pic, paint::Layer* layer, int tx, int ty, int grey)
{
    paint::c_tile_access a(layer->raster_tile(tx, ty));
    for (int y = 0; y < paint::TILE_SIZE; ++y)
        for (int x = 0; x < paint::TILE_SIZE; ++x) {
            unsigned char* p = a.pixel(x, y);
            for (int i = 0; i + 1 < paint::PIXEL_BYTES; ++i)
                p[i] = static_cast<unsigned char>(grey);
            p[paint::PIXEL_BYTES - 1] = 255;
        }
    pic->invalidate_tile(layer, tx, ty);
}

struct Qv2Widget : ::testing::Test {
    Qv2Widget() { gui_app(); }
};

TEST_F(Qv2Widget, WithoutAPictureTheViewIsGrey187)
{
    qv2::QCanvasView view(nullptr);
    view.resize(100, 80);
    view.show();
    settle();
    const QImage img = shot(view);
    ASSERT_EQ(img.size(), QSize(100, 80));
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ(img.pixel(x, y), qRgb(187, 187, 187)) << x << "," << y;
    EXPECT_EQ(view.renderer()->back_buffer(), nullptr);
}

TEST_F(Qv2Widget, AtZoomOneEveryPicturePixelShowsAtItsPlaceAndOutsideIsGrey127)
{
    qvtest::view_picture picture(200, 150, 2);
    paint::Pic* pic = picture.pic.get();
    qv2::QCanvasView view(pic);
    view.resize(200, 150);
    view.show();
    settle();
    QImage img = shot(view);
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            wrong += img.pixel(x, y) != display_rgb(pic, x, y);
    EXPECT_EQ(wrong, 0);

    // A wider view shows grey 127 beside the picture.
    view.resize(260, 150);
    settle();
    img = shot(view);
    EXPECT_EQ(img.pixel(0, 75), qRgb(127, 127, 127));
    EXPECT_EQ(img.pixel(29, 75), qRgb(127, 127, 127));
    EXPECT_EQ(img.pixel(30, 75), display_rgb(pic, 0, 75));
    EXPECT_EQ(img.pixel(229, 75), display_rgb(pic, 199, 75));
    EXPECT_EQ(img.pixel(230, 75), qRgb(127, 127, 127));
}

TEST_F(Qv2Widget, WhiteStaysWhiteAtAnyZoomAndAngle)
{
    qvtest::view_picture picture(128, 128, 0); // no layers: the white background
    qv2::QCanvasView view(picture.pic.get());
    view.resize(120, 120);
    view.show();
    settle();
    view.set_view(64, 64, 0.75, 0.3);
    const QImage img = shot(view);
    for (int y = 30; y < 90; ++y)
        for (int x = 30; x < 90; ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST_F(Qv2Widget, APaintWithoutChangeSamplesNothingAndAResizeSamplesAll)
{
    qvtest::view_picture picture(128, 128);
    paint::Pic* pic = picture.pic.get();
    qv2::QCanvasView view(pic);
    view.resize(128, 128);
    view.show();
    settle();
    shot(view);
    const QRgb before = display_rgb(pic, 10, 100);
    poke_display(pic, 10, 100, 3);
    // The second paint draws the front buffer as it was.
    EXPECT_EQ(shot(view).pixel(10, 100), before);
    // A resize to the same size makes every cell dirty again.
    view.PicView::resize(128, 128);
    EXPECT_EQ(shot(view).pixel(10, 100), qRgb(3, 3, 3));
}

TEST_F(Qv2Widget, AMousePressOnTheWidgetChangesNothing)
{
    qvtest::view_picture picture(64, 64);
    qv2::QCanvasView view(picture.pic.get());
    view.resize(64, 64);
    view.show();
    settle();
    const QImage before = shot(view);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&view, QPoint(30, 30));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(view.captured_tool(), nullptr);
    EXPECT_EQ(shot(view), before);
}

// A view that samples the picture's display and draws into an image of its size.
struct Qv2Scan : ::testing::Test {
    Qv2Scan(int w = 128, int h = 192) : picture(w, h), view(picture.pic.get()), target(w, h, QImage::Format_RGB32)
    {
        gui_app();
        renderer = std::make_unique<qv2::Renderer>(&view);
        view.renderer = renderer.get();
        view.set_size(w, h);
        target.fill(Qt::black);
    }
    paint::Pic* pic() { return picture.pic.get(); }
    void scan(long long deadline)
    {
        QPainter painter(&target);
        renderer->refresh_changed(painter, deadline);
    }
    void paint()
    {
        QPainter painter(&target);
        renderer->paint(painter);
    }

    qvtest::view_picture picture;
    test_qv2_view view;
    std::unique_ptr<qv2::Renderer> renderer;
    QImage target;
    qvtest::fake_elapsed_clock clock;
};

TEST_F(Qv2Scan, AScanOutOfTimeDrawsTheViewAndTheNextStartsOneRowFurther)
{
    // Three tile rows; every question of the clock is past the deadline.
    scan(clock.now - 1);
    EXPECT_EQ(clock.asked, 1);
    EXPECT_EQ(renderer->resume_row(), 1);
    // The whole view was rendered and drawn, not only the row scanned.
    EXPECT_EQ(target.pixel(5, 170), display_rgb(pic(), 5, 170));
    scan(clock.now - 1);
    EXPECT_EQ(renderer->resume_row(), 2);
    scan(clock.now - 1);
    EXPECT_EQ(renderer->resume_row(), 0);
    // In time, every row is scanned once and the next scan starts where this one did.
    clock.asked = 0;
    renderer->set_resume_row(1);
    scan(clock.now + 100);
    EXPECT_EQ(clock.asked, 3);
    EXPECT_EQ(renderer->resume_row(), 1);
}

struct Qv2OneRowScan : Qv2Scan {
    Qv2OneRowScan() : Qv2Scan(200, 40) {}
};

TEST_F(Qv2OneRowScan, APictureOfOneTileRowIsScannedOncePerRefresh)
{
    scan(clock.now + 100);
    EXPECT_EQ(clock.asked, 1);
    EXPECT_EQ(renderer->resume_row(), 0);
}

TEST_F(Qv2Scan, AnEditShowsAfterOneScanAndOnlyItsCellsAreSampledAgain)
{
    paint();
    // The first scan learns every tile's counter (and renders every cell once more).
    scan(clock.now + 100);
    const QRgb elsewhere = display_rgb(pic(), 100, 10);
    poke_display(pic(), 100, 10, 5);

    paint_tile(pic(), pic()->get_current_layer(), 0, 2, 77);
    // The edit's end: the picture recomposites what it wrote and tells its listeners.
    view.updates = 0;
    pic()->redraw_all();
    EXPECT_TRUE(view.refresh_requested());
    EXPECT_EQ(view.updates, 1);
    view.set_refresh_request(false);
    scan(clock.now + 100);
    EXPECT_EQ(target.pixel(10, 150), qRgb(77, 77, 77));
    // The cell of the untouched tile was not sampled again.
    EXPECT_EQ(target.pixel(100, 10), elsewhere);
}

TEST_F(Qv2Scan, TheIdleCheckAsksForAScanOnlyWhenAShownTileChanged)
{
    paint();
    scan(clock.now + 100);
    view.follow_picture();
    EXPECT_FALSE(view.refresh_requested());
    // An undo-like change: tiles marked, nothing composited, no notification.
    paint_tile(pic(), pic()->get_current_layer(), 1, 1, 200);
    view.follow_picture();
    EXPECT_TRUE(view.refresh_requested());
    EXPECT_EQ(view.updates, 1);
    view.set_refresh_request(false);
    scan(clock.now + 100);
    EXPECT_EQ(target.pixel(100, 100), qRgb(200, 200, 200));
    view.follow_picture();
    EXPECT_FALSE(view.refresh_requested());

    // A tile the view does not show asks for nothing.
    view.set_view(20, 20, 4, 0);
    paint();
    scan(clock.now + 100);
    paint_tile(pic(), pic()->get_current_layer(), 1, 2, 9);
    view.follow_picture();
    EXPECT_FALSE(view.refresh_requested());
}

TEST_F(Qv2Scan, ACanvasResizeGivesTheViewTheNewTileGrid)
{
    paint();
    scan(clock.now + 100);
    ASSERT_TRUE(pic()->resize_canvas(0, 0, 100, 70));
    const qv2::ViewPicTiles& tiles = view.impl()->picture_data->tiles;
    EXPECT_EQ(tiles.columns, pic()->tiles_across);
    EXPECT_EQ(tiles.rows, pic()->tiles_down);
    EXPECT_EQ(view.cell(0, 0)->rendered, 0);
    // The view's scan covers the new tiles.
    view.set_view(114, 131, 1, 0);
    scan(clock.now + 100);
    EXPECT_EQ(target.pixel(5, 5), display_rgb(pic(), 55, 40));
    EXPECT_EQ(target.pixel(120, 180), display_rgb(pic(), 170, 215));
}

TEST(Qv2RgbImage, LinesAndCurvesPlotWhereTheyShould)
{
    gui_app();
    qv2::RgbImage img(20, 10);
    img.qimage().fill(Qt::black);
    const paint::Rgb red(255, 0, 0);
    auto lit = [&](int x, int y) { return img.pixel(x, y)[0] == 255; };
    auto count = [&] {
        int n = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                n += lit(x, y);
        return n;
    };
    // All four points above the buffer: nothing.
    img.draw_bezier(c_dpoint(1, -5), c_dpoint(30, -1), c_dpoint(-4, -2), c_dpoint(8, -0.5), red);
    EXPECT_EQ(count(), 0);
    // Ends within a pixel: the first end alone, whatever the controls.
    img.draw_bezier(c_dpoint(5.5, 5.2), c_dpoint(100, 100), c_dpoint(-50, 30), c_dpoint(5.9, 5.8), red);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(lit(5, 5));

    img.qimage().fill(Qt::black);
    img.draw_line(0, 2, 10, 2, red, 2);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(lit(x, 2), x % 2 == 0 && x < 10) << x;
    img.qimage().fill(Qt::black);
    img.draw_line(3, 1, 3, 1, red, 1);
    img.draw_line(4, 7, 4.5, 7, red, 1);
    EXPECT_EQ(count(), 0);
    // A line from left of the buffer starts at its edge, its minor coordinate moved along.
    img.draw_line(-10, 0, 10, 5, red, 1);
    EXPECT_TRUE(lit(0, 2));
    EXPECT_TRUE(lit(9, 4));
    EXPECT_EQ(count(), 10);
    // A curve across the buffer leaves no gap along its way.
    img.qimage().fill(Qt::black);
    img.draw_bezier(c_dpoint(-3, 5), c_dpoint(5, 5), c_dpoint(15, 5), c_dpoint(25, 5), red);
    for (int x = 0; x < 20; ++x)
        EXPECT_TRUE(lit(x, 5)) << x;
}

TEST(Qv2RgbImage, AnImageQtCannotAllocateIsNullAndTheViewShowsGrey187)
{
    gui_app();
    // Wider than Qt allows: no pixels are asked of the system at all.
    qv2::RgbImage huge(100000000, 2);
    EXPECT_TRUE(huge.is_null());
    EXPECT_EQ(huge.pixel(0, 0), nullptr);
    EXPECT_EQ(huge.width(), 0);
    EXPECT_EQ(huge.bytes_per_line(), 0);
    huge.draw_line(0, 0, 10, 10, paint::Rgb(1, 2, 3), 1);

    qvtest::view_picture picture(64, 64);
    test_qv2_view view(picture.pic.get());
    qv2::Renderer renderer(&view);
    view.renderer = &renderer;
    view.set_size(100000000, 2);
    EXPECT_EQ(renderer.back_buffer(), nullptr);
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        renderer.paint(painter);
        renderer.refresh_changed(painter, 0);
    }
    EXPECT_EQ(target.pixel(20, 1), qRgb(187, 187, 187));
    EXPECT_EQ(target.pixel(20, 2), qRgb(0, 0, 0));
}

TEST(Qv2Renderer, ARotatedViewSamplesBetweenPixels)
{
    gui_app();
    // Two columns: black and white; halfway between them a sample is mid-grey.
    qvtest::view_picture picture(64, 64, 0);
    paint::Pic* pic = picture.pic.get();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            poke_display(pic, x, y, 0);
    test_qv2_view view(pic);
    qv2::Renderer renderer(&view);
    view.renderer = &renderer;
    view.set_size(64, 64);
    // Zoom 2: view pixel 64 - 1 (centre at canvas 31.75) reads columns 31 and 32 at 1/4.
    view.set_view(32, 32, 2, 0);
    renderer.render_rect(0, 0, 64, 64);
    const unsigned char* p = renderer.front_buffer()->pixel(31, 10);
    EXPECT_EQ(p[0], 255 / 4);
    EXPECT_EQ(renderer.front_buffer()->pixel(30, 10)[0], 0);
    EXPECT_EQ(renderer.front_buffer()->pixel(33, 10)[0], 255);
    // Mirrored across, the black half shows on the right.
    view.impl()->transform.mirror_h = true;
    view.invalidate_all();
    renderer.render_rect(0, 0, 64, 64);
    EXPECT_EQ(renderer.front_buffer()->pixel(5, 10)[0], 255);
    EXPECT_EQ(renderer.front_buffer()->pixel(60, 10)[0], 0);
    (void)PI;
}

} // namespace

namespace {

TEST(Qv2Renderer, VectorRowsAndRunsOfCellsGiveThePlainLoopsBytes)
{
    gui_app();
    qvtest::view_picture picture(300, 200, 2);
    test_qv2_view view(picture.pic.get());
    qv2::Renderer renderer(&view);
    view.renderer = &renderer;
    view.set_size(333, 217);
    struct row {
        double zoom, angle;
        bool mirror;
    };
    const row rows[] = {{1, 0, false}, {0.5, 0.52, false}, {2.7, 4.0, true}, {0.25, 0, true}, {1.3, 1.1, false}};
    for (const row& r : rows) {
        view.set_view(151.25, 97.5, r.zoom, r.angle);
        view.impl()->transform.mirror_h = r.mirror;
        QImage plain, vectors;
        for (bool on : {false, true}) {
            qv2::set_vector_sampling(on);
            view.invalidate_all();
            renderer.render_rect(0, 0, 333, 217);
            (on ? vectors : plain) = renderer.front_buffer()->qimage().copy();
        }
        EXPECT_EQ(plain, vectors) << r.zoom << " " << r.angle;
        // Cells rendered one by one give the bytes of the runs render_rect samples together.
        const QImage runs = renderer.back_buffer()->qimage().copy();
        // Rows copied to the front buffer as they are sampled: the front holds what the back
        // does, partial cells at the right and bottom included.
        EXPECT_EQ(renderer.front_buffer()->qimage(), runs) << r.zoom << " " << r.angle;
        view.invalidate_all();
        for (int y = view.cells_down() - 1; y >= 0; --y)
            for (int x = 0; x < view.cells_across(); ++x)
                renderer.render_cell(x, y, 3);
        EXPECT_EQ(renderer.back_buffer()->qimage(), runs) << r.zoom << " " << r.angle;
    }
    qv2::set_vector_sampling(true);
}

} // namespace
