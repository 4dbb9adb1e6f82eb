// The application's name dialogs of layers and alpha channels.
#include "app/app_object.h"

#include "app/document_dialogs.h"
#include "document/layer_ops.h"
#include "document/pic_command.h"
#include "document/picture.h"
#include "raster/layer.h"
#include "ui/mainwindow/document_forms.h"
#include "ui/mainwindow/file_dialogs.h"

#include <algorithm>

namespace paint {

namespace {
// The command brackets of the two renames.
constexpr int RENAME_LAYER_COMMAND = 34102;
constexpr int RENAME_CHANNEL_COMMAND = 34328;
} // namespace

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
    c_pic_set_cmd bracket(picture, RENAME_LAYER_COMMAND);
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
    c_pic_set_cmd bracket(picture, RENAME_CHANNEL_COMMAND);
    picture->rename_alpha_channel(channel, channel_option_form_->name);
}

} // namespace paint
