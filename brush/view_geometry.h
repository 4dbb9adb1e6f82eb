// What the brush types read of the views: the active view's zoom, rotation and horizontal flip,
// and the current view's rotation centre and mirror line. The view writes them whenever it
// changes; until a view does, they are zoom 1, no rotation, no flip, the rotation centre and
// the mirror line's origin at the picture origin and a vertical mirror line.
// GUI thread only.
#pragma once

namespace paint {

struct c_view_geometry {
    // Screen pixels a picture pixel.
    double zoom = 1.0;
    // Radians.
    double rotation = 0.0;
    bool flipped = false;
    // Picture coordinates of the centre of the rotational copies.
    double center_x = 0.0;
    double center_y = 0.0;
    // The mirror line: through the origin, at the angle (radians) from the vertical.
    double mirror_x = 0.0;
    double mirror_y = 0.0;
    double mirror_angle = 0.0;
};

const c_view_geometry& current_view_geometry();
void set_current_view_geometry(const c_view_geometry& geometry);

} // namespace paint
