// The settings ids, listed once: the registered parameters in registration order, then the
// values kept by id without a parameter.  Everything that depends on the set of parameters is
// generated from the first list: the declarations of the program-wide variables (params.h),
// their definitions and the registration (params.cpp).  Both lists give the constants
// paint::prm_id::<variable> (paint::prm_id::<name> for a keyed value), by which the code names a
// setting's id everywhere else.
//
// QV_PARAMS(I, D, B, S) calls, per row:
//   I(id, variable, name, min, max, default, flags)  an int parameter
//   D(id, variable, name, min, max, default)         a double parameter
//   B(id, variable, name, default)                   a bool parameter
//   S(id, variable, name, default)                   a string parameter
// The variable lives in paint::prm.  Defaults are evaluated at registration, inside
// c_config::register_params, where `sw` and `sh` are the screen's width and height in pixels.
// A double's variable holds its default from the start of the program as well (picture
// loaders read the maximum brush size before the settings are loaded).
//
// Int flags: PARAM_DISPLAY_100 makes a bound slider show 0..100 for the whole range;
// PARAM_CLAMP_ON_LOAD brings a restored value into min..max (for a value whose users cannot
// live with any other).
//
// The one id that differs between the editions is written QV_EDITION_PARAM_ID(grey, colour).
// Code built once for both editions (cmake/QvEditionFreeObjects.cmake) has no edition, so its
// constant there is of a type no id converts from: such code cannot name it.
#pragma once

namespace paint {
enum param_flags { PARAM_PLAIN = 0, PARAM_DISPLAY_100 = 1, PARAM_CLAMP_ON_LOAD = 2 };
} // namespace paint

// clang-format off
#define QV_PARAMS(I, D, B, S)                                                                     \
    /* Magic wand. */                                                                                     \
    B(10101, wand_all_layers, "すべてのﾚｲﾔｰを使用", true)                                                 \
    B(10102, wand_antialias, "ｱﾝﾁｴｲﾘｱｽ", true)                                                            \
    B(10106, wand_size_limit_on, "サイズ指定", false)                                                     \
    B(10107, wand_contiguous, "隣接", true)                                                               \
    B(10109, close_gaps_on, "隙間を閉じる", false) /* (magic wand and bucket) */                          \
    B(10111, wand_use_selection, "選択範囲を使用", false)                                                 \
    I(10110, close_gaps_width, "隙間を閉じる", 1, 20, 10, PARAM_PLAIN) /* (magic wand and bucket) */      \
    I(10103, wand_expand, "拡張", 0, 16, 0, PARAM_PLAIN)                                                  \
    I(10104, wand_tolerance, "色の範囲", 0, 255, 32, PARAM_PLAIN)                                         \
    I(10105, wand_size_limit, "サイズ", 1, 3600, 30, PARAM_PLAIN)                                         \
    I(10112, wand_target, "ターゲット", 0, 10000, 0, PARAM_PLAIN)                                         \
    /* Bucket. */                                                                                         \
    B(10201, bucket_all_layers, "すべてのﾚｲﾔｰを使用", true)                                               \
    B(10202, bucket_antialias, "ｱﾝﾁｴｲﾘｱｽ", true)                                                          \
    B(10206, bucket_contiguous, "隣接", true)                                                             \
    B(10208, bucket_size_limit_on, "サイズ指定", false)                                                   \
    B(10210, bucket_use_selection, "選択範囲を使用", false)                                               \
    I(10203, bucket_expand, "拡張", 0, 16, 0, PARAM_PLAIN)                                                \
    I(10204, bucket_tolerance, "色の範囲", 0, 255, 32, PARAM_PLAIN)                                       \
    I(10207, bucket_size_limit, "サイズ", 1, 3600, 30, PARAM_PLAIN)                                       \
    I(10211, bucket_target, "ターゲット", 0, 10000, 0, PARAM_PLAIN)                                       \
    I(10205, bucket_opacity, "不透明度", 0, 256, 256, PARAM_DISPLAY_100)                                  \
    /* New picture. */                                                                                    \
    I(20001, new_picture_width, "幅", 1, 30000, 800, PARAM_PLAIN)                                         \
    I(20002, new_picture_height, "高さ", 1, 30000, 800, PARAM_PLAIN)                                      \
    D(20003, new_picture_resolution, "解像度", 1, 2400, 72) /* (colour edition) */                        \
    D(20004, new_picture_resolution_gray, "解像度", 1, 2400, 600) /* (grayscale edition) */               \
    D(30409, html_save_scale, "html保存倍率", 10, 100, 50)                                                \
    I(30410, screen_width_setting, "幅", 10, 2000, sw, PARAM_PLAIN)                                       \
    I(30411, screen_height_setting, "高さ", 10, 2000, sh, PARAM_PLAIN)                                    \
    I(30418, screen_resolution_setting, "解像度", 10, 2000, sh, PARAM_PLAIN)                              \
    /* Undo. */                                                                                           \
    I(30002, undo_count_bounded, "取り消し回数", 5, 10, 10, PARAM_PLAIN)                                  \
    I(30003, undo_count, "取り消し回数", 5, 50, 20, PARAM_CLAMP_ON_LOAD) /* (acts from the next start) */ \
    B(30004, hide_no_paint_cursor, "", false)                                                             \
    /* Tablet. */                                                                                         \
    B(30005, tablet_coordinates, "", true)                                                                \
    B(30010, tablet_map_area, "", false)                                                                  \
    I(30011, tablet_area_left, "", -60000, 60000, 0, PARAM_PLAIN)                                         \
    I(30012, tablet_area_top, "", -60000, 60000, 0, PARAM_PLAIN)                                          \
    I(30013, tablet_area_right, "", -60000, 60000, 0, PARAM_PLAIN)                                        \
    I(30014, tablet_area_bottom, "", -60000, 60000, 0, PARAM_PLAIN)                                       \
    /* Lasso, curve and shape tools. */                                                                   \
    I(10301, lasso_fill_opacity, "塗りつぶし 濃度", 0, 256, 256, PARAM_DISPLAY_100)                       \
    I(10311, lasso_tools_fill_opacity, "塗りつぶし 濃度", 0, 256, 256, PARAM_DISPLAY_100)                 \
    I(10302, lasso_erase_opacity, "削除 濃度", 0, 256, 256, PARAM_DISPLAY_100)                            \
    I(10312, lasso_tools_erase_opacity, "削除 濃度", 0, 256, 256, PARAM_DISPLAY_100)                      \
    B(10303, lasso_antialias, "ｱﾝﾁｴｲﾘｱｽ", true)                                                           \
    B(10313, lasso_tools_antialias, "ｱﾝﾁｴｲﾘｱｽ", true)                                                     \
    B(10602, shape_antialias, "ｱﾝﾁｴｲﾘｱｽ", true)                                                           \
    B(10305, lasso_add, "追加", false)                                                                    \
    I(10306, lasso_shift_key, "lasso shift key", 0, 256, 1, PARAM_PLAIN)                                  \
    I(10501, shape_pressure, "図形 筆圧", 1, 100, 50, PARAM_DISPLAY_100)                                  \
    B(10502, brush_mirror, "左右対称", false)                                                             \
    I(10503, brush_rotation_count, "回転対称", 1, 60, 1, PARAM_PLAIN)                                     \
    B(10504, stroke_correction_on, "", false)                                                             \
    I(10601, shape_opacity, "不透明度", 0, 256, 256, PARAM_PLAIN)                                         \
    I(10605, shape_erase_opacity, "削除 濃度", 0, 256, 256, PARAM_DISPLAY_100)                            \
    /* Legacy swatch and colour controls. */                                                              \
    I(30301, swatch_cell_size1, "", 8, 24, 16, PARAM_PLAIN)                                               \
    I(30302, swatch_cell_size2, "", 8, 24, 16, PARAM_PLAIN)                                               \
    I(30303, swatch_cell_size3, "", 8, 24, 12, PARAM_PLAIN)                                               \
    I(30304, swatch_cell_size4, "", 8, 24, 12, PARAM_PLAIN)                                               \
    I(30305, hs_control_size, "", 120, 360, 150, PARAM_PLAIN)                                             \
    /* Gradation. */                                                                                      \
    I(10701, gradation_opacity, "不透明度", 0, 256, 256, PARAM_PLAIN)                                     \
    I(10702, gradation_opacity2, "", 0, 256, 256, PARAM_PLAIN)                                            \
    I(10703, gradation_color_mode, "", 0, 255, 1, PARAM_PLAIN)                                            \
    I(10704, gradation_blend_mode, "", 0, 255, 1, PARAM_PLAIN)                                            \
    /* Overlay colours of the canvas view. */                                                             \
    I(30404, mask_overlay_red, "", 0, 255, 200, PARAM_PLAIN)                                              \
    I(30405, mask_overlay_green, "", 0, 255, 20, PARAM_PLAIN)                                             \
    I(30406, mask_overlay_blue, "", 0, 255, 30, PARAM_PLAIN)                                              \
    I(30412, tool_outline_red, "", 0, 255, 0, PARAM_PLAIN)                                                \
    I(30413, tool_outline_green, "", 0, 255, 0, PARAM_PLAIN)                                              \
    I(30414, tool_outline_blue, "", 0, 255, 200, PARAM_PLAIN)                                             \
    I(30415, overlay_outline_red, "", 0, 255, 0, PARAM_PLAIN)                                             \
    I(30416, overlay_outline_green, "", 0, 255, 0, PARAM_PLAIN)                                           \
    I(30417, overlay_outline_blue, "", 0, 255, 0, PARAM_PLAIN)                                            \
    /* Rulers and perspective grid. */                                                                    \
    I(30502, perspective_divisions1, "分割1", 1, 100, 4, PARAM_PLAIN)                                     \
    I(30503, perspective_divisions2, "分割2", 1, 100, 4, PARAM_PLAIN)                                     \
    D(30504, ruler_angle, "角度", 0, 180, 0)                                                              \
    B(30505, ruler_angle_on, "", false)                                                                   \
    B(30480, hs_control_option, "", false)                                                                \
    I(30501, ruler_kind, "", 0, 255, 1, PARAM_PLAIN)                                                      \
    /* Views and windows. */                                                                              \
    B(30403, show_selection_outline, "", true)                                                            \
    B(30580, first_window_stays, "", true)                                                                \
    B(30581, picture_view_option, "", false)                                                              \
    B(30570, corner_zones_on, "", true)                                                                   \
    B(30571, corner_zones_option, "", false)                                                              \
    B(30550, hand_multi_touch, "マルチタッチ風てのひらツール", false)                                     \
    /* Memory and engine. */                                                                              \
    B(30531, compress_active_layer, "圧縮 ｱｸﾃｨﾌﾞﾚｲﾔｰ", false)                                             \
    B(30530, compress_layers, "圧縮 ﾚｲﾔｰ", false)                                                         \
    B(30532, compress_undo, "圧縮 Undo", true)                                                            \
    B(30560, line_eraser, "線消しゴム", true)                                                             \
    B(30510, brush_repeat, "繰り返し", true)                                                              \
    D(30520, max_brush_size, "最大ブラシサイズ(要再起動効)", 400, 800, 400) /* (acts after a restart) */  \
    B(QV_EDITION_PARAM_ID(30408, 30407), edition_option, "", !QV_GRAY) /* nothing reads it */                                \
    I(30540, brushes_per_set, "", 10, 40, 10, PARAM_PLAIN)                                                \
    I(30541, brushes_per_set2, "", 10, 40, 10, PARAM_PLAIN)                                               \
    B(30542, legacy_brush_set_option, "", true)                                                           \
    B(30543, legacy_layer_panel_option, "", true)                                                         \
    B(30590, vector_auto_deselect, "ベクター　自動選択解除", true)                                        \
    I(30600, feature_setting, "", 0, 10, platform_feature_available() ? 4 : 0, PARAM_PLAIN)               \
    I(30306, hsv_control_style, "", 0, 1, 1, PARAM_PLAIN)                                                 \
    I(30612, stroke_correction_strength, "補正S", 0, 20, 15, PARAM_PLAIN)                                 \
    I(30610, auto_save_minutes, "自動保存", 0, 60, 0, PARAM_PLAIN)                                        \
    I(30613, tool_switch_hold_ms, "ツール切り替え", 0, 1000000, 1000000, PARAM_PLAIN)                     \
    I(30621, diff_auto_save_seconds, "自動差分保存間隔", 0, 600, 60, PARAM_PLAIN)                         \
    B(30622, diff_auto_save_on, "自動差分保存有効", false)                                                \
    B(30620, psd_save_ex, "psd保存ex", true)                                                              \
    S(30440, wav_dir, "wav dir", "")                                                                      \
    I(30430, undo_performed, "アンドゥ回数", 0, 1000000000, 0, PARAM_PLAIN)                               \
    B(30630, dress_up_assist, "着せ替え補助", false)                                                      \
    D(30631, dress_up_scale, "着せ替えスケール", 0.05, 4, 1)

// The values kept by id in the main settings file without a registered parameter, read and
// written under "n" followed by the id (get_param_string, set_param_string and their kin,
// foundation/config_file.h) by the code that owns them.  QV_KEYED_SETTINGS(X) calls X(id, name).
#define QV_KEYED_SETTINGS(X)                                                                      \
    /* A fill's texture: "なし", "ﾌﾞﾗｼﾃｸｽﾁｬ" or a texture's name (brush/fill_textures.h). */     \
    X(10108, wand_pattern)                                                                        \
    X(10209, bucket_pattern)                                                                      \
    X(10304, lasso_pattern)                                                                       \
    X(10314, lasso_tools_pattern)                                                                 \
    X(10604, shape_pattern)                                                                       \
    /* The tool state's stroke modes (seams/tools/tool_modes.h) and the eyedropper's target. */   \
    X(30201, brush_mode)                                                                          \
    X(30202, lasso_mode)                                                                          \
    X(30203, shape_mode)                                                                          \
    X(30204, vector_mode)                                                                         \
    X(30205, gradation_mode)                                                                      \
    X(10401, spuit_target)                                                                        \
    /* The canvas view's antialiasing and its two high-quality display switches. */             \
    X(30006, view_antialias)                                                                      \
    X(30007, view_hq_a)                                                                           \
    X(30008, view_hq_b)                                                                           \
    /* The folder the picture and layer file dialogs start in, and Save for web's. */             \
    X(30701, file_folder)                                                                         \
    X(30702, web_folder)
// clang-format on

namespace paint {
namespace prm_id {
// The type of the edition's own id in code built for both editions.
struct edition_dependent {};
} // namespace prm_id
} // namespace paint

#ifdef QV_GRAY
#define QV_EDITION_PARAM_ID(grey, colour) (QV_GRAY ? (grey) : (colour))
#else
#define QV_EDITION_PARAM_ID(grey, colour) edition_dependent{}
#endif

namespace paint {
namespace prm_id {
#define QV_PARAM_ID(id, variable, ...) inline constexpr auto variable = id;
QV_PARAMS(QV_PARAM_ID, QV_PARAM_ID, QV_PARAM_ID, QV_PARAM_ID)
QV_KEYED_SETTINGS(QV_PARAM_ID)
#undef QV_PARAM_ID
} // namespace prm_id
} // namespace paint
