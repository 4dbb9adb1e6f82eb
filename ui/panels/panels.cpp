/*
 * Registers a builder under each panel name; no widget is made at registration. When a builder is
 * run, it allocates new widgets and adds them to the panel it is given, and as the lambdas capture
 * nothing, they share no state between panels. The second argument of add chooses the place: 1
 * stacks from the top in call order, 2 goes to the bottom.
 */
#include "ui/panels/panels.h"

#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"
#include "ui/panels/channel_ctrls.h"
#include "ui/panels/key1_ctrl.h"
#include "ui/panels/layer_cmd_ctrls.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/layer_mask_check.h"
#include "ui/panels/layer_prop_ctrls.h"
#include "ui/panels/sample_brush_list.h"
#include "ui/panels/texture_chooser.h"
#include "ui/panels/ruler_ctrls.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/panels/tool_box.h"
#include "ui/panels/tool_option_panel.h"
#include "ui/panels/vec_prs.h"

void register_layer_tool_panels()
{
    // The layer list takes the height the controls above and the buttons below leave.
    paint::set_panel_builder(QStringLiteral("layer_panel"), [](FeskPanel* panel) {
        panel->set_corner_widget(new LayerPopupButton);
        // Added first yet shown at the bottom, because of the 2.
        panel->add(new CLayerCmdCtrl, 2);
        panel->add(new LayerBlendModeCtrl, 1);
        panel->add(new LayerOpacitySlider, 1);
        // The two check boxes are one class, told apart by the kind passed in.
        panel->add(new LayerPropCheck(LayerPropCheck::KIND_LOCK_ALPHA), 1);
        panel->add(new LayerPropCheck(LayerPropCheck::KIND_GROUP_PREV), 1);
        // Has to stay the last widget added with 1, so that the list sits below the blend list,
        // the slider and the check boxes.
        panel->add(new LayerCtrls, 1);
    });
    paint::set_panel_builder(QStringLiteral("layer_mask_panel"), [](FeskPanel* panel) {
        panel->add(new PaintLayerMaskCheck, 1);
        panel->add(new LayerMaskColorSlider, 1);
        panel->add(new LayerMaskButtons, 1);
    });
    paint::set_panel_builder(QStringLiteral("tool_box_panel"), [](FeskPanel* panel) { panel->add(new CToolBox, 1); });
    paint::set_panel_builder(QStringLiteral("tool_option_panel"),
                             [](FeskPanel* panel) { panel->add(new QToolOptionPanel, 1); });
    // The channel buttons at the bottom, the channel list filling the rest.
    paint::set_panel_builder(QStringLiteral("channel_panel"), [](FeskPanel* panel) {
        // The 2 keeps the buttons below the list although they are added before it.
        panel->add(new QChannelButtons, 2);
        panel->add(new QChannelCtrls, 1);
    });
    paint::set_panel_builder(QStringLiteral("vec_prs_panel"), [](FeskPanel* panel) { panel->add(new QVecPrs, 1); });
    // This key has no "_panel" ending, unlike the other names here.
    paint::set_panel_builder(QStringLiteral("texture_bitmap"), [](FeskPanel* panel) { panel->add(new QTextureCtrl2, 1); });
    paint::set_panel_builder(QStringLiteral("sample_brush_panel"),
                             [](FeskPanel* panel) { panel->add(new CBrushSampleList, 1); });
    paint::set_panel_builder(QStringLiteral("ruler_panel"), [](FeskPanel* panel) {
        panel->add(new QRulerCheck, 1);
        panel->add(new QRulerType, 1);
        panel->add(new QRulerHDiv, 1);
        panel->add(new QRulerVDiv, 1);
    });
    paint::set_panel_builder(QStringLiteral("key1_panel"), [](FeskPanel* panel) { panel->add(new Key1Ctrl, 1); });
    // Not a panel builder: it turns a tool number into one new button, given no parent here.
    paint::set_tool_button_maker([](int tool) -> QWidget* { return new CToolBoxButton(tool); });
}
