// The first-generation layer list on the own toolkit: a scroll box with one row for every listed
// layer of the active picture, the top layer first.  A row shows the layer's eye button, its
// thumbnail (a folder button in its place for a folder) and its title.  Clicks make a layer
// current, show or hide it, open or close a folder, set the reference layer, turn a layer into
// the selection, open the layer's options and reorder layers by dragging one title onto another
// row.
//
// The list follows the active picture through an application listener and that picture through
// a picture listener ("layer_ctrls").  Rows are made on demand, kept, and hidden when surplus.
//
// Drawing: the scroll box's body draws every visible row through the row's `draw_on`, which
// draws the row and then its four parts at their offsets.  The row and its parts have windows
// of their own over the body; each of them copies, in its window, what the row's drawing puts
// there, so the screen shows the row as the body draws it.
#pragma once

#include "document/pic_listener.h"
#include "foundation/ptrvector.h"
#include "seams/app/app_clients.h"
#include "toolkit/sgui/control.h"
#include "toolkit/sgui/scroll_box.h"

#include <cstdint>
#include <string>

namespace paint {
class CPicture;
class Layer;
class Pic;
} // namespace paint

class TLayerCtrl;
class TLayerCtrls;

// What the four parts of a row share: the row they belong to, the row's layer and that layer's
// picture, and the drawing of their window (the row's drawing over their own area).
class TLayerPart : public sgui::TGraphicControl2 {
public:
    explicit TLayerPart(TLayerCtrl* row);

    // Draws the row as the body does, shifted so that this part's area lands in its window.
    void paint() override;

    // The row's live layer (TLayerCtrl::live_layer); null without a row or layer.
    paint::Layer* get_layer() const;
    // The layer's picture; null without a layer.
    paint::Pic* get_picture() const;

    TLayerCtrl* row;
};

// The layer's name with its kind marks; the current layer's title is blue-grey, the reference
// layer's framed in blue.
class TLayerTitle : public TLayerPart {
public:
    // Font from "ui.cfg" ("layer_name_font_size" 9, "layer_name_font_name" "MSゴシック");
    // asks for double clicks.
    explicit TLayerTitle(TLayerCtrl* row);
    ~TLayerTitle() override;

    // With Ctrl and Shift, or Alt, held: the layer's options.  Otherwise the layer becomes
    // current and the press arms a move drag of this title.
    void on_left_down(int x, int y, int keys) override;
    // Past 5 pixels from the press the drag is active and the row under the pointer becomes
    // the drop target.
    void on_left_drag(int x, int y, int keys) override;
    // With a drop target: the dragged layer moves directly above the target's layer when the
    // release lies in the upper half of this title, else directly below it, as one undo step
    // (34097); only when both layers are still in the list's picture and in one folder.  Every
    // release ends the drag.
    void on_left_up(int x, int y, int keys) override;
    // With setting 30543 on, the layer's options; otherwise nothing.
    void on_left_double_click(int x, int y, int keys) override;
    // With Ctrl held, flips setting 30543; otherwise makes the layer the reference layer, or
    // clears the reference when it already is.
    void on_right_down(int x, int y, int keys) override;
    void draw_on(TCanvas* canvas, int x, int y) override;

    // The text shown: "1: " / "8: " for one- and eight-bit layers, then "v: " for vector
    // layers, in front of the name, and " [LM]" after it when the layer has a mask.
    static std::string title_text(const paint::Layer* layer);

    uint8_t drag_permission = 1;
    int32_t font_size;
    std::string font_name;
};

// The layer's thumbnail in a grey frame (grey all over without one).  With Alt or Ctrl held a
// press turns the layer into the selection (34322): Alt and Ctrl together add it.
class TLayerThumbnail : public TLayerPart {
public:
    explicit TLayerThumbnail(TLayerCtrl* row);
    ~TLayerThumbnail() override;
    void on_left_down(int x, int y, int keys) override;
    void draw_on(TCanvas* canvas, int x, int y) override;
};

// The eye: the layer's visible or hidden bitmap (the application's "layer_visible1.bmp" and
// "layer_visible0.bmp", "○" and "_" without them); a press shows or hides the layer as one
// undo step (34096).
class TVisibleButton : public TLayerPart {
public:
    // Square, side "layer_visible_button_size" of "ui.cfg" (16).
    explicit TVisibleButton(TLayerCtrl* row);
    ~TVisibleButton() override;
    // Draws itself, not the row.
    void paint() override;
    void on_left_down(int x, int y, int keys) override;
    void draw_on(TCanvas* canvas, int x, int y) override;
};

// Opens a closed folder and closes an open one; draws nothing of its own.
class TLayerFolderButton : public TLayerPart {
public:
    // Square, side "layer_folder_button_size" of "ui.cfg" (20).
    explicit TLayerFolderButton(TLayerCtrl* row);
    ~TLayerFolderButton() override;
    void on_left_down(int x, int y, int keys) override;
    void draw_on(TCanvas* canvas, int x, int y) override;
    // Whether the button's layer is an open folder (false without a layer).
    bool is_open_folder() const;
};

// One row: its layer (or none) and its parts.  The row itself takes no clicks.
class TLayerCtrl : public sgui::TWinControl2 {
public:
    explicit TLayerCtrl(TLayerCtrls* owner);
    // Takes the parts out and deletes them.
    ~TLayerCtrl() override;

    void paint() override;
    // White, the grey bar of a clipped layer left of the eye, a sunken bevel; then the
    // thumbnail, folder button, title and eye at their offsets.
    void draw_on(TCanvas* canvas, int x, int y) override;

    // Places the parts for the row's virtual size: the eye at 1 (7 for a clipped layer), then
    // the thumbnail or the folder button, then the title to the right edge.
    void update_layout();
    // Stores the layer and repaints the row.
    void set_layer(paint::Layer* layer);
    // Invalidates the row and its parts.
    void repaint_row();
    // The layer while the list's picture is one the application still keeps; null otherwise,
    // so that nothing reads a layer of a picture destroyed under the list.
    paint::Layer* live_layer() const;

    paint::Layer* layer = nullptr;
    TLayerTitle* title;
    TVisibleButton* visible_button;
    TLayerThumbnail* thumbnail;
    TLayerCtrls* owner;
    TLayerFolderButton* folder_button;
};

class TLayerCtrls : public TQVScrollBox {
public:
    // Hears the list's picture.
    class c_layer_pic_ui : public paint::PicListener {
    public:
        explicit c_layer_pic_ui(TLayerCtrls* list) : paint::PicListener("layer_ctrls"), list(list) {}
        void on_layer_changed(paint::Layer* layer, int what) override;
        void on_layer_kind_changed(paint::Layer* layer) override;
        void on_layer_added(paint::Layer* layer) override;
        void on_layer_removed(paint::Layer* layer) override;
        void on_layer_moved(paint::Layer* layer) override;
        void on_layer_thumbnail_changed(paint::Layer* layer) override;
        void on_reference_layer_changed(paint::Layer* new_layer, paint::Layer* old_layer) override;
        void on_current_layer_changed(paint::Layer* new_layer, paint::Layer* old_layer) override;
        TLayerCtrls* list;
    };
    // Hears the application's active picture.
    class c_layer_app_ui : public paint::AppListener {
    public:
        explicit c_layer_app_ui(TLayerCtrls* list) : list(list) {}
        void on_active_picture_changed(paint::CPicture* picture) override;
        TLayerCtrls* list;
    };

    // Registers with the application (when it exists) and with the idle pass.
    TLayerCtrls();
    // Leaves the idle pass, the application and the observed picture; deletes the rows.
    ~TLayerCtrls() override;

    // Without a picture, attaches to the active picture once the list has its window.  A
    // picture that was destroyed under the list is let go.
    void on_idle() override;

    // Attaches the list to the picture (null detaches) and lays the rows out for it.
    void set_picture(paint::CPicture* picture);
    // One row for every listed layer, top first, indented 10 pixels a folder; see the .cpp.
    void update_rows();
    // set_picture with the picture, the extent, and the body painted at once.
    void refresh();
    // The first row showing the layer, or null.
    TLayerCtrl* find_row(const paint::Layer* layer) const;
    // The visible row whose place in the body holds the point, or null.
    TLayerCtrl* row_at(int x, int y) const;
    // The current layer changed to the layer (null: none): refresh and show its row.
    void current_layer_changed(paint::Layer* layer);

    // The picture shown, null when none.
    paint::CPicture* picture = nullptr;
    ptrvector<TLayerCtrl> rows;
    c_layer_pic_ui pic_listener;
    c_layer_app_ui app_listener;
    // The picture the picture listener is registered with.
    paint::CPicture* observed = nullptr;
    // The row height of the last layout.
    int32_t row_height = 20;

private:
    bool app_registered_ = false;
};

// The drag of a title, one for all lists: the dragged layer, the row under the pointer, the
// press point in the title and whether the pointer has left the 5-pixel threshold.
struct layer_title_drag {
    paint::Layer* source = nullptr;
    TLayerTitle* title = nullptr;
    TLayerCtrl* target = nullptr;
    int32_t press_x = 0;
    int32_t press_y = 0;
    bool active = false;
};
layer_title_drag& title_drag_state();
