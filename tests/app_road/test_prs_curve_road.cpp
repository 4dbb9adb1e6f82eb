// The pressure curves as a person meets them, in the program built as its entry point builds
// it, on a real X11 screen: "ブラシ 筆圧曲線" opens from the window menu with its five curve
// editors and their Japanese captions; the size curve's right end (full pressure) dragged down to
// half height moves only down; a mouse stroke (full pressure) and a pen stroke of rising
// pressure are then about half as wide on the screen as the same strokes before; the brush file
// written at exit keeps the curve.  Runs under xvfb-run with the X11 platform.
#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/brush_params.h"
#include "foundation/interface_language.h"
#include "tests/app_road/road.h"
#include "tests/support/app_fixture.h"
#include "tests/support/drawn_text.h"
#include "brush/brush_vocabulary.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

// The rows of the screen column x (host coordinates) that differ between two grabs: the width
// of a horizontal stroke there.
int stroke_width(const QImage& before, const QImage& after, int x)
{
    const auto [top, bottom] = changed_rows_at(before, after, x);
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(PrsCurveRoad, TheSizeCurveEditedInItsDockHalvesMouseAndPenStrokes)
{
    ASSERT_TRUE(road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    RoadParts parts;
    ASSERT_TRUE(parts.ok);
    const char* corpus = QV_GRAY ? "../shared/testdata/psd/gray8/pt_gray0.psd"
                                 : "../shared/testdata/psd/rgb8/basic/pt_background-red-opacity-80.psd";
    const std::string file = copy_corpus(parts, corpus, "curve.psd");
    ASSERT_FALSE(file.empty());

    paint::c_seam_guard guard;
    install_program_parts();
    int result = -1;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        open_on_command_line(app, file);

        Road road;
        ASSERT_TRUE(road.wait_window(app));
        TQuorvelForm* form = road.form;
        road.resize(1500, 950);
        ASSERT_TRUE(road.attach_page());
        const int w = road.pic->width, h = road.pic->height;
        // A brush about 20 pixels wide at full density; size pressure on (the default).
        paint::set_brush_param(paint::BP_SIZE, 20);
        paint::set_brush_param(paint::BP_OPACITY, paint::brush_param_max(paint::BP_OPACITY));
        ASSERT_TRUE(paint::current_brush()->is_param_enabled(201));

        // ---- The dock and its five editors. -------------------------------------------------
        for (CBrushSplineCtrl* e : form->findChildren<CBrushSplineCtrl*>())
            EXPECT_FALSE(e->isVisible()) << "a curve editor shows before its dock is opened";
        road.run_menu_item("ブラシ 筆圧曲線");
        std::vector<CBrushSplineCtrl*> editors;
        wait_until([&] {
            editors.clear();
            for (CBrushSplineCtrl* e : form->findChildren<CBrushSplineCtrl*>())
                if (e->isVisible())
                    editors.push_back(e);
            return editors.size() == 5;
        }, 20000);
        ASSERT_EQ(editors.size(), 5u);
        std::sort(editors.begin(), editors.end(),
                  [](CBrushSplineCtrl* a, CBrushSplineCtrl* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        road.settle();
        for (int i = 0; i < 5; ++i) {
            CBrushSplineCtrl* e = editors[static_cast<std::size_t>(i)];
            EXPECT_EQ(e->param_id, 201 + i);
            const QString caption = QString::fromStdString(e->caption);
            EXPECT_TRUE(caption.startsWith("筆圧曲線")) << e->caption;
            EXPECT_TRUE(qvtest::draws_every_character(caption, e->font()));
            // The caption's corner of the plot holds text.
            const QImage shot = screen_of(e);
            std::set<QRgb> colours;
            for (int y = 12; y < 28; ++y)
                for (int x = 12; x < std::min(110, shot.width() - 12); ++x)
                    colours.insert(shot.pixel(x, y));
            EXPECT_GT(colours.size(), 4u) << e->caption;
        }

        // ---- Strokes at full curve. ---------------------------------------------------------
        const int column = w / 2;
        const QImage s0 = road.state().canvas;
        road.mouse_stroke(road.at(w * 0.2, h * 0.2), road.at(w * 0.8, h * 0.2));
        const QImage s1 = road.state().canvas;
        const int mouse_full = stroke_width(s0, s1, road.on_host(column, h * 0.2).x());
        road.pen_stroke(road.at(w * 0.2, h * 0.45), road.at(w * 0.8, h * 0.45));
        const QImage s2 = road.state().canvas;
        // Where the pen's pressure has risen to about 0.9.
        const int pen_x = road.on_host(w * 0.2 + w * 0.6 * 0.85, h * 0.45).x();
        const int pen_full = stroke_width(s1, s2, pen_x);
        EXPECT_GT(mouse_full, 8);
        EXPECT_GT(pen_full, 6);

        // ---- The size curve's end dragged down to half height and sideways. -----------------
        CBrushSplineCtrl* size_curve = editors[0];
        EXPECT_TRUE(size_curve->isEnabled());
        ASSERT_EQ(size_curve->current_curve->spline->point_count(), 2);
        EXPECT_EQ(size_curve->current_curve->spline->point(1).y, 1.0) << "the size curve does not start straight";
        const int pw = size_curve->plot_width, ph = size_curve->plot_height;
        const QImage curve_before = screen_of(size_curve);
        Road::drag(size_curve, QPoint(10 + pw, 10), QPoint(10 + pw - 40, 10 + ph / 2));
        EXPECT_EQ(paint::get_brush_string_param(201), "0 0 4096 2048");
        const c_spline& spline = *size_curve->current_curve->spline;
        ASSERT_EQ(spline.point_count(), 2);
        EXPECT_EQ(spline.point(1).x, 1.0);
        EXPECT_EQ(spline.point(1).y, 0.5);
        // On the screen the end's square moved from the corner to half way down the right edge.
        wait_until([&] { return screen_of(size_curve).pixel(10 + pw - 3, 10 + ph / 2) == qRgb(0, 0, 0); }, 20000);
        const QImage curve_after = screen_of(size_curve);
        EXPECT_EQ(curve_after.pixel(10 + pw - 3, 10 + ph / 2), qRgb(0, 0, 0));
        EXPECT_NE(curve_before.pixel(10 + pw - 3, 10 + ph / 2), qRgb(0, 0, 0));

        // ---- The same strokes again, about half as wide. ------------------------------------
        road.mouse_stroke(road.at(w * 0.2, h * 0.7), road.at(w * 0.8, h * 0.7));
        const QImage s3 = road.state().canvas;
        const int mouse_half = stroke_width(s2, s3, road.on_host(column, h * 0.7).x());
        road.pen_stroke(road.at(w * 0.2, h * 0.9), road.at(w * 0.8, h * 0.9));
        const QImage s4 = road.state().canvas;
        const int pen_half = stroke_width(s3, s4, pen_x);
        EXPECT_NEAR(mouse_half, mouse_full / 2.0, 2) << mouse_full;
        EXPECT_NEAR(pen_half, pen_full / 2.0, 2) << pen_full;
        std::printf("mouse stroke %d -> %d pixels wide, pen stroke %d -> %d\n", mouse_full, mouse_half, pen_full,
                    pen_half);

        // Saved, so that the window closes without a question.
        road.save_with_ctrl_s(file);
        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
    // The brush file written at exit keeps the edited curve.
    QFile brushes(QString::fromStdString(parts.dir + "/config/brush.cfg"));
    ASSERT_TRUE(brushes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(brushes.readAll().contains("0 0 4096 2048"));

    // The next start reads it back: the dock shows the edited curve.
    {
        install_program_parts();
        qv7_qt again(&parts);
        Road road;
        road.form = again.app()->ui_mgr()->current();
        TQuorvelForm* form = road.form;
        form->resize(1500, 950);
        wait_until([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }, 20000);
        form->activateWindow();
        wait_until([&] { return form->isActiveWindow(); }, 5000);
        // The dock comes back as it was left, open; the window menu's entry opens it otherwise.
        run_for(300);
        if (!form->find_dock(QStringLiteral("brush_prs_curve_panel"))->isVisible())
            road.run_menu_item("ブラシ 筆圧曲線");
        CBrushSplineCtrl* size_curve = nullptr;
        wait_until([&] {
            for (CBrushSplineCtrl* e : form->findChildren<CBrushSplineCtrl*>())
                if (e->isVisible() && e->param_id == 201)
                    size_curve = e;
            return size_curve != nullptr;
        }, 5000);
        ASSERT_NE(size_curve, nullptr);
        EXPECT_EQ(paint::get_brush_string_param(201), "0 0 4096 2048");
        EXPECT_EQ(size_curve->current_curve->spline->point(1).y, 0.5);
        QTimer::singleShot(0, form, [form] { form->close(); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
}

} // namespace
