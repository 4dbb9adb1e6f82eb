// The script functions on canvases with the real brush engine in a hosted canvas view: the wait
// for a click (clicks and Esc from Qt events), the drawing calls with their undo steps, pressures
// and view turns, fills and selections, the view and guide functions, the drawing bracket's
// ends, far-off and non-finite arguments, and a view or host that goes while a script waits.
#include "tests/scripting/canvas_script_rig.h"

#include "brush/brush_type.h"
#include "foundation/strings.h"
#include "scripting/segment_clip.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace paint;
using qvtest::CanvasScriptRig;
using qvtest::script_reports;

namespace {

using strings = std::vector<std::string>;

struct CanvasFunctions : ::testing::Test {
    // A left drag of the mouse (QTest's moves carry no buttons).
    void drag_to(QPoint at)
    {
        // A move event names no changed button, so the held left button goes in the separate
        // button state.
        QMouseEvent m(QEvent::MouseMove, at, at, r.target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(r.target, &m);
    }
    CanvasScriptRig r;
};

// ---- Waiting for a click --------------------------------------------------------------------------

TEST_F(CanvasFunctions, ReadMouseInputWaitsForTheClickAndHandsItsCanvasPoint)
{
    ASSERT_NE(r.target, nullptr);
    // Zoom and turn make screen and canvas coordinates differ, so a point handed over without
    // conversion would fail the last check.
    r.view->set_view(150, 100, 2.0, 0.5);
    r.run("read_mouse_input(c, 'pick a point'); qv_point p = get_mouse_point(c);"
          "report(to_s(get_mouse_input_status(c)) + ' ' + to_s(p.x) + ' ' + to_s(p.y));");
    EXPECT_TRUE(r.waiting());
    EXPECT_TRUE(script_reports().empty());
    EXPECT_EQ(r.view->script_point_request, 1);
    EXPECT_EQ(r.view->script_prompt, "pick a point");
    // Converted before the events are sent. The release comes at another place, (140, 90), so the
    // final report also proves that the press position is the one kept.
    const c_dpoint press = r.view->screen_to_canvas(120, 80);
    QTest::mousePress(r.target, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    EXPECT_TRUE(r.waiting()) << "the press only records the point";
    QTest::mouseRelease(r.target, Qt::LeftButton, Qt::NoModifier, QPoint(140, 90));
    EXPECT_FALSE(r.waiting());
    EXPECT_EQ(r.view->script_prompt, "");
    EXPECT_EQ(r.view->script_point_request, 0);
    // The leading 1 is the status of a wait that ended with a click; a cancelled wait gives 0, as
    // the Esc test shows.
    EXPECT_EQ(script_reports(), strings{"1 " + double_to_string(press.x) + " " + double_to_string(press.y)});
}

// One key press carries the script from the first wait through its report and into the second
// wait, all before keyClick returns. The second wait must not inherit the cancelled status of the
// first.
TEST_F(CanvasFunctions, EscCancelsTheWaitAndTheScriptGoesOnAtOnce)
{
    r.run("read_mouse_input(c, 'x'); report('status ' + to_s(get_mouse_input_status(c)));"
          "read_mouse_input(c); report('again ' + to_s(get_mouse_input_status(c)));");
    ASSERT_TRUE(r.waiting());
    QTest::keyClick(r.target, Qt::Key_Escape);
    EXPECT_EQ(script_reports(), strings{"status 0"});
    EXPECT_EQ(r.view->script_prompt, "");
    // The second wait ends with a click.
    ASSERT_TRUE(r.waiting());
    QTest::mouseClick(r.target, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(script_reports(), (strings{"status 0", "again 1"}));
}

TEST_F(CanvasFunctions, ReadMouseInputGoesOnAtOnceOnADeadCanvasAndWhileGlobalsAreSet)
{
    // Closing and reopening turns this index into a handle that once named a view. The loop tries
    // it beside two negative handles and one just past the current view.
    const int closed = r.view->registry_index;
    r.close_view();
    r.open_view();
    for (int handle : {-1, -7, closed, r.view->registry_index + 1}) {
        script_reports().clear();
        r.run("read_mouse_input(canvas_handle(" + std::to_string(handle) + "), 'p'); report('on');");
        EXPECT_FALSE(r.waiting()) << handle;
        EXPECT_EQ(script_reports(), strings{"on"}) << handle;
    }
    // A module whose global initialiser asks for a click: its build goes on.
    script_reports().clear();
    paint::qas::c_angel_script::c_module* m = r.host->get_module("globals", true);
    m->add_section("g.qas", "int g = wait();\n"
                            "int wait() { read_mouse_input(get_active_canvas()); report('init'); return 1; }");
    // The module declares no such function. The call is there to build the module, which runs the
    // global initialiser and with it wait().
    r.host->run_function("globals", "void none()");
    EXPECT_FALSE(r.waiting());
    EXPECT_EQ(r.view->script_point_request, 0);
    EXPECT_EQ(script_reports(), strings{"init"});
}

TEST_F(CanvasFunctions, WhileAClickIsAwaitedALeftDragPaintsNothing)
{
    // The bytes are compared twice, during the drag and after the release, since a stroke could
    // also be committed only when the button comes up.
    const auto before = r.layer_bytes();
    r.tool_data.set_selected_tool(2);
    r.run("read_mouse_input(c);");
    QTest::mousePress(r.target, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Twenty moves from (60, 55) to (250, 150), long enough to leave a visible stroke if the tool
    // received them.
    for (int i = 1; i <= 20; ++i)
        drag_to(QPoint(50 + 10 * i, 50 + 5 * i));
    EXPECT_EQ(r.layer_bytes(), before);
    QTest::mouseRelease(r.target, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    EXPECT_FALSE(r.waiting());
    EXPECT_EQ(r.layer_bytes(), before);
    // Unchanged pixels alone would not show an edit that was opened and left open.
    EXPECT_EQ(r.doc.pic.edit_mode, 0);
}

// ---- Drawing --------------------------------------------------------------------------------------

TEST_F(CanvasFunctions, DrawRectStrokesTheEdgesUprightInTheView)
{
    // At the unturned view the picture and screen axes agree, so the painted box, read as left,
    // top, right, bottom, should match the arguments within the dab's width.
    r.run("draw_rect(c, 10, 10, 110, 60);");
    const std::vector<int> box = r.painted_box();
    // Edges 100 and 50 pixels long, widened by the dab.
    EXPECT_NEAR(box[0], 10, 3);
    EXPECT_NEAR(box[1], 10, 3);
    EXPECT_NEAR(box[2], 110, 3);
    EXPECT_NEAR(box[3], 60, 3);
    EXPECT_TRUE(r.painted_near(60, 10) && r.painted_near(60, 60) && r.painted_near(10, 35) && r.painted_near(110, 35));
    // The centre is 25 pixels from the nearest edge, so a search radius of 10 finds paint only if
    // the rectangle was filled.
    EXPECT_FALSE(r.painted_near(60, 35, 10));
    EXPECT_EQ(r.undo_steps(), 1u);

    // A quarter turn of the view: still this rectangle (upright on the screen too).
    ASSERT_EQ(r.doc.pic.undo(), UNDO_PAINT);
    r.view->set_angle(M_PI / 2, true);
    r.run("draw_rect(c, 10, 10, 110, 60);");
    const std::vector<int> turned = r.painted_box();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(turned[i], box[i], 1) << i;

    // At 30 degrees the other corners are the view's upright rectangle mapped back: the edges
    // lie at 30 degrees in the picture.
    ASSERT_EQ(r.doc.pic.undo(), UNDO_PAINT);
    // At this angle, upright on the screen and upright in the picture are different rectangles,
    // which a quarter turn cannot tell apart.
    r.view->set_angle(M_PI / 6, true);
    r.run("draw_rect(c, 150, 100, 250, 200);");
    // The two given corners go to the screen, their x and y are swapped to form the other two
    // corners there, and those are mapped back to the picture.
    const c_dpoint s0 = r.view->canvas_to_screen(150, 100), s1 = r.view->canvas_to_screen(250, 200);
    const c_dpoint c2 = r.view->screen_to_canvas(s1.x, s0.y), c4 = r.view->screen_to_canvas(s0.x, s1.y);
    // The direction of the edge from (250, 200) to the corner c2. Adding 360 makes it positive,
    // and the remainder by 90 gives the same tilt whichever way round the edge runs.
    const double slope = std::atan2(c2.y - 200, c2.x - 250) * 180 / M_PI;
    EXPECT_NEAR(std::fmod(slope + 360, 90), 30, 1e-6);
    // Both computed corners and the midpoints of two opposite edges, so that corners touched by
    // chance are not enough.
    for (const c_dpoint& p : {c2, c4, c_dpoint((250 + c2.x) / 2, (200 + c2.y) / 2), c_dpoint((150 + c4.x) / 2, (100 + c4.y) / 2)})
        EXPECT_TRUE(r.painted_near(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(r.painted_near(250, 100, 3)) << "the picture-upright corner is not a corner";
}

// The cubics and pressures the engine hands the brush type.
class SegmentLog : public qvtest::DiscType {
public:
    // An id of its own beside the disc type's, so both can be registered with the engine and the
    // brush slot can choose between them.
    static constexpr int TYPE = qvtest::DISC_TYPE + 2;
    SegmentLog() { type_id = TYPE; }
    void bezier_segment(double x0, double y0, double c1x, double c1y, double c2x, double c2y, double x3, double y3,
                        double p0, double p3, double t0, double t3) override
    {
        // Only the two end pressures and the eight coordinates are kept. The call then goes on to
        // the c_brush_type version, so a logged stroke is still processed.
        pressures.push_back(p0);
        pressures.push_back(p3);
        segments.push_back({x0, y0, c1x, c1y, c2x, c2y, x3, y3});
        c_brush_type::bezier_segment(x0, y0, c1x, c1y, c2x, c2y, x3, y3, p0, p3, t0, t3);
    }
    std::vector<double> pressures;
    std::vector<std::vector<double>> segments;
};

// Puts the log in place of the brush's type (the engine owns it).
SegmentLog* log_segments(CanvasScriptRig& r)
{
    // The returned pointer is borrowed: it is good while the engine in the rig lives, and callers
    // must not delete it.
    auto* log = new SegmentLog;
    r.rig.engine->add_brush_type(log);
    // The brush finds its type by id, so registering the log has no effect on strokes until this
    // slot names it.
    r.rig.brush.param_slots[BP_BRUSH_TYPE].i = SegmentLog::TYPE;
    return log;
}

// A shape with no width or no height must leave neither paint nor an empty undo step. For the
// ellipse, the corners must be sorted before the curves are made, or the start point and direction
// would depend on the drag.
TEST_F(CanvasFunctions, DegenerateShapesPaintNothingAndTheEllipseIgnoresCornerOrder)
{
    for (const char* call : {"draw_rect(c, 30, 10, 30, 90);", "draw_ellipse(c, 30, 10, 30, 90);",
                             "draw_rect(c, 10, 40, 90, 40);", "fill_ellipse(c, 10, 40, 90, 40);",
                             "select_rect(c, 30, 10, 30, 90);"}) {
        r.run(call);
        // Four times -1 is the rig's answer for a picture without paint.
        EXPECT_EQ(r.painted_box(), (std::vector<int>{-1, -1, -1, -1})) << call;
        EXPECT_EQ(r.undo_steps(), 0u) << call;
    }
    // The same four cubics whichever corner comes first.
    SegmentLog* log = log_segments(r);
    // Indexed by call, then by cubic, then by the eight coordinates.
    std::vector<std::vector<std::vector<double>>> shapes;
    for (const char* call : {"draw_ellipse(c, 20, 30, 220, 130);", "draw_ellipse(c, 220, 130, 20, 30);",
                             "draw_ellipse(c, 20, 130, 220, 30);", "draw_ellipse(c, 220, 30, 20, 130);"}) {
        // The log gathers over calls, so it is emptied to keep each entry to one ellipse.
        log->segments.clear();
        r.run(call);
        shapes.push_back(log->segments);
    }
    ASSERT_EQ(shapes[0].size(), 4u);
    // The box spans x 20 to 220 and y 30 to 130, so its top centre is (120, 30).
    EXPECT_EQ(shapes[0][0][0], 120) << "from the top";
    EXPECT_EQ(shapes[0][0][1], 30);
    // Exact equality is intended: sorted corners give the same arithmetic, not just a close
    // result.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(shapes[i], shapes[0]) << i;
}

TEST_F(CanvasFunctions, EachLineIsAStepAndABracketOfSegmentsIsOne)
{
    // The stray closing brace ends the function that wraps the body, and the helper left open at
    // the end is closed by the wrapper's own brace. This lets a body declare a function.
    r.run("draw_line(c, 10, 10, 100, 10); draw_line(c, qv_point_at(10, 20), qv_point_at(100, 20));"
          "} qv_point qv_point_at(double x, double y) { qv_point p; p.x = x; p.y = y; return p;");
    EXPECT_EQ(r.undo_steps(), 2u);
    EXPECT_TRUE(r.painted_near(55, 10, 0) && r.painted_near(55, 20, 0));
    r.run("begin_draw_line_(c); qv_point a; a.x = 10; a.y = 50; qv_point b; b.x = 100; b.y = 50;"
          "draw_line_prs_(c, a, 1.0, b, 0.5); a.y = 80; b.y = 80; draw_line_prs_(c, a, 0.5, b, 1.0);"
          "end_draw_line_(c);");
    // Two steps from the single lines and one for the whole bracket, although it drew two
    // segments.
    EXPECT_EQ(r.undo_steps(), 3u);
    EXPECT_TRUE(r.painted_near(55, 50, 0) && r.painted_near(55, 80, 0));
    EXPECT_EQ(r.doc.pic.edit_mode, 0);
    // One undo must remove both segments of the bracket and leave the earlier line at y 20 alone.
    ASSERT_EQ(r.doc.pic.undo(), UNDO_PAINT);
    EXPECT_FALSE(r.painted_near(55, 50) || r.painted_near(55, 80));
    EXPECT_TRUE(r.painted_near(55, 20, 0));
}

TEST_F(CanvasFunctions, RectanglesTakeTheShapePressureAndEllipsesFullPressure)
{
    // The log shows the pressure at both ends of each cubic, which is more exact than judging it
    // from painted pixels.
    SegmentLog* log = log_segments(r);
    struct row {
        const char* call;
        int setting;
        double pressure;
    } rows[] = {{"draw_rect(c, 10, 10, 110, 60);", 50, 2048},
                {"draw_rect(c, 10, 10, 110, 60);", 33, 1351},
                {"draw_ellipse(c, 10, 10, 110, 60);", 33, 4096}};
    for (const row& w : rows) {
        log->pressures.clear();
        prm::shape_pressure = w.setting;
        r.run(w.call);
        // Without this, a call that drew nothing would pass the loop below.
        ASSERT_FALSE(log->pressures.empty()) << w.call;
        for (double p : log->pressures)
            EXPECT_EQ(p, w.pressure) << w.call << " at " << w.setting;
    }
}

TEST_F(CanvasFunctions, FillsTakeTheShapeOpacityAndSelectionsAdd)
{
    // Half of the full 256, hence alpha near 128, with a tolerance of 2 for rounding.
    prm::shape_opacity = 128;
    r.run("fill_rect(c, 20, 20, 120, 80); fill_ellipse(c, 200, 100, 300, 200);");
    EXPECT_EQ(r.undo_steps(), 2u);
    EXPECT_NEAR(r.alpha(70, 50), 128, 2);
    EXPECT_NEAR(r.alpha(250, 150), 128, 2);
    // The ellipse has its centre at (250, 150) and radius 50. This point is 47 away on both axes,
    // and 2 * (47 / 50)^2 is about 1.77, which is beyond the edge at 1.
    EXPECT_EQ(r.alpha(203, 103), 0) << "outside the ellipse, inside its box";
    EXPECT_EQ(r.alpha(150, 50), 0);

    prm::shape_opacity = 256;
    r.run("select_rect(c, 20, 20, 120, 80);");
    // A separate run, so the first selection has to survive the end of its script.
    r.run("select_ellipse(c, 200, 100, 300, 200);");
    c_bitmap_shift<unsigned char>* s = r.doc.pic.get_selection_mask();
    EXPECT_EQ(*s->at(70, 50), 255) << "the first shape stays selected";
    EXPECT_EQ(*s->at(250, 150), 255);
    EXPECT_EQ(*s->at(203, 103), 0);
    EXPECT_EQ(*s->at(150, 50), 0);
    // Selections are undoable too: two fills and two selections make four.
    EXPECT_EQ(r.undo_steps(), 4u);
}

// ---- The view and its guides ----------------------------------------------------------------------

TEST_F(CanvasFunctions, ViewFunctionsReadBackWhatTheySet)
{
    // The setters run in one script, so each reading also depends on the calls before it. A
    // negative, infinite or NaN scale leaves 2.5 in place, and 1000 is held at 32. A scale of 20
    // is accepted, but reads 16 after set_origin.
    r.run("set_scale(c, 0); report(to_s(get_scale(c)));"
          "set_scale(c, 2.5); report(to_s(get_scale(c)));"
          "set_scale(c, -1); set_scale(c, -log(0.0)); set_scale(c, sqrt(-1.0)); report(to_s(get_scale(c)));"
          "set_scale(c, 1000); report(to_s(get_scale(c)));"
          "set_scale(c, 20); report(to_s(get_scale(c)));"
          "qv_point p; p.x = 120; p.y = 70; set_origin(c, p); report(to_s(get_scale(c)));"
          "qv_point o = get_origin(c); report(to_s(o.x) + ',' + to_s(o.y));"
          "set_rotate(c, 0.25); report(to_s(get_rotate(c)));"
          "report(to_s(get_width(c)) + 'x' + to_s(get_height(c)));");
    EXPECT_EQ(script_reports(), (strings{"1", "2.5", "2.5", "32", "20", "16", "120,70", "0.25", "400x300"}));
    // A dead canvas answers the defaults.
    script_reports().clear();
    // Reading through a dead handle must not stop the script: scale answers 1, and the other
    // values read here answer 0.
    r.run("qv_canvas d = canvas_handle(-1); qv_point o = get_origin(d); report(to_s(get_scale(d)) + ' ' + to_s(get_rotate(d)) + ' ' +"
          "to_s(o.x) + ' ' + to_s(get_width(d)) + ' ' + to_s(get_mouse_input_status(d)));");
    EXPECT_EQ(script_reports(), strings{"1 0 0 0 0"});
}

// Finite points are clamped to the 400 by 300 picture one axis at a time, so (-5, 1e9) becomes (0,
// 300). A non-finite value in either coordinate rejects the whole point, even if the other is
// usable.
TEST_F(CanvasFunctions, SetOriginKeepsTheCentreOnThePictureAndIgnoresNonFiniteValues)
{
    struct origin_case {
        const char* x;
        const char* y;
        const char* centre;
    };
    const origin_case cases[] = {
        {"1e300", "1e300", "400,300"}, {"-1e300", "50", "0,50"},     {"-5", "1e9", "0,300"},
        {"401", "-0.5", "400,0"},      {"sqrt(-1.0)", "10", "120,70"}, {"10", "-log(0.0)", "120,70"},
    };
    for (const origin_case& c : cases) {
        script_reports().clear();
        // Each case first moves to (120, 70), a point no clamped case ends on, so a rejected call
        // can be told from a clamped one.
        r.run(std::string("qv_point p; p.x = 120; p.y = 70; set_origin(c, p); p.x = ") + c.x + "; p.y = " + c.y +
              "; set_origin(c, p); qv_point o = get_origin(c); report(to_s(o.x) + ',' + to_s(o.y));");
        EXPECT_EQ(script_reports(), strings{c.centre}) << c.x << " " << c.y;
    }
}

TEST_F(CanvasFunctions, AGuideLineJoinsThePanelGuidesWithoutAnUndoStep)
{
    // Uses both forms, four numbers and two points. The third call has a NaN coordinate and must
    // add no line.
    r.run("add_koma_guide_line(c, 10, 20, 300, 20); qv_point a; a.x = 50; a.y = 0; qv_point b; b.x = 50;"
          "b.y = 300; add_koma_guide_line(c, a, b); add_koma_guide_line(c, 0, 0, sqrt(-1.0), 1);");
    ASSERT_EQ(r.view->tools->panel_guides->lines.size(), 2);
    // The horizontal line at y 20 and the vertical one at x 50 cross once, at (50, 20).
    EXPECT_EQ(r.view->tools->panel_guides->intersections.size(), 1);
    EXPECT_EQ(r.undo_steps(), 0u);
}

// ---- The bracket's ends ---------------------------------------------------------------------------

TEST_F(CanvasFunctions, ABracketLeftOpenEndsWithTheRunAndSegmentsOutsideOneDoNothing)
{
    // Neither call has a begin before it, so the segment is dropped and the end must not record an
    // empty step.
    r.run("qv_point a; a.x = 10; a.y = 10; qv_point b; b.x = 200; b.y = 10;"
          "draw_line_prs_(c, a, 1, b, 1); end_draw_line_(c);");
    EXPECT_EQ(r.painted_box(), (std::vector<int>{-1, -1, -1, -1})) << "no bracket open";
    EXPECT_EQ(r.undo_steps(), 0u);
    // Left open by a return, and by a script exception.
    r.run("begin_draw_line_(c); qv_point a; a.x = 10; a.y = 10; qv_point b; b.x = 200; b.y = 10;"
          "draw_line_prs_(c, a, 1, b, 1);");
    // The script returned without ending its bracket. The host must close the edit, or the picture
    // would stay in edit mode and the stroke would have no undo step.
    EXPECT_EQ(r.doc.pic.edit_mode, 0);
    EXPECT_EQ(r.undo_steps(), 1u);
    // Indexing an empty array raises a script exception, so the run stops with the bracket open.
    // The segment drawn before it is kept as a step.
    r.run("begin_draw_line_(c); qv_point a; a.x = 10; a.y = 40; qv_point b; b.x = 200; b.y = 40;"
          "draw_line_prs_(c, a, 1, b, 1); int[] none; none[3] = 1;");
    EXPECT_EQ(r.doc.pic.edit_mode, 0);
    EXPECT_EQ(r.undo_steps(), 2u);
    // A second begin ends the first; a later edit works.
    r.run("begin_draw_line_(c); qv_point a; a.x = 10; a.y = 70; qv_point b; b.x = 200; b.y = 70;"
          "draw_line_prs_(c, a, 1, b, 1); begin_draw_line_(c); a.y = 90; b.y = 90; draw_line_prs_(c, a, 1, b, 1);"
          "end_draw_line_(c); draw_line(c, 10, 120, 200, 120);");
    // Two steps from the runs above, then three here: the bracket ended by the second begin, the
    // bracket ended by the script, and the single line.
    EXPECT_EQ(r.undo_steps(), 5u);
    EXPECT_TRUE(r.painted_near(100, 70, 0) && r.painted_near(100, 90, 0) && r.painted_near(100, 120, 0));
}

TEST_F(CanvasFunctions, AViewClosedWhileItsBracketIsOpenEndsIt)
{
    // The wait suspends the script inside its bracket, so the edit stays open after run() returns.
    // The end of a run cannot close it here; closing the view has to.
    r.run("begin_draw_line_(c); qv_point a; a.x = 10; a.y = 10; qv_point b; b.x = 200; b.y = 10;"
          "draw_line_prs_(c, a, 1, b, 1); read_mouse_input(c);");
    ASSERT_TRUE(r.waiting());
    EXPECT_NE(r.doc.pic.edit_mode, 0);
    r.close_view();
    EXPECT_EQ(r.doc.pic.edit_mode, 0);
    // The stroke is committed as an ordinary step, not thrown away with the view.
    EXPECT_EQ(r.undo_steps(), 1u);
}

// ---- Far-off and non-finite arguments -------------------------------------------------------------

TEST_F(CanvasFunctions, FarOffSegmentsCostNothingAndNonFiniteArgumentsDoNothing)
{
    // The square root of -1 gives NaN and the negated log of 0 gives infinity. One such value
    // among the coordinates or pressures must cancel the whole call.
    r.run("double nan = sqrt(-1.0); double inf = -log(0.0); draw_line(c, nan, 0, 10, 10); draw_line(c, 0, 0, inf, 10);"
          "draw_rect(c, 0, 0, inf, 10); fill_ellipse(c, nan, 0, 10, 10); qv_point a; a.x = 5; a.y = 5;"
          "qv_point b; b.x = 50; b.y = 50; draw_line_prs(c, a, nan, b, 1);");
    EXPECT_EQ(r.painted_box(), (std::vector<int>{-1, -1, -1, -1}));
    const auto start = std::chrono::steady_clock::now();
    // Only some of this reaches the picture: the line at y 150, the rectangle's top edge at y 20,
    // the fill from y 250 down, and the pressure line at y 100. The second line and the ellipse's
    // outline pass far outside it.
    r.run("draw_line(c, -1e9, 150, 1e9, 150); draw_line(c, -1e9, -1e9, -1e9 + 5, 1e9);"
          "draw_ellipse(c, -1e9, -1e9, 1e9, 1e9); draw_rect(c, -1e9, 20, 1e9, 1e9); fill_rect(c, -1e12, 250, 1e12, 1e12);"
          "qv_point a; a.x = -1e15; a.y = 100; qv_point b; b.x = 1e15; b.y = 100; draw_line_prs(c, a, 0.0, b, 1.0);");
    // A guard against painting billions of dabs, not a timing: those would take hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Near both sides and in the middle, so that clipping does not shorten the line within the
    // picture.
    EXPECT_TRUE(r.painted_near(200, 150, 0) && r.painted_near(5, 150, 0) && r.painted_near(395, 150, 0));
    EXPECT_TRUE(r.painted_near(200, 20, 0)) << "the rectangle's top edge";
    EXPECT_EQ(r.alpha(200, 280), 255) << "the fill's part inside";
    EXPECT_TRUE(r.painted_near(200, 100, 0)) << "the middle of the pressure ramp";
}

// s0 and s1 are the fractions of the segment where it enters and leaves the box. From x -100 to
// 200 against a box from 0 to 100, they are 100 / 300 and 200 / 300. A segment of no length counts
// as whole when its point is inside and as missed when it is outside.
TEST(SegmentClip, CutsTheStraightSegmentToTheBox)
{
    const paint::qas::c_clip_box box{0, 0, 100, 50};
    struct row {
        Pos2d a, b;
        bool inside;
        double s0, s1;
    } rows[] = {
        {{10, 10}, {90, 40}, true, 0, 1},        {{-100, 25}, {200, 25}, true, 1.0 / 3, 2.0 / 3},
        {{-10, -10}, {-1, 60}, false, 0, 0},     {{50, 25}, {50, 25}, true, 0, 1},
        {{150, 25}, {150, 25}, false, 0, 0},     {{-1e9, 25}, {1e9, 25}, true, 0.5, 0.5 + 5e-8},
    };
    for (const row& w : rows) {
        // Values outside 0 to 1, so a result the function failed to write would show up.
        double s0 = -1, s1 = -1;
        // The outputs are compared only for a hit; after a miss their values are not part of what
        // is tested.
        ASSERT_EQ(paint::qas::clip_segment(w.a, w.b, box, s0, s1), w.inside) << w.a.x << "," << w.a.y;
        if (w.inside) {
            EXPECT_NEAR(s0, w.s0, 1e-12);
            EXPECT_NEAR(s1, w.s1, 1e-12);
        }
    }
    // eased_parameter is checked as the inverse of 3t^2 - 2t^3 by putting its answer back in. For
    // 0.5 the answer is 0.5, since 0.75 - 0.25 = 0.5.
    for (double s : {0.0, 0.1, 0.5, 0.77, 1.0}) {
        const double t = paint::qas::eased_parameter(s);
        EXPECT_NEAR(3 * t * t - 2 * t * t * t, s, 1e-12) << s;
    }
}

TEST(SegmentClip, KeepsOnlyTheCubicsPiecesNearTheBox)
{
    const paint::qas::c_clip_box box{0, 0, 100, 100};
    int pieces = 0;
    const Pos2d inside[4] = {{10, 10}, {20, 80}, {80, 80}, {90, 10}};
    // A curve wholly inside must come through as one piece with the full range 0 to 1 and its
    // control points unchanged.
    paint::qas::clip_cubic(inside, box, [&](const Pos2d* p, double t0, double t1) {
        ++pieces;
        EXPECT_EQ(t0, 0);
        EXPECT_EQ(t1, 1);
        EXPECT_EQ(p[1].y, 80);
    });
    EXPECT_EQ(pieces, 1);
    // A curve of a billion pixels crossing the box: few pieces, each touching the box, and
    // their parameter ranges joined without gaps.
    pieces = 0;
    // A negative value means that no piece has arrived yet, so the first one has nothing to join.
    double next = -1;
    const Pos2d huge[4] = {{-1e9, 50}, {-1e8, 50}, {1e8, 50}, {1e9, 50}};
    paint::qas::clip_cubic(huge, box, [&](const Pos2d* p, double t0, double t1) {
        ++pieces;
        if (next >= 0) {
            // Exact equality, because a piece must start at the very parameter where the last one
            // stopped; even a small gap could show as a break in the stroke.
            EXPECT_EQ(t0, next);
        }
        next = t1;
        // The curve runs level at y 50 and its x only grows, so the two end points of a piece are
        // enough to show that it overlaps the box.
        EXPECT_LE(std::min(p[0].x, p[3].x), 100);
        EXPECT_GE(std::max(p[0].x, p[3].x), 0);
    });
    EXPECT_GT(pieces, 0);
    // A loose ceiling: it catches cutting in proportion to the curve's length without fixing the
    // exact number of pieces.
    EXPECT_LT(pieces, 400);
}

// ---- A view or the host that goes while a script waits ----------------------------------------------

TEST_F(CanvasFunctions, AViewClosedWhileItsScriptWaitsLetsTheScriptFinishFromTheEventLoop)
{
    r.run("read_mouse_input(c); report('resumed ' + to_s(get_mouse_input_status(c)) + ' ' + to_s(get_width(c)));");
    ASSERT_TRUE(r.waiting());
    // Read now because the view is gone by the time the callback's result is checked.
    const int handle = r.view->registry_index;
    // Starts as true, so the test also fails if the closing callback is never called.
    bool live_in_closing = true;
    // The watch sees this view's closing only: the view opened below closes after this body.
    auto closing = r.doc.pools.on_canvas_closing;
    r.doc.pools.on_canvas_closing = [&](CanvasView* v) {
        // Looked up before canvas_view_closing is called, so the handle must already be dead by
        // then and not be made so by that call.
        live_in_closing = paint::qas::canvas_from_handle(handle) != nullptr;
        paint::qas::canvas_view_closing(v);
    };
    r.close_view();
    // The replacement refers to locals of this body, so it must not outlive it.
    r.doc.pools.on_canvas_closing = closing;
    EXPECT_FALSE(live_in_closing) << "the handle is dead before anything else";
    EXPECT_TRUE(r.waiting()) << "never resumed inside the destructor";
    EXPECT_TRUE(script_reports().empty());
    // Lets the event loop run, which is where the suspended script is resumed.
    qvtest::settle();
    EXPECT_FALSE(r.waiting());
    // The wait ended without a click, hence status 0, and the dead canvas answers width 0.
    EXPECT_EQ(script_reports(), strings{"resumed 0 0"});
    // The next script runs.
    r.open_view();
    r.run("report('next');");
    EXPECT_EQ(script_reports(), (strings{"resumed 0 0", "next"}));
}

TEST_F(CanvasFunctions, AHostDestroyedWhileAScriptWaitsGoesCleanlyAndANewOneRuns)
{
    // The script is left suspended with a bracket open, so destroying the host has to deal with
    // both. Its last report must never appear.
    r.run("begin_draw_line_(c); qv_point a; a.x = 10; a.y = 10; qv_point b; b.x = 200; b.y = 10;"
          "draw_line_prs_(c, a, 1, b, 1); read_mouse_input(c); report('never');");
    ASSERT_TRUE(r.waiting());
    r.host.reset();
    EXPECT_EQ(r.doc.pic.edit_mode, 0) << "the open bracket ended with the host";
    EXPECT_EQ(r.undo_steps(), 1u);
    // The view still waits; a click now resumes nothing.
    QTest::mouseClick(r.target, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The new host works with the same view and picture, so it would fail here if the old wait or
    // edit were still in the way.
    r.start_host();
    r.run("draw_line(c, 10, 100, 200, 100); report('ran');");
    // The report after the old wait is absent, so neither the click nor the new host revived the
    // old script.
    EXPECT_EQ(script_reports(), strings{"ran"});
    // One step from the bracket that ended with the old host and one from the new line.
    EXPECT_EQ(r.undo_steps(), 2u);
}

} // namespace
