// The colour model: the two paint colours (the active slot, the foreground colour, and the other
// slot, the background colour), which of them is active, the transparent switch, the linked
// mode in which the other slot follows the active one at a fixed HSV distance, the grey painted
// on layer masks, and the gradient from the other colour to the active one that the brushes mix
// textures with.
//
// There is one model while the application lives.  It publishes itself when it is made
// (`get_color_mgr`) and withdraws when it goes; the free functions below do nothing, or give
// their stated default, while there is none.  It reads its colours from the main settings file
// when it is made and writes them back when it goes.  Observers derive from ColorListener and
// are told of every change synchronously, in registration order.  GUI thread only.
//
// The picture reads the transparent switch and the layer-mask grey through its colour source
// (paint::is_transparent_color and paint::get_layer_mask_color, document/stroke_source.h), which
// the application answers from this model.
#pragma once

#include "foundation/hsv.h"
#include "foundation/ptrvector.h"
#include "foundation/shared_helpers.h"
#include "color/hsv_fixed.h"

#include <string>

// The first-generation HSV colour control host (ui/legacy/hsv_host.h).
class THSVControl;

namespace paint {

class c_config_file;

// An observer of the colour model.  Every hook gets a copy of the model's record.
class ColorListener {
public:
    // The colour of slot `index` changed.
    virtual void on_color_changed(const RgbHsv& color, int index) {}
    // Slot `index` became the active slot; by default the same as a colour change.
    virtual void on_select_index(const RgbHsv& color, int index) { on_color_changed(color, index); }
    // The transparent switch changed.
    virtual void on_state_changed() {}
    // The layer-mask grey changed.
    virtual void on_layer_mask_color_changed() {}

protected:
    ~ColorListener() = default;
};

class ColorMgr {
public:
    // Black in slot 0, white in slot 1, slot 0 active, layer-mask grey 255, then what the main
    // settings file holds ("color[0]", "color[1]", "color_index", "layer_mask_color").
    ColorMgr();
    // Writes the colours, the active index and the layer-mask grey back to the main settings
    // file; the listeners are not deleted.
    virtual ~ColorMgr();
    ColorMgr(const ColorMgr&) = delete;
    ColorMgr& operator=(const ColorMgr&) = delete;

    void add_listener(ColorListener* listener);
    // Ignores a listener that is not registered.
    void remove_listener(ColorListener* listener);
    int listener_count() const { return listeners_.size(); }

    Rgb get_rgb() const { return slots_[active_].rgb; }
    Rgb get_other_rgb() const { return slots_[1 - active_].rgb; }
    Hsv get_hsv() const { return slots_[active_].hsv; }
    Hsv get_other_hsv() const { return slots_[1 - active_].hsv; }
    RgbHsv get_color() const { return slots_[active_]; }
    // The RGB of slot 0 or 1.
    Rgb get_rgb_at(int index) const { return slots_[index & 1].rgb; }
    int active_index() const { return active_; }

    // Set the active slot; in linked mode the other slot follows first.
    void set_rgb(const Rgb& color);
    void set_hsv(const Hsv& color);
    // Set the other slot; no linked adjustment.
    void set_other_rgb(const Rgb& color);
    void set_other_hsv(const Hsv& color);
    // Store a whole record in the active / other slot.  A grey record takes the slot's current
    // hue (written into the caller's record), so that a grey keeps the hue the user had.
    void set_color(RgbHsv& color);
    void set_other(RgbHsv& color);
    // Makes slot 0 or 1 active and rebuilds the gradient; any other index changes nothing.
    void select_index(int index);

    bool transparent() const { return transparent_; }
    void set_transparent(bool on);
    unsigned char layer_mask_color() const { return layer_mask_gray_; }
    // Sets the layer-mask grey; switches transparency off in any case.
    void set_layer_mask_color(unsigned char gray);

    bool linked() const { return linked_; }
    // Switches linked mode and records the HSV distance (active minus other).
    void set_linked(bool on);
    // The other slot's HSV that linked mode derives from a new active HSV.
    Hsv linked_hsv(const Hsv& active, const Hsv& other) const;

    // Rebuilds the gradient, tells every listener that slot `index` changed, and switches
    // transparency off.
    void publish(int index);

    // Entry i blends the other colour (entry 0: other x 256) toward the active colour (entry
    // 255: active x 255 + other); 8 fraction bits.  The brush engine reads it per pixel.
    const Rgb16* gradient() const { return gradient_; }

    // Which HSV components follow in linked mode (the settings commands toggle them).
    bool link_hue = true;
    bool link_saturation = true;
    bool link_value = true;

    // The first-generation HSV colour control hosts alive now, in the order they were made:
    // only a host's constructor adds to the list and only its destructor takes it out; the
    // style switch (toggle_hsv_control_style) rebuilds each of them.
    ptrvector<THSVControl> hsv_hosts;

private:
    void rebuild_gradient();

    ptrvector<ColorListener> listeners_;
    RgbHsv slots_[2];
    int active_ = 0;
    int slot_count_ = 2;
    bool transparent_ = false;
    bool linked_ = false;
    int hue_difference_ = 0;
    int saturation_difference_ = 0;
    int value_difference_ = 0;
    unsigned char layer_mask_gray_ = 255;
    Rgb16 gradient_[256];
};

// The colour model, or null while there is none.
ColorMgr* get_color_mgr();

// The colours: black, or HSV (0, 0, 0), without a model; the setters do nothing without one.
Rgb get_color();
void set_color_rgb(const Rgb& color);
// The same as set_color_rgb; for eyedroppers and key bindings.
void pick_color(const Rgb& color);
Rgb get_other_color();
// The other slot as a record, so that a grey keeps the other slot's hue.
void set_other_color(const Rgb& color);
void set_other_color_rgb(const Rgb& color);
Hsv get_color_hsv();
void set_color_hsv(const Hsv& color);
Hsv get_other_color_hsv();
void set_other_color_hsv(const Hsv& color);
void set_transparent_color(bool on);
// The low byte of the value.
void set_layer_mask_color(int gray);
// Makes the other slot active.
void swap_color_index();
// Slot 1 white, slot 0 black, slot 0 active.
void reset_colors();

// A negative value names a system colour by its low byte; any other value is 0x00BBGGRR.
Rgb rgb_from_color_value(int value);
// (77 R + 150 G + 29 B) >> 8.
int luma(const Rgb& color);

// The panel face colour (the system colour 15) that the colour controls and the page tabs
// paint with; the colour model stores it when it is made.
extern int panel_face_color[3];

// One HSV colour as three integer keys, the prefix followed by ".h", ".s" and ".v", through a
// settings file that may be null.  Reading brings a damaged value into range: the hue modulo
// 360 into 0..359, saturation and value clamped to 0..255; a value that is not a number gives
// the default's component.
Hsv load_hsv_setting(c_config_file* file, const std::string& prefix, const Hsv& def);
void save_hsv_setting(c_config_file* file, const std::string& prefix, const Hsv& color);

} // namespace paint
