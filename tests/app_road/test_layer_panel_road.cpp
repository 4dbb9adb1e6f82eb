// The layer panel as a person uses it, in the running program on a real X11 screen, on the
// layered picture with Japanese names (its top layer is empty): its new-layer and delete
// buttons, its opacity slider, its blend list, its clipping box and its popup's merge, each
// clicked or dragged with mouse events and checked on grabs of the picture on the screen, in
// the layer list and in the file Ctrl+S writes; Ctrl+Z takes back every change in turn.
#include "tests/app_road/road_program.h"

#include "foundation/four_cc.h"
#include "seams/app/command_ids.h"
#include "ui/widgets/base/buttons.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/controls/slider.h"

#include <QApplication>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace roadtest;

class LayerPanelRoad : public RoadWalk {
protected:
    // The picture's part of the canvas on the screen once it passes the test and holds still.
    QImage picture_until(const std::function<bool(const QImage&)>& test)
    {
        const QRect r = road.picture_rect();
        return road.canvas_until([&](const QImage& c) { return test(c.copy(r)); }).copy(r);
    }
    QImage picture_equal_to(const QImage& want)
    {
        return picture_until([&](const QImage& p) { return p == want; });
    }
    // The current layer's place and the number of layers, once they are the expected ones.
    std::pair<int, int> current_until(std::pair<int, int> want)
    {
        auto now = [&] {
            return std::make_pair(road.pic->index_of_layer(road.pic->get_current_layer()), road.pic->layer_count());
        };
        eventually([&] { return now() == want; }, 10000);
        return now();
    }
    // The panel's command button, once the panel's tick has enabled it.
    void press(int command)
    {
        CCmdButton* button =
            road.in_dock<CCmdButton>("layer_panel", [&](CCmdButton* b) { return b->command_id() == command; });
        ASSERT_NE(button, nullptr) << "no button " << command;
        ASSERT_TRUE(eventually([&] { return button->isEnabled(); })) << "button " << command;
        road.click(button, button->rect().center());
    }
};

TEST_F(LayerPanelRoad, ItsControlsMakeBlendClipDeleteAndMergeLayersAndCtrlZTakesEachBack)
{
    const std::string file = open(corpus("generated/gen_ja-names_rgb8.psd"), "layers.psd");
    // Room for the layer list's rows, as a person gives it: a larger window, a taller dock.
    road.form->resize(1400, 900);
    road.form->resizeDocks({road.dock("layer_panel")}, {280}, Qt::Horizontal);
    road.form->resizeDocks({road.dock("layer_panel")}, {560}, Qt::Vertical);
    road.settle();
    paint::Pic& pic = *road.pic;
    const std::unique_ptr<paint::Pic> opened = saved_picture(file);
    ASSERT_NE(opened, nullptr);
    const int count = pic.layer_count(), top = count - 1;
    const std::vector<std::string> rows = road.panel_names();

    // The top layer's title clicked: it becomes current.
    LayerCtrl* top_row = nullptr;
    for (LayerCtrl* row : road.form->findChild<LayerCtrls*>()->rows())
        if (row->layer == pic.layer_at(top) && row->isVisible())
            top_row = row;
    ASSERT_NE(top_row, nullptr);
    road.click(top_row->title, top_row->title->rect().center());
    EXPECT_EQ(current_until({top, count}), std::make_pair(top, count));
    const QImage c0 = picture_until([](const QImage&) { return true; });
    QComboBox* blend =
        road.in_dock<QComboBox>("layer_panel", [](QComboBox* c) { return c->findText(QStringLiteral("乗算")) >= 0; });
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->currentText(), QStringLiteral("通常"));

    // A new layer: a row more, above the clicked one and current; the picture as it was.
    press(paint::CMD_NEW_LAYER);
    EXPECT_EQ(current_until({top + 1, count + 1}), std::make_pair(top + 1, count + 1));
    EXPECT_EQ(road.panel_names().size(), rows.size() + 1);
    EXPECT_TRUE(picture_equal_to(c0) == c0) << "the new empty layer changed the picture";

    // A stroke on it.
    road.mouse_stroke(road.at(6, 20), road.at(58, 20));
    const QImage c2 = picture_until([&](const QImage& p) { return changed_pixels(c0, p) > 40; });
    EXPECT_GT(changed_pixels(c0, c2), 40) << "the stroke";

    // The opacity to about 40 %: over the white background a stroke pixel s shows as
    // 255 - (255 - s) x opacity / 255.
    CSlider* opacity_slider = road.in_dock<CSlider>(
        "layer_panel", [](CSlider* s) { return s->objectName() == QLatin1String("layer_opacity"); });
    ASSERT_NE(opacity_slider, nullptr);
    EXPECT_EQ(opacity_slider->caption(), QStringLiteral("不透明度"));
    Road::drag(opacity_slider, opacity_slider->rect().center(),
               QPoint(opacity_slider->width() * 2 / 5, opacity_slider->height() / 2));
    double seen = -1;
    eventually([&] {
        const double now = opacity_slider->value();
        const bool steady = now != 255 && now == seen;
        seen = now;
        run_for(100);
        return steady;
    });
    const int opacity = static_cast<int>(opacity_slider->value());
    EXPECT_GE(opacity, 60);
    EXPECT_LE(opacity, 150);
    const QImage c3 = picture_until([&](const QImage& p) { return p != c2; });
    int stroke_pixels = 0;
    for (int y = 18; y <= 22; ++y) {
        const QPoint at = road.on_host(8, y) - road.picture_rect().topLeft();
        const int full = qRed(c2.pixel(at)), shown = qRed(c3.pixel(at));
        if (c2.pixel(at) == qRgb(255, 255, 255))
            continue;
        ++stroke_pixels;
        EXPECT_NEAR(shown, 255 - (255 - full) * opacity / 255.0, 2) << "row " << y << " at the opacity " << opacity;
    }
    EXPECT_GT(stroke_pixels, 0) << "no stroke pixel over the white background";

    // Multiply, chosen in the blend list: a black stroke multiplies as it blends normally.
    road.choose_in_combo(blend, QStringLiteral("乗算"));
    EXPECT_EQ(blend->currentIndex(), 1);
    const QImage c4 = picture_equal_to(c3);
    EXPECT_TRUE(c4 == c3) << changed_pixels(c3, c4) << " pixels changed with multiply";

    // The panel's texts drawn on the screen.
    QCheckBox* protect =
        road.in_dock<QCheckBox>("layer_panel", [](QCheckBox* b) { return b->text() == QStringLiteral("透明保護"); });
    QCheckBox* clip =
        road.in_dock<QCheckBox>("layer_panel", [](QCheckBox* b) { return b->text() == QStringLiteral("ｸﾞﾙｰﾌﾟ化"); });
    ASSERT_NE(protect, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(shows_text(blend)) << "the blend list";
    EXPECT_TRUE(shows_text(opacity_slider)) << "the opacity slider";
    EXPECT_TRUE(shows_text(protect)) << "透明保護";
    EXPECT_TRUE(shows_text(clip)) << "ｸﾞﾙｰﾌﾟ化";

    // Clipped to the empty layer below: nothing of it shows.
    road.click_box(clip);
    EXPECT_TRUE(eventually([&] { return clip->isChecked(); }));
    const QImage c5 = picture_equal_to(c0);
    EXPECT_TRUE(c5 == c0) << changed_pixels(c0, c5) << " pixels differ from the opened picture";

    // Another new layer, then the delete button.
    press(paint::CMD_NEW_LAYER);
    EXPECT_EQ(current_until({top + 2, count + 2}), std::make_pair(top + 2, count + 2));
    press(paint::CMD_DELETE_LAYER);
    EXPECT_EQ(current_until({top + 1, count + 1}), std::make_pair(top + 1, count + 1));
    EXPECT_EQ(road.panel_names().size(), rows.size() + 1);

    // Saved: the file holds the panel's values, the other layers as opened.
    ASSERT_TRUE(road.save(file));
    const std::unique_ptr<paint::Pic> saved = saved_picture(file);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->layer_count(), count + 1);
    const paint::Layer* made = saved->layer_at(top + 1);
    EXPECT_EQ(made->blend_key, paint::four_cc("mul "));
    EXPECT_EQ(made->opacity, opacity);
    EXPECT_EQ(made->group_prev, 1);
    EXPECT_EQ(QString::fromStdString(made->name).left(4), QStringLiteral("レイヤー")) << made->name;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("layer " + std::to_string(i));
        const paint::Layer* s = saved->layer_at(i < top + 1 ? i : i + 1);
        const paint::Layer* o = opened->layer_at(i);
        EXPECT_EQ(s->name, o->name);
        EXPECT_EQ(s->blend_key, o->blend_key);
        EXPECT_EQ(s->opacity, o->opacity);
        EXPECT_EQ(s->visible, o->visible);
        EXPECT_EQ(s->group_prev, o->group_prev);
    }

    // Merged down from the popup: a row fewer, the picture as it was.
    QPopupButton* popup = road.in_dock<QPopupButton>("layer_panel");
    ASSERT_NE(popup, nullptr);
    road.click(popup, popup->rect().center());
    ASSERT_TRUE(eventually([&] { return popup->menu->isVisible(); }));
    ASSERT_TRUE(road.click_menu_entry(popup->menu, QStringLiteral("下のレイヤーと結合")));
    EXPECT_EQ(current_until({top, count}), std::make_pair(top, count));
    EXPECT_EQ(road.panel_names(rows), rows);
    const QImage c6 = picture_equal_to(c5);
    EXPECT_TRUE(c6 == c5) << changed_pixels(c5, c6) << " pixels changed with the merge";

    // Back through every change: merge, delete, new layer, clipping, multiply, opacity, stroke,
    // new layer.
    const struct {
        std::pair<int, int> current;
        const QImage& picture;
    } back[] = {{{top + 1, count + 1}, c5}, {{top + 2, count + 2}, c5}, {{top + 1, count + 1}, c5},
                {{top + 1, count + 1}, c4}, {{top + 1, count + 1}, c3}, {{top + 1, count + 1}, c2},
                {{top + 1, count + 1}, c0}, {{top, count}, c0}};
    int step = 0;
    for (const auto& b : back) {
        SCOPED_TRACE("Ctrl+Z number " + std::to_string(++step));
        road.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(current_until(b.current), b.current);
        const QImage now = picture_equal_to(b.picture);
        EXPECT_TRUE(now == b.picture) << changed_pixels(b.picture, now) << " pixels differ";
    }
    EXPECT_EQ(road.panel_names(rows), rows);
    EXPECT_EQ(blend->currentText(), QStringLiteral("通常"));
}

} // namespace
