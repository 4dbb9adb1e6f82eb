#include "ui/mainwindow/dock_frame.h"

#include "seams/app/command_ids.h"
#include "ui/widgets/base/cmd_button.h"
#include "ui/mainwindow/fesk_base.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/tool_box.h"

#include <QAction>
#include <QLayout>
#include <QSettings>

#include <algorithm>

NDockWidget::NDockWidget(FeskBase* owner_window, const QString& name, const QString& dock_title)
    : QDockWidget(dock_title, nullptr), title(dock_title), panel_name(name), owner(owner_window)
{
    setFocusPolicy(Qt::NoFocus);
    setObjectName(name);
    connect(this, &QDockWidget::visibilityChanged, this, &NDockWidget::visibility_changed);
    toggle_action = new QAction(dock_title, this);
    toggle_action->setCheckable(true);
    connect(toggle_action, &QAction::triggered, this, &NDockWidget::show_hide);
}

void NDockWidget::visibility_changed(bool visible)
{
    if (panel)
        return;
    panel = new FeskPanel(owner);
    if (owner)
        owner->create_panel(panel, panel_name);
    setWidget(panel);
    // The window placed the dock while it was still empty, at the height of its title alone.
    if (owner && visible && isVisible() && !isFloating())
        make_room();
}

namespace {

// The height the dock asks for: its panel's preferred height and the dock's title and frame.
int wanted_height(NDockWidget* dock)
{
    if (!dock->panel)
        return dock->height();
    dock->layout()->activate();
    return dock->panel->sizeHint().height() + dock->height() - dock->panel->height();
}

} // namespace

void NDockWidget::make_room()
{
    // The docks of the same side give up what they have beyond their own controls' height, so
    // that the new one shows its controls when the side has room for all of them.  The side
    // widens to the controls' width.
    QList<QDockWidget*> docks;
    QList<int> heights;
    const Qt::DockWidgetArea area = owner->dockWidgetArea(this);
    for (NDockWidget* dock : owner->findChildren<NDockWidget*>()) {
        if (dock != this && (!dock->isVisible() || dock->isFloating() || owner->dockWidgetArea(dock) != area))
            continue;
        docks.append(dock);
        heights.append(dock == this ? wanted_height(dock) : std::min(dock->height(), wanted_height(dock)));
    }
    owner->resizeDocks(docks, heights, Qt::Vertical);
    // A side narrower than the controls widens to them.
    const int wide = panel->sizeHint().width();
    if (wide > panel->width())
        owner->resizeDocks({this}, {wide + width() - panel->width()}, Qt::Horizontal);
}

void NDockWidget::show_hide()
{
    setVisible(!isVisible());
}

QString NDockWidget::fold_key(int n, const char* field) const
{
    return panel_name + "[" + QString::number(n) + "]." + QString::fromLatin1(field);
}

void NDockWidget::load_fold(QSettings& settings, int n)
{
    fold_width = settings.value(fold_key(n, "fold_width"), 0).toInt();
    fold_height = settings.value(fold_key(n, "fold_height"), 0).toInt();
    fold = settings.value(fold_key(n, "fold"), false).toBool();
    auto_fold = settings.value(fold_key(n, "auto_fold"), true).toBool();
}

void NDockWidget::save_fold(QSettings& settings, int n) const
{
    settings.setValue(fold_key(n, "fold_width"), fold_width);
    settings.setValue(fold_key(n, "fold_height"), fold_height);
    settings.setValue(fold_key(n, "fold"), fold);
    settings.setValue(fold_key(n, "auto_fold"), auto_fold);
}

// The keys go to the window's key handling alone: QWidget's own handling would pass them on to
// the window a second time.
void NDockWidget::keyPressEvent(QKeyEvent* event)
{
    if (owner)
        owner->key_down_hook(event);
}

void NDockWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (owner)
        owner->key_up_hook(event);
}

NToolBar::NToolBar(const QString& bar_name, const QString& title) : QToolBar(title, nullptr), name(bar_name)
{
    setFocusPolicy(Qt::NoFocus);
    setObjectName(bar_name);
    connect(this, &QToolBar::visibilityChanged, this, &NToolBar::visibility_changed);
    toggle_action = new QAction(title, this);
    toggle_action->setCheckable(true);
    connect(toggle_action, &QAction::triggered, this, &NToolBar::show_hide);
}

void NToolBar::visibility_changed(bool visible)
{
    if (visible && !filled) {
        filled = true;
        fill();
    }
}

void NToolBar::show_hide()
{
    setVisible(!isVisible());
}

namespace {

// The main toolbar: undo, redo, invert horizontal, clear layer.
const int k_main_bar_commands[] = {paint::CMD_UNDO, paint::CMD_REDO, paint::CMD_FLIP_VIEW_H, paint::CMD_CLEAR_LAYER};

} // namespace

void NToolBar::fill()
{
    if (name == QLatin1String("main_bar")) {
        for (int id : k_main_bar_commands)
            addWidget(new CCmdButton(id));
    } else if (name == QLatin1String("tool_box_bar")) {
        // The tool box's tools, in its order.
        for (int tool : paint::tool_box_tools())
            if (QWidget* button = paint::make_tool_button(tool))
                addWidget(button);
    }
}
