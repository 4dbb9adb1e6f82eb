// The undoable edits of a picture's layers, for the layer panel, the layer commands, scripts
// and the undo machinery.
//
// Every operation takes the picture's edit handle first.  Most come in pairs: do_X changes
// the picture, tells the listeners, refreshes the display and returns the record that undoes
// the change; X checks that the layer exists and that the value really changes, then pushes
// what do_X returns.  Applying a record calls the same do_X with the saved values, which is
// why do_X never compares old and new values.
//
// Merging: the visibility, opacity, blend-mode, clipping and single-layer move edits return
// null, pushing nothing, when the record on top of the undo stack is of their own class and
// names the same layer: a run of slider moves or drag steps is one undo step.
#pragma once

#include "document/picture.h"
#include "foundation/ptrvector.h"

#include <cstdint>
#include <string>

namespace paint {

class Layer;
class Tiles;
class UndoData;
class UndoLayersVisible;
struct Rgb;
struct c_blend_func_data;

// The suffix of a duplicate's name.
extern const char* const DUPLICATE_SUFFIX;

class Paint {
public:
    virtual ~Paint() = default;

    // ---- Properties (pic_layer_props.cpp) ---------------------------------------------------
    static void set_current_layer(PicHandle* handle, Layer* layer);
    // With the dress-up assist on, showing a layer whose name has a dress-up tag shows it
    // alone among its tag-mates (show_only_variant).
    static UndoData* do_set_layer_visible(PicHandle* handle, Layer* layer, bool visible);
    static void set_layer_visible(PicHandle* handle, Layer* layer, bool visible);
    // Shows the layer and hides every other visible layer with the same dress-up tag; the
    // record lists the shown layer first, then the hidden ones from the bottom up.
    static UndoLayersVisible* show_only_variant(PicHandle* handle, Layer* layer);
    // Inverts the visible flag of every layer of the list; the record toggles them back.
    static UndoLayersVisible* toggle_layers_visible(PicHandle* handle, const ptrvector<Layer>& layers);
    static UndoData* do_set_layer_opacity(PicHandle* handle, Layer* layer, int opacity);
    static void set_layer_opacity(PicHandle* handle, Layer* layer, int opacity);
    static UndoData* do_set_layer_blend_mode(PicHandle* handle, Layer* layer, std::uint32_t key,
                                             const c_blend_func_data* func);
    static void set_layer_blend_mode(PicHandle* handle, Layer* layer, std::uint32_t key,
                                     const c_blend_func_data* func);
    static UndoData* do_set_layer_group_prev(PicHandle* handle, Layer* layer, bool clipped);
    static void set_layer_group_prev(PicHandle* handle, Layer* layer, bool clipped);
    // Not undoable; the layer must not be null.
    static void set_layer_lock_alpha(PicHandle* handle, Layer* layer, bool lock);
    // The colour of the layer's kind record and of every tile (one-bit and eight-bit layers
    // paint in it); "error" for a null layer.  Each change is a step of its own.
    static UndoData* do_set_layer_color(PicHandle* handle, Layer* layer, const Rgb& color);
    static void set_layer_color(PicHandle* handle, Layer* layer, const Rgb& color);
    // "error" for a null layer.  Records even an unchanged name.
    static UndoData* do_rename_layer(PicHandle* handle, Layer* layer, std::string name);
    static void rename_layer(PicHandle* handle, Layer* layer, std::string name);

    // ---- Structure (pic_layer_structure.cpp) ------------------------------------------------
    // A folder header moves with its whole run; a target inside its own run does nothing.
    static void move_layer(PicHandle* handle, Layer* layer, int target);
    static UndoData* do_move_layer(PicHandle* handle, Layer* layer, int target);
    // The target is brought into 0 .. count - 1.
    static UndoData* do_move_folder(PicHandle* handle, Layer* folder, int target);
    static bool can_delete_layer(PicHandle* handle, Layer* layer);
    static void delete_layer(PicHandle* handle, Layer* layer);
    // Null for a null layer, a layer not in the list, or the only layer.
    static UndoData* do_delete_layer(PicHandle* handle, Layer* layer);
    // Removes the listed entries (the copies of a duplicated folder); null when the list is
    // empty or holds every entry of the picture.
    static UndoData* do_delete_layers(PicHandle* handle, const ptrvector<Layer>& layers,
                                      Layer* make_current);
    static Layer* duplicate_layer(PicHandle* handle, Layer* layer);
    // "error" for a null layer.
    static UndoData* do_duplicate_layer(PicHandle* handle, Layer* layer);
    static void duplicate_folder(PicHandle* handle, Layer* folder, bool visible_only);
    // "error" for a null layer or one that is not a folder header; null when nothing is
    // copied (a hidden folder with visible layers only).
    static UndoData* do_duplicate_folder(PicHandle* handle, Layer* folder, bool visible_only);
    static void copy_layer_properties(PicHandle* handle, Layer* dst, Layer* src);
    static void copy_layer_tiles(PicHandle* handle, Layer* dst, Tiles* dst_tiles, Tiles* src_tiles);

    // ---- Merge down (pic_merge_down.cpp) ----------------------------------------------------
    static bool can_merge_down(PicHandle* handle, Layer* layer);
    static void merge_down(PicHandle* handle, Layer* layer);
    static UndoData* do_merge_down(PicHandle* handle, Layer* layer);
};

// Drag and drop in the layer panels: a directly below (above) b, one undo step; nothing when
// they are the same, either is null or they belong to different pictures.
void move_layer_before(Layer* a, Layer* b);
void move_layer_after(Layer* a, Layer* b);

// Null-safe picture accessors.
int pic_layer_count(CPicture* picture);
Layer* pic_layer_at(CPicture* picture, int index);
CLayer* pic_layer_at2(CPicture* picture, int index);

} // namespace paint
