// The widgets of the side panels' controls: each control id stands for the panel control its
// title names, made the way the docks make it.  An id whose control the program does not have
// makes nothing.
#include "ui/mainwindow/side_panels.h"

#include "seams/app/program_seam.h"
#include "ui/mainwindow/view_panels.h"
#include "ui/panels/layer_ctrls.h"
#include "ui/panels/sample_brush_list.h"
#include "ui/panels/tool_box.h"
#include "ui/panels/tool_option_panel.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_control_factory.h"
#include "ui/widgets/controls/brush_set_panel.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/swatch_control.h"
#include "ui/widgets/controls/zoom_rotate_ctrls.h"

#include <functional>
#include <initializer_list>

namespace {

// Sliders stacked from the top, each as wide as the stack and as high as it is.
class c_slider_stack : public CWidget {
public:
    // Takes the sliders as children, so Qt deletes them with the stack. Their order in the list is
    // the order in children(), which on_layout follows from top to bottom.
    explicit c_slider_stack(std::initializer_list<QWidget*> sliders)
    {
        int h = 0;
        for (QWidget* slider : sliders) {
            slider->setParent(this);
            h += slider->height();
        }
        // The width is provisional, since the panel sets its own later. The height is the sum of
        // the sliders: three of 20 give 60.
        resize(100, h);
        // Qt holds back the resize event of a widget that is not shown yet, so this direct call
        // places the sliders now.
        on_layout();
    }
    void on_layout() override
    {
        int y = 0;
        for (QObject* child : children())
            if (auto* slider = qobject_cast<QWidget*>(child)) {
                // Only the width follows the stack; heights stay, so three sliders of 20 start at
                // 0, 20 and 40.
                slider->setGeometry(0, y, width(), slider->height());
                y += slider->height();
            }
    }
};

struct c_control_maker {
    int id;
    std::function<QWidget*()> make;
};

const std::vector<c_control_maker>& control_makers()
{
    // Built on the first call and then shared. The entries hold functions, so no widget exists
    // until create_side_panel_control calls one, and each call gives a new widget.
    static const std::vector<c_control_maker> makers = {
        {3841, [] { return new FHsvCtrl; }},
        {3842,
         [] {
             auto* list = new CNamedColorList;
             list->model.load(get_app_dir() + "/color_list/col.txt");
             return list;
         }},
        {3843, [] { return new c_slider_stack({new CHSlider, new CSSlider, new CVSlider}); }},
        {3844, [] { return new c_slider_stack({new CRSlider, new CGSlider, new CBSlider}); }},
        {3845, [] { return new QTSwatchControl; }},
        {2575, [] { return new CBrushBitmapCtrl; }},
        {2576, [] { return new CTextureBitmapCtrl; }},
        {2580, [] { return new CBrushSampleList; }},
        {7682, [] { return new QBrushSetPanel; }},
        {4353, [] { return create_navigator_host(); }},
        {4354, [] { return new CZoomCmdCtrl; }},
        {4355, [] { return new CRotateCmdCtrl; }},
        {4097, [] { return new LayerCtrls; }},
        {7685, [] { return new CToolBox; }},
        {7686, [] { return new QToolOptionPanel; }},
    };
    return makers;
}

} // namespace

QWidget* create_side_panel_control(int id)
{
    // Ids 2048 to 2302 go to the brush control factory, so 2049 asks for parameter 1. The table's
    // ids lie above this range, so the two never compete.
    if (id >= ctrl_brush_param_base && id <= ctrl_brush_param_base + 254)
        return paint::create_brush_control(id - ctrl_brush_param_base);
    for (const c_control_maker& maker : control_makers())
        if (maker.id == id)
            return maker.make();
    // Group entries such as 2571 end here; refresh_controls then leaves them without a widget and
    // the layout skips them.
    return nullptr;
}
