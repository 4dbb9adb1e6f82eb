// Strokes in a canvas view hosted in a toolkit control under a shown widget, with the real
// brush engine and the in-process tablet driver: mouse strokes from QTest, pen strokes of
// tablet events each followed by the mouse event Qt synthesises for it, the eraser end, and
// the pen's tilt choosing brush or eraser for the tilt-switching brush type.
#include "tests/view/stroke/stroke_test_util.h"
#include "tests/support/gui_app.h"

#include "document/picture.h"
#include "foundation/path_records.h"
#include "platform/window.h"
#include "toolkit/sgui/application.h"
#include "toolkit/sgui/control.h"
#include "tablet/wintab_binding.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace paint;

namespace {

using qvtest::gui_app;
using qvtest::settle;

// The canvas host as the document view makes it: buttons, moves, the wheel and the pen's
// proximity go to the canvas view.
class canvas_host : public sgui::TWinControl2 {
public:
    void on_left_down(int x, int y, int) override { view->on_mouse_down(0, x, y); }
    void on_left_drag(int x, int y, int) override { view->on_mouse_move(x, y); }
    void on_left_up(int x, int y, int) override { view->on_mouse_up(0, x, y); }
    void on_right_down(int x, int y, int) override { view->on_mouse_down(1, x, y); }
    void on_right_drag(int x, int y, int) override { view->on_mouse_move(x, y); }
    void on_right_up(int x, int y, int) override { view->on_mouse_up(1, x, y); }
    void on_hover(int x, int y, int) override { view->on_mouse_move(x, y); }
    void on_proximity(LPARAM lparam) override
    {
        view->pen_in_proximity = LOWORD(static_cast<uintptr_t>(lparam)) != 0;
    }
    CanvasView* view = nullptr;
};

// A tool state that leaves the current brush alone when the temporary tool changes.
class test_tools : public c_tool_data {
protected:
    void select_tool_brush(int) override {}
};

constexpr int W = 1000, H = 800;

struct HostedStroke : ::testing::Test {
    HostedStroke() : doc(W, H)
    {
        gui_app();
        sgui_init(nullptr);
        platform::set_wintab_driver_present(true);
        wintab_unload();
        doc.pools.engine = rig.engine.get();
        doc.pools.fore = Rgb(200, 40, 10);
        c_seams table = seams();
        table.canvas = &canvas_view_services();
        install_seams(table);
        key_state = c_key_state();
        prm::tablet_coordinates = true;
        prm::tablet_map_area = false;
        rig.mgr.add_tip_bitmap("円", QV_SOURCE_DIR "/resources/brush_bitmap/円.png", "/");
        rig.brush.set_tip_bitmap_by_name("円", "/", false);
        rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
        rig.brush.param_slots[BP_CORRECTION].i = 1;
        rig.brush.set_size(20, false);
        rig.mgr.set_param(&rig.brush, BP_OPACITY, 256);
        widget = std::make_unique<QWidget>();
        widget->setGeometry(0, 0, 620, 520);
        widget->show();
        host.set_bounds(0, 0, 600, 500);
        host.create_handle_under(platform::window_of_widget(widget.get()));
        settle();
        view = std::make_unique<CanvasView>(&host, host.get_canvas(), &doc.pic);
        host.view = view.get();
        view->resize(600, 500);
        // View point (x, y) shows canvas point (x, y).
        view->set_view(300, 250, 1.0, 0.0);
        view->get_tablet();
        target = platform::window_widget(host.window_handle);
    }
    ~HostedStroke() override
    {
        leave_proximity();
        view.reset();
        if (host.window_handle)
            DestroyWindow(host.window_handle);
        host.window_handle = nullptr;
        widget.reset();
        settle();
        sgui_shutdown();
        key_state = c_key_state();
    }

    // One tablet event at the view point and the mouse event Qt synthesises after it.
    void pen(QEvent::Type type, QPoint at, double pressure, QTabletEvent::PointerType pointer, int tilt = 0)
    {
        const QPointF global = target->mapToGlobal(at);
        const bool release = type == QEvent::TabletRelease;
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = release || !pen_down ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        const Qt::MouseButtons buttons = type == QEvent::TabletPress ? Qt::MouseButtons(Qt::LeftButton) : held;
        QTabletEvent t(type, at, global, QTabletEvent::Stylus, pointer, pressure, tilt, 0, 0, 0, 0, Qt::NoModifier, 1,
                       button, buttons);
        QCoreApplication::sendEvent(target, &t);
        settle();
        const QEvent::Type mouse = type == QEvent::TabletPress     ? QEvent::MouseButtonPress
                                   : type == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                   : QEvent::MouseMove;
        QMouseEvent m(mouse, at, at, global, button, buttons, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
        QCoreApplication::sendEvent(target, &m);
        settle();
        pen_down = type == QEvent::TabletPress || (pen_down && !release);
    }
    // A drag of the mouse with the left button held (QTest's moves carry no buttons).
    void mouse_drag(QPoint at)
    {
        QMouseEvent m(QEvent::MouseMove, at, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(target, &m);
    }
    void leave_proximity()
    {
        QTabletEvent e(QEvent::TabletLeaveProximity, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen, 0,
                       0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(qApp, &e);
        settle();
    }
    // A pen stroke along y = 250 from x = 100 to x = 500, pressure rising from 0.1 to 1.0.
    void pen_stroke(QTabletEvent::PointerType pointer)
    {
        pen(QEvent::TabletMove, QPoint(90, 250), 0.0, pointer); // hovering
        pen(QEvent::TabletPress, QPoint(100, 250), 0.1, pointer);
        for (int i = 1; i <= 40; ++i)
            pen(QEvent::TabletMove, QPoint(100 + 10 * i, 250), 0.1 + 0.9 * i / 40, pointer);
        pen(QEvent::TabletRelease, QPoint(500, 250), 1.0, pointer);
    }
    // The farthest painted pixel's centre from the segment ab.
    double farthest_paint_from(QPointF a, QPointF b)
    {
        const QPointF u = b - a;
        const double uu = QPointF::dotProduct(u, u);
        double far = 0;
        for (int ty = 0; ty < doc.pic.tiles_down; ++ty)
            for (int tx = 0; tx < doc.pic.tiles_across; ++tx) {
                c_tile_reader r(doc.layer->raster_tile(tx, ty));
                if (!r.pixels)
                    continue;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        if (r.pixel(x, y)[PIXEL_BYTES - 1] == 0)
                            continue;
                        const QPointF p(tx * 64 + x + 0.5, ty * 64 + y + 0.5);
                        const double t = std::clamp(QPointF::dotProduct(p - a, u) / uu, 0.0, 1.0);
                        const QPointF off = p - (a + u * t);
                        far = std::max(far, std::hypot(off.x(), off.y()));
                    }
            }
        return far;
    }
    // Painted pixels in the column at x, within 40 pixels of y = 250.
    int column_height(int x)
    {
        int n = 0;
        for (int y = 210; y <= 290; ++y)
            n += qvtest::alpha_at(doc.layer, x, y) > 0;
        return n;
    }

    qvtest::EngineRig rig;
    qvtest::EngineDoc doc;
    test_tools tool_data;
    std::unique_ptr<QWidget> widget;
    canvas_host host;
    std::unique_ptr<CanvasView> view;
    QWidget* target = nullptr;
    bool pen_down = false;
};

TEST_F(HostedStroke, AMouseStrokePaintsTheForegroundColourAlongThePathAsOneUndoRecord)
{
    ASSERT_NE(target, nullptr);
    const qvtest::TileBytes before = qvtest::layer_bytes(doc.pic, doc.layer);
    const std::size_t steps = doc.pic.history.undo_stack.size();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    for (int i = 1; i <= 30; ++i)
        mouse_drag(QPoint(100 + 12 * i, 100 + 6 * i));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(460, 280));
    settle();
    EXPECT_EQ(view->stroke_in_progress, 0);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    const qvtest::TileBytes after = qvtest::layer_bytes(doc.pic, doc.layer);
    ASSERT_NE(after, before);
    // On the path: the paint colour, opaque; beside it: nothing.
    for (int i : {0, 7, 15, 22, 30}) {
        const std::vector<unsigned char> px = qvtest::pixel_at(doc.layer, 100 + 12 * i, 100 + 6 * i);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(PIXEL_BYTES)) << i;
        EXPECT_EQ(px[PIXEL_BYTES - 1], 255) << i;
        for (int c = 0; c < PIXEL_BYTES - 1; ++c)
            EXPECT_EQ(px[c], rig.engine->paint_color[c] >> 8) << i << " " << c;
    }
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 300, 150), 0);
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 700, 600), 0);

    ASSERT_EQ(doc.pic.undo(), UNDO_PAINT);
    EXPECT_EQ(qvtest::layer_bytes(doc.pic, doc.layer), before);
    ASSERT_EQ(doc.pic.redo(), UNDO_PAINT);
    EXPECT_EQ(qvtest::layer_bytes(doc.pic, doc.layer), after);
}

TEST_F(HostedStroke, APenStrokeWithRisingPressurePaintsGrowingDabs)
{
    rig.brush.pressure_flags = PRESSURE_SIZE_BIT;
    const std::size_t steps = doc.pic.history.undo_stack.size();
    pen_stroke(QTabletEvent::Pen);
    EXPECT_EQ(view->stroke_in_progress, 0);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    const int early = column_height(150), middle = column_height(300), late = column_height(480);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, middle);
    EXPECT_LT(middle, late);
    EXPECT_GE(late, 16);
}

// Quick straight drags, with the mouse and with the pen, stay on their line at every
// correction level of both styles: every painted pixel lies within the brush's radius (and the
// edge's antialiasing) of the dragged segment.  Three points of a straight drag lie on no
// circle, and the correction once fitted an arc about a point far off the line to them, which
// bent the start of the stroke into a hook.
TEST_F(HostedStroke, QuickStraightDragsStayOnTheirLineAtEveryCorrection)
{
    // Where a canvas sits on a screen, away from the screen's corner.
    widget->move(240, 160);
    settle();
    rig.brush.set_size(6, false);
    const double reach = 3 + 1.5;
    struct drag {
        QPoint from;
        QPoint step;
        int moves;
    };
    const drag drags[] = {{{280, 85}, {-25, 0}, 10}, {{280, 85}, {-10, 0}, 25}, {{400, 420}, {0, -25}, 12}};
    for (const bool with_pen : {false, true})
        for (const drag& d : drags)
            for (const int style : {0, 1})
                for (int correct = 1; correct <= 15; ++correct) {
                    rig.brush.param_slots[BP_CORRECTION].i = correct;
                    rig.brush.param_slots[BP_CORRECTION_STYLE].i = style;
                    const QPoint to = d.from + d.step * d.moves;
                    if (with_pen) {
                        pen(QEvent::TabletMove, d.from - d.step, 0.0, QTabletEvent::Pen); // hovering
                        pen(QEvent::TabletPress, d.from, 1.0, QTabletEvent::Pen);
                        for (int i = 1; i <= d.moves; ++i)
                            pen(QEvent::TabletMove, d.from + d.step * i, 1.0, QTabletEvent::Pen);
                        pen(QEvent::TabletRelease, to, 1.0, QTabletEvent::Pen);
                        leave_proximity();
                    } else {
                        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, d.from);
                        for (int i = 1; i <= d.moves; ++i)
                            mouse_drag(d.from + d.step * i);
                        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
                        settle();
                    }
                    ASSERT_EQ(view->stroke_in_progress, 0);
                    EXPECT_LE(farthest_paint_from(d.from, to), reach)
                        << (with_pen ? "pen" : "mouse") << " from " << d.from.x() << ", " << d.from.y() << " by "
                        << d.step.x() << ", " << d.step.y() << ", correction " << correct << ", style " << style;
                    ASSERT_EQ(doc.pic.undo(), UNDO_PAINT);
                }
}

TEST_F(HostedStroke, TheEraserEndErases)
{
    // An opaque band first, painted with the mouse.
    rig.brush.set_size(40, false);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(80, 250));
    for (int x = 100; x <= 520; x += 20)
        mouse_drag(QPoint(x, 250));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(520, 250));
    settle();
    ASSERT_EQ(qvtest::alpha_at(doc.layer, 300, 250), 255);

    rig.brush.set_size(20, false);
    const int cursor_refreshes = doc.pools.cursor_refreshes;
    pen_stroke(QTabletEvent::Eraser);
    // Hovering with the eraser end made the eraser the temporary tool, and the cursor followed.
    EXPECT_GT(doc.pools.cursor_refreshes, cursor_refreshes);
    EXPECT_EQ(view->press_tool, 0);
    EXPECT_EQ(tool_data.temporary_tool(), 3);
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 300, 250), 0);
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 480, 250), 0);
    // Above the eraser's path the band stays.
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 300, 268), 255);
}

TEST_F(HostedStroke, TheTiltSwitchingBrushTypeChoosesBrushOrEraserByTheAltitude)
{
    rig.brush.param_slots[BP_BRUSH_TYPE].i = 201;
    tool_data.set_selected_tool(2);
    // Upright (altitude 900): the eraser; tilted 60 degrees (altitude 300): the brush.
    pen(QEvent::TabletMove, QPoint(200, 200), 0.0, QTabletEvent::Pen, 0);
    EXPECT_EQ(tool_data.selected_tool(), 3);
    pen(QEvent::TabletMove, QPoint(210, 200), 0.0, QTabletEvent::Pen, 60);
    EXPECT_EQ(tool_data.selected_tool(), 2);
    // Other brush types leave the selected tool alone.
    rig.brush.param_slots[BP_BRUSH_TYPE].i = BRUSH_TYPE_NORMAL;
    pen(QEvent::TabletMove, QPoint(220, 200), 0.0, QTabletEvent::Pen, 0);
    EXPECT_EQ(tool_data.selected_tool(), 2);
}

// The lasso with the pen: only packets pressing on the tablet add outline points; a stretch of
// the stroke at pressure 0 (out to (550, 450)) is left out of the selected area.
TEST_F(HostedStroke, ALassoPenStrokeTakesOnlyThePacketsWithPressure)
{
    tool_data.set_selected_tool(13);
    tool_data.set_lasso_mode(2);
    const std::size_t steps = doc.pic.history.undo_stack.size();
    pen(QEvent::TabletMove, QPoint(90, 100), 0.0, QTabletEvent::Pen); // hovering
    pen(QEvent::TabletPress, QPoint(100, 100), 0.5, QTabletEvent::Pen);
    const QPoint pressed[] = {{200, 100}, {300, 100}, {300, 200}, {300, 300}};
    for (const QPoint& p : pressed)
        pen(QEvent::TabletMove, p, 0.5, QTabletEvent::Pen);
    pen(QEvent::TabletMove, QPoint(550, 450), 0.0, QTabletEvent::Pen);
    pen(QEvent::TabletMove, QPoint(100, 300), 0.5, QTabletEvent::Pen);
    pen(QEvent::TabletRelease, QPoint(100, 100), 0.5, QTabletEvent::Pen);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    EXPECT_EQ(doc.pic.current_tool_sub_path, nullptr);
    c_bitmap_shift<unsigned char>* selection = doc.pic.get_selection_mask();
    EXPECT_EQ(*selection->at(200, 200), 255);
    EXPECT_EQ(*selection->at(290, 110), 255);
    EXPECT_EQ(*selection->at(400, 380), 0) << "inside the stretch at pressure 0";
    EXPECT_EQ(*selection->at(50, 50), 0);
}

// The vector freehand mode with the pen: the track, pressure rising, becomes a few fitted cubics
// painted at one pressure as one undo record; the line follows the track.
TEST_F(HostedStroke, AVectorFreehandPenStrokePaintsALineAlongTheTrack)
{
    tool_data.set_selected_tool(16);
    tool_data.set_vector_mode(7);
    rig.brush.set_size(4, false);
    const std::size_t steps = doc.pic.history.undo_stack.size();
    std::vector<QPoint> track;
    // A pen reports densely: about two pixels apart (the press only starts the track).
    for (int i = 0; i <= 200; ++i) {
        const double a = 3.14159265358979 / 2 * i / 200;
        track.emplace_back(static_cast<int>(150 + 250 * std::sin(a)), static_cast<int>(400 - 250 * (1 - std::cos(a))));
    }
    pen(QEvent::TabletMove, track.front() - QPoint(10, 0), 0.0, QTabletEvent::Pen); // hovering
    pen(QEvent::TabletPress, track.front(), 0.1, QTabletEvent::Pen);
    for (std::size_t i = 1; i + 1 < track.size(); ++i)
        pen(QEvent::TabletMove, track[i], 0.1 + 0.9 * i / track.size(), QTabletEvent::Pen);
    pen(QEvent::TabletRelease, track.back(), 1.0, QTabletEvent::Pen);
    EXPECT_EQ(view->stroke_in_progress, 0);
    EXPECT_EQ(doc.pic.history.undo_stack.size(), steps + 1);
    EXPECT_EQ(doc.pic.command_id, 0);
    // Every tenth track point has a painted pixel within 3 pixels.
    for (std::size_t i = 0; i < track.size(); i += 10) {
        bool painted = false;
        for (int dy = -3; dy <= 3 && !painted; ++dy)
            for (int dx = -3; dx <= 3 && !painted; ++dx)
                painted = dx * dx + dy * dy <= 9 && qvtest::alpha_at(doc.layer, track[i].x() + dx, track[i].y() + dy) > 0;
        EXPECT_TRUE(painted) << "track point " << i << " at " << track[i].x() << ", " << track[i].y();
    }
    // Away from the arc: nothing.
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 160, 160), 0);
    EXPECT_EQ(qvtest::alpha_at(doc.layer, 390, 390), 0);
}

} // namespace
