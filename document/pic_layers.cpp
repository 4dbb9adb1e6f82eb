// The picture's layer list: counting, finding and picking layers, the current and the
// reference layer, new layers and folders (each one undo step), the section kind, and the
// forms of these operations that take or give the layer's base type.
#include "document/picture.h"

#include "document/paper.h"
#include "document/pic_listener.h"
#include "document/undo_layer.h"
#include "foundation/app_config.h"
#include "raster/blend.h"
#include "raster/layer.h"

#include <string>

namespace paint {

namespace {

// Gives null for a null pointer and for a CLayer that is not a Layer, so the base-type forms below
// pass null on in both cases.
Layer* as_layer(CLayer* layer)
{
    return dynamic_cast<Layer*>(layer);
}

const char* const FOLDER_END_NAME = "</Layer group>";

} // namespace

// ---- The list ---------------------------------------------------------------------------------

int Pic::layer_count()
{
    return layers->count();
}

Layer* Pic::layer_at(int index)
{
    return layers->at(index);
}

int Pic::index_of_layer(const Layer* layer)
{
    return layers->layers.index_of(layer);
}

Layer* Pic::find_layer_at(int x, int y, int threshold)
{
    return layers->pick_layer(x, y, threshold);
}

Layer* Pic::find_paint_layer_at(int x, int y, int threshold)
{
    return layers->pick_paint_layer(x, y, threshold);
}

Layer* Pic::get_current_layer()
{
    return current_layer;
}

void Pic::set_current_layer(Layer* layer)
{
    // While an edit is open, the working canvas holds tiles that are written back through
    // current_layer. Switching layers then would send those pixels to the wrong layer.
    if (edit_mode != 0)
        return;
    // The list lookup also turns away a layer that an undo record still holds after its removal.
    if (layer == current_layer || index_of_layer(layer) < 0)
        return;
    change_current_layer(layer);
}

Layer* Pic::get_reference_layer()
{
    // The stored pointer can outlive the layer's place in the list, since merging a layer down
    // does not reset it. Checking on each read hides such a layer, and shows it again once it is
    // back in the list.
    return index_of_layer(reference_layer) >= 0 ? reference_layer : nullptr;
}

void Pic::set_reference_layer(Layer* layer)
{
    Layer* old = reference_layer;
    reference_layer = layer;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_reference_layer_changed(layer, old);
    // Refreshes the working canvas's sampling copy of the reference layer.
    if (paper)
        commit_area(0, 0, width, height);
}

// The new layer is not made current here. The undo record gets the layer that is current once the
// listeners have run.
Layer* Pic::new_layer(int index)
{
    Layer* layer = layers->insert_new_layer(index);
    layer->name = layers->new_layer_name();
    // A tree built before would leave the new layer out (and clip the layer above it to the
    // wrong base): it takes the layer in now.  Without one the next use builds it.
    if (tree)
        rebuild_layer_tree();
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_layer_added(layer);
    push_undo(new UndoNewLayer(layer, current_layer), 0);
    return layer;
}

Layer* Pic::new_folder(int index)
{
    Layer* folder = new Layer(this);
    Layer* end = nullptr;
    try {
        // Both layers are allocated before the list is touched, so a failure here only has the
        // folder to delete and leaves the picture unchanged.
        end = new Layer(this);
    } catch (...) {
        delete folder;
        throw;
    }
    folder->name = layers->new_folder_name();
    folder->section = SECTION_OPEN_FOLDER;
    end->name = FOLDER_END_NAME;
    end->section = SECTION_FOLDER_END;
    const std::string mode = app_config_string("layer_folder_default_layer_mode", "pass");
    // Any other configured value gives a normal blended folder; with no setting the folder passes
    // through.
    if (mode == "pass" || mode == "通過") {
        folder->blend_key = BLEND_PASS;
        folder->pass_through = 1;
    } else {
        folder->blend_key = BLEND_NORM;
        folder->pass_through = 0;
    }
    if (index < 0)
        index = 0;
    if (index > layers->count())
        index = layers->count();
    // Index 0 is the bottom of the list, and both inserts use the same index, so the second pushes
    // the folder up. With index 2, the end marker lands at 2 and the folder at 3; a layer inserted
    // at 3 then lies inside the folder.
    layers->layers.insert(index, folder);
    layers->layers.insert(index, end);
    if (tree)
        rebuild_layer_tree();
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_layer_added(folder);
    // One record holds both layers, so the folder and its end marker form a single undo step.
    UndoNewLayer2* record = new UndoNewLayer2(current_layer);
    record->layers.push_back(folder);
    record->layers.push_back(end);
    push_undo(record, 0);
    return folder;
}

// Pushes no undo record and does not rebuild the layer tree, even when the new section opens or
// ends a folder.
void Pic::set_layer_kind(Layer* layer, int section)
{
    if (!layer)
        return;
    layer->section = section;
    for (int i = 0; i < listeners.size(); ++i)
        listeners.at(i)->on_layer_kind_changed(layer);
}

// ---- Base-type forms --------------------------------------------------------------------------

CLayer* Pic::get_current_clayer()
{
    return get_current_layer();
}

int Pic::index_of_clayer(CLayer* layer)
{
    return index_of_layer(as_layer(layer));
}

void Pic::set_current_clayer(CLayer* layer)
{
    set_current_layer(as_layer(layer));
}

// Unlike the current layer's setter, this one does not check the list, so a CLayer that is not a
// Layer clears the reference.
void Pic::set_reference_clayer(CLayer* layer)
{
    set_reference_layer(as_layer(layer));
}

CLayer* Pic::get_reference_clayer()
{
    return get_reference_layer();
}

CLayer* Pic::clayer_at(int index)
{
    return layer_at(index);
}

void Pic::selection_from_clayer(CLayer* layer, bool add)
{
    selection_from_layer(as_layer(layer), add);
}

void Pic::selection_subtract_clayer(CLayer* layer)
{
    selection_subtract_layer(as_layer(layer));
}

CLayer* Pic::new_clayer(int index)
{
    return new_layer(index);
}

// Searches from the bottom up for an exact match, so the lowest of several layers with the same
// name wins. Folder end markers are in the list too and can be found by their shared name.
CLayer* CPicture::find_layer(std::string name)
{
    const int n = layer_count();
    for (int i = 0; i < n; ++i) {
        CLayer* layer = clayer_at(i);
        if (layer && layer->name == name)
            return layer;
    }
    return nullptr;
}

// Reads only the layer's own flag; a hidden folder around it does not count.
bool is_current_layer_visible(CPicture* picture)
{
    if (!picture)
        return false;
    Layer* layer = picture->get_current_layer();
    return layer && layer->visible;
}

} // namespace paint
