#include "app/layer_commands.h"

#include "app/app_object.h"
#include "brush/brush_engine.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "document/layer_ops.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "document/undo.h"
#include "raster/blend.h"
#include "raster/layer.h"
#include "view/canvas_view.h"

#include <cstring>
#include <memory>

namespace paint {

bool canvas_idle()
{
    return !is_view_dragging();
}

int insertion_index(Pic* picture)
{
    Layer* current = picture ? picture->get_current_layer() : nullptr;
    if (!current)
        return 0;
    const int index = picture->index_of_layer(current);
    return current->is_open_folder() ? index : index + 1;
}

namespace {

// The first listed layer from the index on in the step's direction.
Layer* find_listed_layer(Pic* picture, Layer* layer, int step)
{
    if (!picture || !layer)
        return nullptr;
    // The tree gives every layer its folder; a folder opened or closed since its rebuild
    // changes only the listed flags, which are taken again here.
    picture->layer_tree();
    const int count = picture->layer_count();
    for (int i = picture->index_of_layer(layer) + step; i >= 0 && i < count; i += step) {
        Layer* next = picture->layer_at(i);
        next->update_listed();
        if (next->listed)
            return next;
    }
    return nullptr;
}

} // namespace

Layer* find_listed_layer_above(Pic* picture, Layer* layer)
{
    return layer && picture && picture->index_of_layer(layer) >= 0 ? find_listed_layer(picture, layer, 1) : nullptr;
}

Layer* find_listed_layer_below(Pic* picture, Layer* layer)
{
    return layer && picture && picture->index_of_layer(layer) >= 0 ? find_listed_layer(picture, layer, -1) : nullptr;
}

Layer* new_vector_edit_layer(Pic* picture, Layer* current)
{
    if (!picture || !current)
        return nullptr;
    Layer* layer = picture->new_layer(insertion_index(picture));
    layer->vector = 1;
    layer->vector_restricted = 1;
    picture->set_current_layer(layer);
    return layer;
}

void dry_current_layer(Pic* picture)
{
    Layer* layer = picture ? picture->get_current_layer() : nullptr;
    PicHandle* handle = get_pic_handle(picture);
    if (!layer || !Paint::can_merge_down(handle, layer))
        return;
    const bool clipped = layer->group_prev != 0;
    unsigned char kind_color[4];
    std::memcpy(kind_color, layer->kind_record, sizeof kind_color);
    const std::string name = layer->name;
    const std::uint8_t opacity = layer->opacity;
    const std::uint32_t blend = layer->blend_key;

    c_one_undo_step step(picture);
    Paint::merge_down(handle, layer);
    Layer* wet = picture->new_layer(insertion_index(picture));
    Paint::set_layer_group_prev(handle, wet, clipped);
    wet->set_kind(kind_color);
    Paint::set_layer_opacity(handle, wet, opacity);
    if (blend == BLEND_MUL)
        Paint::set_layer_blend_mode(handle, wet, BLEND_MUL, nullptr);
    Paint::rename_layer(handle, wet, name);
    picture->set_current_layer(wet);
}

// ---- The undo step ------------------------------------------------------------------------------

c_one_undo_step::c_one_undo_step(Pic* picture)
    : picture_(picture), below_(picture && !picture->history.undo_stack.empty() ? picture->history.undo_stack.back() : nullptr)
{
}

c_one_undo_step::~c_one_undo_step()
{
    try {
        group();
    } catch (...) {
        // Without memory for the group the records stay single steps.
    }
}

void c_one_undo_step::group()
{
    if (!picture_)
        return;
    ptrvector<UndoData>& stack = picture_->history.undo_stack;
    int first = stack.size();
    while (first > 0 && stack.at(first - 1) != below_)
        --first;
    // The record from before is gone (the history dropped its oldest records): what came
    // after it cannot be told apart any more, and stays as it is.
    if (first == 0 && below_)
        return;
    if (stack.size() - first < 2)
        return;
    std::unique_ptr<UndoSet> set(new UndoSet);
    // The group takes the records only once it lists them all: until then the history owns
    // them, and a failure leaves it as it was.
    try {
        for (int i = first; i < stack.size(); ++i)
            set->records.push_back(stack.at(i));
    } catch (...) {
        set->records.erase_range(0, set->records.size());
        throw;
    }
    while (stack.size() > first)
        picture_->pop_undo();
    // The history has just given up room for more than this one record.
    picture_->push_undo(set.release(), 0);
}

// ---- The layer block ------------------------------------------------------------------------------

namespace {

Layer* current_layer(Pic* picture)
{
    return picture ? picture->get_current_layer() : nullptr;
}

bool has_mask(Pic* picture)
{
    Layer* layer = current_layer(picture);
    return layer && layer->has_mask();
}

// A new layer at the insertion index, of the kind (colour, one-bit, eight-bit) in the active
// colour as the brush paints it (its grey in the grayscale edition), with or without the vector
// flag, made current; the kind and the flag are set once the picture has announced the layer.
void new_layer_of_kind(Pic* picture, std::uint8_t kind, bool vector)
{
    Layer* layer = picture->new_layer(insertion_index(picture));
    layer->vector = vector ? 1 : 0;
    if (kind != LAYER_KIND_COLOR) {
        const Rgb color = painted_color(get_select_color());
        const unsigned char record[4] = {kind, color.r, color.g, color.b};
        layer->set_kind(record);
    }
    picture->set_current_layer(layer);
}


void toggle_layer_mask_editing()
{
    c_app0* app = get_app();
    if (!app)
        return;
    app->set_layer_mask_editing(!app->layer_mask_editing());
    app_refresh_cursor();
}

} // namespace

void exec_layer_command(int id)
{
    if (id == CMD_EDIT_LAYER_MASK) {
        toggle_layer_mask_editing();
        return;
    }
    Pic* picture = get_active_pic();
    if (!picture)
        return;
    PicHandle* handle = get_pic_handle(picture);
    Layer* current = picture->get_current_layer();
    switch (id) {
    case CMD_SHOW_CURRENT_LAYER_ONLY:
        picture->set_show_current_layer_only(!picture->show_current_layer_only);
        return;
    case CMD_LAYER_BELOW:
    case CMD_LAYER_ABOVE:
        if (Layer* next = id == CMD_LAYER_BELOW ? find_listed_layer_below(picture, current)
                                                : find_listed_layer_above(picture, current))
            picture->set_current_layer(next);
        return;
    case CMD_LOAD_VECTOR_LAYER:
        if (c_app0* app = get_app())
            app->load_vector_layer_dialog(picture);
        return;
    default:
        break;
    }
    if (!current)
        return;
    switch (id) {
    case CMD_NEW_VECTOR_LAYER:
        new_layer_of_kind(picture, LAYER_KIND_COLOR, true);
        break;
    case CMD_NEW_VECTOR_EDIT_LAYER:
        new_vector_edit_layer(picture, current);
        break;
    case CMD_NEW_LAYER_1BIT:
        new_layer_of_kind(picture, LAYER_KIND_1BIT, false);
        break;
    case CMD_NEW_LAYER_8BIT:
        new_layer_of_kind(picture, LAYER_KIND_8BIT, false);
        break;
    case CMD_CHANGE_LAYER_COLOR:
        Paint::set_layer_color(handle, current, painted_color(get_select_color()));
        break;
    case CMD_CLIP_TO_LAYER_BELOW:
    case CMD_RELEASE_CLIPPING:
        Paint::set_layer_group_prev(handle, current, id == CMD_CLIP_TO_LAYER_BELOW);
        break;
    case CMD_LAYER_MASK_TO_SELECTION:
        picture->layer_mask_to_selection(current);
        break;
    case CMD_SELECTION_TO_LAYER_MASK:
        picture->selection_to_layer_mask(current);
        break;
    case CMD_ADD_LAYER_MASK_TO_SELECTION:
        picture->add_layer_mask_to_selection(current);
        break;
    case CMD_SUBTRACT_LAYER_MASK_FROM_SELECTION:
        picture->subtract_layer_mask_from_selection(current);
        break;
    case CMD_ADD_SELECTION_TO_LAYER_MASK:
        picture->add_selection_to_layer_mask(current);
        break;
    case CMD_SUBTRACT_SELECTION_FROM_LAYER_MASK:
        picture->subtract_selection_from_layer_mask(current);
        break;
    case CMD_SAVE_LAYER:
        if (c_app0* app = get_app())
            app->export_png_command(picture, current);
        break;
    case CMD_SAVE_VECTOR_LAYER:
        if (c_app0* app = get_app())
            app->save_vector_layer_dialog(picture, current);
        break;
    default:
        break;
    }
}

bool is_layer_command_enabled(int id)
{
    Pic* picture = get_active_pic();
    Layer* current = current_layer(picture);
    // Writing a layer to a file only reads it: also during a stroke.
    if (id == CMD_SAVE_LAYER)
        return picture != nullptr;
    if (id == CMD_SAVE_VECTOR_LAYER)
        return current && current->vector_restricted;
    if (!canvas_idle())
        return false;
    const bool selection = picture && picture->has_selection;
    switch (id) {
    case CMD_NEW_VECTOR_LAYER:
    case CMD_NEW_VECTOR_EDIT_LAYER:
    case CMD_NEW_LAYER_1BIT:
    case CMD_NEW_LAYER_8BIT:
        return picture != nullptr;
    case CMD_CHANGE_LAYER_COLOR:
        return is_1bit_layer(current) || is_8bit_layer(current);
    case CMD_CLIP_TO_LAYER_BELOW:
        return current && !current->group_prev;
    case CMD_RELEASE_CLIPPING:
        return current && current->group_prev;
    case CMD_SHOW_CURRENT_LAYER_ONLY:
        return current != nullptr;
    case CMD_LAYER_BELOW:
        return find_listed_layer_below(picture, current) != nullptr;
    case CMD_LAYER_ABOVE:
        return find_listed_layer_above(picture, current) != nullptr;
    case CMD_EDIT_LAYER_MASK:
        return true;
    case CMD_LAYER_MASK_TO_SELECTION:
    case CMD_ADD_LAYER_MASK_TO_SELECTION:
        return has_mask(picture);
    case CMD_SELECTION_TO_LAYER_MASK:
    case CMD_SUBTRACT_LAYER_MASK_FROM_SELECTION:
    case CMD_ADD_SELECTION_TO_LAYER_MASK:
        return selection && has_mask(picture);
    case CMD_SUBTRACT_SELECTION_FROM_LAYER_MASK:
        // The operation makes the mask when the layer has none.
        return selection;
    case CMD_LOAD_VECTOR_LAYER:
        // It adds a layer and makes it current: not under a stroke still being painted.
        return picture != nullptr;
    default:
        return false;
    }
}

} // namespace paint
