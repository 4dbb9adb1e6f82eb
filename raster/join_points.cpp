/*
 * Owns the merged points of the join buffer: each is allocated on append and lives until the
 * buffer is cleared or destroyed.
 */
#include "raster/join_points.h"

namespace paint {

c_points::~c_points()
{
    clear();
}

c_points::c_point* c_points::add(double x, double y, double pressure, double time, c_pen_points* stroke)
{
    c_point* p = new c_point;
    p->x = x;
    p->y = y;
    p->pressure = pressure;
    p->time = time;
    p->stroke = stroke;
    points.push_back(p);
    return p;
}

void c_points::clear()
{
    delete_all(points);
}

} // namespace paint
