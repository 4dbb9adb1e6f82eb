#include "app/app_install.h"

#include "app/app_object.h"
#include "app/clipboard_exchange.h"
#include "app/cmd_info.h"
#include "app/command_blocks.h"
#include "app/commands.h"
#include "app/progress/psd_form.h"
#include "scripting/plugin_tables.h"
#include "scripting/qvedit/qv_edit.h"
#include "scripting/script_app.h"
#include "seams/scripting/property_editor.h"
#include "view/canvas_view.h"

namespace paint {

namespace {
// The plug-in tables' new_image: the application's new picture with its checks and messages.
class plugin_app : public c_plugin_app {
public:
    void new_picture(int width, int height, double resolution, const std::string& name) override
    {
        if (c_app0* app = get_app())
            app->new_picture(width, height, resolution, name);
    }
};

// The script functions' files, new pictures and clipboard: the application's own operations.
class script_app_services : public c_script_app {
public:
    CPicture* open_file(const std::string& path) override
    {
        c_app0* app = get_app();
        return app ? app->open_file(path) : nullptr;
    }
    CPicture* new_picture(int width, int height, double resolution, const std::string& name) override
    {
        c_app0* app = get_app();
        return app ? app->new_picture(width, height, resolution, name) : nullptr;
    }
    Layer* paste_clipboard(Pic* picture, bool with_alpha) override
    {
        c_app0* app = get_app();
        c_clipboard_exchange* exchange = app ? app->clipboard() : nullptr;
        return exchange ? exchange->paste_clipboard(picture, with_alpha) : nullptr;
    }
    bool clipboard_has_dib() override { return paint::clipboard_has_dib(); }
    std::pair<int, int> clipboard_dib_size() override
    {
        c_app0* app = get_app();
        c_clipboard_exchange* exchange = app ? app->clipboard() : nullptr;
        return exchange ? exchange->clipboard_dib_size() : std::pair<int, int>(0, 0);
    }
};
} // namespace

void install_app_seams()
{
    c_app_state& state = app_state();
    c_seams table;
    put_app_state(table);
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
    // The view commands go to the active canvas view; the file, edit, image and layer blocks
    // to their handlers.
    install_view_command_block();
    install_command_blocks();
    static plugin_app plugins;
    install_plugin_app(&plugins);
    static script_app_services scripts;
    install_script_app(&scripts);
    // The settings dialogs' forms are the text editor's property editors.
    qv::set_property_editor_maker([]() -> qv::PropertyEditor* { return new qv::QVEdit; });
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
