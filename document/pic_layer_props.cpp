// Layer property edits: visibility (with the dress-up rule), opacity, blend mode, clipping,
// preserve transparency, names and the current layer.
#include "document/layer_ops.h"

#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/undo_layer_ops.h"
#include "foundation/kisekae_tag.h"
#include "foundation/params.h"
#include "raster/blend.h"
#include "foundation/rgb.h"
#include "raster/layer.h"

#include <memory>

namespace paint {

namespace {

void tell_changed(Pic& pic, Layer* layer, int what)
{
    for (int i = 0; i < pic.listeners.size(); ++i)
        pic.listeners.at(i)->on_layer_changed(layer, what);
}

// The record on top of the undo stack when it is of the class R and names the layer.
template <class R>
bool top_names(Pic& pic, int type, const Layer* layer)
{
    if (pic.history.undo_stack.size() == 0)
        return false;
    UndoData* top = pic.history.undo_stack.back();
    // The type tag is tested first, so the cast runs only on a record that carries the tag. The
    // caller must pass the tag that belongs to R, since nothing here ties the two together.
    return top->type == type && static_cast<R*>(top)->layer == layer;
}

} // namespace

void Paint::set_current_layer(PicHandle* handle, Layer* layer)
{
    handle->pic->set_current_layer(layer);
}

// ---- Visibility --------------------------------------------------------------------------------

UndoData* Paint::do_set_layer_visible(PicHandle* handle, Layer* layer, bool visible)
{
    Pic& pic = *handle->pic;
    // Showing a tagged layer while the dress-up option is on hides other layers too, so it needs a
    // record of several layers. That path always returns a new record and skips the merging below;
    // hiding a layer, or showing one with an empty tag, goes on here.
    if (prm::dress_up_assist && visible && !kisekae_tag(layer->name).empty())
        return show_only_variant(handle, layer);
    const std::uint8_t before = layer->visible;
    // Invalidated once before the flag changes and once after the rebuild, so both the old and the
    // new state of the layer are covered.
    pic.invalidate_layer(layer);
    layer->visible = visible ? 1 : 0;
    pic.rebuild_layer_tree();
    pic.invalidate_layer(layer);
    tell_changed(pic, layer, LAYER_CHANGED_VISIBLE);
    pic.update();
    // When the top record already belongs to this layer and property, it holds the older value and
    // no second one is made. Going 1, 0, 1 leaves a single record with 1 as the former value.
    if (top_names<UndoLayerVisible>(pic, UNDO_LAYER_VISIBLE, layer))
        return nullptr;
    return new UndoLayerVisible(layer, before);
}

void Paint::set_layer_visible(PicHandle* handle, Layer* layer, bool visible)
{
    // The field is a byte and counts as set when it is not 0, hence the comparison before matching
    // it against the bool. A call that changes nothing leaves no undo step.
    if (!layer || (layer->visible != 0) == visible)
        return;
    handle->pic->commit_floating();
    handle->pic->push_undo(do_set_layer_visible(handle, layer, visible), 0);
}

namespace {

// Invalidates the listed layers, rebuilds the tree, invalidates them again, tells each
// listener of every layer in list order and updates.
void refresh_visibility(Pic& pic, const ptrvector<Layer>& layers)
{
    // The first invalidation is the callers' part: they do it layer by layer before each flag
    // changes. By now all flags hold their new values, so one rebuild serves the whole list.
    pic.rebuild_layer_tree();
    for (int i = 0; i < layers.size(); ++i)
        pic.invalidate_layer(layers.at(i));
    for (int k = 0; k < pic.listeners.size(); ++k)
        for (int i = 0; i < layers.size(); ++i)
            pic.listeners.at(k)->on_layer_changed(layers.at(i), LAYER_CHANGED_VISIBLE);
    pic.update();
}

} // namespace

// The record lists the shown layer first, then those that were hidden for it. With A visible and B
// and C hidden under one tag, showing B lists B and A; C is left out because its flag stays 0.
// set_layer_visible gets here only with a hidden layer, so every layer listed from there has
// flipped.
UndoLayersVisible* Paint::show_only_variant(PicHandle* handle, Layer* layer)
{
    Pic& pic = *handle->pic;
    const std::string tag = kisekae_tag(layer->name);
    UndoLayersVisible* record = new UndoLayersVisible;
    record->layers.push_back(layer);
    pic.invalidate_layer(layer);
    layer->visible = 1;
    for (int i = 0; i < pic.layer_count(); ++i) {
        Layer* other = pic.layer_at(i);
        if (other == layer || !other->visible || kisekae_tag(other->name) != tag)
            continue;
        record->layers.push_back(other);
        pic.invalidate_layer(other);
        other->visible = 0;
    }
    refresh_visibility(pic, record->layers);
    return record;
}

// Flips each layer by itself, without the dress-up rule. A layer listed twice flips twice and ends
// as it began. The record is returned and not pushed, so the caller has to take it over.
UndoLayersVisible* Paint::toggle_layers_visible(PicHandle* handle, const ptrvector<Layer>& layers)
{
    Pic& pic = *handle->pic;
    UndoLayersVisible* record = new UndoLayersVisible;
    for (int i = 0; i < layers.size(); ++i) {
        Layer* layer = layers.at(i);
        record->layers.push_back(layer);
        pic.invalidate_layer(layer);
        layer->visible = layer->visible ? 0 : 1;
    }
    refresh_visibility(pic, record->layers);
    return record;
}

// ---- Opacity, blend mode, clipping ---------------------------------------------------------------

UndoData* Paint::do_set_layer_opacity(PicHandle* handle, Layer* layer, int opacity)
{
    Pic& pic = *handle->pic;
    const std::uint8_t before = layer->opacity;
    // The value is narrowed to eight bits, so it must already lie within 0 to 255; 256 would
    // arrive as 0.
    layer->set_opacity(static_cast<std::uint8_t>(opacity));
    pic.rebuild_layer_tree();
    pic.invalidate_layer(layer);
    tell_changed(pic, layer, LAYER_CHANGED_OPACITY);
    pic.update();
    // A run of changes to one layer stays one undo step: going from 200 to 150 to 100, the first
    // call records 200 and the second returns nullptr, because that record is still on top.
    if (top_names<UndoLayerOpacity>(pic, UNDO_LAYER_OPACITY, layer))
        return nullptr;
    return new UndoLayerOpacity(layer, before);
}

void Paint::set_layer_opacity(PicHandle* handle, Layer* layer, int opacity)
{
    if (!layer || layer->opacity == opacity)
        return;
    handle->pic->commit_floating();
    handle->pic->push_undo(do_set_layer_opacity(handle, layer, opacity), 0);
}

UndoData* Paint::do_set_layer_blend_mode(PicHandle* handle, Layer* layer, std::uint32_t key,
                                         const c_blend_func_data* func)
{
    Pic& pic = *handle->pic;
    const std::uint32_t key_before = layer->blend_key;
    const c_blend_func_data* func_before = layer->blend_func;
    layer->blend_key = key;
    layer->blend_func = func;
    // Read before the flag is brought into line with the new key further down; the comparison of
    // the two decides whether the tree has to be rebuilt.
    const bool was_pass = layer->pass_through != 0;
    pic.invalidate_layer(layer);
    tell_changed(pic, layer, LAYER_CHANGED_BLEND);
    pic.update();
    const bool pass = key == BLEND_PASS;
    if (was_pass != pass) {
        // Only the pass-through flag shapes the tree; other keys are read while blending.
        layer->pass_through = pass ? 1 : 0;
        pic.rebuild_layer_tree();
        pic.invalidate_layer(layer);
    }
    if (top_names<UndoLayerBlendMode>(pic, UNDO_LAYER_BLEND_MODE, layer))
        return nullptr;
    // Key and function are recorded as a pair, because an edit may replace either of them.
    return new UndoLayerBlendMode(layer, key_before, func_before);
}

void Paint::set_layer_blend_mode(PicHandle* handle, Layer* layer, std::uint32_t key,
                                 const c_blend_func_data* func)
{
    // Both parts must match for the call to count as no change: the same key with another function
    // is still an edit.
    if (!layer || (layer->blend_key == key && layer->blend_func == func))
        return;
    handle->pic->commit_floating();
    handle->pic->push_undo(do_set_layer_blend_mode(handle, layer, key, func), 0);
}

UndoData* Paint::do_set_layer_group_prev(PicHandle* handle, Layer* layer, bool clipped)
{
    Pic& pic = *handle->pic;
    const std::uint8_t before = layer->group_prev;
    layer->group_prev = clipped ? 1 : 0;
    pic.rebuild_layer_tree();
    pic.invalidate_layer(layer);
    tell_changed(pic, layer, LAYER_CHANGED_CLIPPING);
    pic.update();
    // Switching clipping on and off again in direct succession keeps the first record, which holds
    // the value from before both changes.
    if (top_names<UndoLayerGroupPrev>(pic, UNDO_LAYER_GROUP_PREV, layer))
        return nullptr;
    return new UndoLayerGroupPrev(layer, before);
}

void Paint::set_layer_group_prev(PicHandle* handle, Layer* layer, bool clipped)
{
    if (!layer || (layer->group_prev != 0) == clipped)
        return;
    handle->pic->push_undo(do_set_layer_group_prev(handle, layer, clipped), 0);
}

// The flag is changed in place and no undo record is pushed. The layer must not be null, as it is
// read without a test.
void Paint::set_layer_lock_alpha(PicHandle* handle, Layer* layer, bool lock)
{
    Pic& pic = *handle->pic;
    if ((layer->preserve_transparency != 0) == lock)
        return;
    layer->preserve_transparency = lock ? 1 : 0;
    // Painting reads the flag when it loads tiles: every tile is loaded again.
    if (pic.paper)
        pic.paper->reset_tile_states(PAPER_NOT_LOADED);
    tell_changed(pic, layer, LAYER_CHANGED_PRESERVE_TRANSPARENCY);
}

// ---- Colour of one-bit and eight-bit layers ------------------------------------------------------

UndoData* Paint::do_set_layer_color(PicHandle* handle, Layer* layer, const Rgb& color)
{
    if (!layer)
        throw "error";
    Pic& pic = *handle->pic;
    // Built before set_color runs, while the layer still has its former colour. The three colour
    // bytes start at offset 1 of kind_record, in the order r, g, b. Unlike opacity, colour changes
    // are not merged: each one returns its own record.
    std::unique_ptr<UndoLayerColor> record(new UndoLayerColor(layer, layer->kind_record + 1));
    layer->set_color(color);
    pic.invalidate_layer(layer);
    pic.update();
    return record.release();
}

void Paint::set_layer_color(PicHandle* handle, Layer* layer, const Rgb& color)
{
    if (!layer)
        return;
    const unsigned char* now = layer->kind_record + 1;
    if (now[0] == color.r && now[1] == color.g && now[2] == color.b)
        return;
    handle->pic->commit_floating();
    handle->pic->push_undo(do_set_layer_color(handle, layer, color), 0);
}

// ---- Names -------------------------------------------------------------------------------------

UndoData* Paint::do_rename_layer(PicHandle* handle, Layer* layer, std::string name)
{
    if (!layer)
        throw "error";
    // The old name has to go into the record before the new one is moved over it. No comparison is
    // made, so renaming to the same name still yields an undo step.
    UndoLayerName* record = new UndoLayerName(layer->name, layer);
    layer->name = std::move(name);
    tell_changed(*handle->pic, layer, LAYER_CHANGED_NAME);
    return record;
}

void Paint::rename_layer(PicHandle* handle, Layer* layer, std::string name)
{
    if (!layer)
        return;
    handle->pic->push_undo(do_rename_layer(handle, layer, std::move(name)), 0);
}

} // namespace paint
