// What the picture document, the tools and the views read of the application that hosts
// them: the active document view and its picture, the main window's title, the layer-mask
// editing switch, the filter preview, the undo swap-file manager and the brush engine (slot
// `document` of the seam table).
#pragma once

#include "seams/app/seams.h"

#include <string>

namespace paint {

class Pic;
class CanvasView;
class c_view;
class Filter;
class c_temp_files;
class BrushEngine;

class c_document_host {
public:
    // The active document view, its picture and its canvas view; null when none is active.
    virtual c_view* active_view() = 0;
    virtual Pic* active_pic() = 0;
    virtual CanvasView* active_canvas_view() = 0;
    // Sets the title of the current main window; nothing while there is none.
    virtual void set_main_window_title(const std::string& text) = 0;
    // While true, paint edits work on the current layer's mask.
    virtual bool layer_mask_editing() = 0;
    // The filter whose preview the application's idle pass advances while the filter's dialog
    // is open (at most one; not owned), null for none.
    virtual void set_filter_preview(Filter* filter) = 0;
    virtual Filter* filter_preview() = 0;
    // The application's undo swap-file manager; null while there is none (nothing is swapped).
    virtual c_temp_files* temp_files() = 0;
    // The application's brush engine; null while there is none.
    virtual BrushEngine* brush_engine() = 0;

protected:
    ~c_document_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_document_host& document_host()
{
    return require_seam(seams().document, "document");
}

} // namespace paint

inline paint::c_view* get_active_view()
{
    return paint::document_host().active_view();
}
inline paint::Pic* get_active_pic()
{
    return paint::document_host().active_pic();
}
inline paint::CanvasView* get_active_canvas_view2()
{
    return paint::document_host().active_canvas_view();
}
inline void set_main_window_title(std::string text)
{
    paint::document_host().set_main_window_title(text);
}
inline bool layer_mask_editing()
{
    return paint::document_host().layer_mask_editing();
}
inline paint::c_temp_files* get_temp_files()
{
    return paint::document_host().temp_files();
}
inline paint::BrushEngine* get_app_brush_engine()
{
    return paint::document_host().brush_engine();
}
