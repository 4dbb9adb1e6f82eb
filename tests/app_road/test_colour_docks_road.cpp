// The brush and colour docks as a person uses them, in the running program on a real X11
// screen: the brush dock's size and density sliders and the colour dock's R, G and B sliders
// dragged, the colour wheel, the named colour list and the palette clicked, each checked on
// grabs of the docks and of the strokes that follow (the grayscale edition paints the grey of
// each colour); the palette's stored cell shows again after a restart.
#include "tests/app_road/road_program.h"

#include "color/color_mgr.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/controls/swatch_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace roadtest;

const char* const plain_picture = QV_GRAY ? "gray8/pt_gray0.psd" : "rgb8/basic/pt_1layer.psd";

class ColourDocksRoad : public RoadWalk {
protected:
    // The screen's colour as the edition paints the colour (its grey, (77 R + 150 G + 29 B) / 256).
    static QRgb painted(int r, int g, int b)
    {
        const int grey = (77 * r + 150 * g + 29 * b) >> 8;
        return QV_GRAY ? qRgb(grey, grey, grey) : qRgb(r, g, b);
    }
    // A horizontal stroke across the picture at row y: its middle shows the colour the colour
    // dock's sliders show.
    void expect_stroke_in_slider_colour(int y)
    {
        const QRgb want = painted(static_cast<int>(road.slider("color_panel", "color_r")->value()),
                                  static_cast<int>(road.slider("color_panel", "color_g")->value()),
                                  static_cast<int>(road.slider("color_panel", "color_b")->value()));
        const QImage before = road.state().canvas;
        const int w = road.pic->width;
        road.mouse_stroke(road.at(10, y), road.at(w - 10, y));
        const QImage after = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 50; });
        for (int dx : {-8, 0, 8}) {
            const QRgb shown = after.pixel(road.on_host(w / 2 + dx, y)) & 0xFFFFFF;
            EXPECT_EQ(shown, want & 0xFFFFFF) << std::hex << "the stroke at row " << std::dec << y << " shows " << std::hex
                                              << shown;
        }
    }
};

// Size, density and R, G, B dragged on their sliders: the stroke drawn next is red (its grey)
// and as wide as the size at the view's zoom.
TEST_F(ColourDocksRoad, TheBrushAndColourSlidersSetTheStrokesColourAndWidth)
{
    open(corpus(plain_picture), "sliders.psd");
    road.form->resize(700, 940);
    road.show_dock("tool_option_panel", false);
    road.show_dock("brush_set_panel", false);
    CSlider* size = road.slider("brush_panel", "brush_param_1");
    CSlider* density = road.slider("brush_panel", "brush_param_2");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(density, nullptr);
    EXPECT_EQ(size->caption(), QStringLiteral("ｻｲｽﾞ"));
    EXPECT_EQ(density->caption(), QStringLiteral("濃度"));
    EXPECT_TRUE(shows_as_painted(size)) << "the size slider";
    EXPECT_TRUE(shows_text(size)) << "the size slider";

    EXPECT_FALSE(road.dock("color_panel")->isVisible()) << "the colour dock shows before it is opened";
    road.show_dock("color_panel");
    CSlider* r = road.slider("color_panel", "color_r");
    CSlider* g = road.slider("color_panel", "color_g");
    CSlider* b = road.slider("color_panel", "color_b");
    ASSERT_TRUE(r && g && b);
    EXPECT_EQ(r->value(), 0) << "the foreground is not black at the start";
    EXPECT_TRUE(drag_slider(r, r->width() + 40, [](double v) { return v == 255; })) << r->value();
    EXPECT_TRUE(drag_slider(g, -40, [](double v) { return v == 0; })) << g->value();
    EXPECT_TRUE(drag_slider(b, -40, [](double v) { return v == 0; })) << b->value();
    EXPECT_TRUE(shows_as_painted(r)) << "the R slider";

    // The density to its end, so that the stroke's middle is the colour itself; the size to
    // about 20 on its exponential scale.
    EXPECT_TRUE(drag_slider(density, density->width() + 40, [&](double v) { return v == density->maximum; }));
    EXPECT_TRUE(drag_slider(size, slider_x_of(size, 20), [](double v) { return v >= 12 && v <= 30; })) << size->value();
    EXPECT_TRUE(shows_as_painted(size)) << "the size slider after the drag";

    // A horizontal stroke through the middle of the canvas.
    const QImage before = road.state().canvas;
    const QPoint middle = road.on_host(road.pic->width / 2.0, road.pic->height / 2.0);
    const double zoom = road.canvas->get_zoom();
    const double cx = road.pic->width / 2.0, cy = road.pic->height / 2.0;
    road.mouse_stroke(road.at(cx - 30 / zoom, cy), road.at(cx + 30 / zoom, cy));
    const QImage after = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 100; });
    for (int dx : {-10, 0, 10})
        EXPECT_EQ(after.pixel(middle + QPoint(dx, 0)) & 0xFFFFFF, painted(255, 0, 0) & 0xFFFFFF)
            << std::hex << after.pixel(middle + QPoint(dx, 0));
    const auto rows = changed_rows_at(before, after, middle.x());
    EXPECT_NEAR(rows.second - rows.first + 1, size->value() * zoom, 2) << "size " << size->value() << " at zoom " << zoom;
}

// The wheel chooses blue, the named list green, the palette's cell the red stored in it with
// Ctrl+click; each stroke takes the colour, and the cell is red again after a restart.
TEST_F(ColourDocksRoad, TheWheelTheListAndThePaletteChooseColoursAndThePaletteIsKept)
{
    const std::string file = open(corpus(plain_picture), "colour_docks.psd");
    road.form->resize(1000, 940);
    road.show_dock("brush_set_panel", false);
    CSlider* density = road.slider("brush_panel", "brush_param_2");
    ASSERT_NE(density, nullptr);
    EXPECT_TRUE(drag_slider(density, density->width() + 40, [&](double v) { return v == density->maximum; }));

    // The wheel: the ring straight below its centre (hue 240), then the triangle by its pure
    // corner.
    road.show_dock("color_panel");
    HsvCtrl* wheel = road.in_dock<HsvCtrl>("color_panel");
    ASSERT_NE(wheel, nullptr);
    const int c = wheel->width() / 2;
    road.click(wheel, QPoint(c, c + c * 85 / 100));
    road.click(wheel, QPoint(c + c * 75 / 100 - 3, c));
    CSlider* r = road.slider("color_panel", "color_r");
    CSlider* g = road.slider("color_panel", "color_g");
    CSlider* b = road.slider("color_panel", "color_b");
    ASSERT_TRUE(r && g && b);
    EXPECT_TRUE(eventually([&] { return b->value() >= 245; })) << "B " << b->value() << " after the wheel";
    EXPECT_LE(r->value(), 20);
    road.expect_foreground(qRgb(static_cast<int>(r->value()), static_cast<int>(g->value()), static_cast<int>(b->value())));
    expect_stroke_in_slider_colour(12);

    // The named list, with room below it: 赤 drawn, 緑 chosen.
    for (const char* panel : {"sample_brush_panel", "navi_panel", "layer_view_panel", "layer_panel"})
        road.show_dock(panel, false);
    CNamedColorList* list = road.in_dock<CNamedColorList>("color_list_panel");
    ASSERT_NE(list, nullptr);
    auto row_of = [&](const char* name) { return named_colour_row(list, name); };
    const QRect red_row = row_of("赤");
    ASSERT_FALSE(red_row.isNull());
    EXPECT_TRUE(shows_text(list->viewport(), red_row.adjusted(22, 4, 0, 0))) << "the name 赤";
    road.click(list->viewport(), row_of("緑").center());
    EXPECT_TRUE(eventually([&] { return g->value() == 160; })) << "G " << g->value() << " after 緑";
    expect_stroke_in_slider_colour(27);

    // The palette, with room below the colour dock: red stored into cell 0 with Ctrl+click,
    // chosen again with a click after black.
    for (const char* panel : {"brush_panel", "tool_box_panel", "tool_option_panel"})
        road.show_dock(panel, false);
    road.show_dock("swatch_panel");
    QTSwatchBody* cells = road.in_dock<QTSwatchBody>("swatch_panel");
    ASSERT_NE(cells, nullptr);
    const QPoint cell0(5, 5);
    road.click(list->viewport(), row_of("赤").center());
    road.expect_foreground(qRgb(255, 0, 0));
    road.click_holding("ctrl", cells, cell0);
    road.click(list->viewport(), row_of("black").center());
    road.expect_foreground(qRgb(0, 0, 0));
    road.click(cells, cell0);
    road.expect_foreground(qRgb(255, 0, 0));
    EXPECT_TRUE(eventually([&] { return r->value() == 255; })) << "R " << r->value();
    expect_stroke_in_slider_colour(42);
    ASSERT_TRUE(road.save(file));

    // The palette file written at the end; the next start shows the stored cell.
    restart_program();
    ASSERT_TRUE(program().running());
    const std::string palette = read_file(program().dir() + "/config/cols00.act");
    ASSERT_EQ(palette.size(), 768u) << "config/cols00.act";
    EXPECT_EQ(palette.substr(0, 3), std::string("\xff\x00\x00", 3)) << "cell 0 is not red in the file";
    road.form->resize(1000, 940);
    road.show_dock("swatch_panel");
    cells = road.in_dock<QTSwatchBody>("swatch_panel");
    ASSERT_NE(cells, nullptr);
    EXPECT_TRUE(eventually([&] { return (screen_of(cells).pixel(cell0) & 0xFFFFFF) == 0xFF0000u; }))
        << std::hex << "cell 0 shows " << screen_of(cells).pixel(cell0) << " after the restart";
}

} // namespace
