// The tool option dock as a person meets it, in the program built as its entry point builds it,
// on a real X11 screen: the brush's options show in the dock; rotational symmetry 4 set on its
// slider turns one stroke into four about the picture's centre; the bucket chosen in the tool
// box brings its options, captions drawn in a font that has their characters; its opacity at
// half fills with half the foreground; a brush stroke mode command moves the buttons of the
// hidden brush control; the magic wand at tolerance 0 selects exactly the clicked colour's
// area, at 32 more; the settings reach "qv.cfg" when the program ends.  Every widget is driven
// with real mouse events and checked on a grab of the screen.  Runs under xvfb-run with the X11
// platform.
#include "document/bitmap_shift.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "seams/app/app_commands.h"
#include "tests/app_road/road.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/panels/mode_buttons.h"
#include "ui/panels/param_widgets.h"
#include "ui/panels/tool_box.h"
#include "ui/panels/tool_option_ctrls.h"
#include "ui/panels/tool_option_panel.h"

#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using roadtest::Road;
using roadtest::screen_of;
using qvtest::wait_until;

// The screen shows the widget as it paints itself (until it settles; a painted control only),
// in more than a few colours.
void expect_on_screen(QWidget* widget, const char* what, bool as_painted = true)
{
    auto same = [&] { return screen_of(widget) == widget->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    if (as_painted) {
        wait_until(same, 20000);
        EXPECT_TRUE(same()) << what << ": the screen differs from the widget's own rendering";
    }
    QSet<QRgb> colours;
    const QImage shot = qvtest::settled_screen_over(widget);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 4) << what << " shows blank";
}

// The layer pixel (x, y) of the picture's first layer as bytes (B, G, R, A or grey, alpha).
std::vector<int> layer_pixel(paint::Pic& pic, int x, int y)
{
    paint::c_tile_reader r(pic.layer_at(0)->raster_tile(x / 64, y / 64));
    std::vector<int> out(paint::PIXEL_BYTES, 0);
    if (r.pixels)
        for (int i = 0; i < paint::PIXEL_BYTES; ++i)
            out[static_cast<std::size_t>(i)] = r.pixel(x % 64, y % 64)[i];
    return out;
}

// The pixels 4-connected to (x, y) with its exact colour.
std::set<std::pair<int, int>> same_colour_area(paint::Pic& pic, int x, int y)
{
    const std::vector<int> seed = layer_pixel(pic, x, y);
    std::set<std::pair<int, int>> area;
    std::vector<std::pair<int, int>> todo = {{x, y}};
    while (!todo.empty()) {
        const auto p = todo.back();
        todo.pop_back();
        if (p.first < 0 || p.second < 0 || p.first >= pic.width || p.second >= pic.height || area.count(p) ||
            layer_pixel(pic, p.first, p.second) != seed)
            continue;
        area.insert(p);
        todo.insert(todo.end(), {{p.first + 1, p.second}, {p.first - 1, p.second}, {p.first, p.second + 1},
                                 {p.first, p.second - 1}});
    }
    return area;
}

// A click on picture pixel (x, y) of the canvas.
void click_canvas(Road& road, int x, int y)
{
    Road::drag(road.target, road.at(x, y), road.at(x, y));
    road.settle();
}

// Drags the slider from its middle to the pixel of value + 1/2 on its linear scale.
void set_slider(CSlider* slider, double value)
{
    const int x =
        static_cast<int>((value + 0.5 - slider->minimum) * slider->width() / (slider->maximum - slider->minimum) + 0.5);
    Road::drag(slider, QPoint(slider->width() / 2, slider->height() / 2), QPoint(x, slider->height() / 2));
}

// The tool option dock's panel once the dock shows, the dock given room for its controls (null
// when the dock or its panel never shows).
QToolOptionPanel* option_panel_with_room(TQuorvelForm* form)
{
    QDockWidget* dock = form->find_dock(QStringLiteral("tool_option_panel"));
    if (!dock)
        return nullptr;
    wait_until([&] { return dock->isVisible() && dock->findChild<QToolOptionPanel*>(); }, 20000);
    auto* panel = dock->findChild<QToolOptionPanel*>();
    if (!panel)
        return nullptr;
    form->resizeDocks({dock}, {260}, Qt::Horizontal);
    form->resizeDocks({dock}, {230}, Qt::Vertical);
    qvtest::settled_screen_over(form);
    return panel;
}

// The checked brush stroke mode buttons of the control.
std::vector<int> checked_brush_modes(QToolOptionCtrl* ctrl)
{
    std::vector<int> out;
    for (QBrushModeButton* b : ctrl->findChildren<QBrushModeButton*>())
        if (b->isChecked())
            out.push_back(b->mode_id());
    return out;
}

TEST(ToolOptionsScreen, TheDockShowsTheCurrentToolsOptionsAndTheyDriveTheTools)
{
    ASSERT_TRUE(roadtest::road_app_on_x11()) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    roadtest::RoadParts parts;
    ASSERT_TRUE(parts.ok);
    const std::string file =
        roadtest::copy_corpus(parts, "../shared/testdata/psd/rgb8/basic/pt_1layer.psd", "options.psd");
    ASSERT_FALSE(file.empty());

    paint::c_seam_guard guard;
    roadtest::install_program_parts();
    int result = -1;
    int opacity = 0;
    int tolerance = -1;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        roadtest::open_on_command_line(app, file);
        Road s;
        ASSERT_TRUE(s.wait_window(app));
        TQuorvelForm* form = s.form;
        s.resize(1100, 950);
        ASSERT_TRUE(s.attach_page());
        QWidget* content = s.host;
        paint::Pic& pic = *s.pic;
        ASSERT_EQ(pic.width, 101);

        // ---- The brush's options in the dock. ----------------------------------------------
        QToolOptionPanel* panel = option_panel_with_room(form);
        ASSERT_NE(panel, nullptr);
        auto* brush = dynamic_cast<QBrushOptionCtrl*>(panel->current_ctrl());
        ASSERT_NE(brush, nullptr);
        ASSERT_TRUE(brush->isVisible());
        EXPECT_EQ(brush->findChildren<QBrushModeButton*>().size(), 6u);
        EXPECT_EQ(checked_brush_modes(brush), std::vector<int>{1});
        CSlider* pressure = brush->param_slider(10501);
        EXPECT_EQ(pressure->caption() + " " + pressure->value_text(), QStringLiteral("図形 筆圧 50%"));
        expect_on_screen(pressure, "the shape pressure slider");
        for (QBrushModeButton* b : brush->findChildren<QBrushModeButton*>())
            expect_on_screen(b, "a brush mode button");

        // ---- Rotational symmetry 4: one stroke, four copies about the centre (50, 27). --------
        set_slider(brush->param_slider(10503), 4);
        EXPECT_EQ(paint::prm::brush_rotation_count, 4);
        const std::pair<int, int> copies[] = {{71, 22}, {55, 48}, {29, 32}, {45, 6}};
        const std::pair<int, int> elsewhere[] = {{71, 32}, {40, 40}, {29, 22}};
        std::vector<std::vector<int>> before;
        for (const auto& p : copies)
            before.push_back(layer_pixel(pic, p.first, p.second));
        std::vector<std::vector<int>> before_elsewhere;
        for (const auto& p : elsewhere)
            before_elsewhere.push_back(layer_pixel(pic, p.first, p.second));
        const QImage screen_before = screen_of(content);
        Road::drag(s.target, s.at(66, 22), s.at(76, 22));
        s.settle();
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NE(layer_pixel(pic, copies[i].first, copies[i].second), before[i]) << "copy " << i;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(layer_pixel(pic, elsewhere[i].first, elsewhere[i].second), before_elsewhere[i]) << i;
        const QImage screen_after = screen_of(content);
        for (const auto& p : copies) {
            const QPoint on = content->mapFromGlobal(s.target->mapToGlobal(s.at(p.first, p.second)));
            EXPECT_NE(screen_after.pixel(on), screen_before.pixel(on)) << "the screen at " << p.first << "," << p.second;
        }
        set_slider(brush->param_slider(10503), 1);
        EXPECT_EQ(paint::prm::brush_rotation_count, 1);

        // ---- The bucket: its options, drawn with their captions. ---------------------------
        s.choose_tool(8);
        auto* bucket = dynamic_cast<QBucketOptionCtrl*>(panel->current_ctrl());
        ASSERT_NE(bucket, nullptr);
        EXPECT_TRUE(bucket->isVisible());
        EXPECT_FALSE(brush->isVisible());
        std::set<QString> captions;
        for (QParamCheckBox* box : bucket->findChildren<QParamCheckBox*>())
            captions.insert(box->text());
        for (CSlider* slider : bucket->findChildren<CSlider*>())
            captions.insert(slider->caption());
        for (const char* want : {"すべてのﾚｲﾔｰを使用", "色の範囲", "不透明度"})
            EXPECT_TRUE(captions.count(QString::fromUtf8(want))) << want;
        for (QWidget* w : bucket->findChildren<QWidget*>()) {
            const QString text = qobject_cast<QCheckBox*>(w) ? static_cast<QCheckBox*>(w)->text()
                                 : qobject_cast<CSlider*>(w)  ? static_cast<CSlider*>(w)->caption()
                                                               : QString();
            const QFontMetrics metrics(w->font());
            for (const QChar ch : text)
                EXPECT_TRUE(ch.isSpace() || metrics.inFont(ch)) << text.toStdString() << ": no glyph for U+"
                                                                << std::hex << ch.unicode();
        }
        for (QParamCheckBox* box : bucket->findChildren<QParamCheckBox*>())
            if (box->width() > 40)
                expect_on_screen(box, "a bucket check box", false);
        CSlider* bucket_opacity = bucket->param_slider(10205);
        expect_on_screen(bucket_opacity, "the bucket's opacity");

        // ---- Opacity at half: the filled pixel is half black over the green. -----------------
        set_slider(bucket_opacity, 128);
        opacity = paint::prm::bucket_opacity;
        EXPECT_NEAR(opacity, 128, 4);
        EXPECT_EQ(bucket_opacity->value_text(), QString::number(opacity * 100 / 256));
        const std::vector<int> green = layer_pixel(pic, 22, 14);
        click_canvas(s, 22, 14);
        const std::vector<int> filled = layer_pixel(pic, 22, 14);
        for (int i = 0; i + 1 < paint::PIXEL_BYTES; ++i)
            EXPECT_NEAR(filled[static_cast<std::size_t>(i)], green[static_cast<std::size_t>(i)] * (256 - opacity) / 256, 2)
                << "channel " << i;

        // ---- A stroke mode command reaches the hidden brush control's buttons. ------------------
        exec_command(36005);
        EXPECT_EQ(checked_brush_modes(brush), std::vector<int>{5});
        exec_command(36001);
        EXPECT_EQ(checked_brush_modes(brush), std::vector<int>{1});

        // ---- The magic wand at tolerance 0 selects exactly the clicked colour's area. ---------
        s.choose_tool(7);
        auto* wand = dynamic_cast<QMagicWandOptionCtrl*>(panel->current_ctrl());
        ASSERT_NE(wand, nullptr);
        auto* antialias = wand->findChild<QParamCheckBox*>(QStringLiteral("param_10102"));
        ASSERT_NE(antialias, nullptr);
        QTest::mouseClick(antialias, Qt::LeftButton, Qt::NoModifier, QPoint(8, antialias->height() / 2));
        EXPECT_FALSE(paint::prm::wand_antialias);
        Road::drag(wand->param_slider(10104), QPoint(40, 10), QPoint(-40, 10));
        EXPECT_EQ(paint::prm::wand_tolerance, 0);
        const std::set<std::pair<int, int>> area = same_colour_area(pic, 80, 14);
        click_canvas(s, 80, 14);
        auto fully_selected = [&] {
            std::set<std::pair<int, int>> out;
            paint::c_bitmap_shift<unsigned char>* mask = pic.has_selection ? pic.get_selection_mask() : nullptr;
            if (mask)
                for (int y = 0; y < pic.height; ++y)
                    for (int x = 0; x < pic.width; ++x)
                        if (mask->at(0, y)[x] == 255)
                            out.insert({x, y});
            return out;
        };
        EXPECT_EQ(fully_selected(), area);
        set_slider(wand->param_slider(10104), 32);
        EXPECT_NEAR(paint::prm::wand_tolerance, 32, 1);
        click_canvas(s, 80, 14);
        EXPECT_GT(fully_selected().size(), area.size());

        tolerance = paint::prm::wand_tolerance;
        // Saved, so that the window closes without asking.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        s.settle();
        QTimer::singleShot(0, form, [form] { form->close(); });
        result = QApplication::exec();
    }
    EXPECT_EQ(result, 0);
    // The settings the widgets changed, in the file the program wrote as it ended.
    QFile cfg(QString::fromStdString(parts.dir + "/config/qv.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(cfg.readAll()).split(QRegExp("[\r\n]+"));
    EXPECT_TRUE(lines.contains(QStringLiteral("n10205=%1").arg(opacity)));
    EXPECT_TRUE(lines.contains(QStringLiteral("n10104=%1").arg(tolerance)));

    // The next start reads them back: the options show the values set.
    {
        roadtest::install_program_parts();
        qv7_qt again(&parts);
        roadtest::open_on_command_line(again.app(), file);
        Road s;
        ASSERT_TRUE(s.wait_window(again.app()));
        TQuorvelForm* form = s.form;
        s.resize(1100, 950);
        ASSERT_TRUE(s.attach_page());
        QToolOptionPanel* panel = option_panel_with_room(form);
        ASSERT_NE(panel, nullptr);
        s.choose_tool(8);
        auto* bucket = dynamic_cast<QBucketOptionCtrl*>(panel->current_ctrl());
        ASSERT_NE(bucket, nullptr);
        EXPECT_EQ(bucket->param_slider(10205)->value(), opacity);
        expect_on_screen(bucket->param_slider(10205), "the bucket's opacity after the restart");
        s.choose_tool(7);
        auto* wand = dynamic_cast<QMagicWandOptionCtrl*>(panel->current_ctrl());
        ASSERT_NE(wand, nullptr);
        EXPECT_EQ(wand->param_slider(10104)->value(), tolerance);
        QTimer::singleShot(0, form, [form] { form->close(); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
}

} // namespace
