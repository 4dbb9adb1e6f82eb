// The application's name dialogs of layers and alpha channels, and its brush-set dialogs.
#include "app/app_object.h"

#include "app/document_dialogs.h"
#include "document/layer_ops.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/widgets/controls/brush_set_forms.h"
#include "ui/mainwindow/file_dialogs.h"
#include "ui/mainwindow/transform_form.h"
#include "ui/mainwindow/main_form.h"
#include "ui/mainwindow/ui_mgr.h"
#include "foundation/interface_language.h"
#include "seams/app/command_ids.h"
#include "view/canvas_view.h"

#include <memory>

#include <algorithm>

namespace paint {

bool c_app0::is_open_picture(const CPicture* picture) const
{
    return picture && std::find(pictures_.begin(), pictures_.end(), picture) != pictures_.end();
}

// The dialog runs a modal event loop in which the idle pass goes on: a deferred message may
// close the picture or the layer may leave it meanwhile.  The layer and picture are therefore
// only compared, never read, until both are known to be still there.
void c_app0::open_layer_option_form(Layer* layer)
{
    Pic* picture = layer ? dynamic_cast<Pic*>(layer->picture()) : nullptr;
    if (!picture || !layer_option_form_)
        return;
    int answer;
    {
        c_modal_topmost modal;
        answer = document_dialogs().layer_name(*layer_option_form_, layer);
    }
    if (answer != 1 || !is_open_picture(picture) || picture->index_of_layer(layer) < 0)
        return;
    c_pic_set_cmd bracket(picture, CMD_RENAME_LAYER);
    Paint::rename_layer(get_pic_handle(picture), layer, layer_option_form_->name);
}

void c_app0::open_channel_option_form(Pic* picture, AlphaChannel* channel)
{
    if (!picture || !channel || !channel_option_form_)
        return;
    int answer;
    {
        c_modal_topmost modal;
        answer = document_dialogs().channel_name(*channel_option_form_, channel);
    }
    if (answer != 1 || !is_open_picture(picture) || picture->alpha_channels.index_of(channel) < 0)
        return;
    c_pic_set_cmd bracket(picture, CMD_RENAME_CHANNEL);
    picture->rename_alpha_channel(channel, channel_option_form_->name);
}

int c_app0::open_brush_set_form(c_brush_set* set)
{
    if (!set || !brush_set_form_)
        return 2;
    c_modal_topmost modal;
    return brush_set_form_->run(set) == 1 ? 1 : 2;
}

int c_app0::open_custom_brush_form(c_custom_brush* brush, const std::string& proposed)
{
    if (!brush || !custom_brush_form_)
        return 2;
    c_modal_topmost modal;
    return custom_brush_form_->run(brush, proposed) == 1 ? 1 : 2;
}

// The form leaves the idle pass on every way out of the dialog.
namespace {
struct transform_registration {
    transform_registration(TModalForm*& slot, TModalForm* form) : slot_(slot) { slot_ = form; }
    ~transform_registration() { slot_ = nullptr; }
    TModalForm*& slot_;
};
} // namespace

void c_app0::transform_dialog()
{
    Pic* picture = active_pic();
    if (!picture || !picture->get_current_layer() || transform_window_)
        return;
    std::unique_ptr<TModalForm> form(new TModalForm);
    if (ui_mgr_ && ui_mgr_->current())
        form->setGeometry(ui_mgr_->current()->geometry());
    else
        form->resize(800, 600);
    if (CanvasView* canvas = active_canvas_view()) {
        PicView* view = form->ctrl->view.get();
        view->set_view(canvas->center.x, canvas->center.y, canvas->zoom, canvas->angle);
        view->hflip = canvas->hflip;
        view->vflip = canvas->vflip;
    }
    form->begin();
    form->setWindowTitle(QString::fromUtf8(interface_is_japanese() ? "変形 ctrl+ドラッグ 拡大縮小 alt+ドラッグ 回転"
                                                                   : "ctrl+drag scale alt+drag rotate"));
    int result;
    {
        transform_registration running(transform_window_, form.get());
        c_modal_topmost modal;
        result = form->exec();
        form->commit();
    }
    if (result == 2)
        exec_command(CMD_UNDO);
}

} // namespace paint
