// The application state: the one implementation of every seam through which the lower
// subsystems reach the application (seams/app/app_seam.h), and of the tool, brush, colour
// and script seams.
//
// `install_app_seams` (app/app_install.h) puts it in those slots at start-up and it stays there
// for the whole run.  It keeps no state of the application's own: while the application object
// lives (`get_app`, construction step 8 to destruction step 17) every call goes to it; without
// it nothing happens, nothing is listed and every answer is null, 0 or false, except where a
// comment below says otherwise.  The tool and colour seams answer from the tool state and the
// colour model while they exist.
#pragma once

#include "seams/app/app_seam.h"
#include "document/stroke_source.h"
#include "seams/scripting/script_seam.h"
#include "seams/tools/tool_modes.h"
#include "seams/tools/tool_seam.h"

#include <string>

namespace paint {

class c_app_state : public c_tile_pools,
                    public c_program_seam,
                    public c_registries,
                    public c_document_host,
                    public c_stroke_replay,
                    public c_tool_host,
                    public c_client_registry,
                    public c_view_host,
                    public c_command_host,
                    public c_file_menu_host,
                    public c_main_window_host,
                    public c_recorder_link,
                    public c_layer_panel_host,
                    public c_brush_set_host,
                    public c_tool_seam,
                    public c_stroke_source,
                    public c_color_source,
                    public c_script_seam {
public:
    c_app_state() = default;
    virtual ~c_app_state() = default;
    c_app_state(const c_app_state&) = delete;
    c_app_state& operator=(const c_app_state&) = delete;

    // The tool and colour answers while there is no tool state or colour model.
    void set_alternate_action(bool on) { alternate_action_ = on; }
    void set_lasso_mode(int mode) { lasso_mode_ = mode; }
    void set_transparent_color(bool on) { transparent_ = on; }
    void set_layer_mask_color(int gray) { layer_mask_gray_ = gray; }

    // c_tile_pools
    TileMgr* tile_mgr() override;
    ScTileMgr* sc_tile_mgr() override;

    // c_program_seam.  Both folders are the program's: the application's, else the folder of
    // the running executable.
    std::string app_dir() override;
    std::string data_dir() override;
    // Without the application the message goes to the debug output as one line and counts as
    // answered with the first button (IDOK or IDYES).
    int message_box(const std::string& caption, const std::string& text, int flags) override;
    // The command table's label (command_label in app/cmd_info.h), also without the application.
    std::string command_label(int id) override;
    // Nothing happens around modal dialogs.
    void topmost_hook(bool) override {}

    // c_registries
    c_layer_registry* layer_registry() override;
    c_pic_registry* pic_registry() override;
    c_canvas_registry* canvas_registry() override;

    // c_document_host
    c_view* active_view() override;
    Pic* active_pic() override;
    CanvasView* active_canvas_view() override;
    void set_main_window_title(const std::string& text) override;
    bool layer_mask_editing() override;
    void set_filter_preview(Filter* filter) override;
    Filter* filter_preview() override;
    c_temp_files* temp_files() override;
    BrushEngine* brush_engine() override;

    // c_stroke_replay.  Brush copies go to the brush library's deleter, also without the
    // application; a replay without it is a program error.
    void delete_brush(c_brush* brush) override;
    void replay_stroke(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke) override;
    void play_engine_call(BrushEngine* engine, CPicture* picture, const c_engine_call& call) override;
    c_vec_object* replay_stroke_record(BrushEngine* engine, Pic* picture, CanvasView* view,
                                       c_pen_points* stroke) override;

    // c_tool_host
    void set_tool(int tool) override;
    void notify_tool_mode(int tool, int what) override;
    void refresh_cursor() override;
    void set_current_ruler(int kind) override;
    void notify_rulers_toggled() override;
    HCURSOR cursor(int kind) override;
    int cursor_kind() override;

    // c_client_registry.  A message posted without the application is deleted unrun.
    bool app_object_exists() override;
    void add_listener(AppListener* listener) override;
    void remove_listener(AppListener* listener) override;
    void add_idle_handler(c_idle_handler* handler) override;
    void remove_idle_handler(c_idle_handler* handler) override;
    void add_idle_control(c_idle_control* control) override;
    void remove_idle_control(c_idle_control* control) override;
    void add_idle_graphic(c_idle_control* control) override;
    void remove_idle_graphic(c_idle_control* control) override;
    void add_navi_ctrl(c_view_ctrl* control) override;
    void remove_navi_ctrl(c_view_ctrl* control) override;
    void add_navi_ui(c_navi_ui* client) override;
    void remove_navi_ui(c_navi_ui* client) override;
    void add_sub_view_ctrl(c_view_ctrl* control) override;
    void remove_sub_view_ctrl(c_view_ctrl* control) override;
    void add_timer_ui(c_timer_ui* client) override;
    void remove_timer_ui(c_timer_ui* client) override;
    void post_message(c_app_message* message) override;

    // c_view_host.  The application does not keep mirror partners in step yet: sync_view only
    // tells the application's listeners of a canvas view's change (a navigator's or layer
    // view's own placement is not news to them).
    int document_view_count() override;
    // One more view of the picture (kind 0 the canvas view, 1 the Qt-native view) in the
    // current main window.
    void open_view(Pic* picture, int kind) override;
    void set_active_view(c_view* view) override;
    void close_view(c_view* view) override;
    void open_in_form(c_view* view) override;
    void show_view_cursor(c_view* view, int kind) override;
    void sync_view(PicView* view) override;
    void new_form() override;
    std::vector<CPicture*> open_pictures() override;
    bool save_picture(CPicture* picture) override;
    int canvas_view_count(const CPicture* picture) override;
    bool docks_hidden() override;
    void show_docks() override;
    void set_vec_prs_target(CanvasView* view, c_pen_points* stroke) override;

    // c_command_host
    void exec_command(int id) override;
    bool is_command_enabled(int id) override;

    // c_file_menu_host.  The script menu's titles are the script host's entries (false without
    // a host: the menu stays as it is).
    const TStringList* recent_files_list() override;
    const TStringList* recent_folders_list() override;
    void new_picture_sized(int width, int height, double resolution) override;
    void open_recent_file(const std::string& path) override;
    CPicture* open_file(const std::string& path) override;
    void save_to_folder(const std::string& folder) override;
    bool script_menu_titles(std::vector<std::string>& titles) override;

    // c_main_window_host
    void on_idle(bool* done) override;
    void timer_tick() override;
    void open_dropped_file(const std::string& path) override;
    void key_down(int vk, int flags) override;
    void key_up(int vk, int flags) override;

    // c_recorder_link
    bool recorder_enabled() override;
    void recorder_notify() override;

    // c_layer_panel_host: the finished application's layer pictures (from construction step
    // 28), its name dialogs and the channel the selection block's 34329 loads.
    const QPixmap* layer_pixmap(int index) override;
    void open_layer_option_form(Layer* layer) override;
    void open_channel_option_form(Pic* picture, AlphaChannel* channel) override;
    void set_load_channel(AlphaChannel* channel) override;

    // c_brush_set_host: the application's brush-set dialogs (2 without it) and its message hook.
    int open_brush_set_form(c_brush_set* set) override;
    int open_custom_brush_form(c_custom_brush* brush, const std::string& proposed) override;
    void message_hook(const std::string& text, std::intptr_t a, std::intptr_t b) override;
    std::string library_folder(bool texture) override;
    void set_library_folder(bool texture, const std::string& folder) override;

    // c_tool_seam: the tool state while there is one (paint::get_tool_data), else the values
    // set here (no tool selected, freehand strokes).
    bool alternate_action() override;
    int lasso_mode() override;
    int selected_tool() override;
    int temporary_tool() override;
    int brush_draw_mode() override;

    // c_script_seam: the script host resumes its waiting script (nothing without a host).  The
    // plug-in calls go to the plug-in manager while it lives (scripting/plugin.h): a tool is
    // routed to a plug-in only while a plug-in of the mapped name is loaded.
    void resume_script(CanvasView*) override;
    std::string plugin_for_tool(const std::string& tool) override;
    void plugin_tool_lbdown(const std::string& tool, int x, int y, int flags) override;
    void plugin_tool_lbdrag(const std::string& tool, int x, int y, int flags) override;
    void plugin_tool_lbup(const std::string& tool, int x, int y, int flags) override;
    void plugins_on_form_create() override;
    // A drawing bracket a script opened on the closing view ends (scripting/canvas_functions.h).
    void canvas_closing(CanvasView* view) override;

    // c_stroke_source: the brush manager's current brush; none while there is no manager.
    bool current_brush(c_stroke_brush& brush) override;

    // c_color_source: the colour model while there is one (paint::get_color_mgr), else the
    // values set here and the colours the model starts from, black and white.
    bool transparent_color() override;
    int layer_mask_color() override;
    Rgb select_color() override;
    Rgb back_color() override;

private:
    bool alternate_action_ = false;
    int lasso_mode_ = LASSO_FILL;
    bool transparent_ = false;
    int layer_mask_gray_ = 255;
};

// The application state that `install_app_seams` installs; it lives for the whole run (and is
// never destroyed).
c_app_state& app_state();

// Puts the application state in the application's slots of the table (the thirteen of
// seams/app/app_seam.h), leaving the others as they are.
void put_app_state(c_seams& table);

} // namespace paint
