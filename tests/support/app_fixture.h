// The application's seams as the tests fill them.
//
// `AppSeams` implements every interface of the seam table (seams/app/seams.h) with plain
// fields a test sets, installs itself in every slot when it is made and puts back the table it
// found when it goes.  Its defaults are the state of a program without an application object:
// no pools, no registries, no active view, no current brush, messages to the debug output,
// commands named by their number, every switch off.  The test entry point keeps one for the
// whole run, so a test that needs nothing else needs no fixture; a test that changes a seam
// makes its own on the stack (or as a fixture member), and everything is restored when it ends.
// `AppFixture` (tests/support/app_pools.h) adds the application's two tile pools.
#pragma once

#include "seams/app/app_seam.h"
#include "document/stroke_source.h"
#include "foundation/config.h"
#include "foundation/points.h"
#include "seams/scripting/script_seam.h"
#include "seams/tools/canvas_seam.h"
#include "seams/tools/tool_seam.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

class AppSeams : public paint::c_tile_pools,
                 public paint::c_program_seam,
                 public paint::c_registries,
                 public paint::c_document_host,
                 public paint::c_stroke_replay,
                 public paint::c_tool_host,
                 public paint::c_client_registry,
                 public paint::c_view_host,
                 public paint::c_command_host,
                 public paint::c_file_menu_host,
                 public paint::c_main_window_host,
                 public paint::c_recorder_link,
                 public paint::c_layer_panel_host,
                 public paint::c_brush_set_host,
                 public paint::c_tool_seam,
                 public paint::c_stroke_source,
                 public paint::c_color_source,
                 public paint::c_canvas_seam,
                 public paint::c_script_seam {
public:
    AppSeams();
    virtual ~AppSeams();
    AppSeams(const AppSeams&) = delete;
    AppSeams& operator=(const AppSeams&) = delete;

    // Puts the command table operations in the table (null leaves the slot empty); the default
    // makes no command table.
    void use_commands(const paint::c_command_table_ops* ops);
    // Puts this object in every slot again (after a test emptied one).
    void install();

    // The application's seams (seams/app/app_seam.h), from the fields below.
    paint::TileMgr* tile_mgr() override { return tile_pool; }
    paint::ScTileMgr* sc_tile_mgr() override { return sc_tile_pool; }
    // The executable's folder unless `app_dir_override` is set.
    std::string app_dir() override;
    // `data_dir_override`, else the program's folder.
    std::string data_dir() override;
    int message_box(const std::string& caption, const std::string& text, int flags) override;
    paint::Pic* active_pic() override { return active; }
    paint::CanvasView* active_canvas_view() override { return view; }
    paint::c_layer_registry* layer_registry() override { return layers; }
    paint::c_pic_registry* pic_registry() override { return pictures; }
    paint::c_canvas_registry* canvas_registry() override { return canvases; }
    void set_main_window_title(const std::string& text) override;
    std::string command_label(int id) override;
    bool layer_mask_editing() override { return mask_editing; }
    void set_filter_preview(paint::Filter* f) override { filter = f; }
    paint::Filter* filter_preview() override { return filter; }
    bool app_object_exists() override { return app_object; }
    // Recorded in `deleted_brushes`, then handed to `free_brush` when set (most tests hand in
    // tokens, which must not be freed).
    void delete_brush(paint::c_brush* b) override
    {
        deleted_brushes.push_back(b);
        if (free_brush)
            free_brush(b);
    }
    paint::c_temp_files* temp_files() override { return swap_files; }
    paint::BrushEngine* brush_engine() override { return engine; }
    // Through `on_replay_stroke` / `on_replay_stroke_record`; "program error" without them.
    void replay_stroke(paint::BrushEngine* e, paint::Pic* p, paint::CanvasView* v, paint::c_pen_points* s) override;
    // Through `on_engine_call`; "program error" without it.
    void play_engine_call(paint::BrushEngine* e, paint::CPicture* p, const paint::c_engine_call& call) override;
    paint::c_vec_object* replay_stroke_record(paint::BrushEngine* e, paint::Pic* p, paint::CanvasView* v,
                                              paint::c_pen_points* s) override;
    void add_listener(paint::AppListener* l) override
    {
        if (l && std::find(app_listeners.begin(), app_listeners.end(), l) == app_listeners.end())
            app_listeners.push_back(l);
    }
    void remove_listener(paint::AppListener* l) override
    {
        app_listeners.erase(std::remove(app_listeners.begin(), app_listeners.end(), l), app_listeners.end());
    }
    // `document_views` views are open.
    int document_view_count() override { return document_views; }
    // Recorded in `tool_modes` as (tool, what) pairs and counted in `cursor_refreshes`.
    void notify_tool_mode(int tool, int what) override { tool_modes.push_back({tool, what}); }
    void refresh_cursor() override { ++cursor_refreshes; }
    // The rest is a program without an application object: nothing happens, nothing is listed,
    // every answer is null, 0 or false; a posted message is deleted unrun.
    void topmost_hook(bool) override {}
    paint::c_view* active_view() override { return nullptr; }
    // Except that a tool selection is recorded in `tools_set`.
    void set_tool(int tool) override { tools_set.push_back(tool); }
    HCURSOR cursor(int) override { return nullptr; }
    int cursor_kind() override { return 0; }
    // The ruler kind is recorded in `rulers_set`, handed to `on_set_current_ruler` when set (a
    // test that stores it in setting 30501 as the application does) and heard by the listeners
    // in `app_listeners`; the toggles are counted in `rulers_toggled` and heard by the listeners.
    void set_current_ruler(int kind) override;
    void notify_rulers_toggled() override;
    void add_idle_handler(paint::c_idle_handler*) override {}
    void remove_idle_handler(paint::c_idle_handler*) override {}
    void add_idle_control(paint::c_idle_control*) override {}
    void remove_idle_control(paint::c_idle_control*) override {}
    void add_idle_graphic(paint::c_idle_control*) override {}
    void remove_idle_graphic(paint::c_idle_control*) override {}
    void add_navi_ctrl(paint::c_view_ctrl*) override {}
    void remove_navi_ctrl(paint::c_view_ctrl*) override {}
    // Listed in `navi_uis`.
    void add_navi_ui(paint::c_navi_ui* client) override { navi_uis.push_back(client); }
    void remove_navi_ui(paint::c_navi_ui* client) override
    {
        navi_uis.erase(std::remove(navi_uis.begin(), navi_uis.end(), client), navi_uis.end());
    }
    void add_sub_view_ctrl(paint::c_view_ctrl*) override {}
    void remove_sub_view_ctrl(paint::c_view_ctrl*) override {}
    void add_timer_ui(paint::c_timer_ui*) override {}
    void remove_timer_ui(paint::c_timer_ui*) override {}
    void post_message(paint::c_app_message* message) override;
    void open_view(paint::Pic*, int) override {}
    void set_active_view(paint::c_view*) override {}
    void close_view(paint::c_view*) override {}
    void open_in_form(paint::c_view*) override {}
    void show_view_cursor(paint::c_view*, int) override {}
    void sync_view(paint::PicView*) override {}
    void new_form() override {}
    std::vector<paint::CPicture*> open_pictures() override { return {}; }
    bool save_picture(paint::CPicture*) override { return false; }
    int canvas_view_count(const paint::CPicture*) override { return 0; }
    bool docks_hidden() override { return false; }
    void show_docks() override {}
    // Recorded in `vec_prs_targets`.
    void set_vec_prs_target(paint::CanvasView* view, paint::c_pen_points* stroke) override
    {
        vec_prs_targets.push_back({view, stroke});
    }
    // Recorded in `commands_run`, then handed to `on_exec_command` when set.
    void exec_command(int id) override
    {
        commands_run.push_back(id);
        if (on_exec_command)
            on_exec_command(id);
    }
    bool is_command_enabled(int) override { return false; }
    const TStringList* recent_files_list() override { return nullptr; }
    const TStringList* recent_folders_list() override { return nullptr; }
    void new_picture_sized(int, int, double) override {}
    void open_recent_file(const std::string&) override {}
    // Recorded in `files_opened`, then handed to `on_open_file` when set (null without it).
    paint::CPicture* open_file(const std::string& path) override
    {
        files_opened.push_back(path);
        return on_open_file ? on_open_file(path) : nullptr;
    }
    void save_to_folder(const std::string&) override {}
    bool script_menu_titles(std::vector<std::string>&) override { return false; }
    void on_idle(bool*) override {}
    void timer_tick() override {}
    void open_dropped_file(const std::string&) override {}
    // Recorded in `keys_down` as (vk, flags) pairs.
    void key_down(int vk, int flags) override { keys_down.push_back({vk, flags}); }
    void key_up(int, int) override {}
    bool recorder_enabled() override { return false; }
    void recorder_notify() override {}
    const QPixmap* layer_pixmap(int) override { return nullptr; }
    void open_layer_option_form(paint::Layer*) override {}
    void open_channel_option_form(paint::Pic* p, paint::AlphaChannel* c) override { channel_forms.push_back({p, c}); }
    // Recorded in `load_channel_choice`.
    void set_load_channel(paint::AlphaChannel* c) override { load_channel_choice = c; }
    // c_brush_set_host: the dialogs through `on_brush_set_form` and `on_custom_brush_form`
    // (answering 2 without them); the messages are recorded in `app_messages` as the text and
    // the first number.
    int open_brush_set_form(paint::c_brush_set* set) override
    {
        return on_brush_set_form ? on_brush_set_form(set) : 2;
    }
    int open_custom_brush_form(paint::c_custom_brush* b, const std::string& proposed) override
    {
        return on_custom_brush_form ? on_custom_brush_form(b, proposed) : 2;
    }
    void message_hook(const std::string& text, std::intptr_t a, std::intptr_t) override
    {
        app_messages.push_back({text, a});
    }
    // The folders in `texture_folder` and `bitmap_folder`.
    std::string library_folder(bool texture) override { return texture ? texture_folder : bitmap_folder; }
    void set_library_folder(bool texture, const std::string& folder) override
    {
        (texture ? texture_folder : bitmap_folder) = folder;
    }
    // c_tool_seam
    bool alternate_action() override { return alternate; }
    int lasso_mode() override { return lasso; }
    int selected_tool() override { return selected; }
    int temporary_tool() override { return temporary; }
    int brush_draw_mode() override { return draw_mode; }
    // c_stroke_source: `brush` while `has_brush`.
    bool current_brush(paint::c_stroke_brush& out) override;
    // c_color_source
    bool transparent_color() override { return transparent; }
    int layer_mask_color() override { return mask_gray; }
    paint::Rgb select_color() override { return fore; }
    paint::Rgb back_color() override { return back; }
    // c_canvas_seam: every view shows `canvas_picture` with no canvas, at `canvas_zoom` and
    // `canvas_angle` about the origin (view point = the canvas point turned by the angle, times
    // the zoom; at angle 0 exactly the canvas point times the zoom).  Tests of the canvas view
    // install the view's own services in the slot.
    paint::CPicture* picture(paint::CanvasView*) override { return canvas_picture; }
    TCanvas* view_canvas(paint::CanvasView*) override { return nullptr; }
    c_dpoint to_canvas(paint::CanvasView*, double x, double y) override
    {
        const double c = std::cos(canvas_angle), s = std::sin(canvas_angle);
        return c_dpoint((x * c + y * s) / canvas_zoom, (y * c - x * s) / canvas_zoom);
    }
    c_dpoint to_view(paint::CanvasView*, double x, double y) override
    {
        const double c = std::cos(canvas_angle), s = std::sin(canvas_angle);
        return c_dpoint((x * c - y * s) * canvas_zoom, (x * s + y * c) * canvas_zoom);
    }
    double zoom(paint::CanvasView*) override { return canvas_zoom; }
    double angle(paint::CanvasView*) override { return canvas_angle; }
    void set_angle(paint::CanvasView*, double a) override { canvas_angle = a; }
    c_dpoint view_origin(paint::CanvasView*) override { return c_dpoint(0, 0); }
    int press_tool(paint::CanvasView*) override { return canvas_press_tool; }
    void set_press_tool(paint::CanvasView*, int tool) override { canvas_press_tool = tool; }
    // Guide paths are counted, not kept.
    bool add_guide_path(paint::CanvasView*, paint::SubPath*) override
    {
        ++canvas_guide_paths;
        return false;
    }
    void clear_guide_paths(paint::CanvasView*) override { canvas_guide_paths = 0; }
    // UI and ruler paths are counted (with the item count of the latest), not kept.
    void clear_ui_paths(paint::CanvasView*) override { canvas_ui_paths = 0; }
    bool add_ui_path(paint::CanvasView*, paint::SubPath* sub_path) override
    {
        ++canvas_ui_paths;
        canvas_ui_path_items = item_count(sub_path);
        return false;
    }
    void clear_ruler_paths(paint::CanvasView*) override { canvas_ruler_paths = 0; }
    bool add_ruler_path(paint::CanvasView*, paint::SubPath* sub_path) override
    {
        ++canvas_ruler_paths;
        canvas_ruler_path_items = item_count(sub_path);
        return false;
    }
    void ui_paths_changed(paint::CanvasView*) override { ++canvas_paths_changed; }
    void set_ants_paused(paint::CanvasView*, bool on) override { canvas_ants_paused = on; }
    // The overlay keeps the item count of the sub-path it shows (0: empty).
    void show_overlay_path(paint::CanvasView*, const paint::SubPath* sub_path, int, int, int, int) override;
    void clear_guide_line(paint::CanvasView*) override { canvas_overlay_items = 0; }
    void mark_all_cells_dirty(paint::CanvasView*) override { ++canvas_cells_dirty; }
    paint::c_tablet* tablet(paint::CanvasView*) override { return canvas_tablet; }
    bool pen_in_proximity(paint::CanvasView*) override { return canvas_pen; }
    paint::c_pen_points* highlighted_stroke(paint::CanvasView*) override { return canvas_highlighted_stroke; }
    // The test views take no freehand stroke and have no transform of their own: no stroke is
    // ever open, no packet is pumped, the navigation moves nothing and the cursor sits at the
    // origin.
    bool stroke_in_progress(paint::CanvasView*) override { return false; }
    void set_stroke_in_progress(paint::CanvasView*, bool) override {}
    bool pump_tablet_packets(paint::CanvasView*) override { return false; }
    paint::c_view_state view_state(paint::CanvasView*) override { return paint::c_view_state(); }
    void set_view(paint::CanvasView*, double, double, double, double) override {}
    void zoom_at(paint::CanvasView*, double, double, double) override {}
    void rotate_at(paint::CanvasView*, double, double, double) override {}
    void scroll_by(paint::CanvasView*, double, double) override {}
    void zoom_step_at(paint::CanvasView*, bool, double, double) override {}
    void cursor_pos(paint::CanvasView*, double& x, double& y) override { x = y = 0; }
    void to_canvas_about_center(paint::CanvasView*, double x, double y, double, double, double& cx,
                                double& cy) override
    {
        cx = x;
        cy = y;
    }
    void set_nav_flag(paint::CanvasView*, paint::view_nav_flag, bool) override {}
    void repaint_and_notify(paint::CanvasView*) override {}
    void show_guide_line(paint::CanvasView*, double, double, double, double) override {}
    // c_script_seam: resumes are counted; tools are mapped to plug-ins by `plugin_tools`, and
    // every plug-in call is recorded in `plugin_calls` as "lbdown <tool> x y".
    void resume_script(paint::CanvasView* v) override
    {
        ++scripts_resumed;
        if (on_resume_script)
            on_resume_script(v);
    }
    std::string plugin_for_tool(const std::string& tool) override
    {
        auto it = plugin_tools.find(tool);
        return it == plugin_tools.end() ? std::string() : it->second;
    }
    void plugin_tool_lbdown(const std::string& t, int x, int y, int) override { record_plugin("lbdown", t, x, y); }
    void plugin_tool_lbdrag(const std::string& t, int x, int y, int) override { record_plugin("lbdrag", t, x, y); }
    void plugin_tool_lbup(const std::string& t, int x, int y, int) override { record_plugin("lbup", t, x, y); }
    // Counted in `forms_announced`, then handed to `on_form_create` when set.
    void plugins_on_form_create() override
    {
        ++forms_announced;
        if (on_form_create)
            on_form_create();
    }
    // Counted in `canvases_closed`, then handed to `on_canvas_closing` when set.
    void canvas_closing(paint::CanvasView* v) override
    {
        ++canvases_closed;
        if (on_canvas_closing)
            on_canvas_closing(v);
    }

    paint::TileMgr* tile_pool = nullptr;
    paint::ScTileMgr* sc_tile_pool = nullptr;
    std::string app_dir_override;
    std::string data_dir_override;
    // The message box, answering the button id (a handler answering true gives IDOK 1, false
    // 0: not shown); without one the message goes to the debug output and counts as OK.
    std::function<int(const std::string& caption, const std::string& text, int flags)> on_message;
    paint::Pic* active = nullptr;
    paint::CanvasView* view = nullptr;
    paint::c_layer_registry* layers = nullptr;
    paint::c_pic_registry* pictures = nullptr;
    paint::c_canvas_registry* canvases = nullptr;
    // The main window's title setter; without one there is no main window.
    std::function<void(const std::string&)> on_title;
    // The command labels; without one, empty for 0 and the id in decimal otherwise.
    std::function<std::string(int)> on_label;
    bool mask_editing = false;
    bool alternate = false;
    int lasso = 1;
    bool has_brush = false;
    paint::c_stroke_brush brush;
    bool transparent = false;
    int mask_gray = 255;
    paint::Filter* filter = nullptr;
    // Whether the seam counts as the application object (the listener bases register only
    // then), and the application's listeners, in registration order.
    bool app_object = false;
    // Brush copies that strokes handed back, in order.
    std::vector<paint::c_brush*> deleted_brushes;
    // Set by tests whose brushes are the engine's own copies, to free them as the program does.
    std::function<void(paint::c_brush*)> free_brush;
    paint::c_temp_files* swap_files = nullptr;
    paint::BrushEngine* engine = nullptr;
    std::function<void(paint::Pic*, paint::CanvasView*, paint::c_pen_points*)> on_replay_stroke;
    std::function<paint::c_vec_object*(paint::Pic*, paint::CanvasView*, paint::c_pen_points*)> on_replay_stroke_record;
    std::function<void(paint::CPicture*, const paint::c_engine_call&)> on_engine_call;
    // The application's listeners, in registration order.
    std::vector<paint::AppListener*> app_listeners;
    std::vector<paint::c_navi_ui*> navi_uis;
    // The tool state: none selected, freehand strokes.
    int selected = 0;
    int temporary = 0;
    int draw_mode = 1;
    // The colour model's two slots.
    paint::Rgb fore{0, 0, 0};
    paint::Rgb back{255, 255, 255};
    // What the tool state reported: (tool, what) pairs; and the cursor refreshes asked for.
    std::vector<std::pair<int, int>> tool_modes;
    int cursor_refreshes = 0;
    std::vector<int> tools_set;
    std::vector<int> rulers_set;
    std::function<void(int)> on_set_current_ruler;
    int rulers_toggled = 0;
    // The (view, stroke) pairs handed to the vector-pressure panel.
    std::vector<std::pair<paint::CanvasView*, paint::c_pen_points*>> vec_prs_targets;
    // The channel name dialogs asked for, the channel chosen for loading and the main windows'
    // key presses.
    std::vector<std::pair<paint::Pic*, paint::AlphaChannel*>> channel_forms;
    paint::AlphaChannel* load_channel_choice = nullptr;
    std::vector<std::pair<int, int>> keys_down;
    int document_views = 0;
    // The canvas seam's answers.
    paint::CPicture* canvas_picture = nullptr;
    double canvas_zoom = 1.0;
    double canvas_angle = 0.0;
    int canvas_press_tool = 0;
    bool canvas_ants_paused = false;
    int canvas_guide_paths = 0;
    int canvas_paths_changed = 0;
    int canvas_overlay_items = 0;
    int canvas_ui_paths = 0;
    int canvas_ui_path_items = 0;
    int canvas_ruler_paths = 0;
    int canvas_ruler_path_items = 0;
    // Times every cell of the view was marked dirty, and the stroke the view highlights.
    int canvas_cells_dirty = 0;
    paint::c_pen_points* canvas_highlighted_stroke = nullptr;
    // The view's stroke input (none by default) and whether a pen carries it.
    paint::c_tablet* canvas_tablet = nullptr;
    bool canvas_pen = false;
    // The commands run through exec_command, in order.
    std::vector<int> commands_run;
    std::function<void(int)> on_exec_command;
    // The files opened through the file-menu host's open_file, in order.
    std::vector<std::string> files_opened;
    std::function<paint::CPicture*(const std::string&)> on_open_file;
    // The brush-set dialogs and the messages of the message hook.
    std::function<int(paint::c_brush_set*)> on_brush_set_form;
    std::function<int(paint::c_custom_brush*, const std::string&)> on_custom_brush_form;
    std::vector<std::pair<std::string, std::intptr_t>> app_messages;
    std::string texture_folder;
    std::string bitmap_folder;
    // The script seam's state.
    int scripts_resumed = 0;
    std::function<void(paint::CanvasView*)> on_resume_script;
    std::map<std::string, std::string> plugin_tools;
    std::vector<std::string> plugin_calls;
    int forms_announced = 0;
    std::function<void()> on_form_create;
    int canvases_closed = 0;
    std::function<void(paint::CanvasView*)> on_canvas_closing;

private:
    static int item_count(const paint::SubPath* sub_path);
    void record_plugin(const char* what, const std::string& tool, int x, int y)
    {
        plugin_calls.push_back(std::string(what) + " " + tool + " " + std::to_string(x) + " " + std::to_string(y));
    }

    paint::c_seams saved_;
    const paint::c_command_table_ops* commands_;
};

// Command table operations that make no table: no key finds a command.
const paint::c_command_table_ops* no_command_table();

} // namespace qvtest
