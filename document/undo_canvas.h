// Canvas-size records: what a change of the canvas size cut away (tiles of every layer and
// mask, the alpha channels' grids, the selection) with the four amounts, and the record that
// makes the same change again.  The amounts live in the base's margins: left, top, right,
// bottom, positive where pixels were added and negative where they were cut.
#pragma once

#include "document/undo.h"
#include "foundation/ptrvector.h"
#include "raster/tiles.h"

namespace paint {

class Layer;
class LayerTilesInfo;
template <class T>
class c_bitmap_shift;

class UndoCanvasSize : public UndoData {
public:
    // One layer's share of the record.
    class c_layer_data {
    public:
        explicit c_layer_data(Layer* owner) : layer(owner) {}
        // Deletes whatever grid it still holds.
        virtual ~c_layer_data();
        c_layer_data(const c_layer_data&) = delete;
        c_layer_data& operator=(const c_layer_data&) = delete;

        Layer* layer; // not owned
        // The tiles the change cut, even partly, at their positions before the change; the
        // others empty.  Of the grid size before the change.
        Tiles* cut_tiles = nullptr;
        ScTiles* cut_mask_tiles = nullptr; // null for a layer without a mask
        // The grids prepared for the layer while the change is applied; handed over to the
        // layer, null afterwards.
        Tiles* new_grid = nullptr;
        ScTiles* new_mask_grid = nullptr;
        LayerTilesInfo* new_tiles_info = nullptr;
    };

    UndoCanvasSize(int left, int top, int right, int bottom);
    ~UndoCanvasSize() override;

    // The picture goes back to the size and the content before the change; the inverse makes
    // the change again.
    UndoData* apply(Pic& pic) override;

    int left() const { return margins[0]; }
    int top() const { return margins[1]; }
    int right() const { return margins[2]; }
    int bottom() const { return margins[3]; }
    // True when the change cut on some side.
    bool cuts() const { return left() < 0 || top() < 0 || right() < 0 || bottom() < 0; }

    ptrvector<c_layer_data> layer_data; // owned, bottom layer first
    // The selection before a change that cut; null otherwise.  Owned.
    c_bitmap_shift<unsigned char>* old_selection = nullptr;
    // The alpha channels' grids before the change, in channel order; owned.
    ptrvector<ScTiles> old_channel_grids;
};

class RedoCanvasSize : public UndoData {
public:
    RedoCanvasSize(int left, int top, int right, int bottom);
    // Changes the canvas size again; the inverse is the new UndoCanvasSize.
    UndoData* apply(Pic& pic) override;
};

} // namespace paint
