#include "tests/ui/legacy_screen/brush_controls_screen.h"

#include "brush/brush.h"
#include "brush/brush_mgr.h"
#include "brush/library_pictures.h"
#include "toolkit/sgui/control.h"
#include "ui/legacy/brush_mode_lists.h"
#include "ui/legacy/brush_sliders.h"
#include "ui/legacy/color_forwarders.h"
#include "ui/legacy/library_choosers.h"
#include "ui/legacy/simple_brush_widgets.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace legacyhost {

namespace {

using qvtest::wait_until;

// Opens the list's menu with a click and clicks the item of that text; true once the list
// shows it.
bool pick_in_menu(LegacyHost& host, TMenuList& list, const std::string& text)
{
    bool clicked = false;
    std::string shown;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || clicked || !menu->isVisible())
            return;
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromStdString(text)) {
                clicked = true;
                const QPoint c = menu->mapToGlobal(menu->actionGeometry(a).center());
                host.xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
                return;
            }
        // No such item: the menu goes, and the failure names what it held.
        clicked = true;
        for (QAction* a : menu->actions())
            shown += "\"" + a->text().toStdString() + "\" ";
        menu->close();
    });
    poll.start();
    if (!host.click(list, 30, 10))
        return false;
    wait_until([&] { return clicked && list.caption == text; }, 20000);
    poll.stop();
    qvtest::settle();
    EXPECT_EQ(shown, "") << "no item " << text;
    return list.caption == text;
}

// The main window's Qt brush widget of that class and parameter, null when it has none.
template <class W>
W* qt_brush_widget(int id)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* c = dynamic_cast<W*>(w))
            if (c->param_id == id)
                return c;
    return nullptr;
}

} // namespace

void use_brush_controls(LegacyHost& host)
{
    paint::c_brush_mgr& mgr = *paint::get_brush_mgr();
    paint::c_brush* brush = mgr.get_current_brush();
    ASSERT_NE(brush, nullptr);
    brush->set_size(12, true);
    brush->set_pressure_mode("ｻｲｽﾞ+濃度", true);

    // ---- The rows. ------------------------------------------------------------------------
    auto add = [&](int id, int w, int h) {
        return host.add(std::unique_ptr<TControl>(paint::create_brush_param_ctrl(id)), w, h);
    };
    auto* size = dynamic_cast<paint::TBrushSlider2*>(add(1, 200, 20));
    auto* opacity = dynamic_cast<paint::TBrushSlider*>(add(2, 200, 20));
    add(3, 200, 20);
    auto* blend = dynamic_cast<paint::s_brush_blend_mode_list*>(add(8, 150, 20));
    add(10, 150, 20);
    auto* aa = dynamic_cast<paint::s_brush_check_box*>(add(11, 150, 20));
    for (int id : {15, 21, 22, 25})
        add(id, 150, 20);
    auto* curve = dynamic_cast<paint::TBrushSplineCtrl*>(add(202, 100, 100));
    paint::TBrushBitmapSelect* tips = host.add(std::make_unique<paint::TBrushBitmapSelect>(), 300, 22);
    host.add(std::make_unique<paint::TTextureBitmapSelect>(), 300, 20);
    auto flat_owned = std::make_unique<paint::s_brush_slider>();
    flat_owned->set_param(paint::BP_OPACITY);
    paint::s_brush_slider* flat = host.add(std::move(flat_owned), 200, 20);
    auto box_owned = std::make_unique<paint::s_brush_check_box>();
    box_owned->set_param(paint::BP_ANTIALIAS);
    host.add(std::move(box_owned), 150, 20);
    ASSERT_TRUE(size && opacity && blend && aa && curve);
    ASSERT_TRUE(host.wait_idle_pass());
    host.keep_image(host.grab_screen(), "brush_start");
    EXPECT_EQ(size->get_value(), 12);
    EXPECT_EQ(blend->caption, brush->blend_name);
    EXPECT_EQ(aa->is_checked(), brush->antialias != 0);

    // ---- The size slider: the circle shows on the canvas while the button is held. ---------
    host.road.settle();
    const QImage before = roadtest::screen_of(host.road.host);
    ASSERT_TRUE(host.press_at(*size, 20, 10));
    ASSERT_TRUE(host.drag_to(*size, 150, 10));
    const double dragged = size->get_value();
    EXPECT_GT(dragged, 12);
    EXPECT_EQ(brush->size, dragged);
    wait_until([&] { return roadtest::changed_pixels(before, roadtest::screen_of(host.road.host)) > 40; }, 20000);
    const QImage held = roadtest::screen_of(host.road.host);
    host.keep_image(held, "brush_size_held");
    EXPECT_GT(roadtest::changed_pixels(before, held), 40) << "no size circle over the canvas";
    ASSERT_TRUE(host.release_at(*size, 150, 10));
    host.road.settle();
    EXPECT_EQ(roadtest::changed_pixels(before, roadtest::screen_of(host.road.host)), 0) << "the circle stayed";
    CBrushSlider* qt_size = qt_brush_widget<CBrushSlider>(paint::BP_SIZE);
    ASSERT_NE(qt_size, nullptr);
    EXPECT_EQ(qt_size->value(), brush->size);

    // ---- The blend list; the Qt panel's list shows the pick; a red stroke multiplies. ------
    // A grey band first, drawn in black with the normal blend.
    host.road.mouse_stroke(host.road.at(20, 60), host.road.at(220, 60));
    host.road.settle();
    ASSERT_TRUE(pick_in_menu(host, *blend, "乗算"));
    EXPECT_EQ(brush->blend_name, "乗算");
    auto* qt_blend = qt_brush_widget<CBrushBlendModeCtrl>(paint::BP_BLEND);
    ASSERT_NE(qt_blend, nullptr);
    EXPECT_EQ(qt_blend->currentText().toStdString(), "乗算");
    if (!QV_GRAY) {
        // Red over the grey band, on the screen: multiplied, the red does not rise while green
        // darkens (a normal red would lift the red toward 255).
        const QPoint cross = host.road.on_host(120, 60);
        const QRgb grey = roadtest::screen_of(host.road.host).pixel(cross);
        paint::color_mgr_set_rgb(paint::Rgb(255, 0, 0));
        host.road.mouse_stroke(host.road.at(120, 20), host.road.at(120, 140));
        host.road.settle();
        const QRgb after = roadtest::screen_of(host.road.host).pixel(cross);
        ASSERT_LT(qGreen(grey), 250) << "no grey band under the crossing";
        EXPECT_LE(qRed(after), qRed(grey) + 3);
        EXPECT_LT(qGreen(after) + 5, qGreen(grey));
        paint::color_mgr_set_rgb(paint::Rgb(0, 0, 0));
    }
    if (QV_GRAY) {
        // The grayscale edition's hsv blend changes no pixel.
        ASSERT_TRUE(pick_in_menu(host, *blend, "hsv"));
        const auto layers = roadtest::picture_pixels(*host.road.pic);
        host.road.mouse_stroke(host.road.at(30, 30), host.road.at(150, 110));
        host.road.settle();
        EXPECT_EQ(roadtest::picture_pixels(*host.road.pic), layers);
    }

    // ---- The tip choosers: a folder, then a file. ------------------------------------------
    ASSERT_TRUE(pick_in_menu(host, *tips->folder_list, "/"));
    ASSERT_TRUE(pick_in_menu(host, *tips->file_list, "円3"));
    ASSERT_NE(brush->tip, nullptr);
    EXPECT_EQ(brush->tip->name, "円3");

    // ---- The pressure curve: a point dragged up, then the right button. --------------------
    ASSERT_TRUE(curve->is_enabled());
    ASSERT_TRUE(host.press_at(*curve, 50, 50));
    ASSERT_TRUE(host.drag_to(*curve, 50, 25));
    ASSERT_TRUE(host.release_at(*curve, 50, 25));
    const std::string edited = mgr.get_string_param(brush, paint::BP_CURVE_OPACITY);
    EXPECT_EQ(edited, "0 0 2048 3328 4096 4096");
    CBrushSplineCtrl* qt_curve = qt_brush_widget<CBrushSplineCtrl>(paint::BP_CURVE_OPACITY);
    if (qt_curve) {
        EXPECT_EQ(qt_curve->last_curve, edited);
    }
    ASSERT_TRUE(host.move_to(host.global(*curve, 50, 25)) && host.xdotool({"click", "3"}));
    EXPECT_EQ(mgr.get_string_param(brush, paint::BP_CURVE_OPACITY), "0 0 4096 4096");
    if (qt_curve) {
        EXPECT_EQ(qt_curve->last_curve, "0 0 4096 4096");
    }

    // ---- The flat slider: Shift pressed mid-drag follows an eighth of the motion. ----------
    // Shift held in the program also picks its temporary tool's brush, which the slider then
    // shows and writes.
    ASSERT_TRUE(host.press_at(*flat, 40, 10));
    ASSERT_TRUE(host.drag_to(*flat, 60, 10));
    ASSERT_TRUE(host.key_down("shift"));
    ASSERT_TRUE(host.drag_to(*flat, 61, 10));
    ASSERT_TRUE(host.drag_to(*flat, 141, 10));
    ASSERT_TRUE(host.release_at(*flat, 141, 10));
    paint::c_brush* held_brush = paint::current_brush();
    // 61 + 80 / 8 = 71 of 200 pixels over 0 .. 256.
    EXPECT_NEAR(held_brush->param_slots[paint::BP_OPACITY].u, 71.0 / 200 * 256, 1.0);
    EXPECT_EQ(flat->value, held_brush->param_slots[paint::BP_OPACITY].u);
    EXPECT_EQ(opacity->get_value(), flat->value);
    ASSERT_TRUE(host.key_up("shift"));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(flat->value, paint::current_brush()->param_slots[paint::BP_OPACITY].u);

    // ---- A size set in the Qt brush panel shows in the legacy size slider. -----------------
    const QImage size_before = host.grab(*size);
    qt_size->change_value(37);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(size->get_value(), 37);
    EXPECT_NE(host.grab(*size), size_before);
    host.keep_image(host.grab_screen(), "brush_end");
}

} // namespace legacyhost
