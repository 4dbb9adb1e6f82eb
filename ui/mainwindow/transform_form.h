// The free transform's modal dialog: the picture in a view of its own, where a drag moves the
// current layer (its selected pixels with a selection, every plain layer of the current folder
// at the commit), a Ctrl drag scales it about the press point and an Alt drag turns it about
// the press point. The preview, a floating object over the layer, is rebuilt in idle time
// (TModalCtrl::update_preview, called by the application's idle pass while the dialog runs).
//
// Layout: the view at (0, 0, w - 100, h), a panel of 100 pixels at the right edge with OK at
// (5, 5), Cancel at (5, 30) and the quality combo ("aaなし"/"aa off" nearest, "aaあり"/"aa on"
// bilinear) at (5, 55). Return accepts; Escape and every other key are ignored.
//
// Lifecycle: construct over the active picture, begin (lifts the layer), exec, commit in every
// case (OK and Cancel alike apply the last preview as one undo step; the caller undoes after
// Cancel), delete.
#pragma once

#include "foundation/points.h"
#include "toolkit/sgui/control.h"
#include "ui/widgets/dialogs/dialog.h"
#include "view/pic_view.h"

#include <memory>

class QComboBox;
class QKeyEvent;
class QPushButton;
class CLayoutWidget;
class TWinHost;
class TModalForm;

namespace paint {
class Layer;
class Pic;
class c_transform_src;

// The transform dialog's view: a picture view with the defaults of every hook.
class c_modal_ui : public PicView {
public:
    c_modal_ui(TControl* host, TCanvas* canvas, CPicture* picture) : PicView(host, canvas, picture) {}
    ~c_modal_ui() override;
};

// Scale after a vertical drag of dy pixels: times 1 / 0.99 a pixel down, 0.99 a pixel up.
double scale_by_drag(double scale, int dy);
} // namespace paint

class TModalCtrl : public sgui::TWinControl2 {
public:
    TModalCtrl(TModalForm* owner, paint::Pic* picture);
    ~TModalCtrl() override;

    // Rebuilds the preview when position, scale or angle changed since the last build, then
    // lets the view render for up to 300 ms; true once the preview is complete. `done` is the
    // idle pass's flag, which the view clears while it has more to do.
    bool update_preview(bool* done);
    // The canvas-to-source map with the control's values; (0, 0) at scale 0.
    paint::Pos2d canvas_to_source(double cx, double cy) const;

    void paint() override;
    void on_resize() override;
    void on_left_down(int x, int y, int keys) override;
    void on_left_drag(int x, int y, int keys) override;
    void on_left_up(int x, int y, int keys) override {}
    void dispatch_message(TMessage& message) override;

    std::unique_ptr<paint::c_modal_ui> view;
    int last_x = 0;
    int last_y = 0;
    TModalForm* form;
    double x;
    double y;
    double scale = 1.0;
    double angle = 0;
    double previewed_x = 0;
    double previewed_y = 0;
    double previewed_scale = 1.0;
    double previewed_angle = 0;
    bool ctrl_flag = false;
    bool alt_flag = false;
    double scale_at_press = 1.0;
    double angle_at_press = 0;
    bool preview_done = true;

private:
    // The source point under client point (cx, cy).
    paint::Pos2d source_at(int cx, int cy);
    // Moves the position so that the source point s0 stays under client point (cx, cy).
    void keep_under(int cx, int cy, paint::Pos2d s0);
};

class TModalForm : public CLayoutDialog {
    Q_OBJECT
public:
    // Over the active picture.
    TModalForm();
    ~TModalForm() override;

    // Lifts the current layer into the transform source. Throws "error" without a picture or
    // current layer, and passes on the source's failures (the layer is then unchanged).
    void begin();
    // The dialog: 1 after OK ("transform_quality" stored), 2 otherwise.
    int exec() override;
    // Applies the last preview (building it first when none was built) as one undo step and
    // deletes the source. Nothing without a source.
    void commit();

    void on_resize(int width, int height) override;

    CLayoutWidget* button_panel;
    TWinHost* view_host;
    std::unique_ptr<TModalCtrl> ctrl;
    std::unique_ptr<paint::c_transform_src> source;
    paint::Layer* begin_layer = nullptr;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    QComboBox* quality;
    paint::Pic* picture;

public slots:
    void current_index_changed(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void commit_folder();
};
