// Layers and the layer list of a picture.
//
// A picture is an ordered list of layers, index 0 the lowest.  Each entry is a paint::Layer:
// a raster layer, a folder, or the end marker that closes a folder.  A folder is written as
// the folder layer above its contents and its end marker below them, as in PSD layer records:
// walking down from the top index one meets the folder, its contents, then its end marker.
#pragma once

#include "foundation/dib_fwd.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"
#include "raster/layer_storage.h"
#include "raster/tiles.h"

#include <cstdint>
#include <string>

namespace paint {

class PicBase;
class LayerNode;
class ImageObject;
class c_pen_points;
class c_vec_object;
struct c_blend_func_data;
struct Rgb;

// Section kinds of a layer (the kinds of the PSD 'lsct' block).
enum : std::int32_t {
    SECTION_LAYER = 0,
    SECTION_OPEN_FOLDER = 1,
    SECTION_CLOSED_FOLDER = 2,
    SECTION_FOLDER_END = 3,
};

// Layer kinds: the first byte of a layer's kind record.
enum : std::uint8_t {
    LAYER_KIND_COLOR = 0,
    LAYER_KIND_1BIT = 1,
    LAYER_KIND_8BIT = 2,
};

// An additional PSD layer block kept from a file and written back unchanged: its size and
// bytes (freed with the block).
class LayerExtraData {
public:
    LayerExtraData() = default;
    virtual ~LayerExtraData();
    LayerExtraData(const LayerExtraData&) = delete;
    LayerExtraData& operator=(const LayerExtraData&) = delete;

    std::int32_t size = 0;
    unsigned char* data = nullptr;
};

// The base every layer class derives from: the properties the compositor, the file formats
// and the layer panel read.
class CLayer {
public:
    // The defaults below; then the layer registers with the application, which gives it its id.
    CLayer();
    // Marks the layer's registry entry as removed.
    virtual ~CLayer();
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    // Takes an object off the layer (vector layers; nothing here).
    virtual void remove_object(ImageObject* object) {}
    // Moves the layer's raster pixels into a new vector object (vector layers; null here).
    virtual c_vec_object* new_vec_object() { return nullptr; }
    virtual PicBase* picture() const = 0;
    // Red, green, blue, alpha of picture pixel (x, y) into out[0..3].
    virtual void get_pixel(unsigned char* out, int x, int y) const = 0;
    virtual Tile* raster_tile(int tx, int ty) const = 0;
    virtual Tile* visible_tile(int tx, int ty) const = 0;
    virtual bool is_open_folder() const { return false; }
    virtual bool is_folder() const { return false; }
    virtual bool is_folder_end() const { return false; }
    bool is_vector() const { return vector != 0; }

    // Handle in the application's layer registry (scripts use it); -1 without an application.
    std::int32_t id = -1;
    // The content is pen strokes.
    std::uint8_t vector = 0;
    // Set with `vector` when a vector layer is made: only vector-safe commands are enabled.
    std::uint8_t vector_restricted = 0;
    std::string name;
    std::int32_t section = SECTION_LAYER;
    // Clipped to the nearest layer below that is not clipped.
    std::uint8_t group_prev = 0;
    // Number of enclosing folders (an end marker counts as inside its folder).
    std::int32_t depth = 0;
    std::uint8_t visible = 1;
    // Shown in the layer list: false inside a closed folder and for end markers.
    std::uint8_t listed = 1;
    std::uint8_t preserve_transparency = 0;
    std::uint8_t opacity = 255;
    // A folder that composites its contents straight into its parent; true exactly when the
    // blend key is 'pass'.
    std::uint8_t pass_through = 0;
    std::uint32_t blend_key;
    // A blend function of a script or plug-in that replaces the built-in kernels; not owned.
    const c_blend_func_data* blend_func = nullptr;
    // The layer thumbnail; owned.
    c_dib24* thumbnail = nullptr;
};

class Layer : public CLayer {
public:
    // A layer of the picture with empty pixel store and tile records of the picture's size.
    // It is not inserted anywhere: the caller inserts it and the picture rebuilds its tree.
    explicit Layer(PicBase* picture);
    ~Layer() override;

    void remove_object(ImageObject* object) override;
    c_vec_object* new_vec_object() override;
    PicBase* picture() const override { return pic; }
    // Outside the picture 0, 0, 0, 0; on a tile without data 255, 255, 255, 0; else the pixel
    // of the visible tile (the raster tile where that has no data) as red, green, blue,
    // alpha (grayscale edition: grey, grey, grey, alpha).
    void get_pixel(unsigned char* out, int x, int y) const override;
    // The raster tile record, made with the grid's records on first use (for writers).
    Tile* raster_tile(int tx, int ty) const override { return image->raster->get_tile(tx, ty); }
    // The raster tile record, or null while the grid has none: a read that makes nothing.
    Tile* find_raster_tile(int tx, int ty) const { return image->raster->find_tile(tx, ty); }
    // The composed tile record where the composed grid has one, else the raster tile record;
    // null when neither grid has records.  Makes nothing.
    Tile* visible_tile(int tx, int ty) const override;
    bool is_open_folder() const override { return section == SECTION_OPEN_FOLDER; }
    bool is_folder() const override
    {
        return section == SECTION_OPEN_FOLDER || section == SECTION_CLOSED_FOLDER;
    }
    bool is_folder_end() const override { return section == SECTION_FOLDER_END; }
    bool is_closed_folder() const { return section == SECTION_CLOSED_FOLDER; }
    // Whether the layer's pixels can be mirrored: not a folder and no pen strokes (neither the
    // vector flag nor the vector-edit flag); false for a null layer.
    static bool can_flip(const Layer* layer);

    // --- Kind and colour
    std::uint8_t kind() const { return kind_record[0]; }
    // Takes the whole kind record (kind, red, green, blue) and applies it to the raster grid:
    // empty tiles take the kind, every tile the colour.
    void set_kind(const unsigned char record[4]);
    // Stores the colour in the kind record and in every raster tile record.
    void set_color(const Rgb& rgb);

    // --- Opacity and tree state
    // Fills the opacity table from effective_opacity: entry i = i * effective_opacity / 255.
    void update_opacity_table();
    // Stores the opacity and refills the table from the effective opacity, which follows at
    // the next rebuild of the compositing tree.
    void set_opacity(std::uint8_t value)
    {
        opacity = value;
        update_opacity_table();
    }
    // out[i] = opacity_table[src[i * step]], out packed.
    void opacity_weights(std::uint8_t* out, const std::uint8_t* src, int step, int n) const;
    // `visible`, and the same of every enclosing folder.
    bool is_visible_in_tree() const;
    // listed = not an end marker and not inside a closed folder.
    void update_listed();

    // --- Pixels and mask
    bool has_mask() const { return mask != nullptr; }
    // 255 without a mask or outside the picture; else the mask pixel, or the mask's default
    // where its tile has no data.
    int mask_value(int x, int y) const;
    // The tile to composite in place of `tile` (the layer's tile (tx, ty)) once the mask is
    // applied: the tile itself when there is no mask, the tile has no data or the mask tile
    // is empty with a non-zero default; otherwise `scratch`, given a buffer from the
    // picture's pool and filled with the masked pixels (alpha a becomes a * m / 255), or
    // cleared to transparent where the empty mask tile's default is 0.  The caller gives the
    // scratch buffer back to the pool.
    Tile* apply_mask_to_tile(Tile* tile, int tx, int ty, Tile* scratch) const;

    // --- Per-tile records
    bool has_tile(int tx, int ty) const { return tiles_info->contains(tx, ty); }
    // The record of a tile inside the grid (not checked).
    LayerTileInfo& tile_info(int tx, int ty) { return tiles_info->at(tx, ty); }
    const LayerTileInfo& tile_info(int tx, int ty) const { return tiles_info->at(tx, ty); }
    // The record when the layer has made its records (a layer no change has reached has
    // none), else null.
    const LayerTileInfo* find_tile_info(int tx, int ty) const { return tiles_info->find(tx, ty); }
    // Records that the tile changed: its `changed` flag takes the flag; a true flag makes
    // the tile's and the layer's thumbnail stale; with a compositing node the tile's revision
    // rises here and in every folder and clipping base up the tree.  Nothing outside the grid.
    void set_tile_dirty(int tx, int ty, bool flag);
    // set_tile_dirty's own part, without the revisions: the tile's `changed` flag and the
    // thumbnails.  False outside the grid.
    bool note_tile_changed(int tx, int ty, bool flag);

    // --- Thumbnail (raster/layer_thumbnail.cpp)
    // Makes the thumbnail (thumbnail_scale_for pixels a tile side) unless it has exactly that
    // size; a new one is stale (level 0, every tile to be drawn again).
    void ensure_thumbnail();
    // Keeps the thumbnail while its size over thumbnail_scale matches the tile grid, else
    // ensure_thumbnail.
    void check_thumbnail();

    // --- Vector strokes and vector objects (raster/layer_vector.cpp)
    // A new vector object of the picture takes the layer's raster grid (the pixels painted so
    // far) and leaves an empty one in its place; then add_vec_object.  Throws qv_bad_alloc,
    // changing nothing, when the object cannot be made.
    // (new_vec_object above.)
    // Appends the object to the object list, invalidates every picture tile it touches and
    // makes it the current object.
    void add_vec_object(c_vec_object* object);
    // Takes the object out of the list (not deleted: the caller owns it; when it was the
    // current object there is none then) and invalidates every tile it touched.  Nothing for
    // an object not in the list.
    void remove_vec_object(c_vec_object* object);
    // Puts the object at that place of the list (the last place for an index past it) and
    // invalidates every tile it touches.  Nothing for an object not in the list or an index
    // below 0.
    void move_vec_object(c_vec_object* object, int index);
    // Exchanges the contents of two objects (grid, offset, path) and invalidates every tile
    // either touches.
    void swap_vec_objects(c_vec_object* a, c_vec_object* b);
    bool has_objects() const;
    // The stroke of the list nearest to the point (the earlier one of equal distances); null
    // when the list holds no stroke.
    static c_pen_points* nearest_stroke(const Layer* layer, c_dpoint point);
    // False for a null layer.
    static bool contains_stroke(const Layer* layer, const c_pen_points* stroke);
    // Appends the stroke to the list (which owns it from then on).
    static void add_vector_stroke(Layer* layer, c_pen_points* stroke);
    // Takes the stroke out of the list without deleting it.
    static void remove_vector_stroke(Layer* layer, c_pen_points* stroke);
    // Puts the stroke at that place of the list (the last place for an index past it).
    // Nothing for a stroke not in the list or an index below 0.
    static void move_vector_stroke(Layer* layer, c_pen_points* stroke, int index);

    // --- Composed tiles
    // Brings the composed tile up to date when the tile was changed, and returns the composed
    // tile when it has data, else the raster tile; null when neither grid has records.
    Tile* compose_tile(int tx, int ty);
    void compose_all();

    // --- Size and memory
    // The pixel store to a canvas of width x height pixels (the raster grid already resized).
    void resize(int width, int height);
    // Compresses the raster tiles and then the vector objects' tiles, row by row until the
    // millisecond clock passes the deadline, when the settings ask for it (compress layers;
    // the current layer only with compress active layer).  Records the raw and stored sizes
    // of the raster tiles found with data.
    void idle_compress(DWORD deadline);

    // --- Fields
    // Composite of this layer and the layers clipped to it; made by the compositor; owned.
    Tiles* group_tiles = nullptr;
    // Number of the layer within its picture.
    std::int32_t uid;
    // Additional PSD blocks kept from the file; owned.
    ptrvector<LayerExtraData> extra;
    // Pen strokes of a vector layer, owned.
    ptrvector<c_pen_points> strokes;
    LayerImage* image = nullptr;
    // Written by the picture's tree rebuild: visible inside visible pass-through folders,
    // clipped directly or through a clipped pass-through folder, and the opacity multiplied
    // by the opacities of the enclosing pass-through folders.
    std::uint8_t effective_visible = 1;
    std::uint8_t effective_clip = 0;
    std::uint8_t effective_opacity = 255;
    // The enclosing folder (an end marker's own folder); null at the top level.
    Layer* parent = nullptr;
    // The layer's compositing node; not owned.
    LayerNode* node = nullptr;
    // Counts completed thumbnail refreshes.
    std::int32_t thumbnail_revision = -1;
    // Quality level of the thumbnail, 0 when stale.
    std::int32_t thumbnail_level = 0;
    // Thumbnail pixels per tile side.
    std::int32_t thumbnail_scale = 0;
    LayerMask* mask = nullptr;
    // Kind byte, then red, green and blue of the layer colour.
    unsigned char kind_record[4] = {0, 0, 0, 0};
    // Statistics of the last idle compression: raw bytes of the tiles with data, and the
    // bytes they were stored in.
    std::int32_t raw_bytes = 0;
    std::int32_t stored_bytes = 0;
    std::uint8_t opacity_table[256];
    // The owning picture; not owned.
    PicBase* pic;
    LayerTilesInfo* tiles_info = nullptr;
};

// Kind tests; false for a null layer.
bool is_1bit_layer(const Layer* layer);
bool is_8bit_layer(const Layer* layer);
bool is_folder_layer(const CLayer* layer);
// The clipping flag (grouped with the layer below); false for a null layer.
bool is_layer_grouped(const CLayer* layer);
// The visible flag; false for a null layer.
bool is_layer_visible(const CLayer* layer);

// The pixel of a layer; 0, 0, 0, 0 for a null layer.
void layer_pixel(unsigned char* out, const CLayer* layer, int x, int y);
// The mask value of a layer; 255 for a null layer.
int layer_mask_value(const Layer* layer, int x, int y);

// Writes four bytes in the given order into a colour or kind record.
void make_rgba(unsigned char* out, int a, int b, int c, int d);

// The layers of a picture, index 0 the lowest.
class c_layer_list {
public:
    explicit c_layer_list(PicBase* picture);
    // Deletes every layer.
    virtual ~c_layer_list();
    c_layer_list(const c_layer_list&) = delete;
    c_layer_list& operator=(const c_layer_list&) = delete;

    int count() const { return layers.size(); }
    Layer* at(int index) const { return layers.at(index); }

    // Every layer's pixel store to the new canvas size.
    void resize_all(int width, int height);
    // The lowest layer whose name equals the text byte for byte; null when none.
    Layer* find_by_name(const std::string& name) const;
    // The lowest layer whose name contains the text; null when none.
    Layer* find_containing(const std::string& text) const;
    // A new layer of the picture inserted at the index; no listener is told and the tree is
    // not rebuilt.  An index outside 0..count is brought into it.
    Layer* insert_new_layer(int index);
    // "レイヤー" or "グループ" followed by the first N from 1 to count + 1 that no layer name
    // contains; empty when every candidate is taken.
    std::string new_layer_name() const;
    std::string new_folder_name() const;
    // The highest index i <= n whose layer is not clipped; 0 when there is none.
    int clipping_base_index(int n) const;

    // The topmost layer that is visible with a non-zero effective opacity and whose alpha at
    // (x, y) reaches the threshold; a clipped layer also needs its base to pass.  Null when
    // none does.
    Layer* pick_layer(int x, int y, int threshold) const;
    // The same, visibility taken through the enclosing folders and folders skipped.
    Layer* pick_paint_layer(int x, int y, int threshold) const;
    // Appends every layer that passes the test of pick_layer, topmost first.
    void collect_layers_at(int x, int y, int threshold, ptrvector<Layer>& out) const;

    ptrvector<Layer> layers;
    PicBase* picture;

private:
    std::string first_free_name(const char* word) const;
    bool passes(int index, int x, int y, int threshold, bool in_tree) const;
};

// Deletes every layer of the list and empties it.
void delete_all_layers(ptrvector<Layer>& layers);

// A bitmap into a layer's raster tiles with the placement and clipping of the tile transfer
// (raster/tile_transfer.h); returns the layer written, or null, writing nothing, when the layer
// is not a paint::Layer.
Layer* copy_dib24_to_layer(const c_dib24_base* dib, CLayer* layer, int x, int y, int width, int height,
                           int src_x, int src_y);
Layer* copy_dib32_to_layer(const c_dib32b_base* dib, CLayer* layer, int x, int y, int width, int height,
                           int src_x, int src_y, bool keep_alpha);
Layer* copy_gray_to_layer(const c_dib8b_base* dib, CLayer* layer, int x, int y, int width, int height,
                          int src_x, int src_y);

} // namespace paint
