#include "scripting/panel_commands.h"

#include "brush/brush_records.h"
#include "foundation/stream.h"
#include "platform/path_map.h"
#include "seams/app/app_commands.h"
#include "ui/mainwindow/main_form.h"
#include "ui/panels/panel_resources.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QWebView>

namespace paint {

namespace {

struct c_panel_command_name {
    const char* name;
    int id;
};

// The names pages use for the program's commands.  "select_layer_alphs" is a second spelling
// of "select_layer_alpha", and the fourth layout is loaded by "load_layotu4": pages written
// for those names keep working.
// clang-format off
const c_panel_command_name k_command_names[] = {
    // 0x82
    {"new", 0x8201}, {"open", 0x8202}, {"save", 0x8203}, {"save_as", 0x8204}, {"close", 0x8208},
    {"option", 0x8211},
    // 0x83
    {"undo", 0x8301}, {"redo", 0x8302}, {"clear_undo", 0x8303}, {"fill", 0x830A}, {"copy", 0x8311},
    {"copy_with_alpha", 0x8326}, {"cut", 0x8312}, {"paste", 0x8313}, {"erase", 0x8314}, {"move_up1", 0x8316},
    {"move_down1", 0x8317}, {"move_left1", 0x8318}, {"move_right1", 0x8319}, {"transform", 0x8320},
    {"paste_with_alpha", 0x8325},
    // 0x84
    {"canvas_size", 0x8401}, {"tone_curve", 0x8402}, {"tone_curve_hsv", 0x8403},
    {"canvas_size_select", 0x8404},
    // 0x85
    {"new_layer", 0x8501}, {"duplicate_layer", 0x8502}, {"duplicate_folder", 0x8517},
    {"duplicate_folder_visible_layer_only", 0x8518}, {"delete_layer", 0x8503}, {"merge_down_layer", 0x8504},
    {"new_vector_layer", 0x8505}, {"clear_layer", 0x850A}, {"clear_layer_all", 0x850B},
    {"extract_line", 0x8510}, {"hreverse_layer", 0x8511}, {"vreverse_layer", 0x8512},
    {"new_layer_1bit", 0x8513}, {"new_layer_8bit", 0x8514}, {"save_layer", 0x8537},
    {"toggle_display_current_layer", 0x8538}, {"new_group", 0x8539}, {"load_vector_layer", 0x8540},
    {"save_vector_layer", 0x8541}, {"next_layer", 0x8551}, {"prev_layer", 0x8550}, {"dry_layer", 0x8552},
    {"paint_layer_mask", 0x8570},
    // 0x86
    {"select_all", 0x8601}, {"deselect", 0x8602}, {"select_inverse", 0x8603}, {"select_layer_alpha", 0x8612},
    {"toggle_select_visible", 0x8613}, {"select_modify_expand", 0x8610}, {"select_modify_contract", 0x8611},
    {"select_layer_alphs", 0x8612}, {"select_modify_expand_1px", 0x8630},
    // 0x8B
    {"new_view", 0x8B01}, {"new_view_hreverse", 0x8B02}, {"new_tab", 0x8B03}, {"view_reset", 0x8B11},
    {"zoomin", 0x8B12}, {"zoomout", 0x8B13}, {"zoom_reset", 0x8B14}, {"view_whole", 0x8B15},
    {"view_whole_rot0", 0x8B16}, {"view_rot0", 0x8B17}, {"view_zoomin_cursor", 0x8B18},
    {"view_zoomout_cursor", 0x8B19}, {"view_hreverse", 0x8B20}, {"view_vreverse", 0x8B21},
    {"view_toggle_aa", 0x8B22}, {"next_view", 0x8B23}, {"toggle_ruler", 0x8B24},
    {"ruler_change_axis", 0x8B25}, {"hreverse_cursor", 0x8B28}, {"vreverse_cursor", 0x8B29},
    {"scroll_left", 0x8B30}, {"scroll_right", 0x8B31}, {"scroll_up", 0x8B32}, {"scroll_down", 0x8B33},
    {"rotate_cw", 0x8B40}, {"rotate_ccw", 0x8B41}, {"rotate_cw_cursor", 0x8B44},
    {"rotate_ccw_cursor", 0x8B45}, {"load_vp1", 0x8B61}, {"load_vp2", 0x8B62}, {"load_vp3", 0x8B63},
    {"load_vp4", 0x8B64}, {"load_vp5", 0x8B65}, {"load_vp6", 0x8B66}, {"save_vp1", 0x8B71},
    {"save_vp2", 0x8B72}, {"save_vp3", 0x8B73}, {"save_vp4", 0x8B74}, {"save_vp5", 0x8B75},
    {"save_vp6", 0x8B76},
    // 0x8C
    {"brush_tool", 0x8C01}, {"erase_tool", 0x8C02}, {"select_brush_tool", 0x8C03},
    {"select_erase_tool", 0x8C04}, {"spuit_tool", 0x8C10}, {"bucket_tool", 0x8C20},
    {"magic_wand_tool", 0x8C21}, {"lasso_tool", 0x8C22}, {"lasso_fill_tool", 0x8C25}, {"shape_tool", 0x8C23},
    {"grad_tool", 0x8C24}, {"hand_tool", 0x8C30}, {"zoom_tool", 0x8C31}, {"rotate_tool", 0x8C32},
    {"move_tool", 0x8C40}, {"brush_freehand", 0x8CA1}, {"brush_line", 0x8CA2}, {"brush_curve", 0x8CA4},
    {"brush_circle", 0x8CA5}, {"brush_rect", 0x8CA6},
    // 0x8D
    {"save_layout1", 0x8D31}, {"save_layout2", 0x8D32}, {"save_layout3", 0x8D33}, {"save_layout4", 0x8D34},
    {"load_layout1", 0x8D41}, {"load_layout2", 0x8D42}, {"load_layout3", 0x8D43}, {"load_layotu4", 0x8D44},
};
// clang-format on

} // namespace

int command_id_of_name(const QString& name)
{
    for (const c_panel_command_name& entry : k_command_names)
        if (name == QLatin1String(entry.name))
            return entry.id;
    return 0;
}

QString html_panel_folder()
{
    return app_dir_path() + QStringLiteral("/ui/");
}

QString resolve_page_path(QWebView* view, const QString& text)
{
    if (text.startsWith(QLatin1Char('/')) || text.contains(QLatin1Char(':')))
        return text;
    const QUrl page = view ? view->url() : QUrl();
    if (!page.isLocalFile())
        return html_panel_folder() + text;
    return QFileInfo(page.toLocalFile()).path() + QLatin1Char('/') + text;
}

void exec_panel_command(QWebView* view, const QString& command)
{
    const QStringList parts = command.split(QLatin1Char(' '));
    const QString& name = parts.front();
    if (name == QLatin1String("brush")) {
        if (parts.size() < 2)
            return;
        const QString path = resolve_page_path(view, parts[1]);
        apply_brush_params_text(read_file_text(platform::to_program_path(path.toLocal8Bit().toStdString())));
        return;
    }
    if (name == QLatin1String("snapshot_canvas")) {
        ::save_debug_snapshot();
        return;
    }
    if (const int id = command_id_of_name(name))
        ::exec_command(id);
}

} // namespace paint
