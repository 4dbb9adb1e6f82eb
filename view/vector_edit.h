// The pieces of the canvas view's vector-layer editing that need no view: the hit record of
// the path editing, the node pressure rule, the overlay rectangle and markers, and the box
// about a join candidate.  The editing itself is the canvas view's (view/vector_editing.cpp,
// view/stroke_joining.cpp).
//
// The path editing shows the nodes and handles of a stroke's path and lets the pointer move
// them; stroke joining merges a new stroke that continues the candidate into one stroke.
// Distances named here are view pixels.  GUI thread only.
#pragma once

#include "foundation/dib_fwd.h"
#include "foundation/path_records.h"
#include "foundation/rgb.h"
#include "platform/windef.h"

namespace paint {

class c_pen_points;

// The edit modes of a canvas view on a vector layer.
enum : int {
    VEC_EDIT_DRAW = 1,
    VEC_EDIT_PATH = 2,
};

// What a press in the path editing drags.
enum : int {
    VEC_DRAG_NONE = 0,
    VEC_DRAG_NODE_POINT = 3,
    VEC_DRAG_PRESSURE = 4,
};

// The keys of the vector-layer editing (virtual-key codes).
enum : int {
    VEC_KEY_BRUSH = 'T',
    VEC_KEY_REMOVE_NODE = 'R',
    VEC_KEY_CROSSING_NODE = 'V',
    VEC_KEY_INSERT_NODE = 'C',
    VEC_KEY_DELETE = 'E',
    VEC_KEY_ESCAPE = 27,
    VEC_KEY_JOIN = 'G',
    VEC_KEY_EDIT = 'F',
    VEC_KEY_EDIT_PRESSURE = 'W',
    VEC_KEY_END_EDIT = 'B',
};

// Margin of the edit box about a path, and the distance beyond which the hover ends the
// editing (divided by the zoom into canvas units).
constexpr int VEC_EDIT_BOX_MARGIN = 40;
constexpr double VEC_EDIT_EXIT_DISTANCE = 100;
// A drag is handled only while it waited in the queue less than this much longer (or shorter)
// than the press did, in milliseconds.
constexpr int VEC_STALE_DRAG_MS = 100;
// Pressure units a node gains for each view pixel a pressure drag goes down.
constexpr double VEC_PRESSURE_PER_PIXEL = 10;
constexpr double VEC_MAX_NODE_PRESSURE = 4095;

// Which point of which node of which stroke a hit test found; empty when `node` is null.
struct c_vec_hit {
    c_pen_points* stroke = nullptr;
    vec::Path* path = nullptr;
    c_path_item* node = nullptr;
    BYTE in_hit = 0;
    BYTE out_hit = 0;
    BYTE anchor_hit = 0;
};

// The edit box of the path editing, in view pixels.
struct c_vec_edit_box {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The node's pressure becomes p; the three segment pressures on either side follow it
// linearly from the neighbouring node's pressure (the segment before the node is the previous
// node's).  Nothing for a null path or a node not in it.
void set_node_pressure(vec::Path* path, c_path_item* node, double p);

// The outline of the rectangle with corners (x0, y0) and (x1, y1): four solid lines.
void overlay_rect(c_dib24_base* overlay, int x0, int y0, int x1, int y1, Rgb colour);
// The two small squares that mark a point of a stroke at the view point: grey, blue while
// shift is held.
void draw_point_marker(c_dib24_base* overlay, double px, double py);

// A rectangle in whole view pixels, the bounds belonging to it.
struct c_view_box {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The join candidate's box grown for the hover: extended on each side by its own width and
// height, then widened about its middle to at least 20 pixels on either axis (half the missing
// length on each end, halved toward zero).
c_view_box grow_candidate_box(c_view_box box);

} // namespace paint
