// The settings of each tool's option control, named once for both kinds of option control: the
// legacy ones (ui/legacy/tool_option_ctrls.h, with the lists of ui/legacy/tool_option_lists.h)
// and the tool option panel's (ui/panels/tool_option_ctrls.h, with ui/panels/option_lists.h).
// Each control binds its sliders, check boxes and lists to these; where they are placed, and
// the mode buttons beside them, are the control's own.
#pragma once

#include "foundation/params_table.h"

namespace paint {

// The brush, the eraser and the selection brush and eraser.
struct brush_option_settings {
    int shape_pressure, rotation_count, mirror;
};
inline constexpr brush_option_settings BRUSH_OPTIONS{prm_id::shape_pressure, prm_id::brush_rotation_count,
                                                     prm_id::brush_mirror};

// The lasso.  (The lasso fill's options are the option panel's only.)
struct lasso_option_settings {
    int fill_opacity, erase_opacity, antialias, add, pattern;
};
inline constexpr lasso_option_settings LASSO_OPTIONS{prm_id::lasso_fill_opacity, prm_id::lasso_erase_opacity,
                                                     prm_id::lasso_antialias, prm_id::lasso_add, prm_id::lasso_pattern};

// The shape tool.
struct shape_option_settings {
    int opacity, erase_opacity, antialias, pattern;
};
inline constexpr shape_option_settings SHAPE_OPTIONS{prm_id::shape_opacity, prm_id::shape_erase_opacity,
                                                     prm_id::shape_antialias, prm_id::shape_pattern};

// The gradation.
struct gradation_option_settings {
    int blend_mode, colors, opacity;
};
inline constexpr gradation_option_settings GRADATION_OPTIONS{prm_id::gradation_blend_mode, prm_id::gradation_color_mode,
                                                             prm_id::gradation_opacity};

// The bucket and the magic wand share their first rows; the bucket has an opacity, the wand the
// use of the selection and the closing of gaps.
struct bucket_option_settings {
    int all_layers, target, antialias, contiguous, tolerance, expand, size_limit_on, size_limit, opacity, pattern;
};
inline constexpr bucket_option_settings BUCKET_OPTIONS{
    prm_id::bucket_all_layers, prm_id::bucket_target,         prm_id::bucket_antialias,  prm_id::bucket_contiguous,
    prm_id::bucket_tolerance,  prm_id::bucket_expand,         prm_id::bucket_size_limit_on, prm_id::bucket_size_limit,
    prm_id::bucket_opacity,    prm_id::bucket_pattern};

struct wand_option_settings {
    int all_layers, target, antialias, contiguous, tolerance, expand, size_limit_on, size_limit, pattern,
        use_selection, close_gaps_on, close_gaps;
};
inline constexpr wand_option_settings WAND_OPTIONS{
    prm_id::wand_all_layers, prm_id::wand_target,        prm_id::wand_antialias,  prm_id::wand_contiguous,
    prm_id::wand_tolerance,  prm_id::wand_expand,        prm_id::wand_size_limit_on, prm_id::wand_size_limit,
    prm_id::wand_pattern,    prm_id::wand_use_selection, prm_id::close_gaps_on,   prm_id::close_gaps_width};

} // namespace paint
