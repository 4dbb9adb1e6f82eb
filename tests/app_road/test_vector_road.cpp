// The vector tool and vector layers as a person uses them, in the running program on a real X11
// screen: a freehand drag becoming a smooth arc, and a vector stroke's path edited with its
// anchor handles and joined by the next stroke, each checked on grabs of the canvas, in the
// layer's strokes, and through undo and redo.
#include "tests/app_road/road_program.h"

#include "document/current_layer.h"
#include "raster/pen_points.h"
#include "seams/tools/tool_seam.h"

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
    // The pointer moved over picture pixel (x, y) without a button: the keys act on the stroke
    // under the last hover.
    void hover(int x, int y)
    {
        const QPoint p = road.at(x, y);
        QMouseEvent move(QEvent::MouseMove, p, p, road.target->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(road.target, &move);
        road.settle();
    }
    // A left-button drag on the canvas whose events all carry the time they are handled at (a
    // node's drag takes only moves that come as soon after their press as the press after its
    // own event; QTest's presses carry a clock of their own).
    void drag_now(QPoint from, QPoint to)
    {
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, p, p, road.target->mapToGlobal(p), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(road.target, &e);
        };
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 24; ++i) {
            send(QEvent::MouseMove, from + (to - from) * i / 24, Qt::NoButton, Qt::LeftButton);
            run_for(5);
        }
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        road.settle();
    }
    // The current layer's stroke count and the key points of its newest stroke; {-1, -1} when
    // it is no vector layer.
    std::pair<int, int> strokes() const
    {
        const paint::Layer* layer = paint::current_layer_of(road.pic);
        if (!layer || !layer->is_vector())
            return {-1, -1};
        const int n = layer->strokes.size();
        return {n, n ? static_cast<int>(layer->strokes.at(n - 1)->key_points.size()) : 0};
    }
    bool strokes_until(int count)
    {
        return eventually([&] { return strokes().first == count; });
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

// The pure red 7 x 7 anchor squares of the edited path on a canvas grab, their middles from the
// left.
std::vector<QPoint> anchor_squares(const QImage& c)
{
    const QRgb red = qRgb(255, 0, 0);
    std::vector<QPoint> found;
    std::vector<char> seen(static_cast<std::size_t>(c.width()) * c.height(), 0);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (seen[static_cast<std::size_t>(y) * c.width() + x] || c.pixel(x, y) != red)
                continue;
            // The 8-connected red area from here, and its box.
            QRect box(x, y, 1, 1);
            std::vector<QPoint> todo{QPoint(x, y)};
            seen[static_cast<std::size_t>(y) * c.width() + x] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint q = p + QPoint(dx, dy);
                        if (!c.rect().contains(q) || seen[static_cast<std::size_t>(q.y()) * c.width() + q.x()] ||
                            c.pixel(q) != red)
                            continue;
                        seen[static_cast<std::size_t>(q.y()) * c.width() + q.x()] = 1;
                        todo.push_back(q);
                    }
            }
            if (box.width() >= 5 && box.width() <= 9 && box.height() >= 5 && box.height() <= 9)
                found.push_back(box.topLeft() + QPoint(3, 3));
        }
    std::sort(found.begin(), found.end(), [](QPoint a, QPoint b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    return found;
}

int pixels_of(const QImage& c, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            n += c.pixel(x, y) == colour;
    return n;
}

// On a new vector layer: a stroke drawn with the mouse; F over it shows its path's red anchor
// squares and blue handles; the first anchor dragged 30 pixels down takes its square and the
// stroke with it; B takes the handles away; G over the stroke and a second stroke from its end
// leave one stroke on the layer, and four Ctrl+Z give back the first stroke alone.
TEST_F(VectorRoad, AnAnchorDraggedMovesTheStrokeAndTheNextStrokeJoinsIt)
{
    open_small("vector_edit.psd");
    road.run_menu_item("新規ﾍﾞｸﾀﾚｲﾔｰ(test)", "ﾚｲﾔｰ");
    ASSERT_TRUE(strokes_until(0)) << "no empty vector layer: " << strokes().first;
    const QImage empty = road.state().canvas;

    road.mouse_stroke(road.at(10, 12), road.at(60, 12));
    EXPECT_TRUE(strokes_until(1)) << strokes().first << " strokes after the first";
    const QImage first = road.canvas_until([&](const QImage& c) { return changed_pixels(empty, c) > 30; });
    ASSERT_GT(changed_pixels(empty, first), 30) << "the stroke does not show";

    hover(35, 12);
    road.key(Qt::Key_F, Qt::NoModifier);
    const QImage handles = road.canvas_until(
        [&](const QImage& c) { return anchor_squares(c).size() >= 2 && pixels_of(c, qRgb(0, 0x7F, 0xFF)) > 10; });
    const std::vector<QPoint> anchors = anchor_squares(handles);
    ASSERT_GE(anchors.size(), 2u) << "F shows " << anchors.size() << " anchor squares";
    EXPECT_GT(pixels_of(handles, qRgb(0, 0x7F, 0xFF)), 10) << "F shows no handle blue";
    const QPoint anchor = anchors.front();
    auto on_target = [&](QPoint on_host) { return road.target->mapFromGlobal(road.host->mapToGlobal(on_host)); };
    drag_now(on_target(anchor), on_target(anchor + QPoint(0, 30)));
    const QImage lowered = road.canvas_until([&](const QImage& c) {
        const std::vector<QPoint> now = anchor_squares(c);
        return !now.empty() && now.front().y() >= anchor.y() + 20 && std::abs(now.front().x() - anchor.x()) <= 3;
    });
    const std::vector<QPoint> now = anchor_squares(lowered);
    ASSERT_FALSE(now.empty()) << "no anchor square after the drag";
    EXPECT_TRUE(now.front().y() >= anchor.y() + 20 && std::abs(now.front().x() - anchor.x()) <= 3)
        << "the first anchor square stayed near (" << anchor.x() << ", " << anchor.y() << "): (" << now.front().x()
        << ", " << now.front().y() << ")";
    road.key(Qt::Key_B, Qt::NoModifier);
    const QImage plain = road.canvas_until([&](const QImage& c) { return pixels_of(c, qRgb(255, 0, 0)) == 0; });
    EXPECT_EQ(pixels_of(plain, qRgb(255, 0, 0)), 0) << "after B the canvas still shows anchor red";
    // Without the handles, the stroke is no longer where it was drawn: it went with its anchor.
    EXPECT_GT(changed_pixels(first, plain), 30) << "the stroke did not follow the anchor";

    hover(40, 20);
    road.key(Qt::Key_G, Qt::NoModifier);
    const std::pair<int, int> moved = strokes();
    road.mouse_stroke(road.at(62, 12), road.at(95, 30));
    eventually([&] { return strokes() != moved; });
    EXPECT_EQ(strokes().first, 1) << "the continuing stroke did not join the first";
    const QImage joined = road.canvas_until([&](const QImage& c) { return changed_pixels(plain, c) > 30; });
    EXPECT_GT(changed_pixels(plain, joined), 30) << "the joined stroke does not show";
    // Undoing the join (the removal of both strokes, the joined stroke) and the second stroke
    // leaves the first stroke as it was.
    for (int i = 0; i < 4; ++i)
        road.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return strokes() == moved; }))
        << "after four Ctrl+Z: " << strokes().first << " strokes, " << strokes().second << " key points, not "
        << moved.first << ", " << moved.second;
}

} // namespace
