// The colour model as far as the picture reads it: the transparent-colour switch (painting with
// the transparent colour erases) and the observers told when it changes.
#pragma once

#include "foundation/ptrvector.h"

namespace paint {

// Observer of the colour model.
class ColorListener {
public:
    virtual void on_transparent_changed() {}

protected:
    ~ColorListener() = default;
};

class ColorMgr {
public:
    ColorMgr() = default;
    virtual ~ColorMgr() = default;
    ColorMgr(const ColorMgr&) = delete;
    ColorMgr& operator=(const ColorMgr&) = delete;

    void add_listener(ColorListener* listener);
    // Removes every entry holding the listener; an absent one is ignored.
    void remove_listener(ColorListener* listener);
    // Sets the transparent switch; the listeners hear of it only when the value changes.
    void set_transparent(bool on);

    ptrvector<ColorListener> listeners;
    // Paint with the transparent colour.
    bool transparent = false;
    // The grey (0 to 255) painted on a layer mask.
    int layer_mask_gray = 255;
};

// The application's colour model, null before it is made and after it is destroyed.
ColorMgr* get_color_mgr();
void set_color_mgr(ColorMgr* model);

// The transparent switch; false without a colour model.
bool is_transparent_color();
// ColorMgr::set_transparent on the colour model; nothing without one.
void set_transparent_color(bool on);
// The grey painted on a layer mask; 255 without a colour model.
int get_layer_mask_color();

} // namespace paint
