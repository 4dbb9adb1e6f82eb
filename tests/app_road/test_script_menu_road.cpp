// Scripts from the script menu in the running program on a real X11 screen, as a person chooses
// them (スクリプト, the submenu Test, the entry), from a "script/menu" folder written for the
// walks.  ScriptMenuRoad: a script changes the layers (the canvas and the two changed rows
// redrawn, the colour it sets shown by the colour dock, the composite it reads the screen's own
// pixel) and four Ctrl+Z give the file back byte for byte; a script adds two layers and retitles
// the window; a broken script shows its compiler line in one message box, and scripts run after
// it.  ScriptCanvasRoad: the canvas functions draw shapes, wait for a clicked point (Esc
// cancels), are saved, and each call is one Ctrl+Z.
#include "tests/app_road/road_program.h"

#include "foundation/four_cc.h"
#include "platform/debug_output.h"
#include "tests/support/dialog_support.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/slider.h"

#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

using namespace roadtest;

// The menu's list and scripts.  The shadow layer (index 3, multiplied over the line art at the
// picture's centre) hidden; the top layer at opacity 128, multiply ('mul ' is 543978861) and
// renamed; the foreground colour set; the composite at the picture's centre printed.
void put_script_menu(const std::string& dir)
{
    write_file(dir, "script/menu/list.txt",
               "layers.qas add_two #Test/Add two layers\r\nbad.qas broken #Test/Broken\r\n"
               "change.qas change #Test/Change layers\r\ncanvas.qas shapes #Test/Shapes\r\n"
               "canvas.qas click #Test/Click\r\n");
    write_file(dir, "script/menu/change.qas",
               "void change()\n{\n  qv_image i = get_active_image();\n  int n = get_layer_count(i);\n"
               "  qv_layer top = get_layer(i, n - 1);\n  set_visible(get_layer(i, 3), false);\n"
               "  set_opacity(top, 128);\n  set_blend_mode(top, 543978861);\n  set_name(top, \"スクリプト\");\n"
               "  set_select_color(0, 128, 255);\n  qv_rgb c = get_color(i, get_width(i) / 2, get_height(i) / 2);\n"
               "  qv_dputs(\"composite \" + to_s(c.r) + \" \" + to_s(c.g) + \" \" + to_s(c.b));\n}\n");
    write_file(dir, "script/menu/layers.qas",
               "void add_two()\n{\n  qv_cmd(QV_NEW_LAYER);\n  qv_cmd(QV_NEW_LAYER);\n  set_window_title(\"script ran\");\n}\n");
    write_file(dir, "script/menu/bad.qas", "// a syntax error on row 2\nvoid broken() { int x = ; }\n");
    write_file(dir, "script/menu/canvas.qas",
               "void shapes()\n{\n  qv_canvas c = get_active_canvas();\n  draw_rect(c, 10, 10, 60, 40);\n"
               "  fill_ellipse(c, 65, 10, 95, 45);\n}\nvoid click()\n{\n  qv_canvas c = get_active_canvas();\n"
               "  read_mouse_input(c, \"click\");\n"
               "  if (get_mouse_input_status(c) == 0) { set_window_title(\"cancelled\"); return; }\n"
               "  qv_point o; o.x = 0; o.y = 0;\n  draw_line(c, o, get_mouse_point(c));\n}\n");
    // The foreground red (the colour model's settings).
    write_file(dir, "config/qv.cfg", "color[0].h=0\r\ncolor[0].s=255\r\ncolor[0].v=255\r\n");
}

class ScriptWalk : public RoadWalk {
public:
    static void SetUpTestSuite() { start_program(put_script_menu); }

protected:
    // スクリプト > Test > the entry, with clicks.
    void run_script(const char* entry)
    {
        // The menu lists the folder's entries when it opens.
        QAction* title = nullptr;
        for (QAction* a : road.form->menuBar()->actions())
            if (a->menu() && a->text().startsWith(QStringLiteral("スクリプト")))
                title = a;
        ASSERT_NE(title, nullptr) << "no script menu";
        QMenu* menu = road.open_menu(title);
        ASSERT_TRUE(menu->isVisible());
        std::pair<QAction*, QAction*> test{title, nullptr};
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Test") && a->menu())
                test.second = a;
        ASSERT_NE(test.second, nullptr) << "the script menu has no Test";
        QMenu* sub = test.second->menu();
        ASSERT_NE(sub, nullptr);
        for (int attempt = 0; attempt < 3 && !sub->isVisible(); ++attempt) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(test.second).center());
            wait_until([&] { return sub->isVisible(); }, 4000);
        }
        ASSERT_TRUE(sub->isVisible()) << "the submenu Test did not open";
        QAction* item = nullptr;
        for (QAction* a : sub->actions())
            if (a->text() == QString::fromUtf8(entry))
                item = a;
        ASSERT_NE(item, nullptr) << entry;
        run_for(100);
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->actionGeometry(item).center());
        wait_until([&] { return !menu->isVisible(); }, 3000);
        road.settle();
    }
    // The picture as the screen shows it, once two grabs agree.
    QImage picture_shown()
    {
        road.settle();
        return road.canvas_until([](const QImage&) { return true; }).copy(road.picture_rect());
    }
    QRgb shown_at(const QImage& canvas, int x, int y) const { return canvas.pixel(road.on_host(x, y)) & 0xFFFFFF; }
    // Whether a pixel of the 5 x 5 square about picture point (x, y) passes the test.
    bool any_about(const QImage& canvas, int x, int y, const std::function<bool(QRgb, QPoint)>& test, std::string* seen) const
    {
        bool found = false;
        seen->clear();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = road.on_host(x + dx, y + dy);
                const QRgb c = canvas.pixel(p) & 0xFFFFFF;
                found = found || test(c, p);
                *seen += QString::number(c, 16).toStdString() + " ";
            }
        return found;
    }
};

class ScriptMenuRoad : public ScriptWalk {};
class ScriptCanvasRoad : public ScriptWalk {};

const char* const script_picture = QV_GRAY ? "generated/gen_ja-names_gray8.psd" : "generated/gen_ja-names_rgb8.psd";

// A layer the snapshot calls plain: shown, unclipped, opaque, a raster layer of the normal blend.
bool plain_layer(const paint::Layer* l)
{
    return !l->is_folder() && !l->is_folder_end() && l->visible && !l->group_prev && !l->is_vector() &&
           l->opacity == 255 && l->blend_key == paint::four_cc("norm");
}

TEST_F(ScriptMenuRoad, ScriptsChangeAndAddLayersAndABrokenOneShowsItsCompilerLine)
{
    // The lines the scripts print.
    std::mutex lock;
    std::string printed;
    platform::set_debug_output_hook([&](const std::string& text) {
        std::lock_guard<std::mutex> g(lock);
        printed += text;
    });
    struct Unhook {
        ~Unhook() { platform::set_debug_output_hook({}); }
    } unhook;

    const std::string file = open(corpus(script_picture), "script.psd");
    road.form->resize(1500, 800);
    road.show_dock("color_panel");
    CFBColorCtrl* square = road.in_dock<CFBColorCtrl>("color_panel");
    ASSERT_NE(square, nullptr);
    ASSERT_TRUE(road.save(file));
    const std::string before_bytes = read_file(file);
    ASSERT_FALSE(before_bytes.empty());

    const int count = road.pic->layer_count();
    ASSERT_GT(count, 4);
    LayerCtrls* list = road.form->findChild<LayerCtrls*>();
    LayerCtrl* top = list->find_row(road.pic->layer_at(count - 1));
    LayerCtrl* shadow = list->find_row(road.pic->layer_at(3));
    ASSERT_TRUE(top && shadow && top->isVisible() && shadow->isVisible()) << "the list does not show the top and the shadow layer";
    ASSERT_TRUE(plain_layer(road.pic->layer_at(count - 1)));
    const QImage picture0 = picture_shown();
    const QImage top0 = screen_of(top), shadow0 = screen_of(shadow);

    // "Change layers": the canvas and the two rows drawn anew.
    run_script("Change layers");
    EXPECT_TRUE(eventually([&] { return !plain_layer(road.pic->layer_at(count - 1)); })) << "the top layer is still plain";
    QImage picture1;
    EXPECT_TRUE(eventually([&] { return (picture1 = picture_shown()) != picture0; })) << "the picture did not change";
    EXPECT_TRUE(eventually([&] { return screen_of(top) != top0; })) << "the renamed layer's row looks as before";
    EXPECT_TRUE(eventually([&] { return screen_of(shadow) != shadow0; })) << "the hidden layer's row looks as before";

    // The composite the script read is the screen's pixel at the picture's centre.
    QRegularExpressionMatch m;
    EXPECT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> g(lock);
        m = QRegularExpression(QStringLiteral("composite (\\d+) (\\d+) (\\d+)")).match(QString::fromStdString(printed));
        return m.hasMatch();
    })) << "the script printed no composite: " << printed;
    EXPECT_EQ(road.canvas->get_zoom(), 1.0) << "the view is not at zoom 1";
    if (m.hasMatch()) {
        const QRgb read = qRgb(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) & 0xFFFFFF;
        EXPECT_NE(read, 0xFFFFFFu) << "the script read white at the centre";
        const QImage shown = road.canvas_until([](const QImage&) { return true; });
        EXPECT_EQ(shown_at(shown, road.pic->width / 2, road.pic->height / 2), read)
            << std::hex << "the screen shows " << shown_at(shown, road.pic->width / 2, road.pic->height / 2);
    }
    // The colour it set, in the colour dock.
    auto slider_value = [&](const char* name) {
        CSlider* s = road.in_dock<CSlider>("color_panel", [&](CSlider* w) { return w->objectName() == QLatin1String(name); });
        return s ? s->value() : -1.0;
    };
    EXPECT_TRUE(eventually([&] { return slider_value("color_r") == 0 && slider_value("color_g") == 128; }))
        << "R " << slider_value("color_r") << ", G " << slider_value("color_g");
    QRgb fg = 0;
    EXPECT_TRUE(eventually([&] { return (fg = screen_of(square).pixel(14, 14) & 0xFFFFFF) == 0x0080FF; }))
        << std::hex << "the foreground square shows " << fg;

    // Four Ctrl+Z: the picture as it was, the top layer plain, the file saved again unchanged.
    for (int i = 0; i < 4; ++i)
        road.key(Qt::Key_Z, Qt::ControlModifier);
    QImage picture2;
    EXPECT_TRUE(eventually([&] { return (picture2 = picture_shown()) == picture0; }))
        << changed_pixels(picture0, picture2) << " pixels of the picture differ after four undos";
    EXPECT_TRUE(eventually([&] { return plain_layer(road.pic->layer_at(count - 1)); }));
    ASSERT_TRUE(road.save(file));
    EXPECT_TRUE(read_file(file) == before_bytes) << "after four undos the saved file differs from the one before";

    // "Add two layers": two rows more and the window's title.
    const std::size_t rows = road.panel_names().size();
    run_script("Add two layers");
    EXPECT_TRUE(eventually([&] { return road.panel_names().size() == rows + 2; })) << road.panel_names().size() << " rows";
    EXPECT_TRUE(eventually([&] { return road.form->windowTitle() == QStringLiteral("script ran"); }))
        << road.form->windowTitle().toStdString();

    // "Broken": one message box with the compiler's line.
    QString said;
    int boxes = 0;
    std::function<void(QDialog*)> answer = [&](QDialog* d) {
        ++boxes;
        for (QLabel* l : d->findChildren<QLabel*>())
            said += l->text();
        auto* box = qobject_cast<QMessageBox*>(d);
        if (box && !box->buttons().isEmpty())
            box->buttons().first()->click();
        else
            d->accept();
        qvtest::when_modal(answer);
    };
    qvtest::when_modal(answer);
    run_script("Broken");
    EXPECT_TRUE(eventually([&] { return boxes > 0; }, 10000)) << "no message box";
    run_for(1000);
    EXPECT_EQ(boxes, 1) << said.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("エラー.*bad\\.qas\\(2\\):"), QRegularExpression::DotMatchesEverythingOption)
                    .match(said)
                    .hasMatch())
        << "the message box reads " << said.toStdString();

    // Scripts still run: two layers more than before.
    const int layers = road.pic->layer_count();
    run_script("Add two layers");
    EXPECT_TRUE(eventually([&] { return road.pic->layer_count() == layers + 2; })) << road.pic->layer_count() << " layers";
}

TEST_F(ScriptCanvasRoad, CanvasFunctionsDrawShapesAndALineToAClickEachOneUndoStep)
{
    const std::string file = open(corpus("rgb8/basic/pt_1layer.psd"), "script-canvas.psd");
    road.form->resize(1500, 800);
    const QImage c0 = road.state().canvas;
    // Red as the colour edition shows the rectangle's half-pressure strokes, which let a little
    // green through; in the grey edition (whose grey of red is a grey of the picture too) any
    // change.
    auto reddish = [&](QRgb c, QPoint p) {
        if (QV_GRAY)
            return c != (c0.pixel(p) & 0xFFFFFF);
        return qRed(c) >= 160 && qGreen(c) <= 80 && qBlue(c) <= 80;
    };
    const QRgb full = QV_GRAY ? 0x4C4C4C : 0xFF0000;
    auto full_red = [&](QRgb c, QPoint) { return c == full; };
    std::string seen;

    run_script("Shapes");
    const QImage c1 = road.canvas_until([&](const QImage& c) { return changed_pixels(c0, c) > 100; });
    EXPECT_GT(changed_pixels(c0, c1), 100) << "Shapes changed too few canvas pixels";
    for (const QPoint at : {QPoint(35, 10), QPoint(35, 40), QPoint(10, 25), QPoint(60, 25), QPoint(80, 28)})
        EXPECT_TRUE(any_about(c1, at.x(), at.y(), reddish, &seen)) << "no red about " << at.x() << "," << at.y() << ": " << seen;
    EXPECT_FALSE(any_about(c1, 35, 25, reddish, &seen)) << "red inside the rectangle: " << seen;
    EXPECT_TRUE(any_about(c1, 80, 28, full_red, &seen)) << "the ellipse is not filled with the foreground: " << seen;

    // "Click": a line from the picture's corner to the clicked point, not beyond.
    run_script("Click");
    road.click_at(90, 50);
    const QImage c2 = road.canvas_until([&](const QImage& c) { return changed_pixels(c1, c) > 20; });
    EXPECT_GT(changed_pixels(c1, c2), 20) << "the click drew nothing";
    EXPECT_TRUE(any_about(c2, 88, 49, reddish, &seen)) << "the line does not reach the click: " << seen;
    EXPECT_TRUE(any_about(c2, 45, 25, reddish, &seen)) << "no line halfway to the click: " << seen;
    EXPECT_FALSE(any_about(c2, 97, 54, reddish, &seen)) << "the line goes on past the click: " << seen;

    // "Click" cancelled with Esc: the title, and nothing drawn.
    run_script("Click");
    road.key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(eventually([&] { return road.form->windowTitle() == QStringLiteral("cancelled"); }))
        << "after Esc the window is titled " << road.form->windowTitle().toStdString();
    const QImage c3 = road.canvas_until([&](const QImage& c) { return c == c2; });
    EXPECT_EQ(changed_pixels(c2, c3), 0) << "Esc changed the canvas";

    // Saved: the merged picture holds the drawing.
    ASSERT_TRUE(road.save(file));
    const QImage merged = magick_image(file, 0, program().dir() + "/merged.png");
    ASSERT_FALSE(merged.isNull()) << "ImageMagick cannot read the saved file";
    EXPECT_EQ(merged.pixel(80, 28) & 0xFFFFFF, full) << std::hex << merged.pixel(80, 28);
    EXPECT_NE(merged.pixel(35, 10) & 0xFFFFFF, merged.pixel(35, 25) & 0xFFFFFF) << "the rectangle's edge was not saved";

    // One Ctrl+Z a call: the line, the ellipse, the rectangle.
    road.key(Qt::Key_Z, Qt::ControlModifier);
    QImage c4 = road.canvas_until([&](const QImage& c) { return c == c1; });
    EXPECT_EQ(changed_pixels(c1, c4), 0) << "after one Ctrl+Z the canvas differs from after Shapes";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    c4 = road.canvas_until([&](const QImage& c) { return c != c1 && changed_pixels(c0, c) > 20; });
    EXPECT_NE(c4, c1) << "the second Ctrl+Z left the ellipse";
    EXPECT_GT(changed_pixels(c0, c4), 20) << "two Ctrl+Z took the rectangle too";
    road.key(Qt::Key_Z, Qt::ControlModifier);
    c4 = road.canvas_until([&](const QImage& c) { return c == c0; });
    EXPECT_EQ(changed_pixels(c0, c4), 0) << "after three Ctrl+Z the canvas differs from before Shapes";
}

} // namespace
