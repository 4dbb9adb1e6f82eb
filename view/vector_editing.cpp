// The canvas view on a vector layer: the left button, the hover, the keys and the overlay.
//
// In the drawing mode the brush tools paint new strokes through the freehand tool (the brush
// engine records them as strokes of the layer) and the navigation tools work as on any layer.
// F or W over a stroke starts the path editing of that stroke: its nodes and handles (F) or
// its nodes alone (W) are drawn over the picture, and a press on one of them drags the point
// or, with W, the node's pressure; the stroke is painted again from its path after every
// drag step.  Node drags, pressure drags and the node keys change the stroke without an undo
// step; T (brush and colour), E (delete) and the stroke joining are undoable.
//
// The view keeps raw pointers to strokes of the current layer (the edited strokes, the hit,
// the join candidate, the chosen stroke).  An undo can take a stroke off the layer at any time
// (into an undo record, which may later delete it), so every entry point first forgets the
// strokes the current layer no longer holds.
#include "view/canvas_view.h"

#include "brush/brush.h"
#include "brush/brush_engine.h"
#include "brush/brush_mgr.h"
#include "document/picture.h"
#include "document/stroke_source.h"
#include "document/undo_vector.h"
#include "foundation/geometry.h"
#include "foundation/gdi_helpers.h"
#include "foundation/params.h"
#include "foundation/tool_ids.h"
#include "geometry/stroke_fit.h"
#include "geometry/vector_path.h"
#include "platform/mmsystem.h"
#include "platform/window.h"
#include "raster/image_object.h"
#include "raster/layer.h"
#include "raster/pen_points.h"
#include "seams/app/app_seam.h"
#include "seams/app/command_ids.h"
#include "tools/ctools.h"
#include "tools/tool_data.h"
#include "tools/tool_family.h"
#include "view/tool_routes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace paint {

namespace {

// Budget of the timed refresh after a stroke was painted again (ms).
constexpr int RERENDER_REFRESH_MS = 200;
// Half sides of the squares a press tries on anchors and on handles, and R on anchors.
constexpr int ANCHOR_REACH = 4;
// Larger than the reach for anchors, since handles are drawn as smaller squares and are tried only
// after no anchor was hit.
constexpr int HANDLE_REACH = 7;
// R has no other target to confuse an anchor with, so it may look much further from the pointer
// than a press does.
constexpr int REMOVE_REACH = 19;
// Canvas tolerance of V about the nearest point, in view pixels.
constexpr double CROSSING_REACH = 20;

const Rgb ANCHOR_COLOUR(255, 0, 0);
const Rgb HANDLE_COLOUR(0, 127, 255);
// With the editing kept until B or G (setting 30590 off).
const Rgb ANCHOR_COLOUR_KEPT(255, 80, 0);
const Rgb HANDLE_COLOUR_KEPT(127, 0, 255);
const Rgb MARKER_COLOUR(200, 200, 200);
const Rgb MARKER_COLOUR_SHIFT(0, 0, 255);

// The navigation tools and the phases they keep on a vector layer.
struct nav_row {
    int tool;
    // A press goes to the family for each tool in the table; these two flags say whether the drag
    // and the release follow it.
    bool drag;
    bool up;
};
const nav_row NAV_TOOLS[] = {
    {TOOL_HAND, true, true},        {TOOL_ROTATE, true, true},   {TOOL_ROTATE2, true, true},
    {TOOL_ROTATE3, true, true},     {TOOL_ROTATE4, true, true},  {TOOL_ROTATE_ZOOM, true, true},
    {TOOL_ZOOM3, true, true},       {TOOL_ZOOM, true, false},    {TOOL_ZOOM_BOX, true, true},
    {TOOL_ZOOM_OUT, false, false},
};

// Null doubles as the answer that the tool is no navigation tool, which is how the button handlers
// choose their branch.
const nav_row* nav_tool(int tool)
{
    for (const nav_row& row : NAV_TOOLS)
        if (row.tool == tool)
            return &row;
    return nullptr;
}

// Mode 0 fits because the navigation tools have no modes in the route table. The result is null
// for a tool without a route, so callers test it.
c_tool_family* nav_family(int tool)
{
    const c_tool_route* route = find_tool_route(tool, 0);
    return route ? &route->family() : nullptr;
}

// The bounds belong to the rectangle. A caller must pass the smaller value first on each axis,
// otherwise nothing is inside.
bool in_rect(const c_dpoint& p, double x0, double y0, double x1, double y1)
{
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// Clock minus the message time of the message being handled, in milliseconds.
int message_latency()
{
    // The subtraction is done on unsigned 32-bit values, so it survives a wrap of the clock.
    // Callers compare two of these latencies with each other, which cancels any constant offset
    // between the two clocks.
    return static_cast<int>(timeGetTime() - static_cast<DWORD>(GetMessageTime()));
}

// The stroke's object's place in its layer's object list; -1 for none.
int object_place(const Layer* layer, const c_pen_points* stroke)
{
    // The place is also -1 when the layer has no image or the stroke has not been rendered, so the
    // caller needs only one test.
    return layer->image && stroke->vec_object ? layer->image->objects.index_of(stroke->vec_object) : -1;
}

// Whether any layer of the picture holds the stroke.
bool picture_holds(CPicture* pic, const c_pen_points* stroke)
{
    for (int i = 0; pic && i < pic->layer_count(); ++i)
        if (Layer::contains_stroke(pic->layer_at(i), stroke))
            return true;
    return false;
}

// Brushes of strokes go back through the brush library.
struct brush_deleter {
    // A unique_ptr would otherwise use plain delete, which bypasses the library's own way of
    // disposing of a brush.
    void operator()(c_brush* brush) const { c_brush_mgr::delete_object(brush); }
};

} // namespace

// ---- Free helpers ----------------------------------------------------------------------------------

void set_node_pressure(vec::Path* path, c_path_item* node, double p)
{
    // The index serves both as the membership test and as the way to the neighbours. Each node
    // stores the three pressures of the segment that starts at it, so a change here touches the
    // previous node's values and this node's own.
    const int i = path ? path->items.index_of(node) : -1;
    if (i < 0)
        return;
    node->pressure = p;
    if (i > 0) {
        c_path_item* before = path->items.at(i - 1);
        const double q = before->pressure;
        // The values lie at one, two and three quarters of the way from q to p. With q = 0 and p =
        // 400 they become 100, 200 and 300.
        before->segment_pressure[0] = (p + 3 * q) / 4;
        before->segment_pressure[1] = (2 * p + 2 * q) / 4;
        before->segment_pressure[2] = (3 * p + q) / 4;
    }
    // The last node starts no segment, so its own segment pressures are left as they are. With p =
    // 400 and a next pressure of 800 the three values become 500, 600 and 700.
    if (i + 1 < path->items.size()) {
        const double r = path->items.at(i + 1)->pressure;
        node->segment_pressure[0] = (3 * p + r) / 4;
        node->segment_pressure[1] = (2 * p + 2 * r) / 4;
        node->segment_pressure[2] = (p + 3 * r) / 4;
    }
}

void overlay_rect(c_dib24_base* overlay, int x0, int y0, int x1, int y1, Rgb colour)
{
    plot_dotted_line(overlay, x0, y0, x0, y1, colour, 1);
    plot_dotted_line(overlay, x1, y0, x1, y1, colour, 1);
    plot_dotted_line(overlay, x0, y0, x1, y0, colour, 1);
    plot_dotted_line(overlay, x0, y1, x1, y1, colour, 1);
}

void draw_point_marker(c_dib24_base* overlay, double px, double py)
{
    const Rgb colour = key_state.shift ? MARKER_COLOUR_SHIFT : MARKER_COLOUR;
    // Two nested outlines make a mark with a thick border. For px = 10.5 the inner one runs from 9
    // to 11 and the outer one from 8 to 12, the casts dropping the fraction.
    for (int r : {1, 2})
        overlay_rect(overlay, static_cast<int>(px - r), static_cast<int>(py - r), static_cast<int>(px + r),
                     static_cast<int>(py + r), colour);
}

// ---- Strokes of the current layer ------------------------------------------------------------------

void CanvasView::forget_lost_strokes()
{
    // Call this before any of the kept stroke pointers is dereferenced. A pointer is passed to the
    // membership test first and followed only once the layer is known to hold the stroke.
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    auto lost = [layer](const c_pen_points* s) { return !Layer::contains_stroke(layer, s); };
    edited_strokes.erase(std::remove_if(edited_strokes.begin(), edited_strokes.end(), lost), edited_strokes.end());
    // The hit also carries a path and a node of the stroke, so the whole record is emptied. Ending
    // the drag as well keeps later drag steps and the release from acting on the lost stroke.
    if (hit.stroke && lost(hit.stroke)) {
        hit = c_vec_hit();
        drag_kind = VEC_DRAG_NONE;
    }
    if (join_candidate && lost(join_candidate))
        join_candidate = nullptr;
    if (chosen_stroke && lost(chosen_stroke))
        chosen_stroke = nullptr;
    // This stroke is looked for in every layer of the picture, not just the current one, so a
    // change of the current layer alone does not drop it.
    if (hovered_trace_stroke && !picture_holds(pic, hovered_trace_stroke))
        hovered_trace_stroke = nullptr;
}

// Fits a curve through the key points and returns a new path that the caller owns, or null for a
// null stroke, a stroke without key points or a failed fit. The stroke itself is not changed;
// callers store the result in its path field.
vec::Path* CanvasView::stroke_path_from_points(const c_pen_points* stroke, double zoom)
{
    const int n = stroke ? stroke->key_points.size() : 0;
    if (n == 0)
        return nullptr;
    vec::c_stroke fitter;
    // The final point is held back because it goes through end_input, which closes the fit. With
    // five points, 0 to 3 are added and 4 ends the input; a single point goes straight to
    // end_input.
    for (int i = 0; i + 1 < n; ++i) {
        const c_pen_point* p = stroke->key_points.at(i);
        fitter.add_point(p->x, p->y, p->pressure);
    }
    const c_pen_point* last = stroke->key_points.at(n - 1);
    fitter.end_input(last->x, last->y, last->pressure);
    vec::Path* path = fitter.make_path();
    if (path)
        vec::trim_path_start(path, zoom);
    return path;
}

// The stroke takes ownership of the new path and the old one is deleted, so pointers to nodes of
// the old path are dead afterwards. A null path changes nothing. Only the tiles are marked here;
// rerender_stroke is what renders the stroke anew.
void CanvasView::replace_stroke_path(c_pen_points* stroke, vec::Path* path)
{
    if (!stroke || !path)
        return;
    // Passing the path the stroke already holds is allowed; without this test it would be deleted
    // and then kept.
    if (stroke->path != path)
        delete stroke->path;
    stroke->path = path;
    mark_all_tiles_dirty();
}

// Replaces the stroke's rendered object with a fresh one replayed from its record. Without a layer
// or an engine, or with a stroke the current layer does not hold, nothing happens. Callers with
// more changes to make pass refresh as false and run the timed refresh themselves.
void CanvasView::rerender_stroke(c_pen_points* stroke, bool refresh)
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    BrushEngine* engine = get_app_brush_engine();
    if (!layer || !engine || !Layer::contains_stroke(layer, stroke))
        return;
    // The new rendering takes the old one's place, so that the stroke stays under the strokes
    // drawn after it.
    const int place = object_place(layer, stroke);
    if (c_vec_object* old = stroke->vec_object) {
        // The place was read above because it is lost with the object. The stroke lets go of the
        // object before the layer drops it and it is deleted, so nothing reaches a dead object
        // through the stroke during the replay.
        stroke->vec_object = nullptr;
        layer->remove_vec_object(old);
        delete old;
    }
    stroke->vec_object = engine->replay_stroke_record(pic, this, stroke);
    // A stroke that had no object before has place -1, and its new object stays where the replay
    // put it.
    if (stroke->vec_object && place >= 0)
        layer->move_vec_object(stroke->vec_object, place);
    if (refresh) {
        int budget = RERENDER_REFRESH_MS;
        bool done = false;
        refresh_timed(1, &budget, &done);
    }
}

// ---- Hit tests ---------------------------------------------------------------------------------------

c_vec_hit CanvasView::hit_anchor(double x0, double y0, double x1, double y1)
{
    // Strokes and nodes are tried in order and the first anchor inside wins, not the nearest.
    // Callers get close to the nearest by calling with a square that grows one pixel at a time.
    // Anchors are compared in view pixels, so the reach is the same at any zoom.
    for (c_pen_points* stroke : edited_strokes) {
        vec::Path* path = stroke->path;
        for (int i = 0; path && i < path->items.size(); ++i) {
            c_path_item* node = path->items.at(i);
            if (in_rect(canvas_to_screen_point(node->anchor), x0, y0, x1, y1)) {
                c_vec_hit h;
                h.stroke = stroke;
                h.path = path;
                h.node = node;
                h.anchor_hit = 1;
                return h;
            }
        }
    }
    return c_vec_hit();
}

c_vec_hit CanvasView::hit_handle(double x0, double y0, double x1, double y1)
{
    for (c_pen_points* stroke : edited_strokes) {
        vec::Path* path = stroke->path;
        for (int i = 0; path && i < path->items.size(); ++i) {
            c_path_item* node = path->items.at(i);
            // When both handles of a node lie in the square the incoming one wins, so at most one
            // of the two flags is set, which the drag relies on.
            const bool in = in_rect(canvas_to_screen_point(node->in), x0, y0, x1, y1);
            if (in || in_rect(canvas_to_screen_point(node->out), x0, y0, x1, y1)) {
                c_vec_hit h;
                h.stroke = stroke;
                h.path = path;
                h.node = node;
                h.in_hit = in ? 1 : 0;
                h.out_hit = in ? 0 : 1;
                return h;
            }
        }
    }
    return c_vec_hit();
}

// ---- Left button -------------------------------------------------------------------------------------

void CanvasView::vector_tool_down(int x, int y, int flags)
{
    // The order matters: lost strokes go first, then the previous gesture's drag and hit are
    // cleared, so that a press on nothing leaves no old node to drag.
    forget_lost_strokes();
    drag_kind = VEC_DRAG_NONE;
    hit = c_vec_hit();
    // The tool is fixed here for the whole gesture. Drag and release read press_tool, so a change
    // of the effective tool in between cannot send them to another tool.
    press_tool = get_effective_tool();
    if (BrushEngine* engine = get_app_brush_engine())
        engine->tool_id = press_tool;
    // A tool object left active by an earlier gesture would otherwise receive this press at the
    // end of the method.
    tools->clear_active();

    if (nav_tool(press_tool)) {
        if (c_tool_family* family = nav_family(press_tool))
            family->down(*tools, c_tool_event{x, y, flags});
    } else if (edit_mode == VEC_EDIT_PATH) {
        press_point = POINT{x, y};
        // The square grows from half side 1 to 4 and stops at the first hit, so a node 1 pixel
        // away beats one 3 pixels away. Anchors come before handles, which lets a press take the
        // anchor when a handle lies on top of it.
        for (int e = 1; e <= ANCHOR_REACH && !hit.node; ++e)
            hit = hit_anchor(x - e, y - e, x + e, y + e);
        // With pressure editing the handles are not drawn, so they cannot be hit either.
        for (int e = 1; !pressure_editing && e <= HANDLE_REACH && !hit.node; ++e)
            hit = hit_handle(x - e, y - e, x + e, y + e);
        if (hit.node) {
            drag_kind = pressure_editing ? VEC_DRAG_PRESSURE : VEC_DRAG_NODE_POINT;
            // The latency and the pressure of this moment are the base values that every later
            // drag step is measured against.
            press_latency = message_latency();
            press_pressure = hit.node->pressure;
        }
    } else if (is_brush_tool(press_tool)) {
        press_mode = get_brush_draw_mode();
        if (press_mode == BRUSH_CURVE) {
            tools->activate_tool(tools->curve_tool);
        } else {
            tools->freehand_down(x, y, flags);
            join_press_rule(x, y);
        }
    }
    // In curve mode this delivers the press to the object activated just above.
    if (c_ctool* active = tools->active())
        active->press(x, y, flags);
}

void CanvasView::vector_tool_drag(int x, int y, int flags)
{
    forget_lost_strokes();
    if (c_ctool* active = tools->active())
        active->drag(x, y, flags);
    // Navigation tools end here whatever their flag says, so a tool without a drag phase does not
    // fall through to the node or brush code.
    if (const nav_row* nav = nav_tool(press_tool)) {
        c_tool_family* family = nav_family(press_tool);
        if (nav->drag && family)
            family->drag(*tools, c_tool_event{x, y, flags});
        return;
    }
    // Repainting the stroke at each step is slow and lets drag messages pile up, so late ones are
    // skipped. With a press latency of 5 ms, a drag at 80 ms is handled and one at 130 ms is not.
    // Skipping loses no movement, since the next handled step works from the pointer's absolute
    // position.
    const bool fresh = std::abs(press_latency - message_latency()) < VEC_STALE_DRAG_MS;
    if (drag_kind == VEC_DRAG_PRESSURE) {
        if (!fresh || !hit.node)
            return;
        // The value is computed from the pressure at the press, not from the last step, so
        // rounding and skipped steps do not add up. From 1000, a drag of 50 pixels down gives
        // 1500, and one of 200 pixels up would give -1000 and is held at 0.
        const double p = std::min(std::max(press_pressure + (y - press_point.y) * VEC_PRESSURE_PER_PIXEL, 0.0),
                                  VEC_MAX_NODE_PRESSURE);
        set_node_pressure(hit.path, hit.node, p);
        rerender_stroke(hit.stroke, true);
    } else if (drag_kind == VEC_DRAG_NODE_POINT) {
        if (!fresh || !hit.node)
            return;
        c_path_item* node = hit.node;
        const c_dpoint p = screen_to_canvas(x, y);
        // Shift depends on what was hit: on a handle it leaves the other handle alone, on an
        // anchor it pulls the handles out and keeps the anchor in place.
        const bool shift = key_state.shift != 0;
        if (hit.in_hit || hit.out_hit) {
            c_dpoint& moved = hit.in_hit ? node->in : node->out;
            c_dpoint& other = hit.in_hit ? node->out : node->in;
            moved = p;
            if (!shift) {
                // The other handle turns to the opposite side, keeping its length.
                const c_dpoint u = c_dpoint_unit(c_dpoint_minus(node->anchor, moved));
                const double length = c_dpoint_length(c_dpoint_minus(node->anchor, other));
                other = c_dpoint(node->anchor.x - u.x * length, node->anchor.y - u.y * length);
            }
        } else if (shift) {
            // The handles are pulled out symmetrically.
            node->in = c_dpoint(2 * node->anchor.x - p.x, 2 * node->anchor.y - p.y);
            // With the anchor at (10, 10) and the pointer at (14, 12), the outgoing handle is (14,
            // 12) and the incoming one its mirror image, (6, 8).
            node->out = p;
        } else {
            // The offset has to be taken before the anchor is overwritten. Moving the anchor from
            // (10, 10) to (13, 14) shifts both handles by (3, 4), which keeps the curve's
            // direction and handle lengths at the node.
            const double dx = p.x - node->anchor.x, dy = p.y - node->anchor.y;
            node->anchor = p;
            node->in = c_dpoint(node->in.x + dx, node->in.y + dy);
            node->out = c_dpoint(node->out.x + dx, node->out.y + dy);
        }
        // The refresh is held back here so that it runs once, after rebuild() has followed the new
        // path.
        rerender_stroke(hit.stroke, false);
        hit.stroke->rebuild();
        int budget = RERENDER_REFRESH_MS;
        bool done = false;
        refresh_timed(1, &budget, &done);
    } else if (edit_mode != VEC_EDIT_PATH && is_brush_tool(press_tool) && stroke_in_progress) {
        tools->freehand_drag(x, y, flags);
    }
}

void CanvasView::vector_tool_up(int x, int y, int flags)
{
    forget_lost_strokes();
    // An active tool object takes the release alone; the other branches are tried only without
    // one.
    if (c_ctool* active = tools->active()) {
        active->release(x, y, flags);
    } else if (const nav_row* nav = nav_tool(press_tool)) {
        c_tool_family* family = nav_family(press_tool);
        if (nav->up && family)
            family->up(*tools, c_tool_event{x, y, flags});
    } else if (drag_kind == VEC_DRAG_NODE_POINT) {
        // draw_path_handles leaves out the node being dragged, so ending the drag brings its marks
        // back and the tiles have to be drawn again.
        drag_kind = VEC_DRAG_NONE;
        mark_all_tiles_dirty();
    } else if (is_brush_tool(press_tool) && stroke_in_progress) {
        tools->freehand_up(x, y, flags);
        join_release_rule();
    }
    // Cleared last, because the branches above still choose by it.
    press_tool = 0;
}

// ---- Hover -------------------------------------------------------------------------------------------

void CanvasView::vector_hover(int x, int y, int flags)
{
    forget_lost_strokes();
    // The keys carry no position of their own; vector_key_down and the edit box use this point as
    // the pointer's place.
    last_hover = c_dpoint(x, y);
    const c_dpoint p = screen_to_canvas(x, y);
    if (edit_mode == VEC_EDIT_PATH) {
        const bool had_strokes = !edited_strokes.empty();
        // With the setting off, moving away never ends the editing, and the strokes stay until a
        // key or their loss ends it.
        if (had_strokes && prm::vector_auto_deselect) {
            c_pen_points* stroke = edited_strokes.back();
            const vec::nearest_hit near = vec::nearest_point(stroke->path, p);
            bool leaves = !near.node;
            if (near.node) {
                // The box is widened to the path's present bounds before it is tested below, so a
                // node dragged outward does not make the pointer count as outside.
                vector_highlight(stroke->path, false);
                const double e = vec::point_distance(p, c_dpoint(near.x, near.y));
                // The limit is in canvas units. At zoom 2 the fixed part is 50; if the editing was
                // entered 40 units from the stroke, the limit is 80, so that entering from afar
                // does not end it at the next move.
                const double limit = std::max(VEC_EDIT_EXIT_DISTANCE / zoom, 2 * entry_distance);
                leaves = e > limit || !edit_box.contains(x, y);
            }
            if (leaves)
                edited_strokes.pop_back();
        }
        // Also reached when the lost strokes were dropped above or when F or W found no stroke. A
        // repaint is needed only if a stroke was still being edited when this hover began, as its
        // marks are on the view.
        if (edited_strokes.empty()) {
            edit_mode = VEC_EDIT_DRAW;
            if (had_strokes) {
                mark_all_tiles_dirty();
                repaint();
            }
        }
    }
    join_hover_rule(x, y);
}

// Computes the edit box, which the hover tests; it draws nothing. Without reset the box is joined
// with the old one and so can only grow; with reset it starts anew from the path and the pointer.
void CanvasView::vector_highlight(vec::Path* path, bool reset)
{
    if (!path)
        return;
    const double l = vec::path_left(path), t = vec::path_top(path), r = vec::path_right(path),
                 b = vec::path_bottom(path);
    // All four corners are converted because the view may be rotated or mirrored, and then any of
    // them can be the leftmost or the topmost on screen.
    const c_dpoint corners[4] = {canvas_to_screen(l, t), canvas_to_screen(r, t), canvas_to_screen(l, b),
                                 canvas_to_screen(r, b)};
    c_vec_edit_box box{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (const c_dpoint& c : corners) {
        box.left = std::min(box.left, c.x);
        box.right = std::max(box.right, c.x);
        box.top = std::min(box.top, c.y);
        box.bottom = std::max(box.bottom, c.y);
    }
    box.left -= VEC_EDIT_BOX_MARGIN;
    box.right += VEC_EDIT_BOX_MARGIN;
    box.top -= VEC_EDIT_BOX_MARGIN;
    box.bottom += VEC_EDIT_BOX_MARGIN;
    // The square about the pointer keeps an entry from outside the path's box valid. With a path
    // from 100 to 200 and the pointer at 300, the sides become 60 to 240 and 260 to 340, and
    // together 60 to 340.
    const c_vec_edit_box with = reset ? c_vec_edit_box{last_hover.x - VEC_EDIT_BOX_MARGIN,
                                                       last_hover.x + VEC_EDIT_BOX_MARGIN,
                                                       last_hover.y - VEC_EDIT_BOX_MARGIN,
                                                       last_hover.y + VEC_EDIT_BOX_MARGIN}
                                      : edit_box;
    edit_box.left = std::min(box.left, with.left);
    edit_box.right = std::max(box.right, with.right);
    edit_box.top = std::min(box.top, with.top);
    edit_box.bottom = std::max(box.bottom, with.bottom);
}

// ---- Keys --------------------------------------------------------------------------------------------

void CanvasView::vector_key_down(int key)
{
    if (!pic || is_view_dragging())
        return;
    forget_lost_strokes();
    Layer* layer = pic->get_current_layer();
    if (!layer)
        return;
    // Converted once for all the keys: nearest_stroke and the path functions expect canvas
    // coordinates, while the hit tests below take view pixels from last_hover directly.
    const c_dpoint h = screen_to_canvas(last_hover.x, last_hover.y);
    switch (key) {
    case VEC_KEY_BRUSH: {
        c_pen_points* s = Layer::nearest_stroke(layer, h);
        if (!s)
            return;
        // A stroke may have only its recorded points; the path is made on first need and then
        // belongs to the stroke.
        if (!s->path)
            s->path = stroke_path_from_points(s, zoom);
        const c_brush* current = current_brush();
        if (!s->path || !current)
            return;
        std::unique_ptr<c_brush, brush_deleter> brush(new c_brush);
        brush->copy_params(*current);
        const Rgb c = get_select_color();
        // The channels are widened to 16 bits with the value in the high byte, so 255 becomes
        // 65280.
        std::uint16_t colour[3] = {static_cast<std::uint16_t>(c.r << 8), static_cast<std::uint16_t>(c.g << 8),
                                   static_cast<std::uint16_t>(c.b << 8)};
        if (GRAY_EDITION)
            colour[0] = colour[1] = colour[2];
        // A clone is passed on, so the stroke's own path is not shared with the undo record.
        std::unique_ptr<vec::Path> path(vec::clone_path(s->path));
        apply_brush_to_stroke(layer, s, path.get(), brush.get(), colour);
        path.release();
        brush.release();
        return;
    }
    case VEC_KEY_REMOVE_NODE: {
        if (edited_strokes.empty())
            return;
        c_vec_hit found;
        for (int i = 1; i <= REMOVE_REACH && !found.node; ++i)
            found = hit_anchor(last_hover.x - i, last_hover.y - i, last_hover.x + i, last_hover.y + i);
        // A path keeps at least two nodes, the fewest that form a segment.
        if (!found.node || found.path->items.size() <= 2)
            return;
        // The pressed node's record is cleared before the node goes, since it would point to a
        // removed node.
        if (hit.node == found.node)
            hit = c_vec_hit();
        vec::remove_node(found.path, found.node);
        rerender_stroke(found.stroke, true);
        return;
    }
    case VEC_KEY_CROSSING_NODE: {
        if (edited_strokes.empty())
            return;
        c_pen_points* s = Layer::nearest_stroke(layer, h);
        if (!s || !s->path)
            return;
        const vec::nearest_hit near = vec::nearest_point(s->path, h);
        const int i = near.node ? s->path->items.index_of(near.node) : -1;
        // A segment runs from the nearest node to the next one, so the last node cannot start the
        // segment to be searched.
        if (i < 0 || i + 1 >= s->path->items.size())
            return;
        // The tolerance is divided by the zoom to stay the same on screen: at zoom 4 the 20 pixels
        // are 5 canvas units.
        const c_dpoint crossing = vec::find_crossing(s->path, near.node, s->path->items.at(i + 1), layer->strokes,
                                                     c_dpoint(near.x, near.y), CROSSING_REACH / zoom);
        // The point (0, 0) is taken as the sign that no crossing was found.
        if (crossing.x != 0 || crossing.y != 0)
            insert_node_at(crossing.x, crossing.y);
        return;
    }
    case VEC_KEY_INSERT_NODE:
        if (!edited_strokes.empty())
            insert_node_at(h.x, h.y);
        return;
    case VEC_KEY_DELETE: {
        c_pen_points* s = Layer::nearest_stroke(layer, h);
        // The raw pointers to the stroke are dropped before the layer operation, and the call
        // after it clears the remaining ones, the hit and the chosen stroke, if the layer no
        // longer holds it.
        edited_strokes.erase(std::remove(edited_strokes.begin(), edited_strokes.end(), s), edited_strokes.end());
        if (s && s == join_candidate)
            join_candidate = nullptr;
        if (s)
            pic->redo_vector_stroke(layer, s);
        forget_lost_strokes();
        return;
    }
    case VEC_KEY_ESCAPE:
        // Only the joining is cancelled; the edit mode and the edited strokes stay as they are.
        join_state = 0;
        join_candidate = nullptr;
        mark_all_tiles_dirty();
        return;
    case VEC_KEY_JOIN: {
        edit_mode = VEC_EDIT_DRAW;
        // The path editing ended: its strokes are no longer edited, so that the node keys
        // leave them alone.
        edited_strokes.clear();
        // State 1 means joining without a candidate, and it becomes 2 when a stroke is found near
        // the pointer.
        join_state = 1;
        join_candidate = nullptr;
        if (c_pen_points* s = Layer::nearest_stroke(layer, h)) {
            join_candidate = chosen_stroke = s;
            join_state = 2;
        }
        mark_all_tiles_dirty();
        return;
    }
    case VEC_KEY_EDIT:
    case VEC_KEY_EDIT_PRESSURE: {
        pressure_editing = key == VEC_KEY_EDIT_PRESSURE ? 1 : 0;
        edit_mode = VEC_EDIT_PATH;
        if (c_pen_points* s = Layer::nearest_stroke(layer, h)) {
            if (!s->path)
                s->path = stroke_path_from_points(s, zoom);
            if (s->path) {
                const vec::nearest_hit near = vec::nearest_point(s->path, h);
                // Remembered for the hover, which allows twice this distance before it ends the
                // editing.
                entry_distance = near.node ? vec::point_distance(h, c_dpoint(near.x, near.y)) : 0;
                // Replaces the whole list, so one stroke at a time is edited through these keys.
                // If no stroke or path is found, the list keeps what it had.
                edited_strokes.assign(1, s);
                vector_highlight(s->path, true);
            }
            view_host().set_vec_prs_target(this, s);
        }
        mark_all_tiles_dirty();
        repaint();
        return;
    }
    // Ends the path editing and the joining together, and is the way out when the setting keeps
    // strokes from being deselected by the hover.
    case VEC_KEY_END_EDIT:
        edit_mode = VEC_EDIT_DRAW;
        edited_strokes.clear();
        mark_all_tiles_dirty();
        join_state = 0;
        join_candidate = nullptr;
        repaint();
        return;
    default:
        return;
    }
}

// ---- Stroke changes ----------------------------------------------------------------------------------

void CanvasView::insert_node_at(double x, double y)
{
    Layer* layer = pic ? pic->get_current_layer() : nullptr;
    // The stroke is looked up again from the given point among all strokes of the layer, so it
    // need not be one of those being edited.
    c_pen_points* s = layer ? Layer::nearest_stroke(layer, c_dpoint(x, y)) : nullptr;
    if (!s || !s->path)
        return;
    vec::Path* path = s->path;
    const vec::nearest_hit near = vec::nearest_point(path, c_dpoint(x, y));
    const int i = near.node ? path->items.index_of(near.node) : -1;
    // A point nearest to the last node has no following node, and so no segment to split.
    if (i < 0 || i + 1 >= path->items.size())
        return;
    c_path_item* n = near.node;
    c_path_item* m = path->items.at(i + 1);
    // The stroke holds a copy while its path is split.
    s->path = vec::clone_path(path);
    // The curve parameter is found while the two nodes still hold the unsplit segment's handles,
    // which split_bezier then works from.
    const double t = vec::nearest_t(n->anchor, n->out, m->in, m->anchor, c_dpoint(x, y));
    c_path_item* added = new c_path_item;
    // Both neighbours were fetched before the insertion, which moves the indexes: with i = 2 the
    // new node gets place 3 and the old follower moves to 4.
    path->items.insert(i + 1, added);
    vec::split_bezier(n, added, m, t);
    // Deletes the temporary clone and puts the split original back, so node pointers into it, such
    // as the one in the hit, still refer to the stroke's path.
    replace_stroke_path(s, path);
}

void CanvasView::apply_brush_to_stroke(Layer* layer, c_pen_points* stroke, vec::Path* path, c_brush* brush,
                                       const std::uint16_t colour[3])
{
    Pic* picture = dynamic_cast<Pic*>(pic);
    if (!picture)
        return;
    std::unique_ptr<UndoData> record(record_vec_transform_undo(*picture, layer, stroke, path, brush, colour));
    // The command id is set only around the push and is put back to 0 on both ways out, so a
    // failure cannot leave it on the picture.
    picture->set_command(CMD_TRANSFORM_VECTOR_STROKE, nullptr);
    try {
        picture->push_undo(record.get(), 0);
        // The record is given up only after the push has succeeded; if it throws, the unique_ptr
        // still deletes it.
        record.release();
    } catch (...) {
        picture->set_command(0, nullptr);
        throw;
    }
    picture->set_command(0, nullptr);
}

// ---- Overlay -----------------------------------------------------------------------------------------

bool CanvasView::has_vector_overlay()
{
    // The join candidate counts in any edit mode, while edited strokes and the hovered trace
    // stroke count only in the path editing or with the shape tool.
    forget_lost_strokes();
    const bool edits = edit_mode == VEC_EDIT_PATH || get_effective_tool() == TOOL_SHAPE;
    return (edits && (!edited_strokes.empty() || hovered_trace_stroke)) || join_candidate;
}

void CanvasView::draw_overlay(c_dib24* overlay)
{
    forget_lost_strokes();
    const int tool = get_effective_tool();
    if (edit_mode == VEC_EDIT_PATH || tool == TOOL_SHAPE) {
        c_tool_data* tool_data = get_tool_data();
        const int shape_mode = tool_data ? tool_data->shape_mode() : 0;
        // The traced stroke's points are marked only while no stroke is being edited, so the two
        // kinds of marks never overlap.
        if (edited_strokes.empty() && hovered_trace_stroke && tool == TOOL_SHAPE && (shape_mode == SHAPE_TRACE_SELECT || shape_mode == SHAPE_TRACE_FILL))
            for (int i = 0; i < hovered_trace_stroke->points.size(); ++i) {
                const c_pen_point* p = hovered_trace_stroke->points.at(i);
                const c_dpoint v = canvas_to_screen(p->x, p->y);
                draw_point_marker(overlay, v.x, v.y);
            }
        for (c_pen_points* stroke : edited_strokes)
            draw_path_handles(overlay, stroke->path);
    }
    if (join_candidate)
        draw_vector_handles(overlay, join_candidate);
}

void CanvasView::draw_path_handles(c_dib24_base* overlay, const vec::Path* path)
{
    const int n = path ? path->items.size() : 0;
    // The colours tell the user whether the hover can end the editing or whether a key is needed.
    const bool kept = !prm::vector_auto_deselect;
    const Rgb anchor_colour = kept ? ANCHOR_COLOUR_KEPT : ANCHOR_COLOUR;
    const Rgb handle_colour = kept ? HANDLE_COLOUR_KEPT : HANDLE_COLOUR;
    for (int i = 0; i < n; ++i) {
        const c_path_item* node = path->items.at(i);
        // The node under the pointer is left unmarked during its drag so that the marks do not
        // cover the curve there; its release draws them again.
        if (drag_kind == VEC_DRAG_NODE_POINT && node == hit.node)
            continue;
        const c_dpoint a = canvas_to_screen_point(node->anchor);
        overlay_rect(overlay, static_cast<int>(a.x - 3), static_cast<int>(a.y - 3), static_cast<int>(a.x + 3),
                     static_cast<int>(a.y + 3), anchor_colour);
        // With pressure editing only the anchors can be pressed, so only they are shown.
        if (pressure_editing)
            continue;
        const c_dpoint in = canvas_to_screen_point(node->in), out = canvas_to_screen_point(node->out);
        // The first node has no segment before it and the last none after it, so a handle on that
        // side would shape nothing. In a path of three nodes, this draws one handle at each end
        // and two in the middle.
        if (i > 0) {
            plot_dotted_line(overlay, a.x, a.y, in.x, in.y, handle_colour, 3);
            overlay_rect(overlay, static_cast<int>(in.x - 1), static_cast<int>(in.y - 1), static_cast<int>(in.x + 1),
                         static_cast<int>(in.y + 1), handle_colour);
        }
        if (i < n - 1) {
            plot_dotted_line(overlay, a.x, a.y, out.x, out.y, handle_colour, 3);
            overlay_rect(overlay, static_cast<int>(out.x - 1), static_cast<int>(out.y - 1),
                         static_cast<int>(out.x + 1), static_cast<int>(out.y + 1), handle_colour);
        }
    }
}

} // namespace paint
