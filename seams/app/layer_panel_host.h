// What the layer list asks of the application: its layer pictures and the layer's option
// dialog (slot `layer_panel` of the seam table).
#pragma once

#include "seams/app/seams.h"

class QPixmap;

namespace paint {

class Layer;

class c_layer_panel_host {
public:
    // The layer list's pictures, loaded at start-up from the program folder's "icon" folder:
    // 0 hidden layer, 1 visible layer, 2 open folder, 3 closed folder.  Null for another index;
    // a file that was missing gives a null pixmap.
    virtual const QPixmap* layer_pixmap(int index) = 0;
    // The layer's option dialog (its name); nothing for a null layer, and nothing until the
    // dialog is built.
    virtual void open_layer_option_form(Layer* layer) = 0;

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
