// What the lower subsystems call of the application object: its tile pools, folders, message
// box, registries, active document view, main window and command labels, and its layer-mask
// editing switch, and what the tool state tells it.
//
// The application installs its implementation in the `app` slot of the seam table
// (app/services/seams.h); the free functions below are how the lower subsystems reach it.
#pragma once

#include "app/services/seams.h"

#include <string>

namespace paint {

class TileMgr;
class ScTileMgr;
class Pic;
class CanvasView;
class c_layer_registry;
class c_pic_registry;
class Filter;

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

    // A stroke mode of the selected tool changed (what: 0 brush stroke mode, 1 lasso mode, 2
    // shape mode, 3 gradation mode): the application tells its listeners; nothing without an
    // application object.
    virtual void notify_tool_mode(int tool, int what) = 0;
    // Applies the cursor of the effective tool; nothing without an application object.
    virtual void refresh_cursor() = 0;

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
