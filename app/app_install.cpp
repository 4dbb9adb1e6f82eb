#include "app/app_install.h"

#include "app/cmd_info.h"
#include "app/commands.h"
#include "app/progress/psd_form.h"
#include "brush/brush_mgr.h"
#include "platform/debug_output.h"
#include "platform/winbase.h"
#include "tools/tool_data.h"
#include "ui/widgets/services/color_mgr.h"
#include "view/canvas_view.h"

#include <vector>

namespace paint {

namespace {
std::string executable_dir()
{
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return std::string();
        if (n < buf.size())
            break;
        buf.resize(buf.size() * 2);
    }
    std::string path(buf.data());
    size_t last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last);
}
} // namespace

void c_app_state::set_tile_mgrs(TileMgr* tiles, ScTileMgr* sc_tiles)
{
    tiles_ = tiles;
    sc_tiles_ = sc_tiles;
}

std::string c_app_state::app_dir()
{
    static const std::string dir = executable_dir();
    return dir;
}

std::string c_app_state::data_dir()
{
    return data_dir_.empty() ? app_dir() : data_dir_;
}

int c_app_state::message_box(const std::string& caption, const std::string& text, int flags)
{
    OutputDebugStringA((caption + ": " + text + "\n").c_str());
    // MB_YESNO (4) and MB_YESNOCANCEL (3) start with Yes.
    const int buttons = flags & 0xF;
    return buttons == 3 || buttons == 4 ? 6 : 1;
}

bool c_app_state::alternate_action()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->alternate_action() : alternate_action_;
}

int c_app_state::lasso_mode()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->lasso_mode() : lasso_mode_;
}

int c_app_state::selected_tool()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->selected_tool() : 0;
}

int c_app_state::temporary_tool()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->temporary_tool() : 0;
}

int c_app_state::brush_draw_mode()
{
    c_tool_data* tools = get_tool_data();
    return tools ? tools->brush_mode() : 1;
}

Rgb c_app_state::select_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->get_rgb() : Rgb(0, 0, 0);
}

Rgb c_app_state::back_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->get_other_rgb() : Rgb(255, 255, 255);
}

bool c_app_state::transparent_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->transparent() : transparent_;
}

int c_app_state::layer_mask_color()
{
    ColorMgr* colors = get_color_mgr();
    return colors ? colors->layer_mask_color() : layer_mask_gray_;
}

void c_app_state::delete_brush(c_brush* brush)
{
    c_brush_mgr::delete_object(brush);
}

std::string c_app_state::command_label(int id)
{
    return ::command_label(id);
}

void c_app_state::notify_tool_changed(int tool)
{
    for (int i = 0; i < listeners_.size(); ++i)
        listeners_[i]->on_tool_changed(tool);
}

bool c_app_state::current_brush(c_stroke_brush& brush)
{
    return current_stroke_brush(brush);
}

c_app_state& app_state()
{
    // Never destroyed: pictures and layers that static objects hold unregister through it at
    // exit, whatever the order of destruction.
    static c_app_state* state = new c_app_state;
    return *state;
}

void install_app_seams()
{
    c_app_state& state = app_state();
    c_seams table;
    table.app = &state;
    table.tools = &state;
    table.strokes = &state;
    table.colors = &state;
    table.commands = command_table();
    table.canvas = &canvas_view_services();
    table.scripts = &state;
    install_seams(table);
    // A slot added to the table but not filled here stops start-up.
    for (const std::string& name : missing_seams())
        missing_seam(name.c_str());
    // The file formats' PSD progress is optional for them (tools and tests read and write
    // without one); the application always shows it in its progress window.
    install_psd_form_progress();
    // The view commands go to the active canvas view.
    install_view_command_block();
}

} // namespace paint

namespace paint {

namespace {
class view_command_block : public c_command_block {
public:
    void exec(int id) override { exec_view_command(get_active_canvas_view2(), id); }
    bool is_enabled(int id) override
    {
        return CanvasView::is_view_command_enabled(get_active_canvas_view2(), id);
    }
};
} // namespace

void install_view_command_block()
{
    static view_command_block block;
    set_command_block(CMD_BLOCK_VIEW, &block);
}

} // namespace paint
