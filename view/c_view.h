// A document view: one picture shown in a page of a main window.
//
// The application keeps the open views and the active one; the idle pass gives each its
// share of rendering.  The canvas view that draws the picture and its host window are not
// built yet: a view holds its picture and the cursor kind it shows.
#pragma once

namespace paint {

class CPicture;
class CanvasView;

class c_view {
public:
    // Shows the picture (not owned: the application owns its open pictures).
    explicit c_view(CPicture* picture);
    virtual ~c_view();
    c_view(const c_view&) = delete;
    c_view& operator=(const c_view&) = delete;

    CPicture* picture() const { return picture_; }
    // The canvas view that renders the picture; none yet.
    CanvasView* canvas_view() const { return nullptr; }

    // The view's share of an idle pass: rendering within the budget (milliseconds; lowered by
    // what it used), *done false when work is left.  Nothing to render without a canvas view.
    virtual void idle(int* budget, bool* done);
    // The cursor kind of the view's window.
    virtual void set_cursor(int kind);
    int cursor_kind() const { return cursor_kind_; }

    // Every view gets a new id.
    int id;
    // Set while the tablet reports the pen near the tablet over this view.
    bool pen_in_proximity = false;

private:
    CPicture* picture_;
    int cursor_kind_ = 0;
};

} // namespace paint

// A view's picture and canvas view; null for a null view.
paint::CPicture* get_view_picture(const paint::c_view* view);
paint::CanvasView* get_view_canvas_view(const paint::c_view* view);
