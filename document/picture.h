// The picture: the document every subsystem works on.
//
// CPicture is the interface through which views, tools, the brush engine, file formats,
// commands, panels, scripts and plug-ins reach a document; it also holds the document's common
// data.  Pic is its only implementation and adds the rest of the document's state.
//
// Layers appear at the interface in two types: Layer (the raster layer) in the main
// operations and CLayer (its base) in a second set for callers that only know the base.  The
// CLayer forms down-cast with a check: a CLayer that is not a Layer is passed on as null.
//
// Layer index 0 is the bottom layer.  A folder is a folder layer above its members and an end
// marker below them.
//
// The operations live by concern; picture.cpp lists the files.
#pragma once

#include "foundation/points.h"
#include "foundation/rgb.h"
#include "foundation/ptrvector.h"
#include "raster/compositor.h"
#include "raster/dib_cache.h"
#include "raster/layer_storage.h"
#include "raster/pic_base.h"
#include "raster/tiles.h"
#include "foundation/perspective_grid.h"
#include "foundation/ruler_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paint {

class AlphaChannel;
class BrushEngine;
class CLayer;
class CanvasView;
class ClipObject;
class FloatObject;
class Layer;
class LayerNode;
class Path;
class PicListener;
class PicTilesInfo;
class PsdImageResource;
class ScTileMgr;
class SubPath;
class TileMgr;
class UndoData;
class UndoPaintData;
class be_bitmap;
class c_anime_logger;
class c_canvas_size_temp;
class c_undo_move_select2;
class RedoMoveSelect;
class RedoMoveSelect2;
class UndoCanvasSize;
class UndoMoveSelect;
class c_dib24;
class c_dib_cache;
class c_layer_list;
class c_paper;
class c_pen_points;
class Pic;
struct c_path_item;
struct c_pic_tile_info;
template <class T>
class c_bitmap;
template <class T>
class c_bitmap_shift;

// The object a command passes to set_command; the picture only hands it back.
class c_command_handler;

// The picture as undoable layer operations name it: one pointer whose address stays the same
// for the picture's whole life, so that an operation and its undo record name the picture by
// one stable value.
struct PicHandle {
    Pic* pic;
};

// The size in pixels and tiles, the two tile pools, the layer counter and the current layer
// are the raster core's view of a picture (PicBase).
class CPicture : public PicBase {
public:
    // Stores the colour pool and the size and, as the last step, registers the picture with
    // the application, which gives it its registry index.
    CPicture(TileMgr* pool, int width, int height);
    // Deletes the painting recorder and unregisters the picture.
    virtual ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // ---- Virtual operations, in slot order ------------------------------------------------
    // Horizontal resolution in pixels per inch.
    virtual int get_resolution() = 0;
    // Colour of the composite at (x, y), from the display bitmap; 0 <= x < width,
    // 0 <= y < height.
    virtual Rgb get_display_pixel(int x, int y) = 0;
    // Opens (id not 0) or closes (id 0) the command that the next edits belong to.
    virtual void set_command(int command_id, c_command_handler* handler) = 0;
    virtual void set_current_layer(Layer* layer) = 0;
    // The layer the working canvas samples from; null clears it.
    virtual void set_reference_layer(Layer* layer) = 0;
    virtual Layer* get_current_layer() = 0;
    // Marks every tile where the layer shows as changed; "nop" for a CLayer that is not a
    // Layer.
    virtual void invalidate_layer(CLayer* layer) = 0;
    // The reference layer while it is still in the picture, else null.
    virtual Layer* get_reference_layer() = 0;
    // A new layer at the index, announced and undoable; it does not become current.
    virtual Layer* new_layer(int index) = 0;
    // Layers, folders and end markers.
    virtual int layer_count() = 0;
    virtual Layer* layer_at(int index) = 0;
    // -1 when the layer is not in the picture.
    virtual int index_of_layer(const Layer* layer) = 0;
    // Topmost visible layer whose alpha at (x, y) reaches the threshold.
    virtual Layer* find_layer_at(int x, int y, int threshold) = 0;
    // The same over effectively visible layers that are not folders.
    virtual Layer* find_paint_layer_at(int x, int y, int threshold) = 0;
    virtual void notify_segment_changed2(c_path_item* item, c_path_item* next, int flag1,
                                         int flag2) = 0;
    // Segment index of the sub-path (items index and index + 1) to notify_segment_changed2
    // with the mode (SUB_PATH_ERASE before a change, SUB_PATH_DRAW after it) and the flag;
    // nothing for a null sub-path or when either item does not exist.
    void notify_segment_changed(SubPath* sub_path, int index, int mode, int flag);
    virtual void notify_sub_path_shown(SubPath* sub_path, int mode, bool last) = 0;
    virtual void notify_path_shown(Path* path, int mode, bool last) = 0;
    virtual void begin_named_sub_path() = 0;
    virtual void float_selection() = 0;
    virtual void commit_floating() = 0;
    virtual Path* new_guide_path() = 0;
    virtual void remove_guide_sub_path() = 0;
    virtual void add_guide_sub_path(SubPath* sub_path) = 0;
    virtual void begin_guide_sub_path() = 0;
    virtual Path* new_tool_path() = 0;
    virtual void begin_tool_sub_path() = 0;
    virtual void set_tool_sub_path(SubPath* sub_path) = 0;
    // Writes the working canvas back into the current layer.
    virtual void update() = 0;
    // Recomposites one display tile when its flags match the mask.
    virtual void update_tile(int tx, int ty, int mask) = 0;
    virtual void update_area(int x, int y, int w, int h) = 0;
    virtual void load_paper_tile(int tx, int ty) = 0;
    virtual void store_paper_tile(int tx, int ty) = 0;
    virtual void backup_selection_tile(int tx, int ty) = 0;
    virtual void commit_area(int x, int y, int w, int h) = 0;
    // Section kind: 0 layer, 1 open folder, 2 closed folder, 3 folder end.
    virtual void set_layer_kind(Layer* layer, int section) = 0;
    // Rebuilds the compositing tree from the layer list and returns its root.
    virtual LayerNode* rebuild_layer_tree() = 0;
    virtual ClipObject* copy_selection() = 0;
    virtual ClipObject* cut_selection() = 0;
    virtual Layer* paste_as_layer(ClipObject* clip) = 0;
    virtual void begin_edit_silent(CanvasView* owner, int tool) = 0;
    virtual void begin_edit(CanvasView* owner, int tool) = 0;
    virtual void end_edit() = 0;
    virtual void finish_edit() = 0;
    virtual void clear_layer(Layer* layer) = 0;
    // Pushes the saved marker: the state now on disk.  An older marker no longer stands for
    // the file and goes.
    virtual void mark_saved() = 0;
    virtual bool resize_canvas(int left, int top, int right, int bottom) = 0;
    // The state record of a tile; no bounds check.
    virtual c_pic_tile_info* tile_info(int tx, int ty) = 0;
    virtual void redraw_all() = 0;
    // The change counter of a tile.
    virtual int tile_counter(int tx, int ty) = 0;
    virtual void transform_vector_stroke(BrushEngine* engine, Layer* layer, CanvasView* view,
                                         c_pen_points* stroke, c_pen_points* geometry) = 0;
    virtual void move_floating(int x, int y) = 0;
    // Marks one tile as changed for the layer, or for every layer when it is null.
    virtual void invalidate_tile(Layer* layer, int tx, int ty) = 0;
    // Pushes an undo record (null does nothing); the integer is not used.
    virtual void push_undo(UndoData* record, int flag) = 0;
    virtual void redo_vector_stroke(Layer* layer, c_pen_points* stroke) = 0;
    virtual c_pen_points* nearest_vector_stroke(c_dpoint point) = 0;
    virtual void fill_background(Rgb color) = 0;
    // Appends the listener; registering twice means two calls per notification.
    virtual void add_listener(PicListener* listener) = 0;
    // Erases every entry holding the listener.
    virtual void remove_listener(PicListener* listener) = 0;
    virtual void select_all() = 0;
    virtual void selection_from_layer(Layer* layer, bool add) = 0;
    virtual void deselect() = 0;
    virtual void set_current_alpha_channel(AlphaChannel* channel) = 0;
    virtual void rename_alpha_channel(AlphaChannel* channel, std::string name) = 0;
    virtual int selection_left() = 0;
    virtual int selection_top() = 0;
    virtual int selection_right() = 0;
    virtual int selection_bottom() = 0;
    virtual c_bitmap_shift<unsigned char>* get_selection_mask() = 0;
    virtual be_bitmap* get_paper_bitmap() = 0;
    virtual UndoData* apply_vector_stroke(BrushEngine* engine, Layer* layer,
                                          c_pen_points* stroke) = 0;
    // A picture that keeps no named paths: nothing, 0 and null.
    virtual void set_current_named_path(Path* path) {}
    virtual int named_path_count() { return 0; }
    virtual Path* named_path_at(int index) { return nullptr; }
    virtual CLayer* get_current_clayer() = 0;
    virtual int listener_count() = 0;
    virtual PicListener* listener_at(int index) = 0;
    virtual int index_of_clayer(CLayer* layer) = 0;
    virtual void set_current_clayer(CLayer* layer) = 0;
    virtual void set_reference_clayer(CLayer* layer) = 0;
    virtual CLayer* get_reference_clayer() = 0;
    virtual CLayer* clayer_at(int index) = 0;
    virtual void selection_from_clayer(CLayer* layer, bool add) = 0;
    virtual void selection_subtract_clayer(CLayer* layer) = 0;
    virtual CLayer* new_clayer(int index) = 0;
    virtual c_paper* get_paper() = 0;
    virtual void release_display() = 0;
    virtual void prepare_display() = 0;

    // ---- Non-virtual ----------------------------------------------------------------------
    // The first layer from index 0 up whose name equals the text exactly; null when none.
    CLayer* find_layer(std::string name);
    // Whether the brush engine and set_command feed the painting recorder: only while the
    // recording check is switched on (never in the program; document/anime_logger.h), the
    // picture has a recorder and that recorder is enabled (it is not during its own replay).
    bool is_recording() const;

    // ---- Data, in declaration order -------------------------------------------------------
    int registry_index = -1; // in the application's picture registry; -1 without one
    // While 0, closing the picture asks nothing about unsaved changes.
    std::uint8_t confirm_close = 1;
    int command_id = 0;
    c_command_handler* command_handler = nullptr; // not owned
    std::string folder;
    std::string file_name;
    UndoPaintData* open_paint_record = nullptr; // not owned while open
    CanvasView* edit_tool = nullptr;            // the object that opened the edit; not owned
    int edit_mode = 0;                          // tool id of the open edit; 0 when none
    bool has_selection = false;
    c_dib24* display = nullptr;                     // the composite, 24 bits a pixel, framed
    c_dib_cache* reduced[3] = {nullptr, nullptr, nullptr}; // 1/2, 1/4, 1/8
    c_anime_logger* recorder = nullptr;
    bool rulers_shown = false;
    Path* guide_path = nullptr;
    SubPath* current_guide_sub_path = nullptr; // not owned
    // The current perspective grid (owned; none until the canvas view builds one).
    Grid* perspective_grid = nullptr;
    // Deletes the current grid and keeps this one (may be null).
    void set_perspective_grid(Grid* grid);
    SubPath* brush_outline = nullptr;
    SubPath* current_tool_sub_path = nullptr; // not owned
    Path* tool_path = nullptr;
    Path* temp_named_path = nullptr;     // not owned here
    Path* current_named_path = nullptr;  // not owned
    SubPath* current_named_sub_path = nullptr; // not owned
    FloatObject* floating = nullptr;
    FloatObject* pasted_floating = nullptr;
    AlphaChannel* current_alpha_channel = nullptr; // not owned
    ptrvector<AlphaChannel> alpha_channels;        // owned
    Layer* reference_layer = nullptr;              // not owned
    c_layer_list* layers = nullptr;
};

// Per-tile state of the display (see PicTilesInfo).
struct c_pic_tile_info {
    // 0 up to date; 1 the picture changed under the tile; 3 the working canvas was written
    // back into it.
    int flags = 0;
    // Raised at every mark and every recomposite of the tile.
    int counter = 0;
    // The layer whose tile the working canvas last loaded here as its sampling copy.
    Layer* reference_layer = nullptr;
    int reference_stamp = 0;
};

// The picture's undo state: the records of the open edit and of the floating object, both
// stacks, and the flag that keeps the redo history while a vector stroke is replayed.
struct PicUndoState {
    // The open edit's record (pixels or selection); not owned while open, pushed when the
    // edit closes.
    UndoData* open_record = nullptr;
    // The move record that lifting the floating object pushed; owned by the undo stack.  Before
    // a stack deletes it the picture commits the floating object into it and forgets it.
    UndoData* floating_record = nullptr;
    ptrvector<UndoData> undo_stack; // owned; the last is the top
    ptrvector<UndoData> redo_stack; // owned
    // Set while a vector stroke is replayed through the brush engine: clearing the redo stack
    // and the history then does nothing.
    bool vector_replay = false;
    // An edit that keeps no record changed the picture since it was opened, saved or its
    // history cleared.
    bool changed_outside_history = false;
    // The empty record at the bottom of the undo stack stands for what the picture's file
    // holds: true from the picture's making until its first save; clearing the history sets
    // it to whether the picture was unmodified then.  After a save the saved marker stands
    // for the file instead.
    bool bottom_is_clean = true;
};

// Operations that only the document itself has.  The reduced display copies read the display
// through c_display_source.
class Pic : public CPicture, public c_display_source {
public:
    // An empty picture: no layer, one empty undo record, an opaque white background.
    Pic(TileMgr* pool, int width, int height);
    ~Pic() override;

    int get_resolution() override;
    Rgb get_display_pixel(int x, int y) override;
    void set_command(int command_id, c_command_handler* handler) override;
    void set_current_layer(Layer* layer) override;
    void set_reference_layer(Layer* layer) override;
    Layer* get_current_layer() override;
    void invalidate_layer(CLayer* layer) override;
    Layer* get_reference_layer() override;
    Layer* new_layer(int index) override;
    int layer_count() override;
    Layer* layer_at(int index) override;
    int index_of_layer(const Layer* layer) override;
    Layer* find_layer_at(int x, int y, int threshold) override;
    Layer* find_paint_layer_at(int x, int y, int threshold) override;
    void notify_segment_changed2(c_path_item* item, c_path_item* next, int flag1,
                                 int flag2) override;
    void notify_sub_path_shown(SubPath* sub_path, int mode, bool last) override;
    void notify_path_shown(Path* path, int mode, bool last) override;
    void begin_named_sub_path() override;
    void float_selection() override;
    void commit_floating() override;
    Path* new_guide_path() override;
    void remove_guide_sub_path() override;
    void add_guide_sub_path(SubPath* sub_path) override;
    void begin_guide_sub_path() override;
    Path* new_tool_path() override;
    void begin_tool_sub_path() override;
    void set_tool_sub_path(SubPath* sub_path) override;
    void update() override;
    void update_tile(int tx, int ty, int mask) override;
    void update_area(int x, int y, int w, int h) override;
    void load_paper_tile(int tx, int ty) override;
    void store_paper_tile(int tx, int ty) override;
    void backup_selection_tile(int tx, int ty) override;
    void commit_area(int x, int y, int w, int h) override;
    // commit_area for a caller that loads the working canvas itself, a tile at a time as it
    // gets there: returns, in row-major order, the tiles it would have loaded, already kept
    // for undo and marked changed.  Each must go through load_committed_tile once (or have
    // all its rows go through load_committed_tile_rows) before the canvas is read or written
    // there, and before the edit ends (the write-back takes every
    // changed tile).  Edits that load their own way (a mask, the stroke opacity, no current
    // layer) are loaded here as commit_area does, and nothing is returned.
    std::vector<c_tile_pos> commit_area_unloaded(int x, int y, int w, int h);
    // The pixels the current layer had there when the edit opened into the canvas; tiles
    // apart may load side by side on worker threads.
    void load_committed_tile(int tx, int ty);
    // Rows first .. first + count - 1 of that load, for a tile committed_tile_loads_by_rows
    // admits; every row of the tile must be loaded once so, the row 0 first or with the rest,
    // before the edit ends.  Lets a painter load each row just before it paints there.
    void load_committed_tile_rows(int tx, int ty, int first, int count);
    bool committed_tile_loads_by_rows(int tx, int ty) const;
    // Whether the open edit's changed tiles may go into the current layer side by side as soon
    // as they are painted (write_back_changed_tile on worker threads, then
    // finish_early_write_back here): a paint edit of the layer's pixels, not of its mask nor
    // at a stroke opacity, with the working canvas.  commit_area_unloaded defers the loads of
    // exactly these edits.
    bool side_by_side_edit() const;
    // The write-back of one changed tile of an area committed with commit_area_unloaded: its
    // pixels only, so that tiles apart may be written at the same time.  A tile painted after
    // this must be committed again, as any tile must be before painting.
    void write_back_changed_tile(int tx, int ty);
    // The same write-back a row at a time, for a painter that stores each row while it is in
    // the caches: the layer tile's own unpacked pixels, made ready to take the canvas's rows,
    // or null when the tile is written back whole (a tile kept apart from its alpha, one whose
    // buffer is packed).  Every row of a tile opened so must go through write_back_tile_rows
    // after its last painting, in place of write_back_changed_tile.
    unsigned char* open_tile_row_write_back(int tx, int ty);
    void write_back_tile_rows(unsigned char* pixels, int tx, int ty, int first, int count);
    // What the write-back records for the tiles written so, on the calling thread: they are
    // loaded and no longer changed, and their display is due (unless `shown`: they went
    // through show_written_tile).
    void finish_early_write_back(const std::vector<c_tile_pos>& tiles, bool shown = false);
    // The display of tiles as they are written early, before the tiles' work starts: builds
    // the layer tree for composing tiles side by side and marks the layer's records of the
    // tiles that will be written changed, as the write-back would.  Each tile then goes
    // through write_back_changed_tile and show_written_tile on a worker, and
    // finish_early_write_back with `shown` after.
    void prepare_written_tiles_display(const std::vector<c_tile_pos>& tiles);
    // Recomposites the display, and its reduced copies, at a tile written early (tiles apart
    // side by side).
    void show_written_tile(int tx, int ty);
    void set_layer_kind(Layer* layer, int section) override;
    LayerNode* rebuild_layer_tree() override;
    ClipObject* copy_selection() override;
    ClipObject* cut_selection() override;
    Layer* paste_as_layer(ClipObject* clip) override;
    void begin_edit_silent(CanvasView* owner, int tool) override;
    void begin_edit(CanvasView* owner, int tool) override;
    void end_edit() override;
    void finish_edit() override;
    void clear_layer(Layer* layer) override;
    void mark_saved() override;
    bool resize_canvas(int left, int top, int right, int bottom) override;
    c_pic_tile_info* tile_info(int tx, int ty) override;
    void redraw_all() override;
    int tile_counter(int tx, int ty) override;
    void transform_vector_stroke(BrushEngine* engine, Layer* layer, CanvasView* view,
                                 c_pen_points* stroke, c_pen_points* geometry) override;
    void move_floating(int x, int y) override;
    void invalidate_tile(Layer* layer, int tx, int ty) override;
    void push_undo(UndoData* record, int flag) override;
    void redo_vector_stroke(Layer* layer, c_pen_points* stroke) override;
    c_pen_points* nearest_vector_stroke(c_dpoint point) override;
    void fill_background(Rgb color) override;
    void add_listener(PicListener* listener) override;
    void remove_listener(PicListener* listener) override;
    void select_all() override;
    void selection_from_layer(Layer* layer, bool add) override;
    void deselect() override;
    void set_current_alpha_channel(AlphaChannel* channel) override;
    void rename_alpha_channel(AlphaChannel* channel, std::string name) override;
    int selection_left() override;
    int selection_top() override;
    int selection_right() override;
    int selection_bottom() override;
    // The four bounds above at once, the mask's rows shared out to the worker pool in strips;
    // false (the bounds untouched) when nothing is selected.
    bool selection_box(int& left, int& top, int& right, int& bottom);
    c_bitmap_shift<unsigned char>* get_selection_mask() override;
    be_bitmap* get_paper_bitmap() override;
    UndoData* apply_vector_stroke(BrushEngine* engine, Layer* layer,
                                  c_pen_points* stroke) override;
    void set_current_named_path(Path* path) override;
    int named_path_count() override;
    Path* named_path_at(int index) override;
    CLayer* get_current_clayer() override;
    int listener_count() override;
    PicListener* listener_at(int index) override;
    int index_of_clayer(CLayer* layer) override;
    void set_current_clayer(CLayer* layer) override;
    void set_reference_clayer(CLayer* layer) override;
    CLayer* get_reference_clayer() override;
    CLayer* clayer_at(int index) override;
    void selection_from_clayer(CLayer* layer, bool add) override;
    void selection_subtract_clayer(CLayer* layer) override;
    CLayer* new_clayer(int index) override;
    c_paper* get_paper() override;
    void release_display() override;
    void prepare_display() override;

    // ---- Virtual, Pic only, in slot order -------------------------------------------------
    virtual void erase_selection();
    virtual void commit_floating_copy();
    virtual void selection_subtract_layer(Layer* layer);
    virtual void load_mask_paper_tile(int tx, int ty);
    // Makes the display bitmap and the three reduced copies of the parts that a canvas-size
    // change puts in place (document/pic_canvas_size.cpp); throws qv_bad_alloc when one cannot
    // be made, leaving what it made in the parts.
    virtual void make_display_parts(c_canvas_size_temp* parts);

    // ---- Non-virtual ----------------------------------------------------------------------
    // A folder and its end marker at the index (the marker at the index, the folder directly
    // above it), announced and undoable.  Pass-through unless the options file says otherwise.
    Layer* new_folder(int index);
    // Deletes the compositing tree: every layer loses its node and its cached group tiles.
    // The next rebuild_layer_tree (or tile update) builds a new one.
    void drop_layer_tree();
    // The tree, rebuilt first when there is none.
    LayerNode* layer_tree();
    // What the compositor reads of this picture: its colour pool and its movable objects.
    c_compose_context compose_context() const;
    // Raises the tile's change counter and returns its record.
    c_pic_tile_info* touch_tile(int tx, int ty);
    // Takes the top record off the undo stack without deleting it; the stack must not be
    // empty.
    UndoData* pop_undo();
    // Deletes every record of the redo stack (nothing while a vector stroke is replayed).
    void clear_redo();
    // Write-back, then update_tiles with the mask.
    void invalidate_all_tiles(int mask);
    // update_tile with the mask for every tile, as one batch of the worker pool when there
    // are several processors: the same tiles, flags, counters and display pixels as calling
    // update_tile row by row.
    void update_tiles(int mask);
    // Composites the whole picture twice, the second time into the display bitmap, and
    // returns (and logs as "blend time:") the milliseconds of the first pass.  Each pass is
    // one batch of the worker pool when there are several processors.
    int redraw_all_timed();
    // Shows the current layer alone (or every layer again) once the views update.
    void set_show_current_layer_only(bool flag);

    // c_display_source
    const c_dib24* display_bitmap() const override { return display; }
    const c_dib_cache* reduced_copy(int factor) const override;
    int display_tile_revision(int tx, int ty) const override;

    // ---- Edits and undo (document/pic_edit.cpp, undo_stack.cpp, undo_apply.cpp) -----------
    // Closes an edit whose painting failed; never throws.  What was painted is written back
    // and pushed as one undo step; when even that fails the layer gets its saved tiles back.
    void abort_edit();
    // Undo and redo one step; the type code of the record applied, 0 when nothing was.
    int undo();
    int redo();
    bool can_undo();
    bool can_redo();
    // Empties the history down to one empty record; the picture stays modified or unmodified
    // as it was.
    void clear_undo();
    // Idle work before the deadline (multimedia milliseconds): layer and undo compression.
    void idle_tick(std::uint32_t deadline);
    // The picture shows what its file holds: nothing done since it was opened (and never
    // saved) or since the last save, or everything done since then undone, or redone back.
    // Clearing the history keeps the answer it had.
    static bool is_unmodified(const Pic* picture);
    // The picture counts as modified until the next save, although the edit just made keeps
    // no undo record.
    void mark_modified() { history.changed_outside_history = true; }
    // Applies a record (through its class, UndoData::apply) and returns its inverse (owned by
    // the caller) or null.
    UndoData* apply_undo(UndoData* record);

    // ---- Vector stroke edits (document/pic_vector.cpp) ------------------------------------
    // Takes the stroke off its layer (list entry and raster object) and returns the record
    // that paints it again, which owns it from then on (not pushed).  "error" for a stroke not
    // on the layer.
    UndoData* do_redo_vector_stroke(Layer* layer, c_pen_points* stroke);
    // Gives the stroke the holder's geometry and paints it again; returns the record that
    // holds the replaced geometry and owns the holder from then on (not pushed).  "error" for
    // a stroke not on the layer, or when the replay pushed no pixel record with a capture.
    UndoData* do_transform_vector_stroke(BrushEngine* engine, Layer* layer, CanvasView* view,
                                         c_pen_points* stroke, c_pen_points* holder);

    // ---- Selection (document/pic_selection.cpp) -------------------------------------------
    // The selection becomes the bitmap (at least the mask's size) as one selection edit that
    // saves and copies only the tiles that differ; "error" for a smaller bitmap.
    void replace_selection(c_bitmap<unsigned char>* bitmap);
    // Inverts every mask byte and returns the record that inverts it again; the flag stays.
    UndoData* do_invert_selection();
    void invert_selection();
    // Grey dilation (erosion) of the selection by a disc of the radius (0 or more); nothing
    // without a selection.
    void expand_selection(int radius);
    void contract_selection(int radius);

    // ---- Combining a mask into the selection (document/pic_selection_combine.cpp) ----------
    // Inside the rectangle (left, top, right, bottom; right and bottom exclusive, clipped to the
    // picture; with replace the whole picture), the selection takes the mask window's values
    // (pixel (x, y) of the window is picture pixel (x, y); 0 beyond its size): added
    // (saturating at 255), subtracted (at 0) or, with replace, in place of the selection, each
    // scaled by the strength (256 = full).  Only tiles where the window has content (with
    // replace also where the selection has) are touched, each saved once into the open
    // selection record first.  Nothing for a null window.
    void combine_selection(c_bitmap_shift<unsigned char>* window, int left, int top, int right, int bottom,
                           int strength, unsigned char subtract, unsigned char replace);
    void add_to_selection(c_bitmap_shift<unsigned char>* window, int left, int top, int right, int bottom,
                          int strength, unsigned char replace);
    void subtract_from_selection(c_bitmap_shift<unsigned char>* window, int left, int top, int right, int bottom,
                                 int strength);
    // The same with a bitmap whose (0, 0) is the picture's (0, 0).
    void combine_selection_bitmap(c_bitmap<unsigned char>* bitmap, int left, int top, int right, int bottom,
                                  int strength, unsigned char subtract, unsigned char replace);
    void add_to_selection_bitmap(c_bitmap<unsigned char>* bitmap, int left, int top, int right, int bottom,
                                 int strength, unsigned char replace);
    void subtract_bitmap_rect_from_selection(c_bitmap<unsigned char>* bitmap, int left, int top, int right,
                                             int bottom, int strength);
    // Subtracts the whole window (bitmap) at full strength, tile by tile.
    void subtract_window_from_selection(c_bitmap_shift<unsigned char>* window);
    void subtract_bitmap_from_selection(c_bitmap<unsigned char>* bitmap);

    // ---- Alpha channels (document/pic_alpha.cpp) ------------------------------------------
    // A channel with the default name after the current one (at 0 without one), undoable.
    void new_alpha_channel();
    UndoData* do_insert_alpha_channel(AlphaChannel* channel, int index);
    // Removes a channel of the list, undoably; nothing for null or a channel not in it.
    void delete_alpha_channel(AlphaChannel* channel);
    UndoData* do_remove_alpha_channel(AlphaChannel* channel);
    UndoData* do_rename_alpha_channel(AlphaChannel* channel, std::string name);
    // The first channel whose name equals the text exactly, or null.
    static AlphaChannel* find_alpha_channel(const ptrvector<AlphaChannel>& channels, const std::string& name);
    // "アルファ" and the smallest number 1 to 9999 no channel is named with; empty when all are.
    std::string default_alpha_channel_name();
    // Coverage moved between the selection, the channels and a layer's mask, each one undo
    // step; a null channel or layer does nothing.
    void alpha_channel_to_selection(AlphaChannel* channel);
    void add_alpha_channel_to_selection(AlphaChannel* channel);
    void selection_to_alpha_channel(AlphaChannel* channel);
    void add_selection_to_alpha_channel(AlphaChannel* channel);
    void layer_mask_to_selection(Layer* layer);
    void add_layer_mask_to_selection(Layer* layer);
    void subtract_layer_mask_from_selection(Layer* layer);
    void selection_to_layer_mask(Layer* layer);
    void add_selection_to_layer_mask(Layer* layer);
    void subtract_selection_from_layer_mask(Layer* layer);

    // ---- Floating selection and clips (document/pic_floating.cpp, undo_floating.cpp) -------
    // Lifts the selected pixels of the current layer (all of it without a selection) into a
    // new floating object; returns the move record, which the picture also keeps as its
    // floating object record.  "error" without a current layer.
    UndoMoveSelect* do_float_selection();
    // Moves the selected pixels of one layer by (x, y) in one step and returns the record;
    // "error" for a null layer.
    c_undo_move_select2* move_layer_selection(Layer* layer, int x, int y);
    // Deletes the floating (pasted floating) object without merging it; nothing without one.
    void drop_floating();
    void drop_pasted_floating();
    // The record's layer takes back the record's saved tiles and the record the layer's (a
    // lift undone in place); each exchanged tile is marked changed.
    void restore_saved_tiles(UndoPaintData* record);
    // Applying the move records (what their classes' apply calls).
    UndoData* apply_move_select(UndoMoveSelect* record);
    UndoData* apply_move_select2(c_undo_move_select2* record);
    UndoData* apply_redo_move_select(RedoMoveSelect* record);
    UndoData* apply_redo_move_select2(RedoMoveSelect2* record);

    // ---- Canvas size (document/pic_canvas_size.cpp) ---------------------------------------
    // The change by the four amounts without validation; returns the record that undoes it.
    // Throws qv_bad_alloc, changing nothing, when the parts of the new size cannot be made.
    UndoCanvasSize* do_resize_canvas(int left, int top, int right, int bottom);
    // Takes the change of the record back; returns the record that makes it again.  Throws
    // qv_bad_alloc, changing nothing, when the parts of the old size cannot be made.
    UndoData* undo_resize_canvas(UndoCanvasSize* record);

    // ---- Named paths (document/pic_paths.cpp) ---------------------------------------------
    // An empty path of that name appended to the named paths and announced; not made current.
    Path* add_named_path(std::string name);
    // Takes the path out of the named paths and deletes it; when it was current, no named path
    // is current after (announced). A path that is not among them, or null, changes nothing.
    // There is no undo record.
    void delete_named_path(Path* path);

    // ---- Layer list operations (pic_layer_structure.cpp, pic_layer_pixels.cpp) ------------
    // The one way the current layer changes outside the guarded set_current_layer: commits a
    // floating object, makes the layer current, makes the working canvas reload every tile
    // and, when the layer differs from the former one, tells every listener
    // on_current_layer_changed(new, old).  Null leaves the picture without a current layer.
    void change_current_layer(Layer* layer);
    // The end marker of a folder header; null when the folder is not in the list.
    Layer* find_folder_end(Layer* folder);
    // The first listed layer at or above the index (below 0 counts as 0); the top layer when
    // none is listed; null for an empty list.
    Layer* first_listed_layer_from(int index);
    // A new named layer inserted at the index; no listener, no record.
    Layer* insert_named_layer(int index);
    // Moves every tile of the layer into a pixel record (no pixel is copied).
    UndoData* do_clear_layer(Layer* layer);
    // Turns the layer (the current layer) into black line art whose alpha is the darkness,
    // as one edit and one undo step.
    void extract_line(Layer* layer);
    // Mirrors the layer over the picture's width (height); each is its own inverse.  Nothing
    // while an edit is open.
    void flip_layer_horizontal(Layer* layer);
    void flip_layer_vertical(Layer* layer);
    UndoData* do_flip_layer_horizontal(Layer* layer);
    UndoData* do_flip_layer_vertical(Layer* layer);

    // ---- Data, in declaration order -------------------------------------------------------
    int doc_number = 0;
    LayerNode* tree = nullptr; // root of the compositing tree; null: to be rebuilt
    // For each layer index, the layer that held it in the tree at the last rebuild (its
    // folder or clipping base), null at top level.  Not owning.
    ptrvector<Layer> previous_parents;
    ptrvector<Path> named_paths; // owned
    // Resolution as PSD image resource 1005 keeps it: 16.16 fixed point, unit 1 = pixels per
    // inch, size unit 1 = inches.
    int xres_fix = 600 * 65536;
    int hres_unit = 1;
    int width_unit = 1;
    int yres_fix = 600 * 65536;
    int vres_unit = 1;
    int height_unit = 1;
    bool stroke_opacity_mode = true;
    int stroke_opacity = 80;
    bool mask_edit_mode = false;
    int edit_counter = 0;
    Tile background; // what every display tile is composited over; opaque white
    PicTilesInfo* tile_states = nullptr;
    c_paper* paper = nullptr;
    PicHandle* handle = nullptr;
    bool show_current_layer_only = false;
    RulerSet rulers;
    PicUndoState history;
    ptrvector<PsdImageResource> psd_resources; // owned
    ptrvector<PicListener> listeners;          // not owned, in registration order
    // The number shown for a picture without a file name (new pictures count from 1).
    int untitled_number = 0;
    // Multimedia-clock times of the last timed and differential auto-save (or of the last
    // moment the picture was in its saved state); the application sets them when it opens
    // the picture.
    std::uint32_t last_auto_save_time = 0;
    std::uint32_t last_diff_auto_save_time = 0;

private:
    // The tiles the write-back gave flag 2 since the last update_tiles with that flag, in the
    // order written (may hold tiles recomposited since, rarely one twice); room for every tile
    // is reserved whenever the grid is made.
    std::vector<c_tile_pos> written_back;
    // Frees everything the picture owns (destructor, failed construction; document/picture.cpp).
    void release();
    // A framed white display bitmap of (width + 3) x (height + 3) pixels.
    void create_display_bitmaps();
    // update_tile's work once the tree exists and the flags matched: recomposites the tile
    // into the display bitmap, clears its flags, raises its counter and refreshes the
    // reduced copies.  Touches only what belongs to the tile, so that distinct tiles may be
    // recomposited at the same time.
    void recomposite_tile(int tx, int ty);
    // Lays the stroke just written into the layer tile over the tile saved before the edit,
    // at the current brush's stroke opacity.
    void composite_stroke(Tile* tile, int tx, int ty);
    // store_paper_tile for commit_area_unloaded: a tile not in the canvas yet is kept for undo
    // and marked changed without its load, and true returned; every other tile goes through
    // store_paper_tile (false).
    bool mark_paper_tile_changed(int tx, int ty);
    // The write-back's work on tile (tx, ty) of the layer (or of its mask): only that tile's
    // pixels, so that distinct tiles may be written at the same time.
    void write_back_tile(Layer* layer, int tx, int ty);
    // The canvas tiles waiting to be written back into the current layer (or its mask), with
    // the layer's tile grid (or the mask) made first, before the tiles' work.
    std::vector<c_tile_pos> tiles_due_for_write_back(Layer* layer);
    // update, then update_tile for every tile it wrote (flag 2), a run of RECOMPOSITE_RUN
    // tiles at a time on this thread: the same layer tiles, flags, counters and display.
    void write_back_and_recomposite();
    static constexpr std::size_t RECOMPOSITE_RUN = 16;
    // What the write-back records for each written tile (the stroke laid over in stroke
    // opacity mode, the canvas state, the flags, the list of tiles written, the layer's dirty
    // mark), on the calling thread.
    // `shown`: the tiles' layer records were marked changed and their display recomposited
    // already.
    void finish_write_back(Layer* layer, const std::vector<c_tile_pos>& tiles, const std::vector<char>& written,
                           bool shown = false);
    // Tile marking (document/pic_tiles.cpp).
    // Marks tile (tx, ty) changed: flags 1, counter raised, and the layer's tile dirty.
    void mark_tile(Layer* layer, int tx, int ty);
    // Flags 1 and counter raised on every tile.
    void mark_all_tiles();
    // Marks every tile where the layer (or a movable object of it) has content, raising the
    // tile's revision in the layer and in every layer above it in the tree.
    void refresh_layer_tiles(Layer* layer);
    // Edit helpers (document/pic_edit.cpp).
    void roll_back_edit();
    // Undo helpers (document/undo_stack.cpp).
    int apply_top(ptrvector<UndoData>& from, ptrvector<UndoData>& to);
    // Before a record is deleted: a floating object whose record it is gets committed, and
    // the picture forgets every reference to the record.
    void release_record(UndoData* record);
    // Floating helpers (document/pic_floating.cpp).
    void float_folder();
    // Lays the object over its layer: every tile it reaches takes the composite, and the
    // record saves the layer's tile first where it has not yet.
    void merge_object(FloatObject* object, UndoPaintData* record, bool keep_layer_kind);
    // Canvas-size helper (document/pic_canvas_size.cpp): puts the parts in place.
    void switch_canvas_parts(c_canvas_size_temp* parts);
    // Channel and layer-mask writes (document/pic_alpha.cpp).
    void write_selection_to_channel(AlphaChannel* channel, bool add);
    // The mask takes the content (the selection when null); only changed tiles are saved.
    void write_layer_mask(Layer* layer, const c_bitmap<unsigned char>* content);
};

// One state record per picture tile, row by row.
class PicTilesInfo : public t_tile_info<c_pic_tile_info> {
public:
    PicTilesInfo(int across, int down) : t_tile_info(across, down) {}
};

// Line art of n pixels: colour 0, alpha = alpha * (255 - luma) / 255 (grayscale edition:
// luma is the grey level).  `out` may be `in`.
void extract_line_pixels(unsigned char* out, const unsigned char* in, int n);

// The picture's edit handle; null for a null picture.
PicHandle* get_pic_handle(Pic* picture);
// add_listener and remove_listener when both are non-null; nothing otherwise.
void pic_add_listener(CPicture* picture, PicListener* listener);
void pic_remove_listener(CPicture* picture, PicListener* listener);
// The current layer's own visible flag; false for a null picture or no current layer.
bool is_current_layer_visible(CPicture* picture);
// True when the folder is the layer's folder or encloses it at any depth; false when either
// is null.
bool is_layer_inside(const Layer* folder, const Layer* layer);

} // namespace paint
