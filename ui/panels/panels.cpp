#include "ui/panels/panels.h"

#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/tool_box.h"

void register_layer_tool_panels()
{
    // The layer panel's other controls (buttons, blend mode, opacity, property checks) join the
    // list when they are built.
    paint::set_panel_builder(QStringLiteral("layer_panel"), [](FeskPanel* panel) { panel->add(new LayerCtrls, 1); });
    paint::set_panel_builder(QStringLiteral("tool_box_panel"), [](FeskPanel* panel) { panel->add(new CToolBox, 1); });
    paint::set_tool_button_maker([](int tool) -> QWidget* { return new CToolBoxButton(tool); });
}
