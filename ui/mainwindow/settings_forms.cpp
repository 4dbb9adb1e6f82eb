/*
 * Three modal dialogs that let the user edit settings and write them back only when exec() is
 * accepted. The tablet and folding forms fill their widgets at the start of run() and copy them
 * back afterwards. The settings form hosts an editor's widget and calls the editor's apply()
 * instead.
 */
#include "ui/mainwindow/settings_forms.h"

#include "foundation/config.h"
#include "foundation/params.h"
#include "seams/scripting/property_editor.h"
#include "ui/mainwindow/dock_frame.h"
#include "ui/mainwindow/fesk_base.h"
#include "ui/mainwindow/fesk_menu.h"

#include <QCursor>
#include <QPushButton>

#include <algorithm>

namespace {
// The pen mapping computes left + u x (right - left + 1): the corners stay within the
// registered range, so that it cannot overflow.
int tablet_corner(const QLineEdit* field, int id)
{
    // These bounds serve when there is no configuration or the id is not registered; otherwise the
    // parameter's own minimum and maximum replace them. With these bounds an entry of 70000 is
    // stored as 60000.
    int low = -60000, high = 60000;
    if (paint::g_config)
        if (const paint::c_i_param* p = paint::g_config->find_int_param(id)) {
            low = p->min;
            high = p->max;
        }
    return std::clamp(line_edit_value(field), low, high);
}
} // namespace

// ---- Tablet -----------------------------------------------------------------------------------

c_config_tablet_form::c_config_tablet_form()
    : use_tablet(new QCheckBox(ui_text("タブレットの座標を使用する", "use tablet coord"))),
      screen_rect(new QCheckBox(ui_text("スクリーンの座標を指定する", "specify screen coord"))),
      left_field(new CNumEdit(0)), top_field(new CNumEdit(0)), right_field(new CNumEdit(0)), bottom_field(new CNumEdit(0))
{
    label_width = 70;
    add_ok_cancel();
    add_widget(use_tablet);
    add_widget(screen_rect);
    add_labeled(ui_text("スクリーン左", "screen left"), left_field);
    add_labeled(ui_text("スクリーン上", "screen top"), top_field);
    add_labeled(ui_text("スクリーン右", "screen right"), right_field);
    add_labeled(ui_text("スクリーン下", "screen bottom"), bottom_field);
    setMouseTracking(true);
    connect(&timer, &QTimer::timeout, this, &c_config_tablet_form::timeout);
    timer.start(50);
}

int c_config_tablet_form::run()
{
    namespace prm = paint::prm;
    set_line_edit_int(left_field, prm::tablet_area_left);
    set_line_edit_int(top_field, prm::tablet_area_top);
    set_line_edit_int(right_field, prm::tablet_area_right);
    set_line_edit_int(bottom_field, prm::tablet_area_bottom);
    screen_rect->setChecked(prm::tablet_map_area);
    use_tablet->setChecked(prm::tablet_coordinates);
    if (exec() != QDialog::Accepted)
        return 2;
    prm::tablet_area_left = tablet_corner(left_field, paint::prm_id::tablet_area_left);
    prm::tablet_area_top = tablet_corner(top_field, paint::prm_id::tablet_area_top);
    prm::tablet_area_right = tablet_corner(right_field, paint::prm_id::tablet_area_right);
    prm::tablet_area_bottom = tablet_corner(bottom_field, paint::prm_id::tablet_area_bottom);
    prm::tablet_map_area = screen_rect->isChecked();
    prm::tablet_coordinates = use_tablet->isChecked();
    return 1;
}

void c_config_tablet_form::timeout()
{
    // Polling reads the pointer anywhere on the screen, while mouse move events would normally
    // arrive only over the dialog.
    const QPoint p = QCursor::pos();
    setWindowTitle(QString::number(p.x()) + QLatin1Char(',') + QString::number(p.y()));
}

// ---- Dock folding -----------------------------------------------------------------------------

c_config_tool_window_fold::c_config_tool_window_fold(FeskBase* window)
{
    add_ok_cancel();
    // Without a window the dialog has no boxes, and run() then changes nothing on OK.
    if (window)
        for (NDockWidget* dock : window->docks()) {
            // The box keeps a plain pointer to its dock and run() uses it before and after exec(),
            // so the docks must outlive the run.
            auto* box = new CheckBox(dock);
            box->setText(dock->title);
            boxes.push_back(box);
            add_widget(box);
        }
    setGeometry(100, 100, 200, 800);
}

int c_config_tool_window_fold::run()
{
    for (CheckBox* box : boxes)
        box->setChecked(box->dock->auto_fold);
    if (exec() != QDialog::Accepted)
        return 2;
    for (CheckBox* box : boxes)
        box->dock->auto_fold = box->isChecked();
    return 1;
}

// ---- Settings form ----------------------------------------------------------------------------

c_config_edit::c_config_edit(qv::PropertyEditor* e) : editor(e)
{
    add_widget(editor->widget());
    add_ok_cancel();
}

void c_config_edit::on_resize(int width, int height)
{
    // The base layout must run first, because it places the OK button whose x is read next. With
    // OK at x 500 and a height of 400 the form becomes 460 by 360, and ends 20 before the button.
    QVDialog::on_resize(width, height);
    editor->widget()->setGeometry(20, 20, ok_button->x() - 40, height - 40);
}

int c_config_edit::run()
{
    if (exec() != QDialog::Accepted)
        return 2;
    // The editor holds the user's choices until this call, so leaving earlier on Cancel keeps the
    // settings as they were.
    editor->apply();
    return 1;
}
