// A brush type: what turns the points of a stroke into dabs. The brush engine owns one object
// of each registered type and hands every stroke and segment of a paint operation to the type
// whose id the operation brush names (parameter 22).
//
// The engine calls, per operation: begin_paint_hook once, then for each stroke stroke_begin,
// stroke_point for every further packet and stroke_end, or the segment calls, and last
// end_paint_hook. A type reads the engine's state (brush, kernels, buffers, pressure tables)
// through its back pointer. GUI thread only.
#pragma once

#include <cstdint>

namespace paint {

class BrushEngine;
class Layer;

class c_brush_type {
public:
    explicit c_brush_type(int id) : type_id(id) {}
    virtual ~c_brush_type() = default;
    c_brush_type(const c_brush_type&) = delete;
    c_brush_type& operator=(const c_brush_type&) = delete;

    // Takes the operation brush and the dab kernel at the start of a paint operation.
    virtual void begin_paint_hook() = 0;
    // Pressure 0 to 4096, time in milliseconds, positions in canvas pixels.
    virtual void stroke_begin(double x, double y, double pressure, double time) = 0;
    virtual void stroke_point(double x, double y, double pressure, double time) = 0;
    virtual void stroke_end(double x, double y, double pressure, double time) = 0;

    // What a type does not override does nothing.
    // Ends the stroke drawing only the pending piece.
    virtual void stroke_abort(double x, double y, double pressure, double time) {}
    // May stamp one dab at the last position.
    virtual void end_paint_hook() {}
    virtual void timer_hook() {}
    virtual void on_layer_cleared(Layer* layer) {}
    // The provisional tail of a smoothed stroke: save the interpolation state, take it back,
    // and restore the tiles painted meanwhile.
    virtual void snapshot() {}
    virtual void restore_snapshot() {}
    virtual void flush_backup_tiles() {}
    // A straight segment and a cubic one with interpolated pressure.
    virtual void line_segment(double x1, double y1, double p1, double x2, double y2, double p2) {}
    virtual void bezier_segment(double x0, double y0, double x1, double y1, double x2, double y2,
                                double x3, double y3, double p0, double p1, double t0, double t1)
    {
    }

    // Compared with the brush's type parameter (22).
    int type_id;
    // Set by the engine when it registers the type.
    BrushEngine* engine = nullptr;
    // Set while a provisional tail is drawn; the engine then captures no points.
    std::uint8_t snapshot_flag = 0;
};

} // namespace paint
