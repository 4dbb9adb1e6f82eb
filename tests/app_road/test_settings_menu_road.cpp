// The settings commands as a person uses them, in the running program on a real X11 screen: the
// α menu's check mark, and the brush opacity 50 % from a key bound in "config/key.txt" before
// the start, checked on the brush dock and in a stroke on the screen.
#include "tests/app_road/road_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace roadtest;

class SettingsMenuRoad : public RoadWalk {
public:
    static void SetUpTestSuite()
    {
        // No menu lists brush opacity 50 %: F11 is bound to it.
        start_program([](const std::string& dir) { write_file(dir, "config/key.txt", "4149 ブラシ濃度50% {F11}\n"); });
    }
};

// The line eraser entry shows its check mark, is chosen, and shows unchecked when the menu opens
// again; chosen once more it is checked again.
TEST_F(SettingsMenuRoad, TheAlphaMenusLineEraserEntryLosesItsCheckMarkWhenChosen)
{
    open(corpus("rgb8/basic/pt_1layer.psd"), "settings.psd");
    // Wide enough for every menu title.
    road.form->resize(1500, 800);
    road.settle();
    const auto found = road.menu_item("線消しゴムを使用する", "α");
    ASSERT_NE(found.first, nullptr) << "no α menu with the line eraser";
    QAction* entry = found.second;
    QMenu* menu = road.open_menu(found.first);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(entry->isCheckable() && entry->isChecked()) << "the entry shows no check mark at the start";
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    EXPECT_TRUE(eventually([&] { return !menu->isVisible(); })) << "the menu stays open";
    road.settle();

    menu = road.open_menu(found.first);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(entry->isVisible());
    EXPECT_FALSE(entry->isChecked()) << "the entry keeps its check mark after it was chosen";
    // Chosen again: the check mark back, as the program started.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    EXPECT_TRUE(eventually([&] { return !menu->isVisible(); })) << "the menu stays open";
    road.settle();
    EXPECT_TRUE(entry->isChecked());
}

// F11 sets the brush opacity to 50 %: the density slider shows 127, and a stroke of dabs that do
// not overlap darkens the picture under them to about half, nowhere to black.
TEST_F(SettingsMenuRoad, TheKeyForBrushOpacityHalfMakesAHalfTransparentStroke)
{
    open(corpus("rgb8/basic/pt_1layer.psd"), "settings_opacity.psd");
    road.form->resize(1500, 800);
    road.settle();
    CSlider* size = road.slider("brush_panel", "brush_param_1");
    CSlider* spacing = road.slider("brush_panel", "brush_param_3");
    CSlider* density = road.slider("brush_panel", "brush_param_2");
    ASSERT_TRUE(size && spacing && density);
    // Small dabs twice their size apart, so that no two overlap and each shows the opacity.
    EXPECT_TRUE(drag_slider(size, slider_x_of(size, 9), [](double v) { return v >= 7 && v <= 11; })) << size->value();
    EXPECT_TRUE(drag_slider(spacing, spacing->width() + 20, [](double v) { return v == 512; })) << spacing->value();
    road.key(Qt::Key_F11, Qt::NoModifier);
    EXPECT_TRUE(eventually([&] { return density->value() == 127; })) << "the density shows " << density->value();

    const QImage before = road.state().canvas;
    road.mouse_stroke(road.at(10, 27), road.at(90, 27));
    const QImage after = road.canvas_until([&](const QImage& c) { return changed_pixels(before, c) > 50; });
    ASSERT_GT(changed_pixels(before, after), 50) << "the stroke never showed";
    // The darkest point of the stroke's row against the picture before, in percent of the
    // brightest channel there.
    int darkest = 100;
    for (int x = 10; x <= 90; ++x) {
        const QPoint p = road.on_host(x, 27);
        const QRgb was = before.pixel(p), now = after.pixel(p);
        const int channel = std::max({qRed(was), qGreen(was), qBlue(was)});
        if (channel < 80)
            continue;
        const int kept = channel == qRed(was) ? qRed(now) : channel == qGreen(was) ? qGreen(now) : qBlue(now);
        darkest = std::min(darkest, kept * 100 / channel);
    }
    EXPECT_GE(darkest, 30) << "the stroke darkens to " << darkest << " % of the picture";
    EXPECT_LE(darkest, 70) << "the stroke darkens to " << darkest << " % of the picture";
}

} // namespace
