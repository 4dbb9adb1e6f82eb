// The observer of one picture.
//
// Views, panels and the application object derive from PicListener, register with the
// pictures they show (CPicture::add_listener) and hear, synchronously and in registration
// order, what changed.  Every callback has an empty body, so a listener overrides only what it
// needs.  The picture's state is already final for the change being announced when a callback
// runs, except on_about_to_change and on_canvas_resizing, which announce a change about to be
// made.  A callback must not add or remove listeners of the same picture, nor delete it.
#pragma once

#include <string>

namespace paint {

class CPicture;
class Layer;
class AlphaChannel;
class Path;
class SubPath;
struct c_path_item;

// What on_layer_changed reports.
enum : int {
    LAYER_CHANGED_VISIBLE = 0,
    LAYER_CHANGED_OPACITY = 1,
    LAYER_CHANGED_BLEND = 2,
    LAYER_CHANGED_CLIPPING = 3,
    LAYER_CHANGED_NAME = 4,
    LAYER_CHANGED_PRESERVE_TRANSPARENCY = 5,
};

// What on_sub_path_shown asks for.
enum : int {
    SUB_PATH_DRAW = 2,
    SUB_PATH_ERASE = -2,
};

class PicListener {
public:
    // The name identifies the listener in diagnostics; the picture never reads it.
    explicit PicListener(std::string listener_name) : name(std::move(listener_name)) {}
    virtual ~PicListener() = default;

    // An undo record is about to be pushed.
    virtual void on_about_to_change() {}
    // The tiles written back from the working canvas were recomposited.
    virtual void on_redrawn() {}
    // The canvas is about to take a new size; the new grids exist, nothing is swapped in yet.
    virtual void on_canvas_resizing(CPicture* picture, int new_width, int new_height) {}
    // Layers, alpha channels, selection and display now have the new size.
    virtual void on_canvas_resized(CPicture* picture) {}
    // A segment of a shown sub-path changed.
    virtual void on_segment_changed(c_path_item* item, c_path_item* next, int flag1, int flag2) {}
    // mode SUB_PATH_DRAW: draw the sub-path over the canvas; SUB_PATH_ERASE: erase it.  `last`
    // marks the final sub-path of a batch.
    virtual void on_sub_path_shown(SubPath* sub_path, int mode, bool last) {}
    // A property of the layer changed; `what` is one of LAYER_CHANGED_*.
    virtual void on_layer_changed(Layer* layer, int what) {}
    virtual void on_layer_kind_changed(Layer* layer) {}
    // The layer is in the list (for a new folder only the folder layer is announced).
    virtual void on_layer_added(Layer* layer) {}
    // The layer left the list; it stays alive, held by an undo record.
    virtual void on_layer_removed(Layer* layer) {}
    virtual void on_layer_moved(Layer* layer) {}
    virtual void on_layer_thumbnail_changed(Layer* layer) {}
    virtual void on_reference_layer_changed(Layer* new_layer, Layer* old_layer) {}
    virtual void on_current_layer_changed(Layer* new_layer, Layer* old_layer) {}
    virtual void on_current_channel_changed(AlphaChannel* new_channel, AlphaChannel* old_channel) {}
    virtual void on_channel_added(AlphaChannel* channel) {}
    virtual void on_channel_removed(AlphaChannel* channel) {}
    virtual void on_channel_renamed(AlphaChannel* channel) {}
    virtual void on_path_added(Path* path) {}
    virtual void on_current_path_changed(Path* new_path, Path* old_path) {}
    // "ruler_on" or "ruler_off" after the rulers were switched.
    virtual void on_message(std::string text) {}

    std::string name;
};

} // namespace paint
