// The program-wide variables bound to the numbered parameters.  The settings register each
// once at start-up (which writes its default), restore it from the main settings file, and
// store it back at shutdown; the tools, views and panels read the variables directly.
#pragma once

#include <string>

namespace paint {
namespace prm {
// Magic wand.
extern bool wand_all_layers;          // 10101
extern bool wand_antialias;           // 10102
extern bool wand_size_limit_on;       // 10106
extern bool wand_contiguous;          // 10107
extern bool close_gaps_on;            // 10109 (magic wand and bucket)
extern bool wand_use_selection;       // 10111
extern int close_gaps_width;          // 10110 (magic wand and bucket)
extern int wand_expand;               // 10103
extern int wand_tolerance;            // 10104
extern int wand_size_limit;           // 10105
extern int wand_target;               // 10112
// Bucket.
extern bool bucket_all_layers;        // 10201
extern bool bucket_antialias;         // 10202
extern bool bucket_contiguous;        // 10206
extern bool bucket_size_limit_on;     // 10208
extern bool bucket_use_selection;     // 10210
extern int bucket_expand;             // 10203
extern int bucket_tolerance;          // 10204
extern int bucket_size_limit;         // 10207
extern int bucket_target;             // 10211
extern int bucket_opacity;            // 10205
// New picture.
extern int new_picture_width;         // 20001
extern int new_picture_height;        // 20002
extern double new_picture_resolution;      // 20003 (colour edition)
extern double new_picture_resolution_gray; // 20004 (grayscale edition)
extern double html_save_scale;        // 30409
extern int screen_width_setting;      // 30410
extern int screen_height_setting;     // 30411
extern int screen_resolution_setting; // 30418
// Undo.
extern int undo_count_bounded;        // 30002
extern int undo_count;                // 30003 (acts from the next start)
extern bool hide_no_paint_cursor;     // 30004
// Tablet.
extern bool tablet_coordinates;       // 30005
extern bool tablet_map_area;          // 30010
extern int tablet_area_left;          // 30011
extern int tablet_area_top;           // 30012
extern int tablet_area_right;         // 30013
extern int tablet_area_bottom;        // 30014
// Lasso, curve and shape tools.
extern int lasso_fill_opacity;        // 10301
extern int lasso_tools_fill_opacity;  // 10311
extern int lasso_erase_opacity;       // 10302
extern int lasso_tools_erase_opacity; // 10312
extern bool lasso_antialias;          // 10303
extern bool lasso_tools_antialias;    // 10313
extern bool shape_antialias;          // 10602
extern bool lasso_add;                // 10305
extern int lasso_shift_key;           // 10306
extern int shape_pressure;            // 10501
extern bool brush_mirror;             // 10502
extern int brush_rotation_count;      // 10503
extern bool stroke_correction_on;     // 10504
extern int shape_opacity;             // 10601
extern int shape_erase_opacity;       // 10605
// Legacy swatch and colour controls.
extern int swatch_cell_size1;         // 30301
extern int swatch_cell_size2;         // 30302
extern int swatch_cell_size3;         // 30303
extern int swatch_cell_size4;         // 30304
extern int hs_control_size;           // 30305
// Gradation.
extern int gradation_opacity;         // 10701
extern int gradation_opacity2;        // 10702
extern int gradation_color_mode;      // 10703
extern int gradation_blend_mode;      // 10704
// Overlay colours of the canvas view.
extern int mask_overlay_red;          // 30404
extern int mask_overlay_green;        // 30405
extern int mask_overlay_blue;         // 30406
extern int tool_outline_red;          // 30412
extern int tool_outline_green;        // 30413
extern int tool_outline_blue;         // 30414
extern int overlay_outline_red;       // 30415
extern int overlay_outline_green;     // 30416
extern int overlay_outline_blue;      // 30417
// Rulers and perspective grid.
extern int perspective_divisions1;    // 30502
extern int perspective_divisions2;    // 30503
extern double ruler_angle;            // 30504
extern bool ruler_angle_on;           // 30505
extern bool hs_control_option;        // 30480
extern int ruler_kind;                // 30501
// Views and windows.
extern bool show_selection_outline;   // 30403
extern bool close_checks_all_pictures; // 30580
extern bool picture_view_option;      // 30581
extern bool corner_zones_on;          // 30570
extern bool corner_zones_option;      // 30571
extern bool hand_multi_touch;         // 30550
// Memory and engine.
extern bool compress_active_layer;    // 30531
extern bool compress_layers;          // 30530
extern bool compress_undo;            // 30532
extern bool line_eraser;              // 30560
extern bool brush_repeat;             // 30510
extern double max_brush_size;         // 30520 (acts after a restart)
extern bool edition_option;           // 30407 colour edition, 30408 grayscale edition
extern int brushes_per_set;           // 30540
extern int brushes_per_set2;          // 30541
extern bool legacy_brush_set_option;  // 30542
extern bool legacy_layer_panel_option; // 30543
extern bool vector_auto_deselect;     // 30590
extern int feature_setting;           // 30600
extern int hsv_control_style;         // 30306
extern int stroke_correction_strength; // 30612
extern int auto_save_minutes;         // 30610
extern int tool_switch_hold_ms;       // 30613
extern int diff_auto_save_seconds;    // 30621
extern bool diff_auto_save_on;        // 30622
extern bool psd_save_ex;              // 30620
extern std::string wav_dir;           // 30440
extern int undo_performed;            // 30430
extern bool dress_up_assist;          // 30630
extern double dress_up_scale;         // 30631
} // namespace prm

// The undo count in force: parameter 30003 as it was restored at start-up.  The picture's
// undo limit reads this, so a change of 30003 during a run acts from the next start.
extern int undo_count_in_force;
} // namespace paint
