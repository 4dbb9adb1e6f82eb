// The application object: the one paint::c_paint_app that start-up creates and shutdown
// deletes.  Its constructor builds every singleton of the program in a fixed order and its
// destructor takes them down in another, writing back the settings, the shortcut file and the
// recent lists on the way.  It owns the state behind the application's seams: the installed
// application state (app/app_state.h) answers every slot from the object that `get_app` gives
// while it lives, so the lower subsystems reach the active view and picture, the registries,
// the listener lists, the idle clients and the cursors through it.
//
// Class chain: CApp (listener list, one-channel pool) <- c_app0 (singletons, views,
// pictures, registries, lists, idle pass) <- c_paint_app (layer icons).
//
// Every singleton is made by the parts object (app/app_parts.h) in its place in the
// construction order.  One may still be null (a test's parts can leave it out; the script host
// when the script engine cannot be set up): each accessor then gives null, or the default its
// users expect.
#pragma once

#include "app/key_cmd.h"
#include "seams/app/app_clients.h"
#include "seams/app/canvas_registry.h"
#include "seams/app/layer_registry.h"
#include "seams/app/pic_registry.h"
#include "platform/cursor.h"
#include "ui/panels/tone_curve_ui.h"

#include <QPixmap>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStringList;
class c_canvas_size_form;
class c_select_expand_form;
class c_brush_set_form;
class c_custom_brush_form;
class c_layer_option_form;
class c_channel_option_form;
class TModalForm;
class QKeyForm;

namespace paint {

class c_config;
class c_tool_data;
class c_brush_set;
class c_custom_brush;
class ColorMgr;
class c_brush_mgr;
class BrushEngine;
class c_temp_files;
class c_plugin_mgr;
class c_ui_mgr;
class c_qv_save_dialog;
class c_blend_func_data;
class c_app_impl;
class c_app_parts;
class c_app_resource;
class c_clipboard_exchange;
class TileMgr;
class ScTileMgr;
class Pic;
class a_pic;
class CanvasView;
class Filter;
class c_pen_points;
class c_vec_object;
class c_view;
class CPicture;
class AlphaChannel;
class Layer;
namespace qas {
class n_angel_script;
}

class CApp {
public:
    explicit CApp(c_app_parts& parts);
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // The message hook the panels tell of their changes ("brush_set changed" with the set's
    // address, "brush_set name changed" with 0); does nothing.
    virtual void on_message(const std::string& text, std::intptr_t a, std::intptr_t b) {}

    // Adds a listener once; null does nothing.  Removing one that is not listed does nothing.
    void add_listener(AppListener* listener);
    void remove_listener(AppListener* listener);
    const std::vector<AppListener*>& listeners() const { return listeners_; }

    std::string texture_folder;
    std::string bitmap_folder;

protected:
    c_app_parts& parts_;
    std::vector<AppListener*> listeners_;
    // The one-channel tile pool (owned), null until construction step 16.
    ScTileMgr* sc_tile_mgr_ = nullptr;
};

class c_app0 : public CApp {
public:
    // Builds the application core in order (see app_object.cpp); a failing step unwinds what
    // was built and the exception goes on.
    explicit c_app0(c_app_parts& parts);
    ~c_app0() override;

    // ---- Singletons and folders ----------------------------------------------------------
    c_config* config() const { return config_; }
    c_ui_mgr* ui_mgr() const { return ui_mgr_; }
    c_plugin_mgr* plugin_mgr() const { return plugin_mgr_; }
    c_app_impl* app_impl() const { return app_impl_; }
    const std::string& program_dir() const { return program_dir_; }
    TStringList* zoom_list() const { return zoom_list_; }
    TStringList* brush_size_list() const { return brush_sizes_; }
    TStringList* recent_files() const { return recent_files_; }
    TStringList* recent_folders() const { return recent_folders_; }
    void set_layer_mask_editing(bool on) { layer_mask_editing_ = on; }

    // ---- Views and pictures ----------------------------------------------------------------
    // Appends a view (owned) showing an open picture (owned; added once).  The document
    // commands open views this way.
    void add_view(c_view* view);
    // Every navigator and sub-view control follows the view, every listener hears of its
    // picture (also when the view does not change); then the displays switch and the view
    // becomes the active one, last in the list.
    void set_active_view(c_view* view);
    // Moves the view, and its picture when no other view shows it, to the delete lists; the
    // next idle pass deletes them.  The active view stays until another is set.
    void close_view(c_view* view);
    c_view* get_active_view() const { return active_view_; }
    CPicture* get_active_cpicture() const;
    const std::vector<c_view*>& views() const { return views_; }
    const std::vector<CPicture*>& pictures() const { return pictures_; }
    int views_to_delete() const { return static_cast<int>(views_to_delete_.size()); }
    int pictures_to_delete() const { return static_cast<int>(pictures_to_delete_.size()); }
    // The open picture of the file (its full path compared as text with each open picture's
    // folder and file name), or null.
    CPicture* find_open_picture(const std::string& path) const;
    // The handle object of a picture registry entry (made on first use, kept for the run).
    a_pic* pic_entry(int index);

    // ---- Tools, rulers and cursors -----------------------------------------------------------
    // The listeners hear that the canvas view's zoom, scroll, rotation or mirroring changed.
    void notify_view_changed(CanvasView* view);
    // The listeners hear of the current ruler kind and of the rulers shown or hidden.
    void notify_ruler(int kind);
    void notify_ruler_changed();
    // Stores the kind and shows it in every view and main window.
    virtual void set_cursor_kind(int kind);
    int last_cursor_kind() const { return cursor_kind_; }
    // The cursor of a kind: null for a kind whose file was missing, the arrow for a kind
    // without an entry.
    HCURSOR get_cursor(int kind) const;

    // ---- Document commands (app/document_commands.cpp) --------------------------------------
    // A picture of that size (1 to 30000 each way) with one current layer, registered and shown
    // in a new active view; null otherwise, after "幅が0です" or "高さが0です" for a zero side.
    CPicture* new_picture(int width, int height, double resolution, const std::string& name);
    // The new-picture dialog over parameters 20001, 20002 and the resolution (20003, or 20004
    // in the grayscale edition); on OK the values are stored back and the picture is made.  A
    // value outside its range (1..30000 for a side, 1..2400 for the resolution; a zero side is
    // left to new_picture) is named in a message, and nothing is stored or made.
    void new_picture_dialog();
    // A picture of the preset size at 72 dpi.
    CPicture* new_picture_preset();
    // The open dialog, then open_file of the chosen path; null when cancelled.
    CPicture* open_dialog();
    // Opens a PSD, BMP, JPEG or PNG file (the path is made absolute first); the picture, or the
    // already open picture of the same file, or null for a missing file or another extension.
    // A file that cannot be read or decoded throws, as the readers do.
    virtual CPicture* open_file(const std::string& path);
    // Saves to the picture's own file, or through the save-as dialog when it has none; a
    // failure is reported.
    bool save(CPicture* picture);
    // The save dialog starting at the folder (or the remembered one), then save_by_extension;
    // the picture takes the chosen folder and name on success.
    bool save_as_dialog(CPicture* picture, const std::string& folder);
    // "ファイルの保存に失敗しました" with the error icon.
    void report_save_failed();
    // A copy of the picture at another size: each layer's pixels resampled into a new layer (the
    // layers keep the names and properties new layers get), named after the source with
    // "のコピー" before its extension, shown in a new view; null for a null source or a size out
    // of range.
    CPicture* duplicate_picture(CPicture* source, int width, int height);
    // A new view (mode 0 or 1) on the picture in the current main window (one is made when
    // there is none); it becomes the active view.
    void open_view(CPicture* picture, int mode);
    // Makes the path (folder) the newest entry of the recent files (folders).
    void add_recent_file(const std::string& path);
    void add_recent_folder(const std::string& folder);
    int untitled_counter() const { return untitled_counter_; }
    // The size command 33285 uses; nothing sets it.
    int preset_width = 0;
    int preset_height = 0;
    int preset_resolution = 72;
    // Opens each file in order; a file whose opening throws is reported ("Unknown Error")
    // and the next one follows.
    void open_files(const std::vector<std::string>& paths);
    // The save-for-web dialog under the modal guard, then the save dialog at the picture's own
    // folder (a picture never saved: the remembered `prm_id::web_folder`) and the picture's name
    // without extension; the composite is written at the chosen size (JPEG quality 90) and the
    // chosen folder remembered.  False when cancelled or when the writing fails, which is
    // reported as every failed save is.
    bool save_web_dialog(CPicture* picture);

    // ---- The application's dialogs (app/app_dialogs.cpp) ---------------------------------------
    // Built with the application when widgets can be made (a QApplication exists), else null;
    // they keep their fields and geometry from run to run.
    c_canvas_size_form* canvas_size_form() const { return canvas_size_form_.get(); }
    c_select_expand_form* select_expand_form() const { return select_expand_form_.get(); }
    c_layer_option_form* layer_option_form() const { return layer_option_form_.get(); }
    c_channel_option_form* channel_option_form() const { return channel_option_form_.get(); }
    c_brush_set_form* brush_set_form() const { return brush_set_form_.get(); }
    c_custom_brush_form* custom_brush_form() const { return custom_brush_form_.get(); }
    // The tone-curve dialogs' runners (stateless).
    c_tone_curve_ui tone_curve_ui;
    // The name dialog of a layer (of an alpha channel) under the modal guard; on OK the layer
    // (channel) takes the name as one undo step under command 34102 (34328), provided its
    // picture is still open and still holds it once the dialog has returned.
    void open_layer_option_form(Layer* layer);
    void open_channel_option_form(Pic* picture, AlphaChannel* channel);
    // The brush-set dialogs under the modal guard: 1 on OK, 2 otherwise (also without the
    // dialog, the set or the brush).
    int open_brush_set_form(c_brush_set* set);
    int open_custom_brush_form(c_custom_brush* brush, const std::string& proposed);
    // The free transform of the active picture's current layer (command 33572): the dialog
    // over the main window's area with the active view's centre, zoom, angle and mirrors; its
    // preview is the idle pass's only step while it runs. OK and Cancel both commit; Cancel
    // then undoes (command 33537), leaving the transform on the redo stack. Nothing without
    // a picture with a current layer.
    void transform_dialog();
    TModalForm* transform_window() const { return transform_window_; }
    // ---- Canvas, tone-curve and selection dialogs (app/canvas_dialogs.cpp) --------------------
    // Each does nothing for a null picture (no active picture).  Every dialog runs under the
    // modal guard.
    // The canvas-size form's four amounts (pixels added at the left, top, right and bottom,
    // negative ones crop) resize the canvas as one undo step; all four 0 do nothing; a refused
    // resize shows "キャンバスサイズ変更失敗".
    void canvas_size_dialog(Pic* picture);
    // The canvas cut to the bounding box of the selection; nothing without a current layer, a
    // selection, or when the selection touches all four edges.
    void crop_canvas_to_selection(Pic* picture);
    // The tone-curve dialogs over a filter of the current layer, which the idle pass previews
    // tile by tile while the dialog runs: OK keeps the result as one undo step, anything else
    // (also an exception) gives the layer back as it was and records nothing.
    void tone_curve_dialog(Pic* picture);
    void tone_curve_hsv_dialog(Pic* picture);
    // The selection-amount form on the active picture: grow (shrink) the selection by the
    // amount, at most 50 pixels; a negative amount does the other.
    void expand_selection_dialog();
    void contract_selection_dialog();

    // ---- Layer files (app/layer_file_dialogs.cpp) ------------------------------------------------
    // The save dialog at entry 30701, then the layer's pixels with their alpha at the picture's
    // size in the format of the chosen name's extension; false when cancelled or nothing was
    // written (which the save-failed message says).  The chosen folder becomes entry 30701.
    bool export_png_dialog(CPicture* picture, Layer* layer);
    bool export_png_command(CPicture* picture, Layer* layer);
    // The layer's strokes to a vector stroke file chosen in a dialog that starts at the
    // picture's file without extension (else at entry 30701) followed by "_" and the layer name;
    // a file that cannot be written is said.
    bool save_vector_layer_dialog(CPicture* picture, Layer* layer);
    // A vector stroke file chosen at entry 30701 read into a new vector-edit layer above the
    // current one; the layer stays (empty) when the reader refuses the file.
    void load_vector_layer_dialog(CPicture* picture);
    // Whether the picture is one of the open pictures (not closed, not waiting to be deleted).
    bool is_open_picture(const CPicture* picture) const;

    // ---- Key bindings and key handling (app/key_cmds.cpp) --------------------------------------
    // Start-up: 256 default records in each of the five tables, then "\\config\\key2.dat" with
    // the fall-back to "key2.dat.bak"; a successful load is written to the backup.
    void init_key_cmds();
    // Reads the tables from the file; a missing file reads nothing.  Throws "open error" or
    // "load error"; the tables then hold what was read up to the failure.
    void load_key_cmds(const std::string& path);
    // Writes the tables through the safe save (the old file stays whole until the new one
    // is); throws "open error" or "error".
    void save_key_cmds_to(const std::string& path);
    // Shutdown: writes "\\config\\key2.dat" (a failure is reported) and deletes the records.
    void save_key_cmds();
    // The record of a table for a key code; null outside the tables.
    c_key_cmd2* key_cmd(int table, int vk) const;
    // The enabled record of the key in the table of the held modifiers, else null.
    c_key_cmd2* find_key_cmd(int vk) const;
    // The record of the key fires (true) or nothing does; the release undoes a temporary one.
    bool key_cmd_press(int vk);
    bool key_cmd_release(int vk);
    // Every key event of a main window: the tool state's modifiers and the cursor, then the
    // key's record, else the command of the key combination in the command table.
    void on_key_down(int vk, int flags);
    void on_key_up(int vk, int flags);
    // Command 36129: the key settings window (app/key_form.h), made on the first call and
    // kept until the window manager goes; shown on every call.
    void show_key_form();
    // The key settings window; null until it is first shown.
    QKeyForm* key_form() const { return key_form_; }
    const c_key_cmd_state& key_cmd_state() const { return key_cmd_state_; }

    // ---- What the application's seams reach (app/app_state.h) --------------------------------
    TileMgr* tile_mgr() const { return tile_mgr_; }
    ScTileMgr* sc_tile_mgr() const { return sc_tile_mgr_; }
    // The application's message box (MessageBoxA without owner window).
    int message_box(const std::string& caption, const std::string& text, int flags);
    Pic* active_pic();
    virtual CanvasView* active_canvas_view();
    c_layer_registry* layer_registry() { return &layer_registry_; }
    c_pic_registry* pic_registry() { return &pic_registry_; }
    c_canvas_registry* canvas_registry() { return &canvas_registry_; }
    // The title of the current main window; nothing while there is none.
    void set_main_window_title(const std::string& text);
    // The main window's title names the picture: its file name (or untitled number) and the
    // product.
    void show_picture_title(const CPicture* picture);
    bool layer_mask_editing() const { return layer_mask_editing_; }
    void set_filter_preview(Filter* filter) { filter_preview_ = filter; }
    Filter* filter_preview() const { return filter_preview_; }
    c_temp_files* temp_files() const { return temp_files_; }
    BrushEngine* brush_engine() const { return brush_engine_; }
    // The vector-stroke replays, by the given engine or else the application's own;
    // "program error" without either.
    void replay_stroke(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke);
    c_vec_object* replay_stroke_record(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke);
    // The listeners hear of a changed tool mode (what: 0 brush stroke, 1 lasso, 2 shape,
    // 3 gradation).
    void notify_tool_mode(int tool, int what);
    // The cursor of the effective tool, applied even when its kind did not change.
    void refresh_cursor();
    // A new document view goes into a page of a main window (the window manager's choice).
    void open_in_form(c_view* view);
    // The main window that holds the view shows the cursor kind.
    void show_view_cursor(c_view* view, int kind);
    // The document views of the picture that show it in a canvas view of the own toolkit.
    int canvas_view_count(const CPicture* picture);
    // The docks of every main window hidden (stashed) or shown again.
    bool docks_hidden() const { return docks_hidden_; }
    void show_docks();
    void hide_docks();
    // Layout slot 1 to 4 (app/window_commands.h): the current main window's dock and toolbar
    // layout written to the slot's file, or put back from it (nothing without the file or
    // a current main window).
    void save_layout_slot(int slot);
    void load_layout_slot(int slot);
    // A new main window with the first free number, made current.
    void new_form();
    // The save dialog of the program's own exports (dialog id "file_dialog").
    c_qv_save_dialog* file_dialog() const { return file_dialog_.get(); }
    // The registry of resource bitmaps by number (app/app_resources.h); empty unless loaded.
    c_app_resource* resources() const { return resources_.get(); }
    // Copy, cut and paste of pixels with the own clip (app/clipboard_exchange.h); null once the
    // application has shut down.
    c_clipboard_exchange* clipboard() const { return clipboard_.get(); }
    // Selects a tool: the tool state, the cursor, the picture's floating selection and the
    // listeners follow.
    void set_tool(int tool);
    // The clients of the idle pass and the 400 ms tick, and the deferred messages (owned once
    // posted).
    void add_idle_handler(c_idle_handler* handler);
    void remove_idle_handler(c_idle_handler* handler);
    void add_idle_control(c_idle_control* control);
    void remove_idle_control(c_idle_control* control);
    void add_idle_graphic(c_idle_control* control);
    void remove_idle_graphic(c_idle_control* control);
    void add_navi_ctrl(c_view_ctrl* control);
    void remove_navi_ctrl(c_view_ctrl* control);
    void add_navi_ui(c_navi_ui* client);
    void remove_navi_ui(c_navi_ui* client);
    void add_sub_view_ctrl(c_view_ctrl* control);
    void remove_sub_view_ctrl(c_view_ctrl* control);
    void add_timer_ui(c_timer_ui* client);
    void remove_timer_ui(c_timer_ui* client);
    void post_message(c_app_message* message);
    // The file menu's entries (app/document_commands.cpp).
    void new_picture_sized(int width, int height, double resolution);
    void open_recent_file(const std::string& path);
    void save_to_folder(const std::string& folder);
    // One idle pass (app/idle_pass.cpp).
    void on_idle(bool* done);
    // The 400 ms tick: every timer client, unless the active picture has an open edit.
    void timer_tick();
    // Opens a file named on the command line or dropped on a main window; a failure is
    // reported and does not throw.
    void open_dropped_file(const std::string& path);
    // The command dispatcher (app/commands.h).
    virtual void exec_command(int id);
    bool is_command_enabled(int id);
    // The external recorder (app/recorder.h).
    bool recorder_enabled();
    void recorder_notify();

private:
    // Registers a picture that entered the program, listens to it and opens its view.
    void adopt_picture(CPicture* picture);
    void build();
    // Takes everything down in the destruction order; also unwinds a failed construction.
    void shut_down() noexcept;
    void run_down_step(const char* name, void (*action)(c_app0&)) noexcept;
    void save_recent_lists();
    // The tone-curve dialog of either kind (app/canvas_dialogs.cpp).
    void run_tone_curve(Pic* picture, bool hsv);
    // The selection-amount form; direction 1 grows by a positive amount, -1 shrinks.
    void run_selection_amount(int direction);

    // The dialogs first of all, as the construction order has them.
    std::unique_ptr<c_canvas_size_form> canvas_size_form_;
    std::unique_ptr<c_select_expand_form> select_expand_form_;
    std::unique_ptr<c_brush_set_form> brush_set_form_;
    std::unique_ptr<c_custom_brush_form> custom_brush_form_;
    std::unique_ptr<c_layer_option_form> layer_option_form_;
    std::unique_ptr<c_channel_option_form> channel_option_form_;

    std::string program_dir_;

    // Singletons: owned, made in this order; null when a test's parts leave one out (the script
    // host also when its engine could not be set up).
    c_config* config_ = nullptr;
    c_tool_data* tool_data_ = nullptr;
    ColorMgr* color_mgr_ = nullptr;
    c_brush_mgr* brush_mgr_ = nullptr;
    TileMgr* tile_mgr_ = nullptr;
    c_temp_files* temp_files_ = nullptr;
    BrushEngine* brush_engine_ = nullptr;
    c_app_impl* app_impl_ = nullptr;
    c_plugin_mgr* plugin_mgr_ = nullptr;
    c_ui_mgr* ui_mgr_ = nullptr;
    qas::n_angel_script* script_host_ = nullptr;

    // The key settings window (owned), once shown.
    QKeyForm* key_form_ = nullptr;
    // The free-transform window while it runs (not owned).
    TModalForm* transform_window_ = nullptr;
    std::vector<c_blend_func_data*> blend_funcs_;
    c_view* active_view_ = nullptr;
    std::vector<c_view*> views_;
    std::vector<c_view*> views_to_delete_;
    c_layer_registry layer_registry_;
    c_pic_registry pic_registry_;
    c_canvas_registry canvas_registry_;
    std::vector<std::unique_ptr<a_pic>> pic_entries_;
    std::vector<CPicture*> pictures_;
    std::vector<CPicture*> pictures_to_delete_;
    int untitled_counter_ = 0;
    int band_start_ = 0;
    std::vector<c_timer_ui*> timer_uis_;
    std::vector<c_app_message*> messages_;
    std::vector<c_idle_handler*> idle_handlers_;
    std::vector<c_idle_control*> idle_controls_;
    std::vector<c_idle_control*> idle_graphics_;
    std::vector<c_view_ctrl*> navi_ctrls_;
    std::vector<c_navi_ui*> navi_uis_;
    std::vector<c_view_ctrl*> sub_view_ctrls_;
    std::unique_ptr<c_qv_save_dialog> file_dialog_;
    std::unique_ptr<c_app_resource> resources_;
    std::unique_ptr<c_clipboard_exchange> clipboard_;
    TStringList* zoom_list_ = nullptr;
    TStringList* brush_sizes_ = nullptr;
    TStringList* recent_files_ = nullptr;
    TStringList* recent_folders_ = nullptr;
    Filter* filter_preview_ = nullptr;
    int cursor_kind_ = 0;
    bool layer_mask_editing_ = false;
    bool docks_hidden_ = false;
    // The five key-binding tables of 256 records each (owned), filled at step 20.
    std::vector<c_key_cmd2*> key_tables_[5];
    c_key_cmd_state key_cmd_state_;
    void delete_key_cmds();
    void update_cursor_kind();

    friend class c_app_idle;
};

class c_paint_app : public c_app0 {
public:
    explicit c_paint_app(c_app_parts& parts);
    ~c_paint_app() override;

    // The layer panel's icons: hidden layer, visible layer, open folder, closed folder.
    const QPixmap& layer_icon(int i) const { return layer_icons_[i]; }
    const QPixmap* layer_pixmap(int index) const
    {
        return index >= 0 && index < 4 ? &layer_icons_[index] : nullptr;
    }

private:
    QPixmap layer_icons_[4];
};

// The application from construction step 8 to destruction step 17, else null.
c_app0* get_app();
// The application as built to the end, else null.
c_paint_app* get_paint_app();

} // namespace paint

// Whether a view of the list shows the picture.
bool view_list_has_pic(const std::vector<paint::c_view*>& views, const paint::CPicture* picture);
// The number of the application's views that show the picture; 0 without an application.
int count_views_of_pic(const paint::CPicture* picture);

// The path without its extension: the text up to its last "." (also one in a folder name);
// the whole path when it has none.
std::string strip_extension(const std::string& path);
