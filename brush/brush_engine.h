// The brush engine: the one object through which anything paints into a picture.
//
// A paint operation has one shape: begin_paint (the picture opens one edit), any number of
// strokes (stroke_begin, stroke_point ..., stroke_end) and segments, or one fill, then
// end_paint (the picture closes the edit and pushes its record as one undo step), usually
// followed by refresh_view. The engine keeps the paint colour, chooses the kernels for the
// tool, maps pressure through cached curve tables (brush/pressure_tables.h), owns the dab
// coverage and colour buffers, snaps stroke points to the picture's rulers, and hands strokes
// and segments to the brush type the operation brush names.
//
// A failure inside an operation never leaves the picture's edit open for good: begin_paint and
// end_paint close it when they fail, and abort_paint closes an operation whose strokes failed
// (what was painted is kept as one undo step). The next begin_paint works in every case.
//
// There is at most one engine; it publishes itself when it is made and withdraws when it goes.
// GUI thread only.
#pragma once

#include "seams/app/stroke_replay.h"
#include "brush/brush_color_data.h"
#include "brush/brush_data.h"
#include "brush/brush_params.h"
#include "brush/dab_row.h"
#include "brush/gradation_rows.h"
#include "brush/paint_kernels.h"
#include "brush/pressure_tables.h"
#include "foundation/points.h"
#include "foundation/ptrvector.h"
#include "foundation/rgb.h"
#include "raster/bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace paint {

template <class T>
class c_bitmap_shift;

class BrushBitmap;
class BrushBitmap_factory;
class CPicture;
class CanvasView;
class Pic;
class c_brush;
class c_brush_type;
class c_pen_points;
class c_vec_object;

// The tip bitmap factories: the one in use hands out the tip of every dab. There is always
// one once the list exists.
class BrushBitmapFactory {
public:
    // Makes the first factory.
    BrushBitmapFactory();
    // Deletes every factory.
    virtual ~BrushBitmapFactory();
    BrushBitmapFactory(const BrushBitmapFactory&) = delete;
    BrushBitmapFactory& operator=(const BrushBitmapFactory&) = delete;

    // The factory in use, made (and appended) when the list is empty.
    BrushBitmap_factory* factory();
    // Advances to the next factory of the list, cyclically, and returns it (one step a dab).
    BrushBitmap_factory* next();
    void set_src_bitmap(BrushBitmap* bitmap);
    void set_override_bitmap(BrushBitmap* bitmap, int uses);

    ptrvector<BrushBitmap_factory> factories;
    BrushBitmap_factory* current = nullptr;
};

// The abstract engine: the ruler snap state the canvas view writes, and the vector-stroke
// replays.
class CBrushEngine {
public:
    CBrushEngine() = default;
    virtual ~CBrushEngine() = default;
    CBrushEngine(const CBrushEngine&) = delete;
    CBrushEngine& operator=(const CBrushEngine&) = delete;

    virtual void replay_stroke(CPicture* picture, CanvasView* view, c_pen_points* stroke) = 0;
    virtual c_vec_object* replay_stroke_record(CPicture* picture, CanvasView* view, c_pen_points* stroke) = 0;

    // 0 none; 1 to 3 straight rulers through the two points; 4 to 6 the picture's guide curve.
    int ruler_mode = 0;
    c_dpoint ruler_point1;
    c_dpoint ruler_point2;
};

// The pressure curves' ids as indices.
enum : int {
    CURVE_SIZE = BP_CURVE_SIZE - BP_CURVE_FIRST,
    CURVE_OPACITY = BP_CURVE_OPACITY - BP_CURVE_FIRST,
    CURVE_SUPPLEMENT = BP_CURVE_SUPPLEMENT - BP_CURVE_FIRST,
    CURVE_SUPPLEMENT_BACK = BP_CURVE_SUPPLEMENT_BACK - BP_CURVE_FIRST,
    CURVE_ERASE = BP_CURVE_ERASE - BP_CURVE_FIRST,
};

class BrushEngine : public CBrushEngine {
public:
    // Buffers for int(1.5 x the maximum brush size in force), read once here; the brush types
    // that exist; the tables at their start contents; the current brush's tip. Becomes the
    // engine.
    BrushEngine();
    ~BrushEngine() override;

    // ---- The operation bracket ----
    // Opens the picture's edit (view and mode as Pic::begin_edit takes them) and prepares
    // the operation. An operation left open is aborted first. When the preparation fails the
    // edit is closed again and the exception passes on.
    void begin_paint(CPicture* picture, CanvasView* view, int mode);
    // Ends the operation: the brush type's last dab, the view refresh, the picture's edit
    // closed and its record pushed. The edit is closed also when the brush type throws.
    // Nothing without an open operation.
    void end_paint();
    // Closes an operation whose painting failed: the brush type is not asked again, what was
    // painted is pushed as one undo step (rolled back when even that fails), the operation
    // ends. Never throws; nothing without an open operation.
    void abort_paint() noexcept;
    // Recomposites the picture's dirty tiles; nothing without a picture.
    void refresh_view();
    CPicture* picture() const { return pic_; }

    // ---- Strokes (pressure 0 to 4096, bounded here; time in milliseconds; a point with a
    // coordinate, pressure or time that is not finite is dropped) ----
    void stroke_begin(double x, double y, double pressure, double time);
    void stroke_point(double x, double y, double pressure, double time);
    void stroke_end(double x, double y, double pressure, double time);
    void stroke_abort(double x, double y, double pressure, double time);
    void save_stroke_state();
    void restore_stroke_state();
    void flush_pending_tiles();

    // ---- Segments: to the brush type when there is one ----
    void line_segment(double x1, double y1, double p1, double x2, double y2, double p2);
    void bezier_with_pressure(double x0, double y0, double x1, double y1, double x2, double y2,
                              double x3, double y3, double p0, double p1, double t0, double t1);
    void bezier_segment(const Pos2d& a, const Pos2d& b, const Pos2d& c, const Pos2d& d, double p0, double p1);
    // The cubic halved at t = 1/2: p0 to p1 on the first half, p1 to p2 on the second.
    void bezier_segment_split(double x0, double y0, double x1, double y1, double x2, double y2,
                              double x3, double y3, double p0, double p1, double p2);
    // Four quarters between five pressure samples.
    void bezier_segment_quarters(double x0, double y0, double x1, double y1, double x2, double y2,
                                 double x3, double y3, double p0, double p1, double p2, double p3,
                                 double p4);

    // ---- Colour and kernels ----
    void set_paint_color(const Rgb& rgb);
    // The pixel kernel of the operation's dabs and of its fills.
    paint_kernel dab_kernel();
    paint_kernel fill_kernel();
    // While an operation is open, the values its brush had when the operation (or its latest
    // stroke or segment) began; between operations the operation brush itself, else the brush
    // manager's current brush (null without either).
    c_brush* operation_brush() const;
    // Inside an open operation its values are taken at once.
    void set_operation_brush(c_brush* brush)
    {
        op_brush_ = brush;
        painting_ = nullptr;
        take_brush_values();
    }
    // A row record for this engine: no coverage, cells or second row, count 0, the given
    // colour, the colour source the paint colour with stride 0.
    void init_dab_row(c_dab_row* row, const Rgb16& colour);

    // ---- Fills (brush/region_fill.cpp) ----
    // Each needs an open operation on a picture with a working canvas and does nothing
    // otherwise. A mask is 8-bit, 255 fully inside, its (0, 0) the picture's (0, 0); the
    // rectangle is x0, y0 inclusive, x1, y1 exclusive, clamped to the picture and the mask;
    // strength 256 is full. Tiles whose mask block is empty, and with a selection tiles without
    // selection, are neither touched nor saved into the undo record.
    // The Fill command: the current layer inside the selection (everywhere without one) with
    // the foreground colour, whole tile rows; with a texture whose effect (21) is 2 and a
    // selection, the texture's colours from the colour gradient.
    void fill_selection();
    // Coverage strength x mask (x selection) through the kernel in the foreground colour.
    void fill_mask(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1, int strength,
                   paint_kernel kernel);
    // The same, each pixel's colour the colour gradient's entry the texture (tiled from the
    // origin, scaled by the texture amount, 6) picks. The texture must not be null.
    void fill_mask_textured(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1, int strength,
                            const c_bitmap<unsigned char>* texture, paint_kernel kernel);
    // Bitmap forms: the whole bitmap as the mask window.
    void fill_bitmap(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1, int strength,
                     paint_kernel kernel);
    // The erase kernel while the transparent colour is selected, else dab_kernel.
    void fill_bitmap_with_dab_kernel(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1, int strength);
    // Erases the bitmap's region from the whole picture at full strength.
    void erase_bitmap(c_bitmap<unsigned char>* bitmap);
    void fill_bitmap_textured(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1, int strength,
                              const c_bitmap<unsigned char>* texture, paint_kernel kernel);
    void fill_bitmap_textured_with_dab_kernel(c_bitmap<unsigned char>* bitmap, int x0, int y0, int x1, int y1,
                                              int strength, const c_bitmap<unsigned char>* texture);
    // The erase kernel while the transparent colour is selected, else the operation brush's
    // own dab kernel.
    void fill_mask_with_brush_kernel(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1,
                                     int strength);
    void fill_mask_textured_with_brush_kernel(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1,
                                              int strength, const c_bitmap<unsigned char>* texture);
    void erase_mask(c_bitmap_shift<unsigned char>* mask);
    // Prepares (loads and saves into the record) the tiles fill_mask would paint, paints nothing.
    void touch_mask_tiles(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1);

    // ---- Gradation (brush/gradation.cpp) ----
    // A ramp over the current layer of the open operation (inside the selection, partly
    // selected pixels at proportional coverage) from the foreground colour, at opacity 10701,
    // to the background colour, or to transparent when setting 10703 is 2; composited with
    // kernel_multiply (setting 10704 = 2), kernel_screen (3) or kernel_normal. Nothing without
    // a working canvas, for equal points or for points that are not finite.
    // Linear: the start colour at p, the end colour at q, constant along the perpendiculars.
    void gradation_linear(const c_dpoint& p, const c_dpoint& q);
    // Radial: the start colour at the centre c, the end colour from the circle through q on.
    // A ramp to transparent touches only the rows of its circle.
    void gradation_radial(const c_dpoint& c, const c_dpoint& q);

    // ---- Magic wand and bucket clicks (brush/wand_bucket.cpp) ----
    // A click at canvas pixel (x, y) inside the open operation (mode 7 or 8): the seed fill's
    // region added to the selection (subtracted with Alt), or filled into the current layer
    // at the bucket's opacity (erased with Alt). Nothing without a picture, a working canvas,
    // or for a point outside the picture. Allocation failures pass on as qv_bad_alloc; the
    // busy cursor is restored and the work bitmaps freed on the way out.
    void magic_wand_click(int x, int y);
    void bucket_click(int x, int y);

    // ---- Pressure curves ----
    // Brings the five tables in line with the operation brush's curve texts; nothing without
    // an operation brush.
    void reload_pressure_curves();
    void load_pressure_curve(int curve, const std::string& text);
    const std::uint16_t* pressure_table(int curve) const { return tables_[curve].v; }
    const c_prs_table_cache_list& curve_cache(int curve) const { return caches_[curve]; }

    // ---- Other ----
    // The idle pass: the curves, then the colour buffer's idle step.
    void idle_update(int* budget, bool* done);
    void airbrush_tick();
    // The factory's source tip; nothing for null.
    void set_tip_bitmap(BrushBitmap* bitmap);
    void set_tip_source(BrushBitmap* bitmap, int uses);
    BrushBitmap* tip_bitmap() const;

    // ---- Vector strokes ----
    // Paints the stroke's key points as one stroke of one paint operation (mode 2), with the
    // stroke's brush (current for the operation) and its exact colour, points as stored (no
    // ruler snap). On a vector layer the operation records a new stroke, which its undo record
    // holds. Nothing for a null picture or stroke.
    void replay_stroke(CPicture* picture, CanvasView* view, c_pen_points* stroke) override;
    // Paints the stroke along its path (the segments whose item is drawn), in quarters between
    // the item's five pressures, as an edit without undo record and without recording; then
    // moves what the current layer holds into a new vector object and returns it (null without
    // a picture, a stroke or a current layer).
    c_vec_object* replay_stroke_record(CPicture* picture, CanvasView* view, c_pen_points* stroke) override;
    // The stroke being recorded, null when none.
    c_pen_points* capture() const { return capture_; }
    // Appends a point to the recording when there is one; the brush types feed their
    // subdivided segments through capture_last_point.
    void capture_point(double x, double y, double pressure, double time);
    void capture_last_point(double x, double y, double pressure, double time);

    // ---- Brush types ----
    // Takes ownership and gives the type its back pointer; types are searched in the order
    // they were added.
    void add_brush_type(c_brush_type* type);
    const ptrvector<c_brush_type>& brush_types() const { return types_; }
    // The first registered type of the id, null when none is.
    c_brush_type* find_brush_type(int id) const;
    c_brush_type* brush_type() const { return type_; }

    // Moves the point to the picture's ruler while the picture shows its rulers.
    void snap_to_ruler(double& x, double& y) const;

    // ---- State the brush types, tools and stroke input read and write ----
    // The latest tablet packet's values (the second the azimuth in tenths of a degree).
    int pen_state[3] = {0, 0, 0};
    // The gradation's rows (colour and coverage), for the picture's width while one runs.
    std::uint16_t* gradient_colour_row = nullptr;
    std::uint16_t* gradient_coverage_row = nullptr;
    // The effective tool of the latest canvas press.
    int tool_id = 0;
    std::uint8_t first_dab = 0;
    BrushBitmapFactory factory;
    c_brush_data coverage;
    c_brush_color_data colours;
    c_mix_alpha mix_alpha;
    // Blue, green, red, alpha, each 8-bit value shifted left by 8.
    std::uint16_t paint_color[4] = {0, 0, 0, 65025};
    std::uint16_t paint_count = 0;
    std::uint8_t stroke_finished = 0;

private:
    // The operation brush is the given brush, else the brush manager's current brush.
    void prepare_paint(CPicture* picture, CanvasView* view, int mode, c_brush* brush = nullptr);
    // begin_paint with the operation brush given.
    void begin_paint_with(CPicture* picture, CanvasView* view, int mode, c_brush* brush);
    void set_stroke_colour(const c_pen_points* stroke);
    // Copies the operation brush into the values the open operation paints with; nothing
    // between operations or without an operation brush.
    void take_brush_values();
    // The operation is over: operation_brush() is the operation brush again.
    void release_brush_values() { painting_ = nullptr; }
    // The operation's type, and the recording, start from the state the stroke began with.
    void set_stroke_start(const c_pen_points* stroke);
    // Vector-stroke capture: a recording starts in mode 2 on a vector layer (not while the
    // layer mask is edited), takes every stroke point, and at the operation's end becomes a
    // stroke of the layer showing what the layer holds as a new vector object.
    void begin_capture(int mode);
    // capture_point, unless a provisional tail is being drawn.
    void capture_next_point(double x, double y, double pressure, double time);
    void close_capture();
    void discard_capture() noexcept;
    // The picture of the open operation while it has a working canvas, else null.
    Pic* fill_target() const;
    // The tile walk of fill_mask, fill_mask_textured and touch_mask_tiles: texture null for
    // the plain fill, kernel null to prepare the tiles only.
    void walk_mask(c_bitmap_shift<unsigned char>* mask, int x0, int y0, int x1, int y1, int strength,
                   const c_bitmap<unsigned char>* texture, paint_kernel kernel);
    // The kernel choice shared by dab_kernel and fill_kernel; null for "the brush's own".
    paint_kernel erase_choice();
    Rgb16 foreground16() const;
    // The gradation's ends from the colours and settings 10701 and 10703.
    void gradation_ends(c_ramp_colour& start, c_ramp_colour& end) const;
    // Row y of the given gradient rows, columns left to right - 1, through the kernel onto the
    // working canvas.  With a selection the coverage is scaled by it into `selected` (a row
    // of the picture's width; the gradient rows stay as they are) and only the columns from
    // the first to the last selected one are painted.  Writes only row y of the canvas.
    void composite_row(int y, int left, int right, paint_kernel kernel, const c_gradient_rows& rows,
                       std::uint16_t* selected);
    // The part of rows y0 to y1 - 1 a gradation can change: the picture's width, or with a
    // selection the smallest rectangle holding every selected pixel of those rows.  False when
    // there is no picture or nothing there is selected.
    bool gradation_area(int y0, int y1, c_gradation_area& area);
    // The area's rows: commits the area to the open edit, then `shade(y, scratch)` gives the
    // gradient rows of row y (filled into `scratch` at least over the area's columns, or rows
    // of its own it only reads), which go through the kernel.  Bands of one tile row each are
    // shared out to the worker pool, each with rows of its own, loading its own tiles into the
    // canvas (a row of them just before the kernel paints it, where their pixels lie
    // unpacked) and writing those it committed back into the layer at its end, then
    // recompositing their display; every canvas row is written by one band only, so the
    // result is the serial one.
    void gradation_bands(const c_gradation_area& area, paint_kernel kernel,
                         const std::function<const c_gradient_rows&(int, const c_gradient_rows&)>& shade);
    // Tells the open operation's picture's painting recorder of a live stroke point, as
    // received (before the pressure is bounded and the point snapped), while it records.
    void record_input(c_engine_call::kind_t kind, double x, double y, double pressure, double time);
    // What every live stroke input does first: a point that is not finite goes no further; the
    // recorder is told of it as received; a stroke's start takes the brush values and, in mix
    // mode 5, picks up the colour under the point; then, with a brush type, the pressure is
    // bounded and the point snapped to the ruler.  False when the input goes no further.
    bool accept_input(c_engine_call::kind_t kind, double& x, double& y, double& pressure, double time);

    // Owned until close_capture hands it to the layer.
    c_pen_points* capture_ = nullptr;
    // Set while a stored stroke is replayed: its points are not snapped again, nor recorded.
    bool replaying_ = false;
    // Set when begin_paint told the picture's painting recorder, which then hears end_paint.
    bool recorded_operation_ = false;
    ptrvector<c_brush_type> types_;
    c_brush_type* type_ = nullptr;
    CPicture* pic_ = nullptr;
    c_brush* op_brush_ = nullptr;
    // The values the open operation paints with, taken from op_brush_ when it begins and at
    // each stroke or segment, so that a change of the brush in the middle of a stroke reaches
    // the next one; painting_ points to them while an operation is open.
    std::unique_ptr<c_brush> op_values_;
    c_brush* painting_ = nullptr;
    std::string curve_texts_[BRUSH_CURVES];
    c_prs_table tables_[BRUSH_CURVES];
    c_prs_table_cache_list caches_[BRUSH_CURVES];
};

// The colour as this edition paints it: the colour itself, or in the grayscale edition its
// luma in all three channels.  The dab chain and one-bit and eight-bit layers take it.
Rgb painted_color(const Rgb& rgb);
// An 8-bit colour on the 16-bit scale of the dab chain (of its painted colour).
Rgb16 color16(const Rgb& rgb);

// The engine, null while there is none.
BrushEngine* get_brush_engine();

// The engine takes the call as from live input (a painting recording's replay).
void play_engine_call(BrushEngine& engine, CPicture* picture, const c_engine_call& call);

// The fill kernel of the engine, kernel_normal without one (for the shape, curve, lasso and
// guide fills).
paint_kernel current_fill_kernel();
paint_kernel current_fill_kernel2();

// The line eraser's armed flag: set from the "use line eraser" option at every operation
// start, cleared whenever an erase kernel is chosen; the brush types stamp the paint serial
// while it is set.
bool line_eraser_armed();
void set_line_eraser_armed(bool on);

} // namespace paint
