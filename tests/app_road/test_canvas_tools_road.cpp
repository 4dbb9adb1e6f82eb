// The canvas tools as a person uses them, in the running program on a real X11 screen: each tool
// chosen from the tool box and driven on the canvas with mouse events, its result checked on
// grabs of the screen and in the layer, and Ctrl+Z taking it back.
#include "tests/app_road/road_program.h"

#include "seams/tools/tool_seam.h"

#include <gtest/gtest.h>

namespace {

using namespace roadtest;

class CanvasToolsRoad : public RoadWalk {};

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

} // namespace
