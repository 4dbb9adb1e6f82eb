// The layer block's commands (0x8500 to 0x85FE) that are not command objects: new vector,
// vector-edit, one-bit and eight-bit layers, the layer colour, clipping, the layer above and
// below, showing the current layer alone, the layer-mask commands, the layer export and the
// vector stroke files (the application's dialogs, app/layer_file_dialogs.cpp); and what the
// layer command objects (app/registered_commands.cpp) share with them: where a new layer goes,
// the dry, and the scope that makes an operation of several edits one undo step.
//
// Every handler and enable rule reads the active picture, its current layer and the active
// canvas view through the application's seams; idle means that the active canvas view is not
// dragging (`is_view_dragging`, view/canvas_view.h).
#pragma once

namespace paint {

class Layer;
class Pic;
class UndoData;

// The canvas has no stroke or drag under way.
bool canvas_idle();

// Where a new layer goes: above the current layer, or at the top inside the current layer when
// it is an open folder (its own index); 0 without a current layer.
int insertion_index(Pic* picture);

// The first layer above (below) the layer whose listed flag is set: folder end markers and
// layers inside closed folders are passed over.  Null for a null picture or layer, or when
// there is none.
Layer* find_listed_layer_above(Pic* picture, Layer* layer);
Layer* find_listed_layer_below(Pic* picture, Layer* layer);

// A new layer at the insertion index with both the vector and the vector-edit flag, made
// current; null when either argument is null.
Layer* new_vector_edit_layer(Pic* picture, Layer* current);

// Merges the current layer down, then puts an empty layer with the current layer's name,
// clipping, kind and colour and opacity (and its multiply blend, no other) where it was, and
// makes it current: the paint dries into the layer below.  One undo step.  Nothing when the
// picture or its current layer is null or the layer cannot be merged down.
void dry_current_layer(Pic* picture);

// The layer block's handler and enable rules.
void exec_layer_command(int id);
bool is_layer_command_enabled(int id);

// Makes the undo records that its picture pushes while it lives one undo step: when it goes,
// two or more records pushed since it was made become one group (also when an exception
// unwinds the operation).  Records pushed before it stay as they are.
class c_one_undo_step {
public:
    explicit c_one_undo_step(Pic* picture);
    ~c_one_undo_step();
    c_one_undo_step(const c_one_undo_step&) = delete;
    c_one_undo_step& operator=(const c_one_undo_step&) = delete;

private:
    void group();

    Pic* picture_;
    // The record on top of the undo stack when the scope began.
    UndoData* below_;
};

} // namespace paint
