// What the document views and the window manager ask of the application that keeps the
// views, the open pictures and the main windows' docks (slot `views` of the seam table).
#pragma once

#include "seams/app/seams.h"

#include <vector>

namespace paint {

class c_pen_points;
class c_view;
class CanvasView;
class CPicture;
class Pic;
class PicView;

class c_view_host {
public:
    // The number of document views the application keeps.
    virtual int document_view_count() = 0;
    // One more document view of the picture in the current main window (kind 0 the canvas
    // view, 1 the Qt-native view), registered and made active.
    virtual void open_view(Pic* picture, int kind) = 0;
    // Makes the view the active one (null: none), as a click on its page does.
    virtual void set_active_view(c_view* view) = 0;
    // Closes a document view: the next idle pass deletes it (and its picture when no other
    // view shows it).
    virtual void close_view(c_view* view) = 0;
    // Puts a new document view into a page of a main window (the window manager's choice).
    virtual void open_in_form(c_view* view) = 0;
    // Shows the cursor kind in the main window that holds the view.
    virtual void show_view_cursor(c_view* view, int kind) = 0;
    // A picture view's placement changed: the application keeps the view's mirror partner in
    // step.
    virtual void sync_view(PicView* view) = 0;
    // The window manager makes a new main window, which becomes the current one.
    virtual void new_form() = 0;
    // The open pictures, in the order they were opened or made.
    virtual std::vector<CPicture*> open_pictures() = 0;
    // Saves the picture to its file, or through the save-as dialog when it has none; false
    // when the save failed or the dialog was cancelled.
    virtual bool save_picture(CPicture* picture) = 0;
    // The document views of the picture that show it in a canvas view of the own toolkit.
    virtual int canvas_view_count(const CPicture* picture) = 0;
    // Whether the docks of every main window are hidden (stashed); showing them brings them
    // back in every window.
    virtual bool docks_hidden() = 0;
    virtual void show_docks() = 0;
    // Hands a canvas view and the vector stroke picked there to the vector-pressure panel of
    // the current main window, which shows the stroke's pressures; nothing without a current
    // window or without that panel.
    virtual void set_vec_prs_target(CanvasView* view, c_pen_points* stroke) = 0;

protected:
    ~c_view_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_view_host& view_host()
{
    return require_seam(seams().views, "views");
}

} // namespace paint

inline void app_sync_view(paint::PicView* view)
{
    paint::view_host().sync_view(view);
}
inline void new_form()
{
    paint::view_host().new_form();
}
inline void open_view(paint::Pic* picture, int kind)
{
    paint::view_host().open_view(picture, kind);
}
// One more classic editing view (kind 0) on the picture.
inline void open_view_of(paint::Pic* picture)
{
    open_view(picture, 0);
}
