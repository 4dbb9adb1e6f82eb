#include "ui/mainwindow/view_panels.h"

#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/widgets/base/win_host.h"
#include "ui/widgets/controls/zoom_rotate_ctrls.h"
#include "view/sub_views.h"
#include "view/view_ctrls.h"

#include <memory>

namespace {

// Holds the hosted control; as a base listed before the host it goes after the host, which
// must take the control's window first.
struct c_owned_control {
    explicit c_owned_control(TControl* c) : owned(c) {}
    std::unique_ptr<TControl> owned;
};

// A dock's host of a view control, which it owns.
class c_view_dock_host : private c_owned_control, public TWinHost {
public:
    explicit c_view_dock_host(TControl* c) : c_owned_control(c), TWinHost(c)
    {
        setMinimumSize(40, 30);
    }
    QSize sizeHint() const override { return QSize(160, 120); }
};

// A navigator dock: the zoom control on the bottom edge, the rotation control above it, the
// navigator filling the rest.
void add_navigator(FeskPanel* panel, TNaviCtrl* control)
{
    panel->add(new CZoomCmdCtrl, 2);
    panel->add(new CRotateCmdCtrl, 2);
    panel->add(new c_view_dock_host(control), 1);
}

} // namespace

QWidget* create_navigator_host()
{
    return new c_view_dock_host(new TNaviCtrl);
}

void register_view_panels()
{
    paint::set_panel_builder(QStringLiteral("navi_panel"), [](FeskPanel* panel) { add_navigator(panel, new TNaviCtrl); });
    paint::set_panel_builder(QStringLiteral("navi_panel2"), [](FeskPanel* panel) {
        auto* control = new TNaviCtrl;
        control->view->set_follow_view(true);
        add_navigator(panel, control);
    });
    paint::set_panel_builder(QStringLiteral("layer_view_panel"),
                             [](FeskPanel* panel) { panel->add(new c_view_dock_host(new TLayerViewCtrl), 1); });
}
