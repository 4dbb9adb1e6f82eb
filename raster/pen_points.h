// Pen strokes of vector layers and the vector objects that show them.
//
// A stroke (c_pen_points) keeps the points of one brush stroke with a copy of the brush and the
// colour, and optionally the bezier path it was drawn along, so that it can be drawn again,
// hit-tested and reshaped.  Its key points are the points as recorded (or as the subdivision
// of its path gives them); its dense points add the in-between points the brush engine placed.
// A vector object (c_vec_object) is an image object in a layer's object list whose pixels the
// layer composites under its raster pixels; a stroke on its layer refers to the object that
// shows it.
//
// Ownership: a stroke belongs to exactly one owner at a time, the stroke list of its layer or
// an undo record that can put it back; a vector object belongs to the object list of its layer
// from add_vec_object until remove_vec_object hands it back.
#pragma once

#include "foundation/points.h"
#include "foundation/ptrvector.h"
#include "raster/image_object.h"

#include <cstdint>

namespace vec {
class Path;
}

namespace paint {

class c_brush;
class SubPath;

// One point of a stroke.
class c_pen_point {
public:
    c_pen_point(double x_, double y_, double pressure_, double time_)
        : x(x_), y(y_), pressure(pressure_), time(time_)
    {
    }

    double x;
    double y;
    double pressure;
    // The time the brush engine's stroke calls carried; 0 for points made by subdivision.
    double time;
    std::uint8_t flag = 0;
};

// An image object of a vector layer, with the sub-path it was drawn from (owned).
class c_vec_object : public ImageObject {
public:
    explicit c_vec_object(PicBase* pic) : ImageObject(pic) {}
    ~c_vec_object() override;

    SubPath* path = nullptr;
};

// Exchanges offsets and grids of two image objects.
void exchange_image_objects(ImageObject* a, ImageObject* b);
// The same for two vector objects, their paths included.
void exchange_vec_objects(c_vec_object* a, c_vec_object* b);

// What a brush type carries from one stroke to the next, as it stood where a stroke began:
// the distance walked since the last dab and the phases of the dab rotation.  A replay starts
// from it, so that every dab falls where it fell when the stroke was painted.
struct c_stroke_start {
    double spacing = 0.0;
    double sin_phase = 0.0;
    double cos_phase = 0.0;
    double rotation_step_sum = 0.0;
    double rotation_step_last = 0.0;
};

class c_pen_points {
public:
    c_pen_points() = default;
    // Deletes every point of both lists, the brush (through the application's brush deleter)
    // and the path; the vector object is the layer's and stays.
    virtual ~c_pen_points();
    c_pen_points(const c_pen_points&) = delete;
    c_pen_points& operator=(const c_pen_points&) = delete;

    // Widens the bounds to every dense point; the bounds are not reset first.
    virtual void update_bounds();

    // A new key point, and an equal new dense point.
    void add_key_point(double x, double y, double pressure, double time);
    // A new dense point only.
    void add_point(double x, double y, double pressure, double time);
    // Without a path nothing; otherwise both point lists are made again by subdividing every
    // segment of the path until each piece is shorter than 3 pixels on both axes.
    void rebuild();

    // The smallest distance from the point to the dense points; 10,000,000 without any.
    static double distance_to(const c_pen_points* stroke, c_dpoint point);
    // -1 when either is null; else the smallest distance_to(a, key point of b), 1e11 when b
    // has no key points.
    static double distance_between(const c_pen_points* a, const c_pen_points* b);
    // Exchanges the geometry: the vector object, the bounds and both point lists.  The path,
    // the brush and the colour stay.
    static void swap_geometry(c_pen_points* a, c_pen_points* b);

    // The object that shows the stroke on its layer; not owned.
    c_vec_object* vec_object = nullptr;
    vec::Path* path = nullptr; // owned
    double min_x = 1e12;
    double min_y = 1e10;
    double max_x = -1e7;
    double max_y = -1e7;
    c_brush* brush = nullptr; // owned
    std::uint16_t color[3] = {0, 0, 0};
    // Set by the brush engine when it records the stroke; like the brush and the colour it
    // belongs to the stroke, not to its geometry.
    c_stroke_start start;
    ptrvector<c_pen_point> key_points; // owned
    ptrvector<c_pen_point> points;     // owned

private:
    void subdivide(c_dpoint p0, c_dpoint p1, c_dpoint p2, c_dpoint p3, double pressure0, double pressure3);
};

} // namespace paint
