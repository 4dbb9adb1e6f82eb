/*
 * Drives the ruler and navigator controls with real pointer and key input and checks each result
 * against the picture's rulers, the ruler settings and the canvas view. The steps form one chain
 * in which each starts from the state the last one left: the concentric ruler's text is kept to
 * compare with later, and the row that survives the removal is expected again when the first
 * picture comes back. Where a control follows the program by idle passes, a pass is awaited before
 * its value is read. Waits end quietly, so the check after a wait is what reports a failure.
 */
#include "tests/ui/legacy_screen/ruler_navi_steps.h"

#include "app/app_object.h"
#include "foundation/params.h"
#include "foundation/ruler_set.h"
#include "seams/app/tool_host.h"
#include "tests/ui/legacy_screen/legacy_host.h"
#include "toolkit/sgui/popup_button.h"
#include "ui/legacy/navi_ctrls.h"
#include "ui/legacy/param_controls.h"
#include "ui/legacy/ruler_angle_ctrl.h"
#include "ui/legacy/ruler_list.h"
#include "ui/legacy/check_box.h"
#include "ui/mainwindow/ui_mgr.h"
#include "view/canvas_view.h"
#include "view/ruler_text.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace legacyhost {

namespace {

using qvtest::wait_until;

bool differs(const QImage& a, const QImage& b)
{
    return a.size() != b.size() || a != b;
}

std::vector<std::string> row_names(const paint::TRulerList& list)
{
    // One entry per row, in list order; a row without a ruler gives "(none)", so a comparison
    // fails readably instead of following a null pointer.
    std::vector<std::string> out;
    for (paint::TRulerListItem* row : list.rows())
        out.push_back(row->ruler ? row->ruler->name : "(none)");
    return out;
}

// Clicks the entry of that text in the popup menu the click on (x, y) of the control opens.
bool pick_from_popup(LegacyHost& host, TControl& control, int x, int y, const QString& text)
{
    // The timer has to run before the click: a menu may spin its own event loop while the click is
    // handled, and code after the click would then wait until the menu closes.
    bool picked = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The timer keeps firing while the menu closes, so `picked` stops a second click on the
        // same entry.
        if (!menu || picked || !menu->isVisible())
            return;
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                // Set before the click is sent, so that a tick arriving during the xdotool call
                // finds the work done.
                picked = true;
                // actionGeometry is relative to the menu, while xdotool needs screen coordinates.
                const QPoint p = menu->mapToGlobal(menu->actionGeometry(a).center());
                host.xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
            }
    });
    poll.start();
    const bool clicked = host.click(control, x, y);
    // Waits for the popup to go as well, since an open popup would catch the next step's click. If
    // no entry has the text, `picked` stays false, the wait runs out and the result is false.
    wait_until([&] { return picked && !QApplication::activePopupWidget(); }, 20000);
    poll.stop();
    qvtest::settle();
    return clicked && picked;
}

void to_main_window(LegacyHost& host)
{
    // Key presses go to the active window, so the main window has to be in front before its
    // shortcuts are sent.
    host.road.form->activateWindow();
    wait_until([&] { return QApplication::activeWindow() == host.road.form; }, 20000);
}

} // namespace

// The ASSERT checks return from this function on failure, so later steps don't run on a state they
// can't rely on; this is also why it returns void.
void ruler_and_navigator_steps(LegacyHost& host)
{
    paint::Pic* pic = host.road.pic;
    paint::CanvasView* canvas = host.road.canvas;
    // The current ruler is program-wide state; starting from none is what makes the add button and
    // the angle slider start disabled.
    app_set_current_ruler(paint::RULER_NONE);
    paint::RulerAngleCtrl* angle = host.add(std::make_unique<paint::RulerAngleCtrl>(), 200, 24);
    paint::TRulerList* list = host.add(std::make_unique<paint::TRulerList>(), 200, 70);
    auto add_owned = std::make_unique<paint::TRulerListAddButton>();
    // The link to the list is set before the host takes ownership; afterwards only the raw pointer
    // returned by add is used.
    add_owned->list = list;
    paint::TRulerListAddButton* add = host.add(std::move(add_owned), 60, 22);
    paint::TNaviPanel* navi = host.add(std::make_unique<paint::TNaviPanel>(), 240, 40);
    paint::TNaviScaleSlider* zoom = navi->scale_ctrl->scale_slider();
    paint::TNaviRotSlider* rot = navi->rot_ctrl->rot_slider();
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(list->picture(), pic);
    EXPECT_TRUE(list->rows().empty());
    EXPECT_FALSE(add->is_enabled());
    EXPECT_FALSE(angle->slider->is_enabled());
    EXPECT_TRUE(zoom->is_enabled());
    EXPECT_TRUE(rot->is_enabled());
    host.keep_image(host.grab_screen(), "rulers_start");

    // ---- Rulers shown with Ctrl+R; a concentric centre set with a shift-click. -----------
    to_main_window(host);
    ASSERT_TRUE(host.key("ctrl+r"));
    wait_until([&] { return pic->rulers_shown; }, 20000);
    ASSERT_TRUE(pic->rulers_shown);
    // Grabbed while the button is still disabled, as the reference for its enabled look.
    const QImage add_off = host.grab(*add);
    app_set_current_ruler(paint::RULER_CONCENTRIC);  // as the ruler dock's kind list sets it
    const QPoint centre = host.road.target->mapToGlobal(host.road.at(100, 60));
    ASSERT_TRUE(host.move_to(centre));
    ASSERT_TRUE(host.key_down("shift"));
    ASSERT_TRUE(host.xdotool({"click", "1"}));
    ASSERT_TRUE(host.key_up("shift"));
    // Kept as the full text of this ruler, to prove later that a click on its title restores the
    // same ruler and not just the same kind.
    const std::string concentric = paint::ruler_to_string(canvas);
    EXPECT_EQ(concentric.substr(0, 2), "9,");
    wait_until([&] { return add->is_enabled(); }, 20000);
    EXPECT_TRUE(add->is_enabled());
    EXPECT_TRUE(differs(host.grab(*add), add_off)) << "the add button does not look enabled";

    // ---- Two rulers stored under the kind's name. ------------------------------------------
    const QImage list_empty = host.grab(*list);
    // Each click stores the same current ruler again; the names differ only by the number added, 1
    // and then 2.
    ASSERT_TRUE(host.click(*add, 30, 11));
    ASSERT_TRUE(host.click(*add, 30, 11));
    EXPECT_EQ(row_names(*list), (std::vector<std::string>{"同心円1", "同心円2"}));
    EXPECT_EQ(pic->rulers.count(), 2);
    EXPECT_TRUE(differs(host.grab(*list), list_empty));
    host.keep_image(host.grab_screen(), "rulers_stored");

    // ---- The line ruler enables the angle; the 90 degree preset fixes it. ------------------
    const QImage angle_off = host.grab(*angle);
    app_set_current_ruler(paint::RULER_LINE);  // as the ruler dock's kind list sets it
    wait_until([&] { return angle->slider->is_enabled() && angle->check_box->is_enabled(); }, 20000);
    EXPECT_TRUE(angle->slider->is_enabled());
    EXPECT_TRUE(angle->check_box->is_enabled());
    EXPECT_TRUE(differs(host.grab(*angle), angle_off)) << "the angle does not look enabled";
    ASSERT_TRUE(pick_from_popup(host, *angle->preset_button, 7, 8, QString::fromUtf8("90(垂直)")));
    // Value and display are both 90, so this slider shows its value unscaled; the pick must also
    // tick the box and reach the settings.
    EXPECT_EQ(angle->slider->value, 90);
    EXPECT_EQ(angle->slider->to_display(angle->slider->value), 90);
    EXPECT_TRUE(angle->check_box->is_checked());
    EXPECT_EQ(paint::prm::ruler_angle, 90);
    EXPECT_TRUE(paint::prm::ruler_angle_on);

    // ---- A title makes its ruler current again; its "x" removes it. ------------------------
    ASSERT_EQ(list->rows().size(), 2u);
    paint::TRulerListItem* first = list->rows()[0];
    // The line ruler is current at this point, so the click has a kind to change back.
    ASSERT_TRUE(host.click(*first->title, 20, 10));
    EXPECT_EQ(paint::prm::ruler_kind, paint::RULER_CONCENTRIC);
    EXPECT_EQ(paint::ruler_to_string(canvas), concentric);
    ASSERT_TRUE(host.click(*first->remove_button, 7, 7));
    // After the removal `first` is no longer a row of the list, so the rows are read afresh: the
    // remaining one has moved up to 0 and the pool holds one row.
    wait_until([&] { return row_names(*list) == std::vector<std::string>{"同心円2"}; }, 20000);
    EXPECT_EQ(row_names(*list), (std::vector<std::string>{"同心円2"}));
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(list->rows()[0]->virtual_y, 0);
    EXPECT_EQ(list->pool.size(), 1);
    host.keep_image(host.grab_screen(), "rulers_removed");

    // ---- The zoom and rotation strips. ------------------------------------------------------
    const double zoom_before = canvas->get_zoom();
    ASSERT_TRUE(host.press_at(*zoom, static_cast<int>(zoom->x_from_value(zoom_before)), 10));
    for (int dx = 10; dx <= 40; dx += 10)
        ASSERT_TRUE(host.drag_to(*zoom, static_cast<int>(zoom->x_from_value(zoom_before)) + dx, 10));
    ASSERT_TRUE(host.release_at(*zoom, static_cast<int>(zoom->x_from_value(zoom_before)) + 40, 10));
    EXPECT_GT(canvas->get_zoom(), zoom_before);
    EXPECT_EQ(zoom->value, canvas->get_zoom());
    const double dragged = canvas->get_zoom();
    paint::TQVSpeedButton* zoom_in = navi->scale_ctrl->buttons[1];
    paint::TQVSpeedButton* actual = navi->scale_ctrl->buttons[2];
    ASSERT_TRUE(host.click(*zoom_in, 8, 8));
    ASSERT_TRUE(host.wait_idle_pass());
    // Only a change is asked for, as the drag leaves a zoom that isn't known beforehand.
    EXPECT_NE(canvas->get_zoom(), dragged);
    EXPECT_EQ(zoom->value, canvas->get_zoom());
    ASSERT_TRUE(host.click(*actual, 8, 8));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(canvas->get_zoom(), 1.0);
    EXPECT_EQ(zoom->value, 1.0);

    const int rot_x = static_cast<int>(rot->x_from_value(0));
    ASSERT_TRUE(host.press_at(*rot, rot_x, 10));
    ASSERT_TRUE(host.drag_to(*rot, rot_x + 15, 10));
    ASSERT_TRUE(host.release_at(*rot, rot_x + 30, 10));
    EXPECT_NE(canvas->get_angle_steps(), 0);
    // The strip runs opposite to the canvas: 3 steps on the canvas show as -3 here.
    EXPECT_EQ(rot->value, -canvas->get_angle_steps());
    ASSERT_TRUE(host.click(*navi->rot_ctrl->buttons[2], 8, 8));
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(canvas->get_angle_steps(), 0);
    EXPECT_EQ(rot->value, 0);
    host.keep_image(host.grab_screen(), "navigator");

    // ---- A zoom and a turn made in the main window show within one idle pass. ---------------
    to_main_window(host);
    ASSERT_TRUE(host.key("Page_Up"));
    ASSERT_TRUE(host.key("slash"));
    ASSERT_TRUE(host.wait_idle_pass());
    // The zoom was put back to 1.0 above, so any other value shows that the key reached the
    // canvas.
    EXPECT_NE(canvas->get_zoom(), 1.0);
    EXPECT_EQ(zoom->value, canvas->get_zoom());
    EXPECT_EQ(rot->value, -canvas->get_angle_steps());

    // ---- A second picture replaces the rows; closing it lets its rulers go. -----------------
    ASSERT_NE(host.app->new_picture(120, 80, 72.0, "second"), nullptr);
    wait_until([&] { return get_active_pic() != pic; }, 20000);
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_NE(list->picture(), pic);
    EXPECT_TRUE(list->rows().empty());
    app_set_current_ruler(paint::RULER_CONCENTRIC);
    ASSERT_TRUE(host.click(*add, 30, 11));
    // Numbering belongs to the picture: the new one starts at 1 although the first picture still
    // holds a 2.
    EXPECT_EQ(row_names(*list), (std::vector<std::string>{"同心円1"}));
    host.app->ui_mgr()->close_current_view();
    wait_until([&] { return get_active_pic() == pic; }, 20000);
    ASSERT_TRUE(host.wait_idle_pass());
    ASSERT_TRUE(host.wait_idle_pass());
    EXPECT_EQ(list->picture(), pic);
    EXPECT_EQ(row_names(*list), (std::vector<std::string>{"同心円2"}));
    ASSERT_TRUE(host.click(*add, 30, 11));
    // The lowest free number is used again: with only 2 left the new ruler becomes 1, and its row
    // goes to the end, not into number order.
    EXPECT_EQ(row_names(*list), (std::vector<std::string>{"同心円2", "同心円1"}));
}

} // namespace legacyhost
