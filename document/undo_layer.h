// Layer list records: layers added to the picture.  Applying them takes the layers out again
// through the layer deletion (undo_layer_ops.cpp); the other layer records are in
// undo_layer_ops.h.
#pragma once

#include "document/undo.h"
#include "foundation/ptrvector.h"

namespace paint {

class Layer;

// A layer was added: holds the layer and the layer that was current before.
class UndoNewLayer : public UndoData {
public:
    UndoNewLayer(Layer* added, Layer* previous_current)
        : layer(added), current(previous_current)
    {
        type = UNDO_NEW_LAYER;
    }
    // Deletes the layer; the layer that was current before becomes current again.
    UndoData* apply(Pic& pic) override;
    Layer* layer;   // not owned: it belongs to the picture
    Layer* current;
};

// Several layers were added at once (a folder and its end marker, a duplicated folder).
class UndoNewLayer2 : public UndoData {
public:
    explicit UndoNewLayer2(Layer* previous_current) : current(previous_current)
    {
        type = UNDO_NEW_LAYER2;
    }
    // Removes the layers (Paint::do_delete_layers).
    UndoData* apply(Pic& pic) override;
    ptrvector<Layer> layers; // not owned: they belong to the picture
    Layer* current;
};

} // namespace paint
