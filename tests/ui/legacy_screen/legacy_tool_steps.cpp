#include "tests/ui/legacy_screen/legacy_tool_steps.h"

#include "foundation/config.h"
#include "foundation/config_file.h"
#include "tests/ui/legacy/legacy_drawing.h"
#include "tests/ui/legacy_screen/legacy_host.h"
#include "tools/tool_data.h"
#include "ui/legacy/check_box.h"
#include "ui/legacy/param_controls.h"
#include "ui/legacy/tool_button.h"
#include "ui/legacy/tool_mode_buttons.h"
#include "ui/legacy/tool_option_ctrls.h"
#include "ui/legacy/tool_option_lists.h"
#include "ui/legacy/tool_panels.h"
#include "ui/panels/tool_box.h"
#include "ui/panels/tool_option_ctrls.h"
#include "ui/panels/tool_option_panel.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace legacyhost {

namespace {

using legacytest::BEVEL_DARK;
using legacytest::BEVEL_LIGHT;
using qvtest::wait_until;

// Indices of the tool panel's buttons (pair by pair, top first).
enum { LASSO_BUTTON = 0, ERASER_BUTTON = 2, BRUSH_BUTTON = 3, BUCKET_BUTTON = 6, WAND_BUTTON = 7, HAND_BUTTON = 12 };

// The Qt tool box's button of the tool is checked.
bool qt_tool_checked(LegacyHost& host, int tool)
{
    auto* b = host.road.form->findChild<CToolBoxButton*>(QStringLiteral("tool_%1").arg(tool));
    return b && b->isChecked();
}

// The Qt tool option panel's mode button of the kind (0 brush, 1 lasso) and mode is checked.
bool qt_mode_checked(LegacyHost& host, int kind, int mode)
{
    auto* panel = host.road.form->findChild<QToolOptionPanel*>();
    QToolOptionCtrl* ctrl = panel ? panel->current_ctrl() : nullptr;
    auto* b = ctrl ? ctrl->findChild<QPushButton*>(QStringLiteral("mode_%1_%2").arg(kind).arg(mode)) : nullptr;
    return b && b->isChecked();
}

// The option control the legacy panel shows, or null.
paint::TToolOptionCtrl* shown_option_ctrl(paint::TToolOptionPanel& panel)
{
    for (TControl* c : panel.children())
        if (c->is_visible())
            return static_cast<paint::TToolOptionCtrl*>(c);
    return nullptr;
}

// The button's top-left bevel pixel on the screen: dark while it is drawn down.
bool drawn_down(LegacyHost& host, TControl& button)
{
    const QImage shot = host.grab(button);
    return (shot.pixel(0, 3) & 0xFFFFFF) == BEVEL_DARK;
}
bool drawn_up(LegacyHost& host, TControl& button)
{
    const QImage shot = host.grab(button);
    return (shot.pixel(0, 3) & 0xFFFFFF) == BEVEL_LIGHT;
}

// A click of the left button at the control's point: one xdotool run.
bool press_legacy(LegacyHost& host, TControl& control, int x, int y)
{
    const QPoint at = host.global(control, x, y);
    return host.xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// The screen point of picture pixel (x, y) on the canvas.
QPoint canvas_point(LegacyHost& host, double x, double y)
{
    return host.road.target->mapToGlobal(host.road.at(x, y));
}

// What the screen shows of the canvas once it has caught up.
QImage canvas_shot(LegacyHost& host)
{
    host.road.settle();
    return roadtest::screen_of(host.road.host);
}

QRgb canvas_pixel(LegacyHost& host, const QImage& shot, double x, double y)
{
    return shot.pixel(host.road.on_host(x, y)) & 0xFFFFFF;
}

int int_param(int id)
{
    const paint::c_i_param* p = paint::g_config ? paint::g_config->find_int_param(id) : nullptr;
    return p ? *p->variable : -1;
}

bool bool_param(int id)
{
    const paint::c_b_param* p = paint::g_config ? paint::g_config->find_bool_param(id) : nullptr;
    return p && *p->variable;
}

} // namespace

void run_tool_steps(LegacyHost& host)
{
    auto tools_owned = std::make_unique<paint::TToolPanel>();
    tools_owned->set_width(200);
    paint::TToolPanel* tools = host.add(std::move(tools_owned), 200, 42);
    auto options_owned = std::make_unique<paint::TToolOptionPanel>();
    options_owned->set_width(200);
    paint::TToolOptionPanel* options = host.add(std::move(options_owned), 200, 200);
    ASSERT_TRUE(host.wait_idle_pass());
    paint::c_tool_data* data = paint::get_tool_data();
    ASSERT_NE(data, nullptr);

    // ---- The eraser button: the program takes the eraser, the button is drawn down; the
    // brush chosen in the Qt tool box brings it up within one idle pass. ---------------------
    paint::TQVToolButton* eraser = tools->buttons[ERASER_BUTTON];
    ASSERT_TRUE(press_legacy(host, *eraser, 9, 9));
    wait_until([&] { return qt_tool_checked(host, 3); }, 20000);
    EXPECT_TRUE(qt_tool_checked(host, 3));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_TRUE(drawn_down(host, *eraser));
    auto* qt_brush = host.road.form->findChild<CToolBoxButton*>(QStringLiteral("tool_2"));
    ASSERT_NE(qt_brush, nullptr);
    host.road.click(qt_brush, QPoint(10, 10));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(eraser->down, 0);
    EXPECT_TRUE(drawn_up(host, *eraser));
    EXPECT_EQ(tools->buttons[BRUSH_BUTTON]->down, 1);
    paint::TToolOptionCtrl* brush_ctrl = shown_option_ctrl(*options);
    ASSERT_NE(dynamic_cast<paint::TBrushOptionCtrl*>(brush_ctrl), nullptr);

    // ---- The lasso: the Qt tool box follows and the option panel shows the lasso control;
    // its mode buttons drive the Qt panel's; its pattern list stores the pick. --------------
    ASSERT_TRUE(press_legacy(host, *tools->buttons[LASSO_BUTTON], 9, 9));
    wait_until([&] { return qt_tool_checked(host, 13); }, 20000);
    EXPECT_TRUE(qt_tool_checked(host, 13));
    ASSERT_TRUE(host.wait_idle_pass());
    auto* lasso = dynamic_cast<paint::TLassoOptionCtrl*>(shown_option_ctrl(*options));
    ASSERT_NE(lasso, nullptr);
    EXPECT_EQ(lasso->width(), 200);
    host.keep_image(host.grab(*options), "tool_lasso");
    ASSERT_TRUE(press_legacy(host, *lasso->mode_buttons[0], 11, 11));
    EXPECT_EQ(data->lasso_mode(), 1);
    wait_until([&] { return qt_mode_checked(host, 1, 1); }, 20000);
    EXPECT_TRUE(qt_mode_checked(host, 1, 1));
    ASSERT_TRUE(press_legacy(host, *lasso->mode_buttons[1], 11, 11));
    EXPECT_EQ(data->lasso_mode(), 2);
    wait_until([&] { return qt_mode_checked(host, 1, 2); }, 20000);
    EXPECT_TRUE(qt_mode_checked(host, 1, 2));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_TRUE(drawn_down(host, *lasso->mode_buttons[1]));
    EXPECT_TRUE(drawn_up(host, *lasso->mode_buttons[0]));
    // The Qt panel's fill button: the legacy buttons follow at the next idle pass.
    auto* qt_options = host.road.form->findChild<QToolOptionPanel*>();
    QPushButton* qt_fill = qt_options && qt_options->current_ctrl()
                               ? qt_options->current_ctrl()->findChild<QPushButton*>(QStringLiteral("mode_1_1"))
                               : nullptr;
    ASSERT_NE(qt_fill, nullptr);
    host.road.click(qt_fill, QPoint(qt_fill->width() / 2, qt_fill->height() / 2));
    EXPECT_EQ(data->lasso_mode(), 1);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(lasso->mode_buttons[0]->down, 1);
    EXPECT_EQ(lasso->mode_buttons[1]->down, 0);
    EXPECT_TRUE(pick_from_menu(host, [&] { return press_legacy(host, *lasso->pattern, 30, 9); },
                                     QStringLiteral("ﾌﾞﾗｼﾃｸｽﾁｬ")));
    EXPECT_EQ(get_param_string(10304, ""), "ﾌﾞﾗｼﾃｸｽﾁｬ");
    EXPECT_EQ(lasso->pattern->caption, "ﾌﾞﾗｼﾃｸｽﾁｬ");

    // ---- The brush in straight-line mode: a bent drag draws a straight stroke. -------------
    ASSERT_TRUE(press_legacy(host, *tools->buttons[BRUSH_BUTTON], 9, 9));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(shown_option_ctrl(*options), brush_ctrl);
    auto* brush = static_cast<paint::TBrushOptionCtrl*>(brush_ctrl);
    ASSERT_TRUE(press_legacy(host, *brush->mode_buttons[1], 11, 11));
    EXPECT_EQ(data->brush_mode(), paint::BRUSH_LINE);
    wait_until([&] { return qt_mode_checked(host, 0, 2); }, 20000);
    EXPECT_TRUE(qt_mode_checked(host, 0, 2));
    const QImage before_line = canvas_shot(host);
    const QPoint top = canvas_point(host, 120, -6), bend = canvas_point(host, 60, 80),
                 bottom = canvas_point(host, 120, 166);
    ASSERT_TRUE(host.move_to(top));
    ASSERT_TRUE(host.xdotool({"mousedown", "1"}));
    ASSERT_TRUE(host.move_to(bend));
    ASSERT_TRUE(host.move_to(bottom));
    ASSERT_TRUE(host.xdotool({"mouseup", "1"}));
    const QImage line = canvas_shot(host);
    host.keep_image(line, "tool_line");
    for (int y : {20, 80, 140})
        EXPECT_NE(canvas_pixel(host, line, 120, y), canvas_pixel(host, before_line, 120, y)) << "on the line at " << y;
    for (double x : {60.0, 90.0})
        EXPECT_EQ(canvas_pixel(host, line, x, 80), canvas_pixel(host, before_line, x, 80)) << "off the line at " << x;

    // ---- The shape pressure slider dragged to its left end. --------------------------------
    const int pressure_before = int_param(10501);
    paint::TParamSlider* pressure = brush->shape_pressure;
    ASSERT_TRUE(host.press_at(*pressure, pressure->width() / 2, pressure->height() / 2));
    ASSERT_TRUE(host.drag_to(*pressure, 2, pressure->height() / 2));
    ASSERT_TRUE(host.release_at(*pressure, 2, pressure->height() / 2));
    EXPECT_LT(int_param(10501), pressure_before);
    EXPECT_EQ(pressure->value, int_param(10501));

    // ---- The bucket without "隣接": the fill reaches the other side of the line. -----------
    ASSERT_TRUE(press_legacy(host, *tools->buttons[BUCKET_BUTTON], 9, 9));
    wait_until([&] { return qt_tool_checked(host, 8); }, 20000);
    ASSERT_TRUE(host.wait_idle_pass());
    auto* bucket = dynamic_cast<paint::TBucketOptionCtrl*>(shown_option_ctrl(*options));
    ASSERT_NE(bucket, nullptr);
    ASSERT_TRUE(bool_param(10206));
    ASSERT_TRUE(press_legacy(host, *bucket->contiguous, 6, bucket->contiguous->height() / 2));
    EXPECT_FALSE(bool_param(10206));
    EXPECT_EQ(bucket->contiguous->checked, 0);
    const QImage before_fill = canvas_shot(host);
    const QPoint left = canvas_point(host, 40, 80);
    ASSERT_TRUE(host.xdotool({"mousemove", QString::number(left.x()), QString::number(left.y()), "click", "1"}));
    const QImage filled = canvas_shot(host);
    host.keep_image(filled, "tool_fill");
    EXPECT_NE(canvas_pixel(host, filled, 40, 80), canvas_pixel(host, before_fill, 40, 80));
    EXPECT_NE(canvas_pixel(host, filled, 200, 80), canvas_pixel(host, before_fill, 200, 80)) << "not contiguous";

    // ---- Tools chosen in the Qt tool box and with their keys. ------------------------------
    auto* qt_wand = host.road.form->findChild<CToolBoxButton*>(QStringLiteral("tool_7"));
    ASSERT_NE(qt_wand, nullptr);
    host.road.click(qt_wand, QPoint(10, 10));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(tools->buttons[WAND_BUTTON]->down, 1);
    EXPECT_EQ(tools->buttons[BUCKET_BUTTON]->down, 0);
    EXPECT_NE(dynamic_cast<paint::TMagicWandOptionCtrl*>(shown_option_ctrl(*options)), nullptr);
    host.road.form->activateWindow();
    wait_until([&] { return QApplication::activeWindow() == host.road.form; }, 20000);
    ASSERT_TRUE(host.key("b"));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(data->selected_tool(), 2);
    EXPECT_EQ(tools->buttons[BRUSH_BUTTON]->down, 1);
    EXPECT_EQ(shown_option_ctrl(*options), brush_ctrl);

    // ---- The hand held with space empties the option panel; released, the same brush
    // control returns. ------------------------------------------------------------------------
    ASSERT_TRUE(host.key_down("space"));
    wait_until([&] { return paint::get_effective_tool() == 1; }, 20000);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(shown_option_ctrl(*options), nullptr);
    EXPECT_EQ(tools->buttons[HAND_BUTTON]->down, 1);
    EXPECT_TRUE(drawn_down(host, *tools->buttons[HAND_BUTTON]));
    ASSERT_TRUE(host.key_up("space"));
    wait_until([&] { return paint::get_effective_tool() == 2; }, 20000);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(shown_option_ctrl(*options), brush_ctrl);
    EXPECT_EQ(tools->buttons[HAND_BUTTON]->down, 0);
    host.keep_image(host.grab_screen(), "tool_panels");
}

} // namespace legacyhost
