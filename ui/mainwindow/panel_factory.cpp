// The catalogue of dock panels: every panel name the main window knows, whether its last item
// takes the height left, and the widgets that the widget libraries registered for it.
#include "ui/mainwindow/fesk_base.h"
#include "ui/mainwindow/services/fesk_panel.h"
#include "ui/mainwindow/services/panel_registry.h"

namespace {

struct c_panel_entry {
    const char* name;
    bool fill;
};

// clang-format off
const c_panel_entry k_panels[] = {
    {"color_panel", false},        {"back_color_panel", false},      {"rgb_slider_panel", false},
    {"hsv_slider_panel", false},   {"color_list_panel", true},       {"swatch_panel", false},
    {"brush_panel", false},        {"brush_rot_panel", false},       {"brush_mix_panel", false},
    {"brush_prs_panel", false},    {"brush_prs_curve_panel", false}, {"brush_ex_panel", false},
    {"brush_set_panel", false},    {"brush_bitmap", true},           {"texture_bitmap", true},
    {"sample_brush_panel", true},  {"layer_panel", true},            {"navi_panel", true},
    {"navi_panel2", true},         {"layer_view_panel", true},       {"tool_box_panel", false},
    {"tool_option_panel", false},  {"ruler_panel", false},           {"channel_panel", true},
    {"key1_panel", false},         {"vec_prs_panel", true},          {"html_edit_panel", true},
    {"html1_panel", true},         {"html2_panel", true},            {"html3_panel", true},
    {"html4_panel", true},         {"html_text_panel", true},        {"layer_mask_panel", false},
};
// clang-format on

} // namespace

void FeskBase::create_panel(FeskPanel* panel, const QString& name)
{
    for (const c_panel_entry& entry : k_panels) {
        if (name != QLatin1String(entry.name))
            continue;
        panel->set_fill(entry.fill);
        if (const paint::panel_builder* build = paint::find_panel_builder(name))
            (*build)(panel);
        // The vector-pressure editor is the window's too: the vector tools hand it their stroke.
        if (name == QLatin1String("vec_prs_panel") && !panel->items().empty())
            vec_prs_panel = panel->items().front().widget;
        return;
    }
}
