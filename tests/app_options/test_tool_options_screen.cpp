// The tool option dock as a person meets it, in the program built as its entry point builds it,
// on a real X11 screen: the brush's options show in the dock; rotational symmetry 4 set on its
// slider turns one stroke into four about the picture's centre; the bucket chosen in the tool
// box brings its options, captions drawn in a font that has their characters; its opacity at
// half fills with half the foreground; a brush stroke mode command moves the buttons of the
// hidden brush control; the magic wand at tolerance 0 selects exactly the clicked colour's
// area, at 32 more; the settings reach "qv.cfg" when the program ends.  Every widget is driven
// with real mouse events and checked on a grab of the screen.  Runs under xvfb-run with the X11
// platform.
#include "app/app_install.h"
#include "app/app_object.h"
#include "app/app_parts.h"
#include "app/qv_application.h"
#include "document/bitmap_shift.h"
#include "document/picture.h"
#include "foundation/interface_language.h"
#include "foundation/params.h"
#include "platform/path_map.h"
#include "platform/window.h"
#include "raster/layer.h"
#include "raster/tiles.h"
#include "seams/app/app_commands.h"
#include "tests/support/event_wait.h"
#include "toolkit/sgui/control.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/pages.h"
#include "ui/mainwindow/ui_mgr.h"
#include "ui/panels/mode_buttons.h"
#include "ui/panels/panels.h"
#include "ui/panels/param_widgets.h"
#include "ui/panels/tool_box.h"
#include "ui/panels/tool_option_ctrls.h"
#include "ui/panels/tool_option_panel.h"
#include "ui/widgets/controls/control_panels.h"
#include "view/c_view.h"
#include "view/canvas_view.h"

#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using qvtest::run_for;
using qvtest::wait_until;

// The program folder of the test: the shipped resources copied into a fresh folder under /tmp.
class OptionParts : public paint::c_app_parts {
public:
    OptionParts()
    {
        char pattern[] = "/tmp/qv-options-XXXXXX";
        dir = mkdtemp(pattern);
        const std::string cmd = "cp -r '" QV_SOURCE_DIR "/resources/.' '" + dir + "/'";
        ok = std::system(cmd.c_str()) == 0;
    }
    ~OptionParts() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string program_dir() override { return platform::to_program_path(dir); }

    std::string dir;
    bool ok = false;
};

QImage screen_of(const QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The screen shows the widget as it paints itself (until it settles; a painted control only),
// in more than a few colours.
void expect_on_screen(QWidget* widget, const char* what, bool as_painted = true)
{
    auto same = [&] { return screen_of(widget) == widget->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    if (as_painted) {
        wait_until(same, 5000);
        EXPECT_TRUE(same()) << what << ": the screen differs from the widget's own rendering";
    } else {
        run_for(200);
    }
    QSet<QRgb> colours;
    const QImage shot = screen_of(widget);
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

struct Screen {
    TQuorvelForm* form = nullptr;
    paint::Pic* pic = nullptr;
    paint::CanvasView* canvas = nullptr;
    QWidget* target = nullptr;

    void settle()
    {
        wait_until([&] { return canvas->is_up_to_date(); }, 10000);
        run_for(200);
    }
    QPoint at(int x, int y) const
    {
        const c_dpoint p = canvas->canvas_to_screen(x + 0.5, y + 0.5);
        return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // A left-button drag over a widget (QTest's moves carry no buttons).
    static void drag(QWidget* widget, QPoint from, QPoint to)
    {
        QTest::mouseMove(widget, from);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 12; ++i) {
            const QPoint p = from + (to - from) * i / 12;
            QMouseEvent m(QEvent::MouseMove, p, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &m);
            run_for(5);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
        run_for(50);
    }
    void click_canvas(int x, int y)
    {
        drag(target, at(x, y), at(x, y));
        settle();
    }
    // Drags the slider from its middle to the pixel of value + 1/2 on its linear scale.
    static void set_slider(CSlider* slider, double value)
    {
        const int x = static_cast<int>((value + 0.5 - slider->minimum) * slider->width() /
                                           (slider->maximum - slider->minimum) + 0.5);
        drag(slider, QPoint(slider->width() / 2, slider->height() / 2), QPoint(x, slider->height() / 2));
    }
    void choose_tool(int tool)
    {
        auto* button = form->findChild<CToolBoxButton*>(QStringLiteral("tool_%1").arg(tool));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        run_for(100);
    }
};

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
    static int argc = 1;
    static char name[] = "options";
    static char* argv0[] = {name, nullptr};
    static QQVApplication* qapp = new QQVApplication(argc, argv0);
    (void)qapp;
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb")) << "run under xvfb-run with QT_QPA_PLATFORM=xcb";

    OptionParts parts;
    ASSERT_TRUE(parts.ok);
    const std::string file = parts.dir + "/options.psd";
    ASSERT_TRUE(QFile::copy(QStringLiteral("../shared/testdata/psd/rgb8/basic/pt_1layer.psd"), QString::fromStdString(file)));
    QFile::setPermissions(QString::fromStdString(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    paint::c_seam_guard guard;
    paint::g_interface_language = 1;
    paint::install_app_seams();
    register_control_panels();
    register_layer_tool_panels();
    int result = -1;
    int opacity = 0;
    {
        qv7_qt top(&parts);
        paint::c_paint_app* app = top.app();
        std::vector<char> a0(name, name + 7), a1(file.begin(), file.end());
        a1.push_back(0);
        char* args[] = {a0.data(), a1.data(), nullptr};
        app->open_files(command_line_files(2, args));

        Screen s;
        s.form = app->ui_mgr()->current();
        ASSERT_NE(s.form, nullptr);
        TQuorvelForm* form = s.form;
        wait_until([&] {
            TQVTab* page = form->pages()->current_page;
            paint::CanvasView* c = page ? get_view_canvas_view(page->view) : nullptr;
            return form->windowHandle() && form->windowHandle()->isExposed() && c && page->content->isVisible() &&
                   c->is_up_to_date();
        }, 20000);
        form->resize(1100, 950);
        run_for(300);
        TQVTab* page = form->pages()->current_page;
        ASSERT_NE(page, nullptr);
        s.canvas = get_view_canvas_view(page->view);
        s.target = platform::window_widget(page->view->host_control()->window_handle);
        s.pic = get_active_pic();
        ASSERT_TRUE(s.canvas && s.target && s.pic);
        paint::Pic& pic = *s.pic;
        ASSERT_EQ(pic.width, 101);

        // ---- The brush's options in the dock. ----------------------------------------------
        QDockWidget* dock = form->find_dock(QStringLiteral("tool_option_panel"));
        ASSERT_NE(dock, nullptr);
        wait_until([&] { return dock->isVisible() && dock->findChild<QToolOptionPanel*>(); }, 5000);
        auto* panel = dock->findChild<QToolOptionPanel*>();
        ASSERT_NE(panel, nullptr);
        form->resizeDocks({dock}, {260}, Qt::Horizontal);
        form->resizeDocks({dock}, {230}, Qt::Vertical);
        run_for(300);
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
        Screen::set_slider(brush->param_slider(10503), 4);
        EXPECT_EQ(paint::prm::brush_rotation_count, 4);
        const std::pair<int, int> copies[] = {{71, 22}, {55, 48}, {29, 32}, {45, 6}};
        const std::pair<int, int> elsewhere[] = {{71, 32}, {40, 40}, {29, 22}};
        std::vector<std::vector<int>> before;
        for (const auto& p : copies)
            before.push_back(layer_pixel(pic, p.first, p.second));
        std::vector<std::vector<int>> before_elsewhere;
        for (const auto& p : elsewhere)
            before_elsewhere.push_back(layer_pixel(pic, p.first, p.second));
        const QImage screen_before = screen_of(page->content);
        Screen::drag(s.target, s.at(66, 22), s.at(76, 22));
        s.settle();
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NE(layer_pixel(pic, copies[i].first, copies[i].second), before[i]) << "copy " << i;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(layer_pixel(pic, elsewhere[i].first, elsewhere[i].second), before_elsewhere[i]) << i;
        const QImage screen_after = screen_of(page->content);
        for (const auto& p : copies) {
            const QPoint on = page->content->mapFromGlobal(s.target->mapToGlobal(s.at(p.first, p.second)));
            EXPECT_NE(screen_after.pixel(on), screen_before.pixel(on)) << "the screen at " << p.first << "," << p.second;
        }
        Screen::set_slider(brush->param_slider(10503), 1);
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
        Screen::set_slider(bucket_opacity, 128);
        opacity = paint::prm::bucket_opacity;
        EXPECT_NEAR(opacity, 128, 4);
        EXPECT_EQ(bucket_opacity->value_text(), QString::number(opacity * 100 / 256));
        const std::vector<int> green = layer_pixel(pic, 22, 14);
        s.click_canvas(22, 14);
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
        Screen::drag(wand->param_slider(10104), QPoint(40, 10), QPoint(-40, 10));
        EXPECT_EQ(paint::prm::wand_tolerance, 0);
        const std::set<std::pair<int, int>> area = same_colour_area(pic, 80, 14);
        s.click_canvas(80, 14);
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
        Screen::set_slider(wand->param_slider(10104), 32);
        EXPECT_NEAR(paint::prm::wand_tolerance, 32, 1);
        s.click_canvas(80, 14);
        EXPECT_GT(fully_selected().size(), area.size());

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
    EXPECT_TRUE(lines.contains(QStringLiteral("n10104=%1").arg(paint::prm::wand_tolerance)));
}

} // namespace
