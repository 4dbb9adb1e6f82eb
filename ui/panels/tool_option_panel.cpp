#include "ui/panels/tool_option_panel.h"

#include "seams/app/tool_table.h"
#include "seams/tools/tool_seam.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/panels/tool_option_ctrls.h"

namespace {

// The cached control, made with the panel as parent when it is first asked for.
template <class Ctrl>
QToolOptionCtrl* cached(Ctrl*& ctrl, QWidget* panel)
{
    if (!ctrl)
        ctrl = new Ctrl(panel);
    return ctrl;
}

} // namespace

QToolOptionPanel::QToolOptionPanel()
{
    show_options(::get_effective_tool());
}

QToolOptionCtrl* QToolOptionPanel::get_option_ctrl(int tool)
{
    using namespace paint;
    switch (tool) {
    case TOOL_BRUSH:
    case TOOL_ERASER:
    case TOOL_SELECT_BRUSH:
    case TOOL_SELECT_ERASER:
        return cached(brush_, this);
    case TOOL_MAGIC_WAND:
        return cached(magic_wand_, this);
    case TOOL_BUCKET:
        return cached(bucket_, this);
    case TOOL_SPUIT:
        return cached(spuit_, this);
    case TOOL_LASSO:
        return cached(lasso_, this);
    case TOOL_SHAPE:
        return cached(shape_, this);
    case TOOL_GRADATION:
        return cached(grad_, this);
    case TOOL_LASSO_FILL:
        return cached(lasso_fill_, this);
    default:
        return nullptr;
    }
}

void QToolOptionPanel::show_options(int tool)
{
    QToolOptionCtrl* ctrl = get_option_ctrl(tool);
    if (ctrl == current_)
        return;
    if (current_)
        current_->hide();
    current_ = ctrl;
    if (!ctrl)
        return;
    // The dock stacks the panel at its own height: that of the control's rows.  A dock
    // narrower than the row of mode buttons scrolls to them.
    const int h = ctrl->rows_height();
    setMinimumWidth(ctrl->rows_width());
    if (h != height()) {
        resize(width(), h);
        if (auto* dock_panel = qobject_cast<FeskPanel*>(parentWidget())) {
            dock_panel->layout();
            dock_panel->updateGeometry();
        }
    }
    ctrl->setGeometry(0, 0, width(), height());
    ctrl->show();
}

void QToolOptionPanel::on_tool_changed(int tool)
{
    show_options(tool);
}

void QToolOptionPanel::on_resize(int width, int height)
{
    if (current_)
        current_->setGeometry(0, 0, width, height);
}
