/*
 * Writes a plain-text picture of what a main window shows, one line per item, with rectangles in
 * that window's coordinates. snapshot_control_lines is the entry: it walks the live Qt widget tree
 * and joins the text from the helpers for docks, lists, tabs and the open dialog. Two helpers
 * carry the rules the rest lean on: in_window turns a widget's rectangle into window coordinates,
 * and dock_name tells which dock a widget sits in, with "-" for none. Nothing is stored between
 * calls, so the text describes the widgets as they stand at that moment.
 */
#include "ui/mainwindow/snapshot_controls.h"

#include "brush/brush_set.h"

#include "ui/widgets/base/buttons.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/widgets/base/win_host.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/library_grid.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/slider.h"
#include "ui/widgets/controls/spline_ctrl.h"
#include "ui/widgets/controls/swatch_control.h"
#include "view/sub_views.h"
#include "view/view_ctrls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QVariant>

#include <algorithm>

namespace {

// The property through which a panel control tells the snapshot what it shows.
const char* const k_snapshot_property = "snapshot_text";

std::string rect_text(const QRect& r)
{
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " " +
           std::to_string(r.height());
}

// The text without mnemonic marks ("&&" stays one "&").
QString plain(QString text)
{
    // The doubled mark is parked as the control character 1 so that removing single marks can't
    // eat it: "Cut && &Paste" becomes "Cut \x01 &Paste", then "Cut \x01 Paste", then "Cut &
    // Paste".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Keeps up to ten significant digits and drops trailing zeros, so 0.5 gives "0.5" and 100.0 gives
// "100".
std::string number_text(double v)
{
    return QString::number(v, 'g', 10).toStdString();
}

// The walk starts at the widget itself and climbs its parents to the nearest dock. The "-" keeps
// the field count of a line fixed, and callers also compare against it to leave out widgets that
// are in no dock.
QString dock_name(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QDockWidget*>(w))
            return w->objectName();
    return QStringLiteral("-");
}

// The rectangle of a child of `window`, mapped through the global position so that a pop-up
// menu (a window of its own) gets window coordinates too.
QRect in_window(const QWidget* window, const QWidget* widget, const QRect& r)
{
    return QRect(window->mapFromGlobal(widget->mapToGlobal(r.topLeft())), r.size());
}

// Shown and not clipped by its panel.
bool shown_whole(const QWidget* w)
{
    // Both rectangles are in the widget's own coordinates, so they compare directly. A widget of
    // 100 by 20 with its last pixel row cut off has a region of 100 by 19 and fails.
    return w->isVisible() && w->visibleRegion().boundingRect() == w->rect();
}

// A navigator's frame as last drawn ("frame x0 y0 .. x3 y3", truncated as drawn, in the host's
// coordinates); nothing for other hosted controls.
QString view_frame_text(const TWinHost* host)
{
    // The cast gives null for a control of another class. The view and its target are checked too,
    // before the frame is read.
    auto* navi = dynamic_cast<TNaviCtrl*>(host->control);
    if (!navi || !navi->view || !navi->view->target)
        return QString();
    QString text = QStringLiteral("frame");
    // The casts cut towards zero, so 12.9 is written as 12 and -0.5 as 0.
    for (const auto& p : navi->view->frame)
        text += QStringLiteral(" %1 %2").arg(static_cast<int>(p.x)).arg(static_cast<int>(p.y));
    return text;
}

// The rows of a named colour list shown whole.
std::string named_color_lines(const QWidget* window, CNamedColorList* list)
{
    std::string text;
    if (!list->isVisible())
        return text;
    // visualRect answers in viewport coordinates, so the clip rectangle and the later mapping to
    // the window both use the viewport, not the list widget.
    const QRect shown = list->viewport()->rect();
    for (int row = 0; row < list->model.rowCount(); ++row) {
        // A row wider than a narrow dock counts with its shown part when all its height shows.
        const QRect row_rect = list->visualRect(list->model.index(row));
        const QRect r = row_rect.intersected(shown);
        // A row of 120 by 18 in a viewport 60 wide is kept with width 60. The same row scrolled
        // half out of view has 9 of its 18 pixels left and is dropped.
        if (r.height() != row_rect.height() || r.width() < 40)
            continue;
        text += "dock_color_item " + dock_name(list).toStdString() + " " +
                rect_text(in_window(window, list->viewport(), r)) + " " + list->model.entry(row)->name.toStdString() +
                "\n";
    }
    return text;
}

// The rows of a list view in a dock (other than the named colour lists) whose height shows
// whole, with the part shown.
std::string list_view_lines(const QWidget* window, QListView* list)
{
    std::string text;
    QAbstractItemModel* model = list->model();
    // A list in another top-level window, such as the drop-down list of a combo box, is left out
    // here; open combo lists get their own "comboitem" lines.
    if (!list->isVisible() || !model || list->window() != window)
        return text;
    const QRect shown = list->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The index is built from the view's own column and root, because these decide which cell
        // of the model the list displays.
        const QModelIndex index = model->index(row, list->modelColumn(), list->rootIndex());
        const QRect row_rect = list->visualRect(index);
        const QRect r = row_rect.intersected(shown);
        // A row without a rectangle passes the height test, 0 against 0, and is dropped by the
        // width test.
        if (r.height() != row_rect.height() || r.width() < 40)
            continue;
        text += "dock_list_item " + dock_name(list).toStdString() + " " +
                rect_text(in_window(window, list->viewport(), r)) + " " +
                QString::number(list->currentIndex().row() == row).toStdString() + " " +
                model->data(index).toString().toStdString() + "\n";
    }
    return text;
}

// The tabs of a tab bar in a dock shown whole.
std::string tab_lines(const QWidget* window, QTabBar* bar)
{
    std::string text;
    if (!bar->isVisible())
        return text;
    const QRegion shown = bar->visibleRegion();
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        // The tab's whole rectangle has to lie in the visible region. A tab partly scrolled out or
        // covered leaves a smaller intersection, which differs from the full one.
        if (shown.intersected(r) != QRegion(r))
            continue;
        text += "dock_tab " + dock_name(bar).toStdString() + " " + rect_text(in_window(window, bar, r)) + " " +
                QStringLiteral("%1 %2 ").arg(i).arg(bar->currentIndex() == i).toStdString() +
                plain(bar->tabText(i)).toStdString() + "\n";
    }
    return text;
}

// The combo boxes, check boxes, command buttons, popup buttons, hosted views and curve editors
// of the docks.
std::string dock_control_lines(QWidget* window)
{
    std::string text;
    // Adds one line for a widget, or none if it is in no dock or is clipped. Most branches below
    // go through it, so they need no test of their own; those that accept a partly shown widget
    // build their text themselves.
    auto line = [&](const char* kind, QWidget* w, const QString& what) {
        const QString name = dock_name(w);
        // A host's own region is all covered by the window it hosts: its parent's shows it.
        const bool hosts = qobject_cast<TWinHost*>(w) != nullptr;
        if (name == QLatin1String("-") || !(hosts ? w->isVisible() && shown_whole(w->parentWidget()) : shown_whole(w)))
            return;
        text += std::string(kind) + " " + name.toStdString() + " " + rect_text(in_window(window, w, w->rect())) +
                (what.isEmpty() ? "" : " " + what.toStdString()) + "\n";
    };
    // The first matching branch takes the widget, so a narrow class has to be tested before a
    // broader one: QCheckBox before QAbstractButton, CNamedColorList before QListView. Where a
    // branch has a second condition, a widget that fails it goes on to the later branches, so a
    // button whose name lacks "mode_" can still be matched further down.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            line("dock_combo", w, QString::number(combo->currentIndex()) + " " + combo->currentText());
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            line("dock_check", w, QString::number(check->isChecked()) + " " + plain(check->text()));
        else if (auto* button = qobject_cast<CCmdButton*>(w))
            line("dock_button", w, QString::number(button->command_id()) + " " + QString::number(button->isEnabled()));
        else if (qobject_cast<QPopupButton*>(w))
            line("dock_popup", w, QString());
        else if (auto* mode = qobject_cast<QAbstractButton*>(w); mode && mode->objectName().startsWith(QLatin1String("mode_")))
            line("dock_mode", w, QString::number(mode->isChecked()) + " " + mode->objectName());
        else if (auto* host = qobject_cast<TWinHost*>(w))
            line("dock_view", w, view_frame_text(host));
        else if (auto* curve = qobject_cast<CSplineCtrl*>(w))
            line("dock_curve", w,
                 curve->objectName() + " " + QString::number(curve->isEnabled()) + " " +
                     QString::fromStdString(spline_to_string(curve->current_curve->spline)));
        else if (qobject_cast<HsvCtrl*>(w))
            line("dock_hsv", w, QString());
        else if (qobject_cast<CFBColorCtrl*>(w))
            line("dock_fb", w, QString());
        else if (auto* body = qobject_cast<QTSwatchBody*>(w)) {
            // The cells of a tall palette in a short dock: listed while the first row shows.
            const QRect first_row(0, 0, body->width(), body->cell_height + 1);
            // The usual whole-widget test would drop a palette taller than its dock, so only the
            // first row is tested: with a cell height of 12 that is a strip 13 pixels high. The
            // rectangle written is still that of the whole body, clipped part included, to go with
            // the column and row counts after it.
            if (body->isVisible() && dock_name(w) != QLatin1String("-") && body->visibleRegion().intersected(first_row) == QRegion(first_row))
                text += "dock_swatch " + dock_name(w).toStdString() + " " + rect_text(in_window(window, w, w->rect())) +
                        QStringLiteral(" %1 %2 %3").arg(body->columns).arg(body->rows).arg(body->palette_index).toStdString() +
                        "\n";
        }
        else if (auto* tab = qobject_cast<QTSwatchTab*>(w))
            line("dock_swatch_tab", w, QString::number(tab->palette_index));
        else if (auto* bar = qobject_cast<QTabBar*>(w); bar && dock_name(w) != QLatin1String("-"))
            text += tab_lines(window, bar);
        else if (auto* list = qobject_cast<CNamedColorList*>(w))
            text += named_color_lines(window, list);
        else if (auto* cell = qobject_cast<CLibraryItem*>(w))
            line("dock_library_item", w,
                 QString::number(cell->shelf().is_current(paint::current_brush(), cell->index)) + " " +
                     QString::fromStdString(cell->shelf().folder(cell->index) + " " + cell->shelf().name(cell->index)));
        else if (auto* view = qobject_cast<QListView*>(w); view && dock_name(w) != QLatin1String("-"))
            text += list_view_lines(window, view);
        else if (auto* button = qobject_cast<QBrushSetButton*>(w))
            line("dock_push", w, QString::number(button->isEnabled()) + " " + button->text());
        else if (auto* row = qobject_cast<QBrushSetListItem*>(w)) {
            // The index is the row's zero-based place in its list, found by pointer. A row without
            // a brush set gets an empty name, and its line then ends after the selected flag and a
            // blank.
            const auto& rows = row->list->rows;
            const int index = static_cast<int>(std::find(rows.begin(), rows.end(), row) - rows.begin());
            line("dock_brush_set", w,
                 QStringLiteral("%1 %2 ").arg(index).arg(row->list->selected == row) +
                     QString::fromUtf8(row->brush_set ? row->brush_set->name.c_str() : ""));
        } else if (auto* slot = qobject_cast<QBrushSetItem*>(w)) {
            // Same scheme as for the rows above, with the slot's owner holding the order and the
            // current slot.
            const auto& items = slot->owner->items;
            const int index = static_cast<int>(std::find(items.begin(), items.end(), slot) - items.begin());
            line("dock_brush_slot", w,
                 QStringLiteral("%1 %2 ").arg(index).arg(slot->owner->current == slot) +
                     QString::fromUtf8(slot->brush ? slot->brush->name.c_str() : ""));
        } else if (const QVariant shown = w->property(k_snapshot_property); shown.isValid()) {
            // The part shown: a channel row is as wide as its list, a little wider than the
            // list's viewport.
            const QRect r = w->visibleRegion().boundingRect();
            // The full height has to show, but the width may be cut: a row 200 wide with 180
            // showing is listed with 180. Below 10 pixels it is left out.
            if (w->isVisible() && dock_name(w) != QLatin1String("-") && r.height() == w->height() && r.width() >= 10)
                text += "dock_item " + dock_name(w).toStdString() + " " + rect_text(in_window(window, w, r)) + " " +
                        (w->objectName() + " " + shown.toString()).toStdString() + "\n";
        }
    }
    return text;
}

// The open modal dialog and its captions, fields, check boxes, combo boxes and buttons.
std::string dialog_lines(const QWidget* window, QDialog* dialog)
{
    // The dialog is a window of its own, so its position relative to the main window may be
    // negative.
    std::string text = "dialog " + rect_text(in_window(window, dialog, dialog->rect())) + "\n";
    auto line = [&](const char* kind, QWidget* w, const QString& what) {
        // Only visibility counts here; unlike in the docks, a clipped widget is still listed with
        // its full rectangle.
        if (w->isVisible())
            text += std::string(kind) + " " + rect_text(in_window(window, w, w->rect())) + " " + what.toStdString() + "\n";
    };
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            line("dialog_label", w, label->text());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            line("dialog_combo", w, combo->currentText());
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // An editable combo box holds a line edit as its child. Its text is already in the
            // "dialog_combo" line, so it is not listed again as a field.
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                line("dialog_field", w, edit->text());
        } else if (auto* check = qobject_cast<QCheckBox*>(w))
            line("dialog_check", w, QString::number(check->isChecked()) + " " + plain(check->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            line("dialog_button", w, plain(button->text()));
    }
    return text;
}

} // namespace

// The window must not be null. The order of the groups is fixed: sliders, dock controls, menu
// titles, the open menu, combo items, the dialog, and last the checked tool. A group with nothing
// to show adds no text.
std::string snapshot_control_lines(QWidget* window)
{
    std::string text;
    for (CSlider* slider : window->findChildren<CSlider*>()) {
        // Sliders are not filtered by dock, so one outside a dock is written with "-" as its dock
        // name.
        if (!shown_whole(slider))
            continue;
        text += "slider " + dock_name(slider).toStdString() + " " + slider->objectName().toStdString() + " " +
                rect_text(in_window(window, slider, slider->rect())) + " " + number_text(slider->value()) + " " +
                number_text(slider->minimum) + " " + number_text(slider->maximum) + " " +
                slider->caption().toStdString() + "\n";
    }
    text += dock_control_lines(window);
    // For a window that is not a QMainWindow the menu titles are skipped and the other groups
    // still run.
    auto* main_window = qobject_cast<QMainWindow*>(window);
    QMenuBar* bar = main_window ? main_window->menuBar() : nullptr;
    if (bar && bar->isVisible()) {
        // Titles past the bar's end hide behind its extension button.
        const QWidget* more = bar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
        for (QAction* action : bar->actions()) {
            const QRect r = bar->actionGeometry(action);
            if (!action->isVisible() || r.isEmpty() || !bar->rect().contains(r) ||
                (more && more->isVisible() && r.intersects(more->geometry())))
                continue;
            text += "menu " + rect_text(in_window(window, bar, r)) + " " + plain(action->text()).toStdString() + "\n";
        }
    }
    // The active pop-up is asked of the application, not the window. The cast lets only menus
    // through, so an open combo list is not taken for one.
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* action : popup->actions()) {
            const QRect r = popup->actionGeometry(action);
            if (!action->isVisible() || action->isSeparator() || r.isEmpty())
                continue;
            text += "menuitem " + rect_text(in_window(window, popup, r)) + " " + plain(action->text()).toStdString() +
                    "\n";
            // A checked entry gets a second line with its text alone, after its "menuitem" line.
            if (action->isCheckable() && action->isChecked())
                text += "menuitem_checked " + plain(action->text()).toStdString() + "\n";
        }
    // The main window's combo boxes and those of the open modal dialog.
    QList<QComboBox*> combos = window->findChildren<QComboBox*>();
    if (QWidget* modal = QApplication::activeModalWidget())
        combos += modal->findChildren<QComboBox*>();
    for (QComboBox* combo : combos) {
        QAbstractItemView* list = combo->view();
        if (!list || !list->isVisible())
            continue;
        const QRect shown = list->viewport()->rect();
        for (int row = 0; row < combo->count(); ++row) {
            const QRect r = list->visualRect(combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex()))
                                .intersected(shown);
            // A partly scrolled item counts here, unlike in the dock lists: with 5 of its 20
            // pixels showing it is listed with height 5, with 3 it is dropped as too thin.
            if (r.height() < 4 || r.width() < 4)
                continue;
            text += "comboitem " + rect_text(in_window(window, list->viewport(), r)) + " " +
                    combo->itemText(row).toStdString() + "\n";
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        if (dialog->isVisible())
            text += dialog_lines(window, dialog);
    // The object name's "tool_" prefix picks out the buttons, and those unchecked or hidden give
    // no line.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->objectName().startsWith(QLatin1String("tool_")) && button->isVisible() && button->isChecked())
            text += "tool_checked " + button->objectName().toStdString() + "\n";
    return text;
}
