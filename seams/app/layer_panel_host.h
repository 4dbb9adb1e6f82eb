// What the layer list and the channel panel ask of the application: the layer pictures and the
// name dialogs of a layer and of an alpha channel (slot `layer_panel` of the seam table).
#pragma once

#include "seams/app/seams.h"

class QPixmap;

namespace paint {

class AlphaChannel;
class Layer;
class Pic;

class c_layer_panel_host {
public:
    // The layer list's pictures, loaded at start-up from the program folder's "icon" folder:
    // 0 hidden layer, 1 visible layer, 2 open folder, 3 closed folder.  Null for another index;
    // a file that was missing gives a null pixmap.
    virtual const QPixmap* layer_pixmap(int index) = 0;
    // The layer's name dialog; on OK the layer is renamed as one undo step of command 34102.
    // Nothing for a null layer or one without a picture.
    virtual void open_layer_option_form(Layer* layer) = 0;
    // The alpha channel's name dialog; on OK the picture renames it as one undo step of
    // command 34328.  Nothing for a null picture or channel.
    virtual void open_channel_option_form(Pic* picture, AlphaChannel* channel) = 0;
    // The channel the next command 34329 loads into the selection (null: none).
    virtual void set_load_channel(AlphaChannel* channel) = 0;

protected:
    ~c_layer_panel_host() = default;
};

// The installed host; throws "program error" when none is installed.
inline c_layer_panel_host& layer_panel_host()
{
    return require_seam(seams().layer_panel, "layer_panel");
}

} // namespace paint

inline const QPixmap* app_layer_pixmap(int index)
{
    return paint::layer_panel_host().layer_pixmap(index);
}
inline void app_open_layer_option_form(paint::Layer* layer)
{
    paint::layer_panel_host().open_layer_option_form(layer);
}
inline void app_open_channel_option_form(paint::Pic* picture, paint::AlphaChannel* channel)
{
    paint::layer_panel_host().open_channel_option_form(picture, channel);
}
inline void app_set_load_channel(paint::AlphaChannel* channel)
{
    paint::layer_panel_host().set_load_channel(channel);
}
