/*
 * Runs a modal dialog that moves, scales and rotates the pixels of a layer, or of a folder's
 * layers, with a live preview. Mouse drags in TModalCtrl change only x, y, scale and angle;
 * update_preview then has the form's transform source build a floating object from them and hangs
 * it on the picture. TModalForm owns the control and the source. The calls go in order: begin
 * creates the source, exec runs the dialog, and commit writes the result into the layer with an
 * undo record and drops the source. Without begin there is no source, and both preview and commit
 * do nothing.
 */
#include "ui/mainwindow/transform_form.h"

#include "document/picture.h"
#include "document/undo.h"
#include "document/undo_paint.h"
#include "foundation/app_config.h"
#include "foundation/config_file.h"
#include "foundation/interface_language.h"
#include "foundation/strings.h"
#include "geometry/transform_source.h"
#include "platform/keyboard.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "seams/app/command_ids.h"
#include "seams/app/document_host.h"
#include "ui/widgets/base/widget.h"
#include "ui/widgets/base/win_host.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <memory>

namespace paint {

c_modal_ui::~c_modal_ui() = default;

// Each pixel down multiplies by about 1/0.99 and each pixel up by 0.99, so a drag of 10 down gives
// about 1.106 times the scale, 10 up about 0.904, and equal ways cancel out but for rounding. At
// most one loop runs, as dy and -dy can't both be positive.
double scale_by_drag(double scale, int dy)
{
    for (int i = 0; i < dy; ++i)
        scale *= 1.0101010101010102;
    for (int i = 0; i < -dy; ++i)
        scale *= 0.99;
    return scale;
}

} // namespace paint

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr int PANEL_WIDTH = 100;
// The idle share of one preview render, in milliseconds.
constexpr int PREVIEW_BUDGET = 300;
// The picture's floating copy becomes the object, over the layer; the layer's area is marked
// before (where the old object lay) and after.
void show_object(paint::Pic* p, paint::FloatObject* object, paint::Layer* layer)
{
    p->pasted_floating = object;
    object->layer = layer;
    p->invalidate_layer(layer);
}
} // namespace

// ---- The control -------------------------------------------------------------------------------

TModalCtrl::TModalCtrl(TModalForm* owner, paint::Pic* picture)
    : view(new paint::c_modal_ui(this, canvas, picture)), form(owner), x(picture ? picture->width * 0.5 : 0),
      y(picture ? picture->height * 0.5 : 0)
{
}

TModalCtrl::~TModalCtrl() = default;

paint::Pos2d TModalCtrl::canvas_to_source(double cx, double cy) const
{
    // A scale of zero can't be mapped back to the source, so it gives the origin, as does a
    // missing picture.
    if (scale == 0 || !view->pic)
        return paint::Pos2d(0, 0);
    return paint::transform_map(x, y, scale, angle, view->pic->width, view->pic->height, cx, cy);
}

paint::Pos2d TModalCtrl::source_at(int cx, int cy)
{
    const c_dpoint p = view->screen_to_canvas(cx, cy);
    return canvas_to_source(p.x, p.y);
}

// Called after scale or angle has changed, with s0 taken before the change. It shifts x and y by
// the drift so that the same source point lies under the cursor again: if s0.x was 40 and the
// point now maps to 46, x drops by 6.
void TModalCtrl::keep_under(int cx, int cy, paint::Pos2d s0)
{
    const paint::Pos2d s1 = source_at(cx, cy);
    x -= s1.x - s0.x;
    y -= s1.y - s0.y;
}

void TModalCtrl::on_left_down(int cx, int cy, int)
{
    // A negative GetKeyState means the key is down. The keys are read only at the press, so
    // letting go of one during the drag does not change its mode.
    ctrl_flag = GetKeyState(VK_CONTROL) < 0;
    alt_flag = GetKeyState(VK_MENU) < 0;
    last_x = cx;
    last_y = cy;
    scale_at_press = scale;
    angle_at_press = angle;
}

void TModalCtrl::on_left_drag(int cx, int cy, int)
{
    if (ctrl_flag) {
        const paint::Pos2d s0 = source_at(last_x, last_y);
        // Works from the scale at the press and the whole distance since then, not from the last
        // step, so moving back to the start restores the scale. last_x and last_y stay at the
        // press point, which is the fixed point of the zoom.
        scale = paint::scale_by_drag(scale_at_press, cy - last_y);
        keep_under(last_x, last_y, s0);
    } else if (!alt_flag) {
        // The move is done in steps: x and y change by the way since the last event, and the last
        // position then moves along, or that way would be counted again.
        const paint::Pos2d s0 = source_at(last_x, last_y);
        const paint::Pos2d s1 = source_at(cx, cy);
        x -= s1.x - s0.x;
        y -= s1.y - s0.y;
        last_x = cx;
        last_y = cy;
    } else {
        const paint::Pos2d s0 = source_at(last_x, last_y);
        // 360 pixels of vertical drag make half a turn, so 90 pixels add PI / 4, or 45 degrees. As
        // with the scale, the press point stays fixed.
        angle = angle_at_press + PI * (cy - last_y) / 360.0;
        keep_under(last_x, last_y, s0);
    }
}

void TModalCtrl::paint()
{
    view->repaint_all();
}

void TModalCtrl::on_resize()
{
    view->resize(client_width(), client_height());
    invalidate();
}

void TModalCtrl::dispatch_message(TMessage& message)
{
    switch (message.message) {
    case WM_ERASEBKGND:
        // A nonzero result tells Windows that the background is done, so it is not cleared before
        // painting, which would flicker.
        message.result = 1;
        return;
    case WM_GETDLGCODE:
        TWinControl2::dispatch_message(message);
        // The base class answers first and the flags are added to its result. They make the dialog
        // handling pass arrow keys and Tab on to this control.
        message.result |= DLGC_WANTARROWS | DLGC_WANTTAB;
        return;
    default:
        TWinControl2::dispatch_message(message);
    }
}

// Does one slice of preview work and returns true once there is nothing left to render for the
// present transform. The early returns leave *done untouched, so the return value is the one to go
// by.
bool TModalCtrl::update_preview(bool* done)
{
    auto* p = static_cast<paint::Pic*>(view->pic);
    if (!p || !form->source)
        return true;
    if (x != previewed_x || y != previewed_y || scale != previewed_scale || angle != previewed_angle) {
        if (p->pasted_floating && p->pasted_floating->layer)
            p->invalidate_layer(p->pasted_floating->layer);
        paint::FloatObject* object = form->source->build_float(x, y, scale, angle, p->pasted_floating);
        show_object(p, object, p->get_current_layer());
        // Remembered only after the object is built and shown: if building throws, the values
        // still differ and the next call tries again.
        previewed_x = x;
        previewed_y = y;
        previewed_scale = scale;
        previewed_angle = angle;
        preview_done = false;
    }
    if (preview_done)
        return true;
    int budget = PREVIEW_BUDGET;
    view->idle_render(&budget, done);
    if (*done)
        preview_done = true;
    return *done;
}

// ---- The dialog --------------------------------------------------------------------------------

TModalForm::TModalForm() : picture(get_active_pic())
{
    ctrl.reset(new TModalCtrl(this, picture));
    view_host = new TWinHost(ctrl.get(), this);
    // The view takes no keyboard focus, so Return reaches the dialog.
    view_host->setFocusPolicy(Qt::NoFocus);
    button_panel = new CLayoutWidget;
    button_panel->setParent(this);
    ok_button = make_ok_button(this);
    cancel_button = make_cancel_button(this);
    quality = new QComboBox(button_panel);
    const bool japanese = paint::interface_is_japanese();
    quality->addItem(QString::fromUtf8(japanese ? "aaなし" : "aa off"), 0);
    quality->addItem(QString::fromUtf8(japanese ? "aaあり" : "aa on"), 1);
    quality->setFocusPolicy(Qt::NoFocus);
    int stored = 1;
    if (paint::c_config_file* options = paint::app_options_file())
        stored = options->get_int_or("transform_quality", 1);
    // A stored 0 picks the first entry and any other number the second, so an odd value in the
    // options can't give an index out of range.
    quality->setCurrentIndex(stored == 0 ? 0 : 1);
    int y = 5;
    for (QWidget* w : {static_cast<QWidget*>(ok_button), static_cast<QWidget*>(cancel_button),
                       static_cast<QWidget*>(quality)}) {
        w->setParent(button_panel);
        w->setGeometry(5, y, 90, 20);
        y += 25;
    }
    // Only Return accepts: a focused button must not take it (nor the keypad's Enter).
    for (QPushButton* b : {ok_button, cancel_button}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(quality, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TModalForm::current_index_changed);
}

TModalForm::~TModalForm()
{
    // The host goes first: it destroys the control's window while the control still lives.
    delete view_host;
    view_host = nullptr;
    ctrl.reset();
}

void TModalForm::on_resize(int width, int height)
{
    view_host->setGeometry(0, 0, width - PANEL_WIDTH, height);
    button_panel->setGeometry(width - PANEL_WIDTH, 0, PANEL_WIDTH, height);
}

void TModalForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) {
        accept();
        return;
    }
    // The base handler is not called, so its own key handling, such as Escape rejecting the
    // dialog, does not run here.
    event->ignore();
}

void TModalForm::current_index_changed(int index)
{
    // Before begin there is no source to tell; begin reads the combo box itself.
    if (source)
        source->set_quality(index);
}

void TModalForm::begin()
{
    if (!picture || !picture->get_current_layer())
        throw "error";
    begin_layer = picture->get_current_layer();
    source.reset(new paint::c_transform_src(picture, begin_layer));
    source->set_quality(quality->currentIndex());
}

// Returns 1 if accepted and 2 otherwise. The quality is stored only on acceptance.
int TModalForm::exec()
{
    if (QDialog::exec() != QDialog::Accepted)
        return 2;
    if (paint::c_config_file* options = paint::app_options_file())
        options->set_int("transform_quality", quality->currentIndex());
    return 1;
}

void TModalForm::commit()
{
    if (!source)
        return;
    paint::Pic* p = picture;
    paint::Layer* layer = p->get_current_layer();
    if (layer && layer->is_folder()) {
        commit_folder();
        return;
    }
    try {
        // Accepted before the first preview: the lifted pixels come back through an object
        // built now, with the transform the dialog reached.
        if (!p->pasted_floating) {
            paint::FloatObject* object = source->build_float(ctrl->x, ctrl->y, ctrl->scale, ctrl->angle, nullptr);
            show_object(p, object, layer);
        }
    } catch (...) {
        // The saved tiles go back into the picture before the source that holds them is dropped.
        p->restore_saved_tiles(source->undo_copy.get());
        source.reset();
        throw;
    }
    paint::UndoPaintData* record = source->take_undo_copy();
    p->open_paint_record = record;
    p->push_undo(record, 0);
    p->commit_floating_copy();
    source.reset();
}

void TModalForm::commit_folder()
{
    paint::Pic* p = picture;
    p->layer_tree(); // the folder membership comes from the tree
    std::unique_ptr<paint::UndoSet> set(new paint::UndoSet);
    // Copied from the source once, so that each member layer gets the same transform.
    const double x = source->x, y = source->y, scale = source->scale, angle = source->angle;
    try {
        for (int i = 0; i < p->layer_count(); ++i) {
            paint::Layer* layer = p->layer_at(i);
            // Only ordinary layers inside the folder are transformed; folder markers, start and
            // end, are passed over.
            if (!paint::is_layer_inside(begin_layer, layer) || layer->is_folder() || layer->is_folder_end())
                continue;
            debug_print_line(layer->name);
            paint::c_transform_src member(p, layer);
            try {
                paint::FloatObject* object = member.build_float(x, y, scale, angle, p->pasted_floating);
                show_object(p, object, layer);
            } catch (...) {
                p->restore_saved_tiles(member.undo_copy.get());
                throw;
            }
            std::unique_ptr<paint::UndoPaintData> record(member.take_undo_copy());
            p->open_paint_record = record.get();
            p->commit_floating_copy();
            // The unique_ptr lets go only after the push has succeeded, so a throwing push_back
            // does not leak the record.
            set->records.push_back(record.get());
            record.release();
        }
    } catch (...) {
        // The layers done so far stay one undo step.
        if (!set->records.empty())
            p->push_undo(set.release(), paint::CMD_MOVE_TOOL);
        source.reset();
        throw;
    }
    // A folder's transform is one undo step under the move tool's command.
    p->push_undo(set.release(), paint::CMD_MOVE_TOOL);
    p->update();
    source.reset();
}
