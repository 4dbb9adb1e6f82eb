#include "brush/brush_vocabulary.h"

#include "brush/brush.h"
#include "brush/paint_kernels.h"
#include "foundation/params.h"

bool ui_english_names = false;

namespace paint {

namespace {

// What an id the table does not hold gives.
constexpr double DEFAULT_MAXIMUM = 256.0;

} // namespace

std::string brush_param_name(int id)
{
    const brush_param_row* row = find_brush_param(id);
    if (!row)
        return std::string();
    return ui_english_names ? row->english : row->japanese;
}

double brush_param_min(int id)
{
    const brush_param_row* row = find_brush_param(id);
    return row ? row->minimum : 0.0;
}

double brush_param_max(int id)
{
    const brush_param_row* row = find_brush_param(id);
    if (!row)
        return DEFAULT_MAXIMUM;
    return row->maximum == brush_param_table::SIZE_LIMIT ? max_brush_size_in_force : row->maximum;
}

double brush_param_display_scale(int id)
{
    const brush_param_row* row = find_brush_param(id);
    const double max = brush_param_max(id);
    switch (row ? row->shown : param_shown::RAW) {
    case param_shown::PERCENT:
        return 100.0;
    case param_shown::PERCENT_256:
        return max / 256.0 * 100.0;
    case param_shown::RAW:
        break;
    }
    return max;
}

Rgb brush_param_color(int id)
{
    const int c = brush_param_color_packed(id);
    return Rgb(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

int brush_param_color_packed(int id)
{
    const brush_param_row* row = find_brush_param(id);
    return row ? row->bar : brush_param_table::BAR_DEFAULT;
}

bool c_brush::is_param_enabled(int id) const
{
    const brush_param_row* row = find_brush_param(id);
    if (!row)
        return true;
    switch (row->enabled) {
    case param_enabled::ALWAYS:
        return true;
    case param_enabled::TEXTURE:
        return texture != nullptr;
    case param_enabled::ROTATION:
        return param_slots[BP_ROTATION_MODE].i != 0;
    case param_enabled::CORRECTION:
        return param_slots[BP_CORRECTION_STYLE].i != 0;
    case param_enabled::SUPPLEMENT:
        return param_slots[BP_PRESSURE_SUPPLEMENT].i != 0;
    case param_enabled::MIX_ALPHA:
        return param_slots[BP_MIX_ALPHA_STRENGTH].i != 0;
    case param_enabled::PRS_SIZE:
        return (pressure_flags & PRESSURE_SIZE_BIT) != 0;
    case param_enabled::PRS_OPACITY:
        return (pressure_flags & PRESSURE_OPACITY_BIT) != 0;
    case param_enabled::BORDER:
        return dab_kernel == kernel_border;
    }
    return true;
}

} // namespace paint
