// A document view: one picture shown in a page of a main window.
//
// A view of kind 0 owns a toolkit control (TCUI) whose window shows the canvas view it also
// owns; the control turns the window's messages into the canvas view's input and keeps the
// canvas at its place on the screen while the main window rearranges its docks.  The
// application keeps the open views and the active one; the idle pass gives each its share of
// rendering.  A view of kind 1 owns the Qt-native canvas view (qv2::QCanvasView), a plain
// widget that the page shows as its content; it has no canvas view, renders on its paint events
// and only asks for a repaint from the idle pass when its picture changed under it.  Other
// kinds build nothing.
#pragma once

#include "toolkit/sgui/control.h"

#include <QPointer>

class QWidget;

namespace qv2 {
class QCanvasView;
} // namespace qv2

namespace paint {

class CPicture;
class CanvasView;
class c_view;

// The toolkit control a canvas view lives in.
class TCUI : public sgui::TWinControl2 {
public:
    // What the control records before the main window changes the layout around it, so that
    // the canvas origin keeps its screen position through the next resize.
    struct c_keep_position {
        // 0 idle; 1 armed during a layout change; 2 armed, the change is over.
        int state = 0;
        // MapWindowPoints' answer when the position was recorded; 0: no usable record.
        int mapped = 0;
        POINT screen{0, 0};
        // The Qt widget whose redraw the main window switched off, or null.
        QPointer<QWidget> widget;
    };

    TCUI();
    ~TCUI() override;

    void paint() override;
    void on_set_cursor() override;
    void on_resize() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override;
    void on_right_down(int x, int y, int keys) override;
    void on_right_drag(int x, int y, int keys) override;
    void on_right_up(int x, int y, int keys) override;
    void on_mouse_move(int x, int y, int keys) override;
    // Erase, dialog code, wheel and the tablet's messages; the rest goes to the toolkit.
    void dispatch_message(TMessage& message) override;

    // Not owned: the document view deletes it.
    CanvasView* canvas_view = nullptr;
    CPicture* picture = nullptr;
    c_view* owner = nullptr;
    c_keep_position keep;
};

class c_view {
public:
    // Kind 0: the control, shown in a main window's page (which gives it its window), then
    // the canvas view on it.  Kind 1: the Qt-native view of the picture, shown in a page.
    // Other kinds build nothing.
    c_view(CPicture* picture, int kind = 0);
    // The control leaves its window, then the canvas view goes, then its tablet context, then
    // the control.  The Qt-native view is deleted (it leaves its picture's listeners first).
    virtual ~c_view();
    c_view(const c_view&) = delete;
    c_view& operator=(const c_view&) = delete;

    CPicture* picture() const { return picture_; }
    CanvasView* canvas_view() const { return canvas_view_; }
    TCUI* host_control() const { return host_; }
    // The Qt-native view of kind 1 (null for other kinds, or once Qt deleted it with its
    // parent) and the same as a widget.
    qv2::QCanvasView* qt_view() const;
    QWidget* qt_widget() const;
    int kind() const { return kind_; }

    // The view's share of an idle pass: the canvas view's rendering within the budget
    // (milliseconds; lowered by what it used), *done false when work is left; then its mirror
    // partner takes its placement.  The Qt-native view renders nothing here: it asks for a
    // repaint when a tile it shows changed.
    virtual void idle(int* budget, bool* done);
    // Stores the cursor kind in the control and shows it in the main window holding the view.
    virtual void set_cursor(int kind);
    int cursor_kind() const { return cursor_kind_; }

    // Before the main window changes its layout: records where the canvas origin is on the
    // screen (and, with `suspend`, stops window output) so the next resize keeps it there.
    // `widget` is the Qt widget whose redraw was switched off for the change.
    void get_screen_mapping(TCUI::c_keep_position* record, QWidget* widget, bool suspend);
    void end_keep_position(TCUI::c_keep_position* record);

    // Every view gets a new id.
    int id;
    // Set while the tablet reports the pen near the tablet over this view.
    bool pen_in_proximity = false;

protected:
    // For views whose parts are made by a derived class (tests count their deletion).
    struct c_parts_given {};
    c_view(CPicture* picture, TCUI* host, CanvasView* canvas, c_parts_given);

private:
    CanvasView* canvas_view_ = nullptr;
    CPicture* picture_;
    TCUI* host_ = nullptr;
    QPointer<QWidget> qt_view_;
    int kind_ = 0;
    int cursor_kind_ = 0;
};

} // namespace paint

// A view's picture and canvas view; null for a null view.
paint::CPicture* get_view_picture(const paint::c_view* view);
paint::CanvasView* get_view_canvas_view(const paint::c_view* view);
