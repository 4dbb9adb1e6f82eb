// What the lower subsystems call of the application object: its tile pools, folders, message
// box, registries, active document view, main window and command labels, and its layer-mask
// editing switch, and what the tool state tells it.
//
// The application installs its implementation in the `app` slot of the seam table
// (app/services/seams.h); the free functions below are how the lower subsystems reach it.
#pragma once

#include "app/services/seams.h"
#include "platform/cursor.h"

#include <string>
#include <vector>

class QPixmap;
class TStringList;

namespace paint {

class TileMgr;
class ScTileMgr;
class Pic;
class CanvasView;
class c_layer_registry;
class c_pic_registry;
class Filter;
class c_view;
class AppListener;
class c_idle_handler;
class c_timer_ui;
class c_app_message;
class c_idle_control;
class c_view_ctrl;
class BrushEngine;
class c_brush;
class c_pen_points;
class c_vec_object;
class c_temp_files;
class PicView;
class CPicture;
class Layer;

class c_app_seam {
public:
    // The colour tile pool and the one-channel tile pool; null before the application has
    // created them.
    virtual TileMgr* tile_mgr() = 0;
    virtual ScTileMgr* sc_tile_mgr() = 0;

    // The program's folder and the data folder (undo swap files), in the program's path form
    // (backslashes, no trailing separator).
    virtual std::string app_dir() = 0;
    virtual std::string data_dir() = 0;

    // Shows a message box with the caption, text and message-box style flags; answers the button
    // chosen (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7), 0 when no box was shown.
    virtual int message_box(const std::string& caption, const std::string& text, int flags) = 0;

    // The picture and the canvas view of the active document view; null when none is active.
    virtual Pic* active_pic() = 0;
    virtual CanvasView* active_canvas_view() = 0;

    // The registries of layers and pictures; null while the application keeps none (layers and
    // pictures then keep the id -1).
    virtual c_layer_registry* layer_registry() = 0;
    virtual c_pic_registry* pic_registry() = 0;

    // Sets the title of the current main window; nothing while there is none.
    virtual void set_main_window_title(const std::string& text) = 0;
    // The label of a command as the command table gives it.
    virtual std::string command_label(int id) = 0;

    // While true, paint edits work on the current layer's mask.
    virtual bool layer_mask_editing() = 0;

    // The filter whose preview the application's idle pass advances while the filter's dialog
    // is open (at most one; not owned), null for none.
    virtual void set_filter_preview(Filter* filter) = 0;
    virtual Filter* filter_preview() = 0;

    // The tool state's mode setters report a changed mode (what: 0 brush stroke, 1 lasso,
    // 2 shape, 3 gradation) to the application's listeners.
    virtual void notify_tool_mode(int tool, int what) = 0;
    // Applies the cursor of the effective tool again, even when its kind did not change.
    virtual void refresh_cursor() = 0;

    // ---- Vector strokes and undo swap files.
    // Deletes a brush copy that a pen stroke owned (the brush library's deleter); nothing for
    // null.
    virtual void delete_brush(c_brush* brush) = 0;
    // The application's undo swap-file manager; null while there is none (nothing is swapped).
    virtual c_temp_files* temp_files() { return nullptr; }
    // The application's brush engine; null while there is none.
    virtual BrushEngine* brush_engine() { return nullptr; }
    // The engine replays a pen stroke as one paint edit of the picture and captures it as a new
    // stroke attached to the edit's pixel record; or paints the stroke's bezier path without an
    // undo record and returns the new raster object.  "program error" without an engine that
    // replays strokes.
    virtual void replay_stroke(BrushEngine* engine, Pic* picture, CanvasView* view, c_pen_points* stroke);
    virtual c_vec_object* replay_stroke_record(BrushEngine* engine, Pic* picture, CanvasView* view,
                                               c_pen_points* stroke);

    // ---- What the application object adds.  The bodies here are the program without an
    // application object: nothing happens, nothing is listed, every answer is null or 0.
    // The application object (app/app_object.h) overrides them.

    // Whether this is the application object (the listener bases register only with it).
    virtual bool app_object_exists() { return false; }
    // The active document view, null when none.
    virtual c_view* active_view() { return nullptr; }
    // Selects a tool: the tool state, the cursor, the active view and the listeners follow.
    virtual void set_tool(int tool) {}
    // The application's observers, in registration order; adding one that is listed or
    // removing one that is not changes nothing.
    virtual void add_listener(AppListener* listener) {}
    virtual void remove_listener(AppListener* listener) {}
    // Clients of the idle pass and of the 400 ms tick (not owned).
    virtual void add_idle_handler(c_idle_handler* handler) {}
    virtual void remove_idle_handler(c_idle_handler* handler) {}
    virtual void add_idle_control(c_idle_control* control) {}
    virtual void remove_idle_control(c_idle_control* control) {}
    virtual void add_idle_graphic(c_idle_control* control) {}
    virtual void remove_idle_graphic(c_idle_control* control) {}
    virtual void add_navi_ctrl(c_view_ctrl* control) {}
    virtual void remove_navi_ctrl(c_view_ctrl* control) {}
    virtual void add_sub_view_ctrl(c_view_ctrl* control) {}
    virtual void remove_sub_view_ctrl(c_view_ctrl* control) {}
    virtual void add_timer_ui(c_timer_ui* client) {}
    virtual void remove_timer_ui(c_timer_ui* client) {}
    // Takes the deferred message; without an application object it is deleted unrun.
    virtual void post_message(c_app_message* message);
    // One idle pass and one 400 ms tick (the main windows' timers call them).
    virtual void on_idle(bool* done) {}
    virtual void timer_tick() {}
    // Opens a file named on the command line or dropped on a main window (program path form);
    // a failure is reported and does not throw.
    virtual void open_dropped_file(const std::string& path) {}
    // The cursor of a cursor kind: null for a kind whose file was missing, the arrow for a
    // kind without an entry.  Null without an application object.
    virtual HCURSOR cursor(int kind) { return nullptr; }
    // The cursor kind the main windows show now (that of the effective tool).
    virtual int cursor_kind() { return 0; }
    // Runs a command by id and tells whether it is enabled.
    virtual void exec_command(int id) {}
    virtual bool is_command_enabled(int id) { return false; }
    // The external recorder's link: whether it is switched on, and the notice the brush engine
    // sends it at the end of every paint operation while it is.
    virtual bool recorder_enabled() { return false; }
    virtual void recorder_notify() {}
    // A key going down or up at a main window (virtual-key code, the event's flags byte): the
    // application's key bindings and shortcuts.
    virtual void key_down(int vk, int flags) {}
    virtual void key_up(int vk, int flags) {}
    // A picture view's placement changed: the application keeps the view's mirror partner in
    // step.  Nothing without an application object.
    virtual void sync_view(PicView* view) {}
    // The window manager makes a new main window, which becomes the current one.  Nothing
    // while there is no window manager.
    virtual void new_form() {}
    // One more document view of the picture in the current main window (kind 0 the canvas
    // view, 1 the Qt-native view), registered and made active.  Nothing while the application
    // cannot open views.
    virtual void open_view(Pic* picture, int kind) {}
    // Makes the view the active one (null: none), as a click on its page does.
    virtual void set_active_view(c_view* view) {}
    // Closes a document view: the next idle pass deletes it (and its picture when no other
    // view shows it).
    virtual void close_view(c_view* view) {}
    // Puts a new document view into a page of a main window (the window manager's choice);
    // nothing without a window manager.
    virtual void open_in_form(c_view* view) {}
    // Shows the cursor kind in the main window that holds the view.
    virtual void show_view_cursor(c_view* view, int kind) {}
    // The open pictures, in the order they were opened or made.
    virtual std::vector<CPicture*> open_pictures() { return {}; }
    // Saves the picture to its file, or through the save-as dialog when it has none; false
    // when the save failed or the dialog was cancelled.
    virtual bool save_picture(CPicture* picture) { return false; }
    // The document views of the picture that show it in a canvas view of the own toolkit.
    virtual int canvas_view_count(const CPicture* picture) { return 0; }
    // Whether the docks of every main window are hidden (stashed); showing them brings them
    // back in every window.
    virtual bool docks_hidden() { return false; }
    virtual void show_docks() {}
    // The number of document views the application keeps.
    virtual int document_view_count() { return 0; }
    // What the file menu lists and runs: the recent files and the recent save folders (newest
    // last; null before the application has loaded them), a new picture of that size, a file
    // opened, and the active picture saved through the save dialog starting in a folder.
    virtual const TStringList* recent_files_list() { return nullptr; }
    virtual const TStringList* recent_folders_list() { return nullptr; }
    virtual void new_picture_sized(int width, int height, double resolution) {}
    virtual void open_recent_file(const std::string& path) {}
    virtual void save_to_folder(const std::string& folder) {}
    // The script menu's titles, in the script host's order; false while there is no script
    // host (the titles are then left alone).
    virtual bool script_menu_titles(std::vector<std::string>& titles) { return false; }
    // The switch that makes the brush work like a stamp (command 36995).
    virtual bool brush_stamp_mode() { return false; }
    // The application's hook around modal dialogs: false when one opens, true when it has
    // closed.  It does nothing in the program; tests record it.
    virtual void topmost_hook(bool after) {}
    // The layer list's pictures, loaded at start-up from the program folder's "icon" folder:
    // 0 hidden layer, 1 visible layer, 2 open folder, 3 closed folder.  Null for another index
    // and without an application object; a file that was missing gives a null pixmap.
    virtual const QPixmap* layer_pixmap(int index) { return nullptr; }
    // The layer's option dialog (its name); nothing without an application object or a layer,
    // and nothing until the dialog is built.
    virtual void open_layer_option_form(Layer* layer) {}

protected:
    ~c_app_seam() = default;
};

// The installed application seam; throws "program error" when none is installed.
inline c_app_seam& app_seam()
{
    return require_seam(seams().app, "app");
}

// The label of a command, as the application's command table gives it.
inline std::string command_label_text(int id)
{
    return app_seam().command_label(id);
}

} // namespace paint

// The accessors under the names the lower subsystems use.
inline paint::TileMgr* get_tile_mgr()
{
    return paint::app_seam().tile_mgr();
}
inline paint::ScTileMgr* get_sc_tile_mgr()
{
    return paint::app_seam().sc_tile_mgr();
}
inline std::string get_app_dir()
{
    return paint::app_seam().app_dir();
}
inline std::string get_data_dir()
{
    return paint::app_seam().data_dir();
}
inline paint::Pic* get_active_pic()
{
    return paint::app_seam().active_pic();
}
inline paint::CanvasView* get_active_canvas_view2()
{
    return paint::app_seam().active_canvas_view();
}
inline void set_main_window_title(std::string text)
{
    paint::app_seam().set_main_window_title(text);
}
inline bool layer_mask_editing()
{
    return paint::app_seam().layer_mask_editing();
}
inline void app_notify_tool_mode(int tool, int what)
{
    paint::app_seam().notify_tool_mode(tool, what);
}
inline void app_refresh_cursor()
{
    paint::app_seam().refresh_cursor();
}
inline paint::BrushEngine* get_app_brush_engine()
{
    return paint::app_seam().brush_engine();
}
inline paint::c_temp_files* get_temp_files()
{
    return paint::app_seam().temp_files();
}
inline paint::c_view* get_active_view()
{
    return paint::app_seam().active_view();
}
inline void app_set_tool(int tool)
{
    paint::app_seam().set_tool(tool);
}
inline const QPixmap* app_layer_pixmap(int index)
{
    return paint::app_seam().layer_pixmap(index);
}
inline void app_open_layer_option_form(paint::Layer* layer)
{
    paint::app_seam().open_layer_option_form(layer);
}
inline void app_sync_view(paint::PicView* view)
{
    paint::app_seam().sync_view(view);
}
inline void new_form()
{
    paint::app_seam().new_form();
}
inline void open_view(paint::Pic* picture, int kind)
{
    paint::app_seam().open_view(picture, kind);
}
// Brackets a modal dialog (see paint::c_modal_topmost).
inline void app_notify_stub(bool after)
{
    paint::app_seam().topmost_hook(after);
}
