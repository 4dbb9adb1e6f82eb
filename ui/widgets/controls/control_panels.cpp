/*
 * Creates the widgets of the docks and registers a builder for each name in control_panel_names.
 * The brush panels come from a table of item kinds and ids that make_item turns into controls,
 * while the other panels are written out as branches of create_control_panel_items. Registration
 * makes no widget: the builder calls create_control_panel_items when it runs and adds the result
 * to its FeskPanel in list order. Names are matched as plain text, so a name must be spelled alike
 * in control_panel_names and in the table or branch that fills it.
 */
#include "ui/widgets/controls/control_panels.h"

#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_bitmap_chooser.h"
#include "ui/widgets/controls/brush_controls.h"
#include "ui/widgets/controls/color_sliders.h"
#include "ui/widgets/controls/fb_color_ctrl.h"
#include "ui/widgets/controls/hsv_ctrl.h"
#include "ui/widgets/controls/named_color_list.h"
#include "ui/widgets/controls/swatch_control.h"
#include "seams/app/program_seam.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"

#include <QWidget>

namespace {

// One item of a brush panel: a slider or a check box of an id, or one of the fixed controls.
enum item_kind { SLIDER, CHECK, CURVE, TIP, BLEND, TEXTURE, TEXTURE_EFFECT, ROT_MODE, MIX_MODE, BRUSH_TYPE };

// The id counts only for SLIDER, CHECK and CURVE; make_item ignores it for the other kinds, and
// the table gives them 0.
struct panel_item {
    item_kind kind;
    int id;
};

QWidget* make_item(const panel_item& item)
{
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // item_kind without a branch here.
    switch (item.kind) {
    case SLIDER:
        return new CBrushSlider(item.id);
    case CHECK:
        return new CBrushCheckBox(item.id);
    case CURVE:
        return new CBrushSplineCtrl(item.id);
    case TIP:
        return new CBrushBitmapCtrl;
    case BLEND:
        return new CBrushBlendModeCtrl;
    case TEXTURE:
        return new CTextureBitmapCtrl;
    case TEXTURE_EFFECT:
        return new CBrushTextureEffectCtrl;
    case ROT_MODE:
        return new CBrushRotModeCtrl;
    case MIX_MODE:
        return new CBrushMixModeCtrl;
    case BRUSH_TYPE:
        return new CBrushTypeList;
    }
    return nullptr;
}

struct brush_panel {
    const char* name;
    std::vector<panel_item> items;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order inside items is the stacking order.
const std::vector<brush_panel>& brush_panels()
{
    static const std::vector<brush_panel> panels = {
        {"brush_panel",
         {{TIP, 0}, {BLEND, 0}, {SLIDER, 1}, {SLIDER, 2}, {SLIDER, 48}, {SLIDER, 3}, {TEXTURE, 0},
          {TEXTURE_EFFECT, 0}, {SLIDER, 6}, {CHECK, 30}, {SLIDER, 24}, {SLIDER, 26}, {SLIDER, 16},
          {SLIDER, 45}, {CHECK, 34}, {CHECK, 11}, {CHECK, 33}}},
        {"brush_rot_panel",
         {{ROT_MODE, 0}, {SLIDER, 31}, {SLIDER, 32}, {SLIDER, 27}, {SLIDER, 56}, {SLIDER, 57}, {SLIDER, 58},
          {SLIDER, 59}}},
        {"brush_mix_panel",
         {{MIX_MODE, 0}, {SLIDER, 4}, {SLIDER, 5}, {SLIDER, 13}, {SLIDER, 14}, {SLIDER, 18}, {SLIDER, 49},
          {SLIDER, 50}, {SLIDER, 51}, {SLIDER, 52}, {SLIDER, 53}, {SLIDER, 54}, {SLIDER, 55}}},
        {"brush_prs_panel",
         {{CHECK, 99}, {CHECK, 98}, {CHECK, 42}, {CHECK, 41}, {CHECK, 39}, {CHECK, 40}, {SLIDER, 28},
          {SLIDER, 29}}},
        {"brush_prs_curve_panel", {{CURVE, 201}, {CURVE, 202}, {CURVE, 203}, {CURVE, 204}, {CURVE, 205}}},
        {"brush_ex_panel",
         {{BRUSH_TYPE, 0}, {SLIDER, 35}, {SLIDER, 36}, {SLIDER, 37}, {SLIDER, 38}, {CHECK, 12}, {SLIDER, 60},
          {SLIDER, 61}}},
    };
    return panels;
}

} // namespace

const std::vector<const char*>& control_panel_names()
{
    static const std::vector<const char*> names = {
        "color_panel",     "rgb_slider_panel",      "hsv_slider_panel", "brush_panel",
        "brush_rot_panel", "brush_mix_panel",       "brush_prs_panel",  "brush_prs_curve_panel",
        "brush_ex_panel",  "back_color_panel",      "color_list_panel", "swatch_panel",
        "brush_bitmap",
    };
    return names;
}

// Looks in the brush table first, then tries the fixed names, and ends with an empty list if
// nothing matches. Each call makes a fresh set of widgets, so two panels built from one name share
// none.
std::vector<QWidget*> create_control_panel_items(const QString& panel_name)
{
    std::vector<QWidget*> items;
    for (const brush_panel& panel : brush_panels())
        if (panel_name == QLatin1String(panel.name)) {
            for (const panel_item& item : panel.items)
                items.push_back(make_item(item));
            return items;
        }
    if (panel_name == QLatin1String("color_panel"))
        return {new CFBColorCtrl, new FHsvCtrl, new CRSlider, new CGSlider, new CBSlider};
    if (panel_name == QLatin1String("back_color_panel"))
        return {new BHsvCtrl};
    if (panel_name == QLatin1String("color_list_panel")) {
        auto* list = new CNamedColorList;
        // The file is read again for each list that is created.
        list->model.load(get_app_dir() + "/color_list/col.txt");
        return {list};
    }
    if (panel_name == QLatin1String("brush_bitmap"))
        return {new QBrushBitmapCtrl2};
    if (panel_name == QLatin1String("swatch_panel"))
        return {new QTSwatchControl};
    if (panel_name == QLatin1String("rgb_slider_panel"))
        return {new CRSlider, new CGSlider, new CBSlider};
    if (panel_name == QLatin1String("hsv_slider_panel"))
        return {new CHSlider, new CSSlider, new CVSlider};
    return items;
}

void register_control_panels()
{
    for (const char* name : control_panel_names()) {
        const QString panel_name = QString::fromLatin1(name);
        // The lambda holds its own copy of the name, because it may run long after this loop has
        // ended.
        paint::set_panel_builder(panel_name, [panel_name](FeskPanel* panel) {
            for (QWidget* item : create_control_panel_items(panel_name))
                panel->add(item, 1);
        });
    }
}
