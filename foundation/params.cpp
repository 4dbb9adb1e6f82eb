// The registered parameters, in registration order.
#include "foundation/params.h"

#include "foundation/config.h"

#include "platform/features.h"
#include "platform/screen_metrics.h"

namespace paint {
namespace prm {
bool wand_all_layers, wand_antialias, wand_size_limit_on, wand_contiguous, close_gaps_on,
    wand_use_selection;
int close_gaps_width, wand_expand, wand_tolerance, wand_size_limit, wand_target;
bool bucket_all_layers, bucket_antialias, bucket_contiguous, bucket_size_limit_on, bucket_use_selection;
int bucket_expand, bucket_tolerance, bucket_size_limit, bucket_target, bucket_opacity;
int new_picture_width, new_picture_height;
double new_picture_resolution, new_picture_resolution_gray, html_save_scale;
int screen_width_setting, screen_height_setting, screen_resolution_setting;
int undo_count_bounded, undo_count;
bool hide_no_paint_cursor, tablet_coordinates, tablet_map_area;
int tablet_area_left, tablet_area_top, tablet_area_right, tablet_area_bottom;
int lasso_fill_opacity, lasso_tools_fill_opacity, lasso_erase_opacity, lasso_tools_erase_opacity;
bool lasso_antialias, lasso_tools_antialias, shape_antialias, lasso_add;
int lasso_shift_key, shape_pressure;
bool brush_mirror;
int brush_rotation_count;
bool stroke_correction_on;
int shape_opacity, shape_erase_opacity;
int swatch_cell_size1, swatch_cell_size2, swatch_cell_size3, swatch_cell_size4, hs_control_size;
int gradation_opacity, gradation_opacity2, gradation_color_mode, gradation_blend_mode;
int mask_overlay_red, mask_overlay_green, mask_overlay_blue;
int tool_outline_red, tool_outline_green, tool_outline_blue;
int overlay_outline_red, overlay_outline_green, overlay_outline_blue;
int perspective_divisions1, perspective_divisions2;
double ruler_angle;
bool ruler_angle_on, hs_control_option;
int ruler_kind;
bool show_selection_outline, close_checks_all_pictures, picture_view_option, corner_zones_on,
    corner_zones_option, hand_multi_touch;
bool compress_active_layer, compress_layers, compress_undo, line_eraser, brush_repeat;
double max_brush_size = 400;  // read before the settings load by picture loaders
bool edition_option;
int brushes_per_set, brushes_per_set2;
bool legacy_brush_set_option, legacy_layer_panel_option, vector_auto_deselect;
int feature_setting, hsv_control_style, stroke_correction_strength, auto_save_minutes,
    tool_switch_hold_ms, diff_auto_save_seconds;
bool diff_auto_save_on, psd_save_ex;
std::string wav_dir;
int undo_performed;
bool dress_up_assist;
double dress_up_scale;
} // namespace prm

int undo_count_in_force = 20;

void settings_screen_size(int& width, int& height)
{
    // The primary screen, as the toolkit's screen object reports it too.
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

void c_config::register_params()
{
    using namespace prm;
    int sw = 0, sh = 0;
    settings_screen_size(sw, sh);

    add_bool_param(10101, "すべてのﾚｲﾔｰを使用", true, wand_all_layers);
    add_bool_param(10102, "ｱﾝﾁｴｲﾘｱｽ", true, wand_antialias);
    add_bool_param(10106, "サイズ指定", false, wand_size_limit_on);
    add_bool_param(10107, "隣接", true, wand_contiguous);
    add_bool_param(10109, "隙間を閉じる", false, close_gaps_on);
    add_bool_param(10111, "選択範囲を使用", false, wand_use_selection);
    add_int_param(10110, "隙間を閉じる", 1, 20, 10, close_gaps_width);
    add_int_param(10103, "拡張", 0, 16, 0, wand_expand);
    add_int_param(10104, "色の範囲", 0, 255, 32, wand_tolerance);
    add_int_param(10105, "サイズ", 1, 3600, 30, wand_size_limit);
    add_int_param(10112, "ターゲット", 0, 10000, 0, wand_target);
    add_bool_param(10201, "すべてのﾚｲﾔｰを使用", true, bucket_all_layers);
    add_bool_param(10202, "ｱﾝﾁｴｲﾘｱｽ", true, bucket_antialias);
    add_bool_param(10206, "隣接", true, bucket_contiguous);
    add_bool_param(10208, "サイズ指定", false, bucket_size_limit_on);
    add_bool_param(10210, "選択範囲を使用", false, bucket_use_selection);
    add_int_param(10203, "拡張", 0, 16, 0, bucket_expand);
    add_int_param(10204, "色の範囲", 0, 255, 32, bucket_tolerance);
    add_int_param(10207, "サイズ", 1, 3600, 30, bucket_size_limit);
    add_int_param(10211, "ターゲット", 0, 10000, 0, bucket_target);
    add_int_param(10205, "不透明度", 0, 256, 256, bucket_opacity)->display_max = 100;
    add_int_param(20001, "幅", 1, 30000, 800, new_picture_width);
    add_int_param(20002, "高さ", 1, 30000, 800, new_picture_height);
    add_double_param(20003, "解像度", 1, 2400, 72, new_picture_resolution);
    add_double_param(20004, "解像度", 1, 2400, 600, new_picture_resolution_gray);
    add_double_param(30409, "html保存倍率", 10, 100, 50, html_save_scale);
    add_int_param(30410, "幅", 10, 2000, sw, screen_width_setting);
    add_int_param(30411, "高さ", 10, 2000, sh, screen_height_setting);
    add_int_param(30418, "解像度", 10, 2000, sh, screen_resolution_setting);
    add_int_param(30002, "取り消し回数", 5, 10, 10, undo_count_bounded);
    // The picture's undo stack cannot live with a count outside its range.
    add_int_param(30003, "取り消し回数", 5, 50, 20, undo_count)->clamp_on_load = true;
    add_bool_param(30004, "", false, hide_no_paint_cursor);
    add_bool_param(30005, "", true, tablet_coordinates);
    add_bool_param(30010, "", false, tablet_map_area);
    add_int_param(30011, "", -60000, 60000, 0, tablet_area_left);
    add_int_param(30012, "", -60000, 60000, 0, tablet_area_top);
    add_int_param(30013, "", -60000, 60000, 0, tablet_area_right);
    add_int_param(30014, "", -60000, 60000, 0, tablet_area_bottom);
    add_int_param(10301, "塗りつぶし 濃度", 0, 256, 256, lasso_fill_opacity)->display_max = 100;
    add_int_param(10311, "塗りつぶし 濃度", 0, 256, 256, lasso_tools_fill_opacity)->display_max = 100;
    add_int_param(10302, "削除 濃度", 0, 256, 256, lasso_erase_opacity)->display_max = 100;
    add_int_param(10312, "削除 濃度", 0, 256, 256, lasso_tools_erase_opacity)->display_max = 100;
    add_bool_param(10303, "ｱﾝﾁｴｲﾘｱｽ", true, lasso_antialias);
    add_bool_param(10313, "ｱﾝﾁｴｲﾘｱｽ", true, lasso_tools_antialias);
    add_bool_param(10602, "ｱﾝﾁｴｲﾘｱｽ", true, shape_antialias);
    add_bool_param(10305, "追加", false, lasso_add);
    add_int_param(10306, "lasso shift key", 0, 256, 1, lasso_shift_key);
    add_int_param(10501, "図形 筆圧", 1, 100, 50, shape_pressure)->display_max = 100;
    add_bool_param(10502, "左右対称", false, brush_mirror);
    add_int_param(10503, "回転対称", 1, 60, 1, brush_rotation_count);
    add_bool_param(10504, "", false, stroke_correction_on);
    add_int_param(10601, "不透明度", 0, 256, 256, shape_opacity);
    add_int_param(10605, "削除 濃度", 0, 256, 256, shape_erase_opacity)->display_max = 100;
    add_int_param(30301, "", 8, 24, 16, swatch_cell_size1);
    add_int_param(30302, "", 8, 24, 16, swatch_cell_size2);
    add_int_param(30303, "", 8, 24, 12, swatch_cell_size3);
    add_int_param(30304, "", 8, 24, 12, swatch_cell_size4);
    add_int_param(30305, "", 120, 360, 150, hs_control_size);
    add_int_param(10701, "不透明度", 0, 256, 256, gradation_opacity);
    add_int_param(10702, "", 0, 256, 256, gradation_opacity2);
    add_int_param(10703, "", 0, 255, 1, gradation_color_mode);
    add_int_param(10704, "", 0, 255, 1, gradation_blend_mode);
    add_int_param(30404, "", 0, 255, 200, mask_overlay_red);
    add_int_param(30405, "", 0, 255, 20, mask_overlay_green);
    add_int_param(30406, "", 0, 255, 30, mask_overlay_blue);
    add_int_param(30412, "", 0, 255, 0, tool_outline_red);
    add_int_param(30413, "", 0, 255, 0, tool_outline_green);
    add_int_param(30414, "", 0, 255, 200, tool_outline_blue);
    add_int_param(30415, "", 0, 255, 0, overlay_outline_red);
    add_int_param(30416, "", 0, 255, 0, overlay_outline_green);
    add_int_param(30417, "", 0, 255, 0, overlay_outline_blue);
    add_int_param(30502, "分割1", 1, 100, 4, perspective_divisions1);
    add_int_param(30503, "分割2", 1, 100, 4, perspective_divisions2);
    add_double_param(30504, "角度", 0, 180, 0, ruler_angle);
    add_bool_param(30505, "", false, ruler_angle_on);
    add_bool_param(30480, "", false, hs_control_option);
    add_int_param(30501, "", 0, 255, 1, ruler_kind);
    add_bool_param(30403, "", true, show_selection_outline);
    add_bool_param(30580, "", true, close_checks_all_pictures);
    add_bool_param(30581, "", false, picture_view_option);
    add_bool_param(30570, "", true, corner_zones_on);
    add_bool_param(30571, "", false, corner_zones_option);
    add_bool_param(30550, "マルチタッチ風てのひらツール", false, hand_multi_touch);
    add_bool_param(30531, "圧縮 ｱｸﾃｨﾌﾞﾚｲﾔｰ", false, compress_active_layer);
    add_bool_param(30530, "圧縮 ﾚｲﾔｰ", false, compress_layers);
    add_bool_param(30532, "圧縮 Undo", true, compress_undo);
    add_bool_param(30560, "線消しゴム", true, line_eraser);
    add_bool_param(30510, "繰り返し", true, brush_repeat);
    add_double_param(30520, "最大ブラシサイズ(要再起動効)", 400, 800, 400, max_brush_size);
#if QV_GRAY
    add_bool_param(30408, "", false, edition_option);
#else
    add_bool_param(30407, "", true, edition_option);
#endif
    add_int_param(30540, "", 10, 40, 10, brushes_per_set);
    add_int_param(30541, "", 10, 40, 10, brushes_per_set2);
    add_bool_param(30542, "", true, legacy_brush_set_option);
    add_bool_param(30543, "", true, legacy_layer_panel_option);
    add_bool_param(30590, "ベクター　自動選択解除", true, vector_auto_deselect);
    add_int_param(30600, "", 0, 10, platform_feature_available() ? 4 : 0, feature_setting);
    add_int_param(30306, "", 0, 1, 1, hsv_control_style);
    add_int_param(30612, "補正S", 0, 20, 15, stroke_correction_strength);
    add_int_param(30610, "自動保存", 0, 60, 0, auto_save_minutes);
    add_int_param(30613, "ツール切り替え", 0, 1000000, 1000000, tool_switch_hold_ms);
    add_int_param(30621, "自動差分保存間隔", 0, 600, 60, diff_auto_save_seconds);
    add_bool_param(30622, "自動差分保存有効", false, diff_auto_save_on);
    add_bool_param(30620, "psd保存ex", true, psd_save_ex);
    add_string_param(30440, "wav dir", "", wav_dir);
    add_int_param(30430, "アンドゥ回数", 0, 1000000000, 0, undo_performed);
    add_bool_param(30630, "着せ替え補助", false, dress_up_assist);
    add_double_param(30631, "着せ替えスケール", 0.05, 4, 1, dress_up_scale);
}
} // namespace paint
