// A brush type: what turns the points of a stroke into dabs. The brush engine owns one object
// of each registered type and hands every stroke and segment of a paint operation to the type
// whose id the operation brush names (parameter 22).
//
// The engine calls, per operation: begin_paint_hook once, then for each stroke stroke_begin,
// stroke_point for every further packet and stroke_end, or the segment calls, and last
// end_paint_hook. GUI thread only; only the rows of large dabs run on the worker pool.
//
// The chain from a point to the canvas, each step a virtual operation a type may replace:
//   stroke_point -> curve_segment or straight_segment (the walkers, dab_spacing.cpp)
//     -> place_dab (lattice, single-pixel dabs) -> dab_symmetry -> dab_with_border
//        (dab_symmetry.cpp) -> render_dab (dab_render.cpp, colour step dab_color.cpp).
// Pressure runs 0 to 4096, positions are canvas pixels, a radius is half a dab's diameter and
// the colour handed down the chain is 16-bit (8-bit value x 256).
#pragma once

#include "brush/dab_row.h"
#include "document/bitmap_shift.h"
#include "foundation/rgb.h"

#include <cstdint>

namespace paint {

class BrushEngine;
class Layer;
class c_brush;
class c_paper;
struct c_stroke_start;

// The radius under pressure: r scaled from m percent at no pressure to r at t = 4096, never
// above r; without antialiasing at least 0.5.
double pressure_radius(double r, double t, double m, int aa);

class c_brush_type {
public:
    explicit c_brush_type(int id);
    virtual ~c_brush_type();
    c_brush_type(const c_brush_type&) = delete;
    c_brush_type& operator=(const c_brush_type&) = delete;

    // ---- The chain, in slot order ----
    // The colour model's active colour.
    virtual Rgb foreground_color();
    // A row record for one dab row: the colour, and the paint colour the kernels deposit.
    virtual void init_paint_record(c_dab_row* row, const Rgb16& colour);
    // One dab (jitter, size, rotation, tip, colour, coverage, blit, blur); the kernel, when not
    // null, is the only one applied.
    virtual void render_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour,
                            paint_kernel kernel);
    // The pattern tiling copies, each with the inner border dab first for the border blend.
    virtual void dab_with_border(c_paper* canvas, double x, double y, double r, const Rgb16& colour);
    // The rotational and mirrored copies.
    virtual void dab_symmetry(c_paper* canvas, double x, double y, double r, const Rgb16& colour);
    // The lattice snap and the single-pixel rule.
    virtual void place_dab(c_paper* canvas, double x, double y, double r, const Rgb16& colour);
    // Walks the piece by distance or, for a spray, by time. Always true.
    virtual bool straight_segment(double x0, double y0, double p0, double x1, double y1, double p1,
                                  double t0, double t1);
    // The curve through the last four points.
    virtual void curve_segment(double x, double y, double p, double t);
    // Pressure 0 to 4096, time in milliseconds, positions in canvas pixels.
    virtual void stroke_begin(double x, double y, double pressure, double time);
    virtual void stroke_point(double x, double y, double pressure, double time);
    virtual void stroke_end(double x, double y, double pressure, double time);
    // Ends the stroke drawing only the pending piece.
    virtual void stroke_abort(double x, double y, double pressure, double time);
    // Takes the operation brush and the dab kernel at the start of a paint operation.
    virtual void begin_paint_hook();
    // Draws the pending single-pixel dab outside freehand stroke mode.
    virtual void end_paint_hook();
    // Blue, green, red, alpha: the colour the kernels deposit and the colour step drifts.
    virtual std::uint16_t* paint_color_ref();
    virtual void timer_tick() {}
    virtual void layer_cleared(Layer* layer) {}

    // ---- Segments the engine paints directly ----
    // A line whose dab diameter runs from w0 to w1. Always true.
    bool line_segment(double x0, double y0, double w0, double x1, double y1, double w1);
    // A cubic from (x0, y0) to (x3, y3) with its two control points, pressure and time running
    // from the first to the last value. Virtual so that a type may take whole cubics itself.
    virtual void bezier_segment(double x0, double y0, double c1x, double c1y, double c2x, double c2y,
                        double x3, double y3, double p0, double p3, double t0, double t3);

    // ---- The provisional tail of a corrected stroke ----
    // Saves the interpolation state and starts backing up the tiles painted from now on.
    void snapshot_state();
    // Draws what is pending, then takes the saved state back.
    void restore_state();
    // Puts the backed-up tiles back into the working canvas.
    void restore_backup_tiles();
    // Frees the backed-up tiles without restoring them and drops a snapshot still held: a paint
    // operation starts without either.
    void discard_backup_tiles();
    // Commits the area through the picture (backing it up while a snapshot is held). True.
    bool ensure_area(int x, int y, int w, int h);

    double pressure_fraction() const { return current_pressure / 4096.0; }

    // What carries over from one stroke to the next (the spacing walked since the last dab,
    // the rotation phases): read where a recorded stroke begins, set again before its replay.
    void save_stroke_start(c_stroke_start& start) const;
    void restore_stroke_start(const c_stroke_start& start);

    // ---- Parts of the chain ----
    void spaced_segment(double x0, double y0, double p0, double x1, double y1, double p1);
    void timed_segment(double x0, double y0, double p0, double x1, double y1, double p1,
                       double t0, double t1);
    void line_walk(double x0, double y0, double r0, double x1, double y1, double r1);
    // The dab radius, opacity and colour at pressure p.
    double dab_radius(double p) const;
    double dab_opacity(double p) const;
    Rgb16 background_mix(double p);
    Rgb16 foreground16();
    // Composites the prepared coverage of side s at (left, top).
    void blit_dab(c_paper* canvas, int left, int top, const Rgb16& colour, paint_kernel kernel, int s);
    // The kernels of one prepared row.
    void blit_dab_rows(c_dab_row* row, paint_kernel kernel);
    void blur_dab_area(c_paper* canvas, int left, int top);
    // The stroke mark of the painted cell at (x, y), -1 outside the picture or where nothing is
    // painted.
    int sample_line_key(c_paper* canvas, int x, int y);
    // The colour step before compositing; x, y the dab centre.
    void dab_color(c_paper* canvas, int x, int y, Rgb16& colour);
    int supplement_amount() const;
    // The rows first .. end - 1 of the dab being blitted (any thread).
    void blit_rows(int first, int end);

    // Compared with the brush's type parameter (22).
    int type_id;
    // Set by the engine when it registers the type.
    BrushEngine* engine = nullptr;
    // The operation brush, from begin_paint_hook on.
    c_brush* brush = nullptr;

    // Set while a snapshot is held: painted tiles are backed up first, no points are captured.
    bool backup_active = false;
    double spacing_accumulator = 0.0;
    double last_x = 0.0, last_y = 0.0, last_pressure = 0.0;
    int segment_box[4] = {0, 0, 0, 0};
    int curve_state = 0;
    double p0x = 0, p0y = 0, p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    double p1_time = 0.0, p2_time = 0.0;
    double curve_pressure = 0.0;
    struct c_snapshot {
        int curve_state = 0;
        double p0x = 0, p0y = 0, p1x = 0, p1y = 0, p2x = 0, p2y = 0;
        double p1_time = 0, p2_time = 0, spacing_accumulator = 0, curve_pressure = 0;
    } snapshot;
    double cos_phase = 0.0, sin_phase = 0.0;
    double stroke_direction = 0.0;
    double rot_step_sum = 0.0, rot_step_last = 0.0;
    bool curve_on = false;
    bool spray_on = false;
    double next_spray_time = 0.0;
    paint_kernel dab_kernel = nullptr;
    double current_pressure = 4096.0;
    double opacity_factor = 1.0;
    bool first_small = true;
    int drawn_small[2] = {0, 0};
    int pending_small[2] = {0, 0};
    double drawn_radius = 0.0, pending_radius = 0.0;
    double current_opacity = 255.0;
    bool first_mix = true;
    int particle_steps = 0;
    // The paint-carry mixer: eight stages of blue, green, red.
    std::uint16_t color_mixer[8][3] = {};

    // Dabs that reached the compositing step (render_dab with a tip), for counting.
    long long rendered_dabs = 0;

private:
    void bezier_piece(double x0, double y0, double c1x, double c1y, double c2x, double c2y,
                      double x3, double y3, double p0, double p3, double t0, double t3, int depth);

    // What the row steps of the dab being blitted read (set on the GUI thread before the rows
    // run, read only by them).
    struct c_blit_state {
        c_paper* canvas = nullptr;
        int left = 0, top = 0, x0 = 0, x1 = 0, y0 = 0;
        Rgb16 colour{};
        paint_kernel kernel = nullptr;
        // The tool of the picture's open edit (its edit_mode).
        int mode = 0;
        int erase = 0;
        int erase_strength = 0;
        bool mark = false;
        bool average = false;
        bool floor = false;
        bool select_add = false;
        // Every kernel of the row leaves cells under zero coverage alone, so each row runs
        // over its span of non-zero coverage only.
        bool narrow = false;
        c_bitmap_shift<unsigned char>* mask = nullptr;
        c_kernel_brush params;
    } blit_;
};

} // namespace paint
