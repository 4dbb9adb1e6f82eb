// The canvas view's pop-ups, drawn straight into its window over the rendered picture and
// removed by copying the view's back buffer over them (so every full repaint removes them too):
// the layer-choice pop-up of the layer-pick tools (the picked layer's name and thumbnail), the
// brush-size circle of the brush-size drag and the size slider, and the size slider shown while
// the key of the brush tool command is held.  GUI thread only.
#pragma once

#include "foundation/points.h"
#include "platform/windef.h"

#include <string>

class TQVSlider;
class TQVSlider2;

namespace paint {

class CanvasView;
class Layer;

// Milliseconds the layer pop-up stays after the release, and the flashed circle after its stamp.
constexpr DWORD LAYER_POPUP_HOLD_MS = 250;
constexpr DWORD BRUSH_PREVIEW_HOLD_MS = 300;

// The layer-choice pop-up of one view: a white box with the layer's name above its thumbnail,
// framed in red, down and right of the pointer (left of or above it where the window ends).
class c_layer_popup {
public:
    explicit c_layer_popup(CanvasView* owner) : view(owner) {}

    // The top-left corner for the layer's pop-up at a view point.
    POINT place(Layer* layer, int x, int y);
    // Draws the pop-up; nothing without a layer with a thumbnail, a picture or a window.
    void show(Layer* layer, int x, int y);
    // Copies the back buffer over both boxes.
    void hide();
    // The last layer at the last point again (a layer no longer in the picture shows nothing).
    void reshow();

    RECT thumb_box{0, 0, 0, 0};
    RECT text_box{0, 0, 0, 0};
    bool shown = false;
    // The pick tool's button is down; the idle tick then draws the pop-up again after each
    // render, and closes it LAYER_POPUP_HOLD_MS after the release.
    bool held = false;
    DWORD close_time = 0;
    CanvasView* view;
    Layer* last_layer = nullptr;
    int last_x = 0;
    int last_y = 0;
};

// The brush-size circle of one view, drawn inverting about `center` through `edge` (view
// points).
class c_brush_preview {
public:
    explicit c_brush_preview(CanvasView* owner) : view(owner) {}

    // Draws the circle again when its radius moved by more than 0.1 pixel (so a slow change does
    // not flicker); nothing without a window.
    void draw();
    // Copies the back buffer over the circle's box grown by one pixel; clears the stamp.
    void hide();
    // The same keeping the stamp.
    void erase();

    // The canvas point of the brush-size drag's press.
    c_dpoint press_point;
    c_dpoint center;
    c_dpoint edge;
    double left = 0, right = 0, top = 0, bottom = 0;
    double radius = 0;
    bool shown = false;
    CanvasView* view;
    // When set, the idle tick hides the circle BRUSH_PREVIEW_HOLD_MS after it.
    DWORD stamp = 0;
};

// The size slider of one view shown at its top-left corner while the key of the brush tool
// command is held; the view skips its brush outline meanwhile.
class c_key_down_ctrls {
public:
    // The slider "サイズ" from 1 to the maximum brush size, at the current brush's size.
    c_key_down_ctrls();
    // Deletes the slider.
    virtual ~c_key_down_ctrls();
    c_key_down_ctrls(const c_key_down_ctrls&) = delete;
    c_key_down_ctrls& operator=(const c_key_down_ctrls&) = delete;
    // Puts the slider (100 x 20) on the view's host and hides the brush outline.
    void show();
    // Takes the slider off the host and shows the brush outline again.
    virtual void hide();
    // The slider's change: the current brush takes the slider's size, and the active canvas
    // view shows that size's circle while the knob is dragged, else hides it.  Nothing for
    // another slider.
    void size_changed(TQVSlider* changed);

    CanvasView* view = nullptr;
    TQVSlider2* slider;
};

// Makes a slider a brush-parameter slider: its caption, its range (the value clamped into it)
// and the brush parameter it stands for.
void set_brush_slider(TQVSlider2* slider, int param_id, const std::string& caption, double minimum, double maximum);

} // namespace paint
