// What the raster core reads of the picture that owns its layers and image objects: the size
// in pixels and in tiles, the two tile pools, the layer counter and the current layer.
//
// The picture document derives from it; the raster core sees a picture only through it.
#pragma once

namespace paint {

class Layer;
class TileMgr;
class ScTileMgr;

class PicBase {
public:
    // A picture of width x height pixels whose colour tiles come from the pool; the
    // one-channel pool is the application's (get_sc_tile_mgr).
    PicBase(TileMgr* pool, int width, int height);
    virtual ~PicBase();
    PicBase(const PicBase&) = delete;
    PicBase& operator=(const PicBase&) = delete;

    // Tiles needed to cover a length in pixels: ceil(pixels / 64).
    static int tiles_for(int pixels) { return pixels > 0 ? (pixels + 63) / 64 : 0; }

    // Marks one tile as changed for the layer (for every layer when it is null); nothing in a
    // bare raster picture, the document recomposites from these marks.
    virtual void invalidate_tile(Layer* layer, int tx, int ty);

    // True when the point lies inside the picture.
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    int width;
    int height;
    int tiles_across;
    int tiles_down;
    // Where every tile buffer of this picture comes from; not owned.
    TileMgr* tile_mgr;
    ScTileMgr* sc_tile_mgr;
    // Gives each new layer its number within the picture (Layer::uid), then counts up.
    int layer_counter = 0;
    // The layer that edits go into; not owned, null until one is made current.
    Layer* current_layer = nullptr;
};

} // namespace paint
