// The application's installation of every seam: the implementations of the interfaces that the
// lower subsystems call (app/services/seams.h), as far as the application has them.
//
// `install_app_seams` fills every slot of the seam table with the application state below and
// the command table; start-up calls it first and refuses to go on while `missing_seams` names
// a slot.  The tool state and the colour model answer their slots through the application
// state while they exist; the application object and the brush library, when they are built,
// take over the rest of the state kept here.
#pragma once

#include "app/services/app_clients.h"
#include "app/services/app_seam.h"
#include "app/services/layer_registry.h"
#include "app/services/pic_registry.h"
#include "document/stroke_source.h"
#include "foundation/ptrvector.h"
#include "scripting/services/script_seam.h"
#include "tools/services/tool_seam.h"

#include <string>

namespace paint {

class c_app_state : public c_app_seam,
                    public c_tool_seam,
                    public c_stroke_source,
                    public c_color_source,
                    public c_script_seam {
public:
    c_app_state() = default;
    virtual ~c_app_state() = default;
    c_app_state(const c_app_state&) = delete;
    c_app_state& operator=(const c_app_state&) = delete;

    // The pools the application creates at start-up (nulls when it destroys them).
    void set_tile_mgrs(TileMgr* tiles, ScTileMgr* sc_tiles);
    // The data folder; an empty text makes it the program's folder again.
    void set_data_dir(const std::string& dir) { data_dir_ = dir; }
    void set_layer_mask_editing(bool on) { layer_mask_editing_ = on; }
    void set_alternate_action(bool on) { alternate_action_ = on; }
    void set_lasso_mode(int mode) { lasso_mode_ = mode; }
    void set_transparent_color(bool on) { transparent_ = on; }
    void set_layer_mask_color(int gray) { layer_mask_gray_ = gray; }

    // c_app_seam
    TileMgr* tile_mgr() override { return tiles_; }
    ScTileMgr* sc_tile_mgr() override { return sc_tiles_; }
    // The folder of the running executable.
    std::string app_dir() override;
    std::string data_dir() override;
    // No dialog yet: the message goes to the debug output as one line and counts as answered
    // with the first button (IDOK or IDYES).
    int message_box(const std::string& caption, const std::string& text, int flags) override;
    // No document view exists yet.
    Pic* active_pic() override { return nullptr; }
    CanvasView* active_canvas_view() override { return nullptr; }
    c_layer_registry* layer_registry() override { return &layers_; }
    c_pic_registry* pic_registry() override { return &pictures_; }
    // No main window exists yet.
    void set_main_window_title(const std::string&) override {}
    // The command table's label (command_label in app/cmd_info.h).
    std::string command_label(int id) override;
    bool layer_mask_editing() override { return layer_mask_editing_; }
    void set_filter_preview(Filter* filter) override { filter_preview_ = filter; }
    Filter* filter_preview() override { return filter_preview_; }
    // The brush library's deleter.
    void delete_brush(c_brush* brush) override;
    void add_listener(AppListener* listener) override
    {
        if (listener && listeners_.index_of(listener) < 0)
            listeners_.push_back(listener);
    }
    void remove_listener(AppListener* listener) override { listeners_.remove(listener); }
    // Every listener hears on_tool_changed(tool), in registration order.
    void notify_tool_changed(int tool);
    const ptrvector<AppListener>& listeners() const { return listeners_; }
    // No application object yet: nobody to tell and no cursor to set.
    void notify_tool_mode(int, int) override {}
    void refresh_cursor() override {}

    // c_tool_seam: the tool state while there is one (paint::get_tool_data), else the values
    // set here (no tool selected, freehand strokes).
    bool alternate_action() override;
    int lasso_mode() override;
    int selected_tool() override;
    int temporary_tool() override;
    int brush_draw_mode() override;

    // c_script_seam: no script host and no plug-in manager yet: no script waits to be resumed
    // and no tool is mapped to a plug-in.
    void resume_script(CanvasView*) override {}
    std::string plugin_for_tool(const std::string&) override { return std::string(); }
    void plugin_tool_lbdown(const std::string&, int, int, int) override {}
    void plugin_tool_lbdrag(const std::string&, int, int, int) override {}
    void plugin_tool_lbup(const std::string&, int, int, int) override {}

    // c_stroke_source: the brush manager's current brush; none while there is no manager.
    bool current_brush(c_stroke_brush& brush) override;

    // c_color_source: the colour model while there is one (paint::get_color_mgr), else the
    // values set here and the colours the model starts from, black and white.
    bool transparent_color() override;
    int layer_mask_color() override;
    Rgb select_color() override;
    Rgb back_color() override;

private:
    TileMgr* tiles_ = nullptr;
    ScTileMgr* sc_tiles_ = nullptr;
    std::string data_dir_;
    c_layer_registry layers_;
    c_pic_registry pictures_;
    bool layer_mask_editing_ = false;
    bool alternate_action_ = false;
    int lasso_mode_ = 1;
    bool transparent_ = false;
    int layer_mask_gray_ = 255;
    Filter* filter_preview_ = nullptr;
    ptrvector<AppListener> listeners_;
};

// The application state that `install_app_seams` installs; it lives for the whole run (and is
// never destroyed).
c_app_state& app_state();

// Fills every slot of the seam table: the application state for the application, the tool
// state, the brush and the colour model, and the command table.  Throws "program error" when a
// slot of the table is still empty afterwards.
void install_app_seams();

// Installs the handler of the view block (0x8B00 to 0x8BFE): exec_view_command and
// is_view_command_enabled with the active canvas view.
void install_view_command_block();

} // namespace paint
