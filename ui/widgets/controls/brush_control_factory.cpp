#include "ui/widgets/controls/brush_control_factory.h"

#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QWidget>

namespace {

enum control_kind { NONE, SLIDER, CHECK, CURVE, TEXTURE, BLEND, TIP, MIX_MODE, TEXTURE_EFFECT, BRUSH_TYPE, ROT_MODE };

struct id_range {
    int first;
    int last;
    control_kind kind;
};

// clang-format off
const id_range k_controls[] = {
    {1, 6, SLIDER},     {13, 14, SLIDER},   {16, 16, SLIDER},   {18, 18, SLIDER},   {24, 24, SLIDER},
    {26, 29, SLIDER},   {31, 32, SLIDER},   {35, 38, SLIDER},   {45, 45, SLIDER},   {48, 55, SLIDER},
    {60, 61, SLIDER},
    {11, 12, CHECK},    {23, 23, CHECK},    {30, 30, CHECK},    {33, 34, CHECK},    {39, 43, CHECK},
    {98, 99, CHECK},
    {7, 7, TEXTURE},    {8, 8, BLEND},      {9, 9, TIP},        {15, 15, MIX_MODE}, {21, 21, TEXTURE_EFFECT},
    {22, 22, BRUSH_TYPE}, {25, 25, ROT_MODE},
    {201, 205, CURVE},
};
// clang-format on

control_kind kind_of(int id)
{
    for (const id_range& range : k_controls)
        if (id >= range.first && id <= range.last)
            return range.kind;
    return NONE;
}

} // namespace

namespace paint {

QWidget* create_brush_control(int id)
{
    QWidget* control = nullptr;
    switch (kind_of(id)) {
    case NONE:
        return nullptr;
    case SLIDER:
        control = new CBrushSlider(id);
        break;
    case CHECK:
        control = new CBrushCheckBox(id);
        break;
    case CURVE:
        control = new CBrushSplineCtrl(id);
        break;
    case TEXTURE:
        control = new CTextureBitmapCtrl;
        break;
    case BLEND:
        control = new CBrushBlendModeCtrl;
        break;
    case TIP:
        control = new CBrushBitmapCtrl;
        break;
    case MIX_MODE:
        control = new CBrushMixModeCtrl;
        break;
    case TEXTURE_EFFECT:
        control = new CBrushTextureEffectCtrl;
        break;
    case BRUSH_TYPE:
        control = new CBrushTypeList;
        break;
    case ROT_MODE:
        control = new CBrushRotModeCtrl;
        break;
    }
    control->setMinimumSize(100, kind_of(id) == CURVE ? 100 : 20);
    return control;
}

} // namespace paint
