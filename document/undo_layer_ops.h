// Records of the layer operations (document/layer_ops.h): property changes, moves, deletions,
// duplicates, merge down and mirroring.  Records point at their layers without owning them,
// except where a layer has left the picture and lives in the record until it is put back.
#pragma once

#include "document/undo.h"
#include "foundation/ptrvector.h"

#include <cstdint>
#include <string>
#include <utility>

struct c_int_grid;

namespace paint {

class Layer;
class LayerMask;
class Tiles;
class TileMgr;
struct c_blend_func_data;

// ---- Properties ---------------------------------------------------------------------------------

class UndoLayerVisible : public UndoData {
public:
    UndoLayerVisible(Layer* l, std::uint8_t before) : layer(l), visible(before) { type = UNDO_LAYER_VISIBLE; }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    std::uint8_t visible;
};

// The layers whose visible flag one step toggled; applying toggles them again.
class UndoLayersVisible : public UndoData {
public:
    UndoLayersVisible() { type = UNDO_LAYERS_VISIBLE; }
    UndoData* apply(Pic& pic) override;
    ptrvector<Layer> layers; // not owned
};

class UndoLayerOpacity : public UndoData {
public:
    UndoLayerOpacity(Layer* l, std::uint8_t before) : layer(l), opacity(before) { type = UNDO_LAYER_OPACITY; }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    std::uint8_t opacity;
};

class UndoLayerBlendMode : public UndoData {
public:
    UndoLayerBlendMode(Layer* l, std::uint32_t key, const c_blend_func_data* func)
        : layer(l), blend_key(key), blend_func(func)
    {
        type = UNDO_LAYER_BLEND_MODE;
    }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    std::uint32_t blend_key;
    const c_blend_func_data* blend_func; // not owned
};

class UndoLayerGroupPrev : public UndoData {
public:
    UndoLayerGroupPrev(Layer* l, std::uint8_t before) : layer(l), group_prev(before) { type = UNDO_LAYER_GROUP_PREV; }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    std::uint8_t group_prev;
};

class UndoLayerName : public UndoData {
public:
    UndoLayerName(std::string before, Layer* l) : name(std::move(before)), layer(l) { type = UNDO_LAYER_NAME; }
    UndoData* apply(Pic& pic) override;
    std::string name;
    Layer* layer;
};

// The colour a one-bit or eight-bit layer had (red, green, blue) before it was changed.
class UndoLayerColor : public UndoData {
public:
    UndoLayerColor(Layer* l, const unsigned char before[3]) : layer(l), color{before[0], before[1], before[2]}
    {
        type = UNDO_LAYER_COLOR;
    }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    unsigned char color[3];
};

// ---- Structure ----------------------------------------------------------------------------------

class UndoMoveLayer : public UndoData {
public:
    UndoMoveLayer(Layer* l, int before) : layer(l), index(before) { type = UNDO_MOVE_LAYER; }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    int index;
};

// A folder moved: its header and the index to move it back to (the former index of the end
// marker when it moved up, of the header when it moved down).
class UndoMoveFolder : public UndoData {
public:
    explicit UndoMoveFolder(Layer* header) : folder(header) { type = UNDO_MOVE_FOLDER; }
    UndoData* apply(Pic& pic) override;
    Layer* folder;
    int index = 0;
};

// A layer left the list at the index; the record owns it until applying puts it back.
class UndoDelLayer : public UndoData {
public:
    UndoDelLayer(Layer* previous_current, Layer* removed, int at)
        : current(previous_current), layer(removed), index(at)
    {
        type = UNDO_DEL_LAYER;
    }
    ~UndoDelLayer() override;
    UndoData* apply(Pic& pic) override;
    Layer* current;
    Layer* layer; // owned while held
    int index;
};

// A run of entries left the list (a folder with its content, or the copies of a folder),
// top entry first; `index` is where the lowest one was.  Owned until applying puts them back.
class UndoDelLayer2 : public UndoData {
public:
    UndoDelLayer2(Layer* previous_current, int at) : current(previous_current), index(at)
    {
        type = UNDO_DEL_LAYER2;
    }
    ~UndoDelLayer2() override;
    UndoData* apply(Pic& pic) override;
    Layer* current;
    ptrvector<Layer> layers; // owned while held
    int index;
};

class UndoDuplicateLayer : public UndoData {
public:
    UndoDuplicateLayer(Layer* copy, Layer* from, Layer* previous_current)
        : layer(copy), source(from), current(previous_current)
    {
        type = UNDO_DUPLICATE_LAYER;
    }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
    Layer* source;
    Layer* current;
};

// ---- Merge down ---------------------------------------------------------------------------------

// The lower layer's tiles as they were where the merge replaced them, its mask and opacity,
// and the upper layer, which the record owns while it is out of the list.
class UndoMergeDown : public UndoData {
public:
    // Grids of across x down tiles over the pool.  Throws qv_bad_alloc.
    UndoMergeDown(TileMgr* pool, int across, int down);
    ~UndoMergeDown() override;
    UndoData* apply(Pic& pic) override;

    Tiles* tiles = nullptr;
    c_int_grid* flags = nullptr;
    Layer* current = nullptr;
    Layer* lower = nullptr;
    LayerMask* lower_mask = nullptr; // owned while held
    int lower_opacity = 255;
    Layer* upper = nullptr; // owned while held
    int upper_index = 0;
};

// The layer to merge down again.
class RedoMergeDown : public UndoData {
public:
    explicit RedoMergeDown(Layer* l) : layer(l) { type = REDO_MERGE_DOWN; }
    UndoData* apply(Pic& pic) override;
    Layer* layer;
};

// ---- Mirroring ----------------------------------------------------------------------------------

class UndoHReverseLayer : public UndoData {
public:
    UndoHReverseLayer() { type = UNDO_H_REVERSE_LAYER; }
    UndoData* apply(Pic& pic) override;
    Layer* layer = nullptr;
};

class UndoVReverseLayer : public UndoData {
public:
    UndoVReverseLayer() { type = UNDO_V_REVERSE_LAYER; }
    UndoData* apply(Pic& pic) override;
    Layer* layer = nullptr;
};

} // namespace paint
