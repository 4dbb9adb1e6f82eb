// The canvas tools as a person uses them, in the running program on a real X11 screen: each tool
// chosen from the tool box and driven on the canvas with mouse events, its result checked on
// grabs of the screen and in the layer, and Ctrl+Z taking it back.
#include "tests/app_road/road_program.h"

#include "color/color_mgr.h"
#include "document/bitmap_shift.h"
#include "seams/tools/tool_seam.h"
#include "tests/support/dialog_support.h"
#include "tools/tool_data.h"
#include "ui/mainwindow/transform_form.h"

#include <gtest/gtest.h>

namespace {

using namespace roadtest;

// The stroke modes of the brush and the shape tool while the object lives (the tool mode
// buttons' setters), the modes from before given back after.
class ToolModes {
public:
    ToolModes(int brush, int shape)
        : data_(paint::get_tool_data()), brush_(data_->brush_mode()), shape_(data_->shape_mode())
    {
        data_->set_brush_mode(brush);
        data_->set_shape_mode(shape);
    }
    ~ToolModes()
    {
        data_->set_brush_mode(brush_);
        data_->set_shape_mode(shape_);
    }
    ToolModes(const ToolModes&) = delete;
    ToolModes& operator=(const ToolModes&) = delete;

private:
    paint::c_tool_data* data_;
    int brush_, shape_;
};

class CanvasToolsRoad : public RoadWalk {
protected:
    // The small plain picture opened at zoom 1: one screen pixel a picture pixel.
    std::string open_small(const std::string& name)
    {
        const std::string file = open(corpus("rgb8/basic/pt_1layer.psd"), name);
        EXPECT_EQ(road.picture_rect().size(), QSize(101, 55)) << "the picture is not at zoom 1";
        return file;
    }
};

// The bucket fills the clicked region with the foreground black; Ctrl+Z gives back the canvas
// and the layer from before.
TEST_F(CanvasToolsRoad, TheBucketFillsTheClickedRegionAndCtrlZTakesItBack)
{
    open(corpus("rgb8/basic/pt_1layer.psd"), "bucket.psd");
    road.choose_tool(8);
    EXPECT_EQ(get_effective_tool(), 8);
    const road_state before = road.state();
    const int x = road.pic->width / 2, y = road.pic->height / 2;
    road.click_at(x, y);
    const QPoint clicked = road.on_host(x, y);
    const QImage filled = road.canvas_until([&](const QImage& c) { return changed_pixels(before.canvas, c) > 20; });
    EXPECT_GT(changed_pixels(before.canvas, filled), 20) << "the bucket did not fill";
    EXPECT_EQ(filled.pixel(clicked), qRgb(0, 0, 0)) << std::hex << filled.pixel(clicked);
    EXPECT_TRUE(picture_pixels(*road.pic) != before.layers) << "the layer did not change";

    road.key(Qt::Key_Z, Qt::ControlModifier);
    const QImage undone = road.canvas_until([&](const QImage& c) { return c == before.canvas; });
    EXPECT_TRUE(undone == before.canvas) << changed_pixels(before.canvas, undone) << " pixels differ after Ctrl+Z";
    EXPECT_TRUE(picture_pixels(*road.pic) == before.layers) << "the layer is not as before";
}

// The shape tool in its filled rectangle mode drags a box in the foreground black; the brush in
// its straight line mode with Shift held snaps the line to 45 degrees. Saved with Ctrl+S, the
// layer holds the box, the line on the diagonal and nothing where the unsnapped line would end.
TEST_F(CanvasToolsRoad, TheRectangleFillsItsBoxAndTheShiftLineSnapsToTheDiagonal)
{
    ToolModes modes(paint::BRUSH_LINE, 4);
    const std::string file = open_small("shapes.psd");
    road.choose_tool(15);
    road.mouse_stroke(road.at(6, 8), road.at(36, 46));
    road.choose_tool(2);
    ASSERT_TRUE(Road::hold_key("shift", true)) << "xdotool keydown shift";
    // (+40, +20) is nearer the diagonal than the horizontal: the line ends at (+31, +31).
    road.mouse_stroke(road.at(50, 8), road.at(90, 28));
    ASSERT_TRUE(Road::hold_key("shift", false)) << "xdotool keyup shift";
    ASSERT_TRUE(road.save(file));
    EXPECT_NE(read_file(file), read_file(corpus("rgb8/basic/pt_1layer.psd"))) << "Ctrl+S wrote the picture unchanged";

    const std::unique_ptr<paint::Pic> saved = saved_picture(file), original = saved_picture(corpus("rgb8/basic/pt_1layer.psd"));
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(original, nullptr);
    const Bytes now = layer_pixels(*saved, saved->layer_at(0)), was = layer_pixels(*original, original->layer_at(0));
    enum Want { black, same, changed };
    const struct {
        int x, y;
        Want want;
    } points[] = {{8, 10, black},   {34, 44, black},   {20, 27, black},  // inside the box
                  {3, 27, same},    {38, 27, same},                      // beside it
                  {60, 18, changed}, {70, 28, changed}, {78, 36, changed}, // on the snapped diagonal
                  {87, 26, same},   {88, 27, same},                      // where the unsnapped line would end
                  {92, 50, same}};                                       // beyond the snapped end
    for (const auto& p : points) {
        const std::size_t at = (static_cast<std::size_t>(p.y) * saved->width + p.x) * paint::PIXEL_BYTES;
        const Bytes pixel(now.begin() + at, now.begin() + at + paint::PIXEL_BYTES),
            before(was.begin() + at, was.begin() + at + paint::PIXEL_BYTES);
        SCOPED_TRACE("layer pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        if (p.want == black)
            EXPECT_TRUE(std::all_of(pixel.begin(), pixel.end() - 1, [](unsigned char c) { return c == 0; }))
                << "not the box's black";
        else if (p.want == same)
            EXPECT_TRUE(pixel == before) << "drawn where nothing belongs";
        else
            EXPECT_FALSE(pixel == before) << "no line on the diagonal";
    }
}

// The brush in its curve mode: four clicks and Enter draw one smooth curve through the points (on
// it between the inner points the screen changed, 10 pixels off it not), and Ctrl+Z takes it away
// in one step.
TEST_F(CanvasToolsRoad, FourClicksAndEnterDrawOneCurveThroughThePoints)
{
    ToolModes modes(paint::BRUSH_CURVE, paint::get_tool_data()->shape_mode());
    open_small("curve.psd");
    road.choose_tool(2);
    const QImage before = road.state().canvas;
    // Symmetric points: the middle segment runs from (35, 15) to (65, 15) bulging up to y 11.6.
    for (const QPoint p : {QPoint(10, 40), QPoint(35, 15), QPoint(65, 15), QPoint(90, 40)})
        road.click_at(p.x(), p.y());
    road.key(Qt::Key_Return, Qt::NoModifier);
    const QImage drawn = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 30; });
    ASSERT_GT(changed_pixels(before, drawn), 30) << "Enter drew no curve";
    auto changed_at = [&](int x, int y) { return drawn.pixel(road.on_host(x, y)) != before.pixel(road.on_host(x, y)); };
    for (int x : {35, 42, 50, 58, 65}) {
        bool near = false;
        for (int y = 10; y <= 16; ++y)
            near = near || changed_at(x, y);
        EXPECT_TRUE(near) << "no curve near picture pixel (" << x << ", 13)";
    }
    for (const QPoint p : {QPoint(50, 22), QPoint(50, 2), QPoint(42, 23), QPoint(58, 23)})
        EXPECT_FALSE(changed_at(p.x(), p.y())) << "the screen changed 10 pixels off the curve at (" << p.x() << ", "
                                              << p.y() << ")";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    const QImage undone = road.canvas_until([&](const QImage& c) { return c == before; });
    EXPECT_EQ(changed_pixels(before, undone), 0) << "canvas pixels differ from before the curve after Ctrl+Z";
}

// Ctrl+Z while the curve's points are being placed takes back the last point and leaves the
// stroke drawn before it: Enter then draws the curve through the points left, and one more Ctrl+Z
// gives back the canvas with that stroke.
TEST_F(CanvasToolsRoad, CtrlZWhileACurveIsPendingTakesBackItsLastPointAndSparesTheStrokeBefore)
{
    ToolModes modes(paint::BRUSH_FREEHAND, paint::get_tool_data()->shape_mode());
    open_small("curve_undo.psd");
    road.choose_tool(2);
    const QImage blank = road.state().canvas;
    road.mouse_stroke(road.at(10, 48), road.at(90, 48));
    const QImage stroked = road.canvas_until([&](const QImage& c) { return changed_pixels(blank, c) > 30; });
    ASSERT_GT(changed_pixels(blank, stroked), 30) << "the stroke drew nothing";
    const road_state before = road.state();

    paint::get_tool_data()->set_brush_mode(paint::BRUSH_CURVE);
    for (const QPoint p : {QPoint(10, 30), QPoint(35, 8), QPoint(65, 8), QPoint(90, 30), QPoint(50, 40)})
        road.click_at(p.x(), p.y());
    road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(picture_pixels(*road.pic) == before.layers) << "Ctrl+Z reached the stroke";
    road.key(Qt::Key_Return, Qt::NoModifier);
    const QImage drawn = road.canvas_until([&](const QImage& c) { return changed_pixels(before.canvas, c) > 30; });
    ASSERT_GT(changed_pixels(before.canvas, drawn), 30) << "Enter drew no curve";
    auto changed_at = [&](int x, int y) {
        return drawn.pixel(road.on_host(x, y)) != before.canvas.pixel(road.on_host(x, y));
    };
    EXPECT_FALSE(changed_at(70, 36)) << "the segment to the point taken back was drawn";
    EXPECT_FALSE(changed_at(50, 40)) << "the point taken back was drawn";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    const QImage undone = road.canvas_until([&](const QImage& c) { return c == before.canvas; });
    EXPECT_EQ(changed_pixels(before.canvas, undone), 0) << "after Ctrl+Z the canvas is not the stroke's";
}

// The gradation dragged across the picture runs from the foreground red on the press side to the
// background blue on the release side (their greys in the grayscale edition), and Ctrl+Z gives the
// picture back. Then the lasso dragged around a triangle selects exactly it, with a smooth edge.
TEST_F(CanvasToolsRoad, TheGradationRunsFromForegroundToBackgroundAndTheLassoSelectsATriangle)
{
    open_small("gradation.psd");
    paint::set_color_rgb(paint::Rgb(255, 0, 0));
    paint::set_other_color_rgb(paint::Rgb(0, 0, 255));
    const QImage before = road.state().canvas;
    road.choose_tool(17);
    road.mouse_stroke(road.at(10, 27), road.at(90, 27));
    const QImage drawn = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 2000; });
    ASSERT_GT(changed_pixels(before, drawn), 2000) << "the gradation did not fill the picture";
    std::vector<QRgb> row;
    std::string shown;
    for (int x = 2; x <= 98; x += x == 2 || x == 90 ? 8 : 10) {
        row.push_back(drawn.pixel(road.on_host(x, 40)) & 0xFFFFFF);
        shown += QString::number(row.back(), 16).rightJustified(6, QLatin1Char('0')).toStdString() + " ";
    }
    ASSERT_EQ(row.size(), 11u);
    if (QV_GRAY) {
        // The greys of red and blue, (77 R + 150 G + 29 B) >> 8, falling between; the ramp's
        // ends come within a grey level of them (its steps are out of 256).
        EXPECT_NEAR(qRed(row.front()), 0x4C, 1) << shown;
        EXPECT_NEAR(qRed(row.back()), 0x1C, 1) << shown;
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_TRUE(qRed(row[i]) == qGreen(row[i]) && qRed(row[i]) == qBlue(row[i])) << "not grey: " << shown;
            if (i > 0) {
                EXPECT_LE(qRed(row[i]), qRed(row[i - 1])) << "no ramp: " << shown;
            }
        }
        EXPECT_TRUE(qRed(row[5]) > 0x1D && qRed(row[5]) < 0x4B) << "the middle is not between: " << shown;
    } else {
        EXPECT_EQ(row.front(), 0xFF0000u) << shown;
        EXPECT_EQ(row.back(), 0x0000FFu) << shown;
        for (std::size_t i = 1; i < row.size(); ++i) {
            EXPECT_TRUE(qRed(row[i]) <= qRed(row[i - 1]) && qBlue(row[i]) >= qBlue(row[i - 1]) && qGreen(row[i]) == 0)
                << "no ramp from red to blue: " << shown;
        }
        EXPECT_TRUE(qRed(row[5]) > 64 && qRed(row[5]) < 192) << "the middle is not between: " << shown;
    }
    road.key(Qt::Key_Z, Qt::ControlModifier);
    const QImage undone = road.canvas_until([&](const QImage& c) { return c == before; });
    EXPECT_EQ(changed_pixels(before, undone), 0) << "canvas pixels differ from before the gradation after Ctrl+Z";

    // The lasso around the triangle (10, 5), (90, 5), (10, 50), back to the start.
    paint::Pic& pic = *road.pic;
    ASSERT_FALSE(pic.has_selection) << "a selection before the lasso";
    road.choose_tool(13);
    std::vector<QPoint> outline;
    for (int i = 0; i <= 8; ++i)
        outline.push_back(road.at(10 + 10 * i, 5));
    for (int i = 1; i <= 8; ++i)
        outline.push_back(road.at(90 - 10 * i, 5 + 45 * i / 8));
    for (int i = 1; i <= 9; ++i)
        outline.push_back(road.at(10, 50 - 5 * i));
    Road::drag_through(road.target, outline);
    road.settle();
    ASSERT_TRUE(eventually([&] { return pic.has_selection && pic.get_selection_mask(); })) << "the lasso selected nothing";
    paint::c_bitmap_shift<unsigned char>* mask = pic.get_selection_mask();
    int full = 0, partial = 0, x0 = pic.width, y0 = pic.height, x1 = 0, y1 = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (const unsigned char v = mask->at(0, y)[x]) {
                ++(v == 255 ? full : partial);
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    // The box (x1, y1 past its end) within a pixel or two of the triangle's.
    EXPECT_TRUE(std::abs(x0 - 10) <= 1 && std::abs(y0 - 5) <= 1 && x1 - 90 >= -1 && x1 - 90 <= 2 && y1 - 50 >= -1 &&
                y1 - 50 <= 2)
        << "the selection's box is (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    // The triangle's area is 1800 pixels and its outline about 220 long.
    EXPECT_TRUE(full >= 1580 && full <= 1800 && partial >= 40 && partial <= 440)
        << full << " pixels at 255 and " << partial << " in between, not the triangle's 1800 with a smooth edge";
}

// The free transform from the Edit menu: a drag of 50 pixels to the right in the dialog's view
// shows the moved preview there, Return applies it, and the canvas shows the picture's content 50
// pixels to the right; Ctrl+Z gives back the canvas from before and Ctrl+Shift+Z the moved one.
TEST_F(CanvasToolsRoad, TheTransformDialogMovesTheLayerAndUndoAndRedoFollow)
{
    open_small("transform.psd");
    const QImage before = road.state().canvas;
    const QRect picture = road.picture_rect();
    bool met = false, previewed = false;
    qvtest::when_modal([&](QDialog* d) {
        met = true;
        auto* form = dynamic_cast<TModalForm*>(d);
        QWidget* view = form ? platform::window_widget(form->ctrl->window_handle) : nullptr;
        EXPECT_TRUE(d->windowTitle().contains(QLatin1String("alt+"))) << d->windowTitle().toStdString();
        if (!view) {
            ADD_FAILURE() << "not the transform dialog: " << d->windowTitle().toStdString();
            d->reject();
            return;
        }
        wait_until([&] { return d->windowHandle() && d->windowHandle()->isExposed(); }, 5000);
        const QImage shown = steady_screen(view);
        const QPoint middle = view->rect().center();
        Road::drag(view, middle, middle + QPoint(50, 0));
        previewed = eventually([&] {
            run_for(50);
            return changed_pixels(shown, screen_of(view)) > 100;
        });
        QTest::keyClick(d, Qt::Key_Return);
    });
    road.run_menu_item("変形 拡大縮小回転", "編集");
    ASSERT_TRUE(met) << "the transform dialog did not open";
    EXPECT_TRUE(previewed) << "the dialog's view does not show the moved preview";
    ASSERT_TRUE(eventually([] { return QApplication::activeModalWidget() == nullptr; })) << "Return did not close the dialog";
    const QImage moved = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 100; });
    ASSERT_GT(changed_pixels(before, moved), 100) << "the transform changed nothing on the canvas";
    // The picture's left part before is its right part now.
    const QRect left(picture.topLeft(), QSize(picture.width() - 50, picture.height()));
    EXPECT_EQ(changed_pixels(before.copy(left), moved.copy(left.translated(50, 0))), 0)
        << "the content is not 50 pixels to the right";
    expect_undo_then_redo(road, before, moved);
}

} // namespace
