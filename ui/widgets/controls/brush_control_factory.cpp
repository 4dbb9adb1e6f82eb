/*
 * Turns a parameter id into a widget in two steps: kind_of looks the id up in a table of id
 * ranges, and create_brush_control builds the class for that kind. The controls register with the
 * brush manager as they are built and follow the brush from then on. A parameter gets a control
 * only if its id lies in one of the ranges.
 */
#include "ui/widgets/controls/brush_control_factory.h"

#include "brush/brush_params.h"
#include "ui/widgets/controls/bitmap_ctrls.h"
#include "ui/widgets/controls/brush_controls.h"

#include <QWidget>

namespace {

enum control_kind { NONE, SLIDER, CHECK, CURVE, TEXTURE, BLEND, TIP, MIX_MODE, TEXTURE_EFFECT, BRUSH_TYPE, ROT_MODE };

// The parameter ids first to last, every id between them included.
struct id_range {
    int first;
    int last;
    control_kind kind;
};

// The first row that holds the id wins, so a single id must not also lie in an earlier, wider
// range. The ranges lean on the numeric order of the ids: an id added between two ends gets that
// row's control without any change here.
const id_range k_controls[] = {
    {paint::BP_SIZE, paint::BP_TEXTURE_AMOUNT, SLIDER},
    {paint::BP_MIX_S, paint::BP_SUPPLEMENT_S, SLIDER},
    {paint::BP_CORRECTION, paint::BP_CORRECTION, SLIDER},
    {paint::BP_BLUR, paint::BP_BLUR, SLIDER},
    {paint::BP_JITTER, paint::BP_JITTER, SLIDER},
    {paint::BP_RANDOM_SIZE, paint::BP_MIN_OPACITY, SLIDER},
    {paint::BP_ANGLE, paint::BP_ROTATION_STEP, SLIDER},
    {paint::BP_LATTICE, paint::BP_BORDER_DENSITY, SLIDER},
    {paint::BP_CORRECTION_STRENGTH, paint::BP_CORRECTION_STRENGTH, SLIDER},
    {paint::BP_STROKE_OPACITY, paint::BP_VALUE_JITTER, SLIDER},
    {paint::BP_TYPE_VALUE_1, paint::BP_TYPE_VALUE_2, SLIDER},
    {paint::BP_ANTIALIAS, paint::BP_CURVE_INTERPOLATION, CHECK},
    {paint::BP_SPRAY, paint::BP_SPRAY, CHECK},
    {paint::BP_TEXTURE_INVERT, paint::BP_TEXTURE_INVERT, CHECK},
    {paint::BP_BRUSH_CIRCLE, paint::BP_CORRECTION_STYLE, CHECK},
    {paint::BP_JITTER_BY_PRESSURE, paint::BP_BORDER_BY_PRESSURE, CHECK},
    {paint::BP_PRESSURE_OPACITY, paint::BP_PRESSURE_SIZE, CHECK},
    {paint::BP_TEXTURE, paint::BP_TEXTURE, TEXTURE},
    {paint::BP_BLEND, paint::BP_BLEND, BLEND},
    {paint::BP_TIP, paint::BP_TIP, TIP},
    {paint::BP_MIX_MODE, paint::BP_MIX_MODE, MIX_MODE},
    {paint::BP_TEXTURE_EFFECT, paint::BP_TEXTURE_EFFECT, TEXTURE_EFFECT},
    {paint::BP_BRUSH_TYPE, paint::BP_BRUSH_TYPE, BRUSH_TYPE},
    {paint::BP_ROTATION_MODE, paint::BP_ROTATION_MODE, ROT_MODE},
    {paint::BP_CURVE_SIZE, paint::BP_CURVE_ERASE, CURVE},
};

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
        // Returns before setMinimumSize below, which needs a control; every other kind must
        // therefore set one in its case.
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
    // This class and those below take no id, since each is tied to its parameter in its own code;
    // the table row must name that same parameter.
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
