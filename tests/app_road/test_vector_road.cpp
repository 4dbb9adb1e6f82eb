// The vector tool and vector layers as a person uses them, in the running program on a real X11
// screen: a freehand drag becoming a smooth arc, and a vector stroke's path edited with its
// anchor handles and joined by the next stroke, each checked on grabs of the canvas, in the
// layer's strokes, and through undo and redo.
#include "tests/app_road/road_program.h"

#include "document/current_layer.h"
#include "raster/pen_points.h"
#include "seams/tools/tool_seam.h"

#include <QCursor>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

// The key-binding file whose F9 (table 0) selects the vector tool (16) while held, with the
// "switch for good" flag, so that it stays: the tool box has no button of its own for it. An
// int32 version, then five tables of 256 records of 95 bytes (all zero but these).
std::string vector_tool_on_f9()
{
    std::string file("\x02\0\0\0", 4);
    for (int table = 0; table < 5; ++table)
        for (int vk = 0; vk < 256; ++vk) {
            const bool f9 = table == 0 && vk == 0x78;
            std::string record(95, '\0');
            record[0] = record[4] = f9 ? 1 : 0;
            record[9] = 1;
            record[60] = static_cast<char>(f9 ? 16 : 2);
            file += record;
        }
    return file;
}

class VectorRoad : public RoadWalk {
public:
    // The vector tool's freehand mode (7) in the settings, the vector tool on F9.
    static void SetUpTestSuite()
    {
        start_program([](const std::string& dir) {
            write_file(dir, "config/qv.cfg", "n30204=7\r\n");
            write_file(dir, "config/key2.dat", vector_tool_on_f9());
        });
    }

protected:
    std::string open_small(const std::string& name)
    {
        const std::string file = open(corpus("rgb8/basic/pt_1layer.psd"), name);
        EXPECT_EQ(road.picture_rect().size(), QSize(101, 55)) << "the picture is not at zoom 1";
        return file;
    }
};

// A point of the quarter circle of radius 40 about picture pixel (50, 52), from (10, 52) at 0
// degrees up to (50, 12) at 90.
QPoint on_arc(int degrees)
{
    const double a = degrees * 3.14159265 / 180;
    return QPoint(static_cast<int>(50 - 40 * std::cos(a)), static_cast<int>(52 - 40 * std::sin(a)));
}

// The vector tool's freehand mode: a drag along a quarter circle becomes a smooth arc through the
// dragged points (the screen changed on it, not at its centre nor on its chord); Ctrl+Z takes it
// away in one step and Ctrl+Shift+Z brings it back.
TEST_F(VectorRoad, AFreehandDragAlongAQuarterCircleDrawsASmoothArc)
{
    open_small("vecfree.psd");
    road.key(Qt::Key_F9, Qt::NoModifier);
    ASSERT_TRUE(eventually([] { return get_effective_tool() == 16; })) << "F9 chose tool " << get_effective_tool();
    const QImage before = road.state().canvas;
    std::vector<QPoint> arc;
    for (int a = 0; a <= 90; a += 6)
        arc.push_back(road.at(on_arc(a).x(), on_arc(a).y()));
    Road::drag_through(road.target, arc, 20);
    road.settle();
    const QImage drawn = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 30; });
    ASSERT_GT(changed_pixels(before, drawn), 30) << "the drag drew nothing";
    auto changed_at = [&](int x, int y) { return drawn.pixel(road.on_host(x, y)) != before.pixel(road.on_host(x, y)); };
    // On the arc at 15, 45 and 75 degrees the screen changed within 2 pixels.
    for (int a : {15, 45, 75}) {
        const QPoint p = on_arc(a);
        bool near = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                near = near || changed_at(p.x() + dx, p.y() + dy);
        EXPECT_TRUE(near) << "no arc near picture pixel (" << p.x() << ", " << p.y() << "), " << a << " degrees";
    }
    // The centre, the middle of the chord and a point outside the arc stayed.
    for (const QPoint p : {QPoint(50, 52), QPoint(30, 32), QPoint(31, 31), QPoint(5, 10)})
        EXPECT_FALSE(changed_at(p.x(), p.y())) << "the screen changed off the arc at (" << p.x() << ", " << p.y() << ")";
    expect_undo_then_redo(road, before, drawn);
}

} // namespace
