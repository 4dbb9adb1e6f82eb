// The ruler editing of the canvas view: while the picture shows its rulers, shift-clicks and
// drags on the left button define the current ruler (setting 30501), hovering previews the
// rulers that follow the pointer, the right button with alt, space or ctrl rotates, moves or
// scales the drawn ruler, and "ruler change axis" turns a line ruler or switches a grid's
// family.  The ruler is drawn twice: as the picture's current guide sub-path, announced to the
// picture's listeners, and as a copy in this view's ruler overlay.  The brush engine keeps the
// ruler that strokes snap to (its kind and points A and B).
#include "view/canvas_view.h"

#include "view/canvas_rulers.h"

#include "seams/app/app_seam.h"
#include "brush/brush_engine.h"
#include "document/picture.h"
#include "foundation/geometry.h"
#include "foundation/params.h"
#include "foundation/path_records.h"
#include "foundation/perspective_grid.h"
#include "foundation/ruler_set.h"
#include "tools/ctools.h"
#include "foundation/gdi_helpers.h"
#include "tools/tool_data.h"

#include <cmath>
#include <memory>

namespace paint {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double RULER_ITEM_PRESSURE = 4095;
constexpr double RULER_ITEM_WIDTH = 2.0;

bool exactly_shift()
{
    return modifier_words_match(key_state, "shift");
}

// A ruler item: its three points at p.
void add_ruler_item(SubPath* sub_path, const c_dpoint& p)
{
    sub_path->add_item(p, p, p, RULER_ITEM_PRESSURE, RULER_ITEM_WIDTH);
}

// The three points coincide, so the item has no handles of its own to bend the line away from its
// anchor.
void set_item_points(c_path_item* item, const c_dpoint& p)
{
    item->in = p;
    item->anchor = p;
    item->out = p;
}

Pos2d pos(const c_dpoint& p)
{
    return Pos2d(p.x, p.y);
}

c_dpoint dpoint(const Pos2d& p)
{
    return c_dpoint(p.x, p.y);
}

// The grid's snap, answered by a view: the engine's straight ruler, the picture's guide line
// and the view's UI paths.
class c_view_grid_target : public c_grid_snap_target {
public:
    // Keeps only a reference, so the view must outlive the target; ruler_hover makes one on the
    // stack for a single snap call.
    explicit c_view_grid_target(CanvasView& view) : view_(view) {}

    void set_straight_ruler(const Pos2d& p1, const Pos2d& p2) override
    {
        set_engine_ruler_kind(RULER_LINE);
        set_engine_ruler_points(dpoint(p1), dpoint(p2));
    }

    void replace_guide_line(const SubPath& line) override
    {
        CPicture* pic = view_.pic;
        if (pic->current_guide_sub_path) {
            // The erase is announced before the removal, while the picture still has the old line
            // to hand to its listeners. Announcing afterwards would leave no sub-path to name.
            pic->notify_sub_path_shown(pic->current_guide_sub_path, -2, false);
            pic->remove_guide_sub_path();
        }
        pic->add_guide_sub_path(const_cast<SubPath*>(&line));
        pic->notify_sub_path_shown(pic->current_guide_sub_path, 2, true);
    }

    void show_ui_line(SubPath* line) override
    {
        // The old UI paths go first, so one snapped line is shown at a time and lines do not pile
        // up as the pointer moves.
        view_.clear_ui_paths();
        view_.add_ui_path(line);
        view_.ui_paths_changed();
    }

private:
    CanvasView& view_;
};

} // namespace

// ---- Helpers ------------------------------------------------------------------------------------

void toggle_rulers(CPicture* picture)
{
    if (!picture)
        return;
    // The flag still holds the old state here: shown rulers are announced with -2 (erase), hidden
    // ones with 2 (draw). Flipping the flag before this line would swap the two, while the message
    // further down needs the new state.
    picture->notify_path_shown(picture->guide_path, picture->rulers_shown ? -2 : 2, true);
    picture->rulers_shown = !picture->rulers_shown;
    set_engine_ruler_kind(prm::ruler_kind);
    const std::string message = picture->rulers_shown ? "ruler_on" : "ruler_off";
    const int n = picture->listener_count();
    for (int i = 0; i < n; ++i)
        if (PicListener* l = picture->listener_at(i))
            l->on_message(message);
    app_notify_rulers_toggled();
}

void set_engine_ruler_points(const c_dpoint& a, const c_dpoint& b)
{
    if (BrushEngine* engine = get_app_brush_engine()) {
        engine->ruler_point1 = a;
        engine->ruler_point2 = b;
    }
}

void set_engine_ruler_kind(int kind)
{
    if (BrushEngine* engine = get_app_brush_engine())
        engine->ruler_mode = kind;
}

std::string ruler_point_text(const c_dpoint& p)
{
    // Truncation drops the rest toward zero on both sides of it: the point (12.37, -0.58) gives
    // 123.7 and -5.8, and so the text "123,-5".
    return std::to_string(static_cast<long long>(std::trunc(p.x * 10))) + "," +
           std::to_string(static_cast<long long>(std::trunc(p.y * 10)));
}

bool point_in_picture(const CPicture* picture, const c_dpoint& p)
{
    return picture && p.x >= 0 && p.x <= picture->width && p.y >= 0 && p.y <= picture->height;
}

c_dpoint snap_ruler_point(const c_dpoint& a, const c_dpoint& p)
{
    if (!prm::ruler_angle_on)
        return p;
    const double g = prm::ruler_angle * PI / 180;
    const double c = std::cos(g), s = std::sin(g);
    // View y grows downwards, so the direction of the angle is (c, -s), and t is the distance of P
    // from A along it. For 90 degrees, A (0, 0) and P (3, -4), c is 0 and s is 1, so t is 4 and
    // the result is (0, -4): P keeps its height and loses its sideways offset.
    const double t = (p.x - a.x) * c - (p.y - a.y) * s;
    return c_dpoint(a.x + t * c, a.y - t * s);
}

void parallel_segment(const c_dpoint& a, const c_dpoint& b, c_dpoint& s1, c_dpoint& s2)
{
    if (!prm::ruler_angle_on) {
        s1 = a;
        s2 = b;
        return;
    }
    const double g = prm::ruler_angle * PI / 180;
    const c_dpoint d(std::cos(g), -std::sin(g));
    const c_dpoint m((a.x + b.x) / 2, (a.y + b.y) / 2);
    // Half the length is laid off both ways from the midpoint, which keeps both. A (0, 0) and B
    // (6, 8) at angle 0 have the midpoint (3, 4) and h = 5, giving (-2, 4) and (8, 4).
    const double h = std::hypot(b.x - a.x, b.y - a.y) / 2;
    s1 = c_dpoint(m.x - h * d.x, m.y - h * d.y);
    s2 = c_dpoint(m.x + h * d.x, m.y + h * d.y);
}

c_dpoint rotate_point_about(const c_dpoint& p, const c_dpoint& c, double angle)
{
    const c_dpoint r = c_dpoint_rotate(c_dpoint(p.x - c.x, p.y - c.y), angle);
    return c_dpoint(c.x + r.x, c.y + r.y);
}

c_dpoint scale_point_about(const c_dpoint& p, const c_dpoint& c, double f)
{
    return c_dpoint(c.x + f * (p.x - c.x), c.y + f * (p.y - c.y));
}

double ruler_scale_factor(int n)
{
    // The two bases are reciprocals, so a drag down and the same drag back up cancel. Ten pixels
    // down give about 1.106, ten up about 0.904, and their product is 1. Zero takes the second
    // branch and gives exactly 1.
    if (n > 0)
        return std::pow(1.0101010101010102, n);
    return std::pow(0.99, -n);
}

// ---- Overlay --------------------------------------------------------------------------------------

void CanvasView::refresh_ruler_overlay()
{
    // Rebuilds the overlay from the picture's current sub-path and needs a picture. The overlay
    // gets a clone, so a later edit of the sub-path does not show in this view until this is
    // called again.
    clear_ruler_paths();
    if (pic->current_guide_sub_path)
        add_ruler_path(pic->current_guide_sub_path->clone());
    ui_paths_changed();
}

// The second point of a line ruler's sub-path moves to b (or is added after the first), the
// sub-path announced erased before and drawn after.
void CanvasView::set_line_ruler_end(SubPath* sub, const c_dpoint& b)
{
    // Expects the first point to be there already. With that point alone no line has been drawn
    // yet, so there is nothing to announce erased and the second point is simply added.
    if (sub->items.size() > 1) {
        pic->notify_sub_path_shown(sub, -2, true);
        set_item_points(sub->items.at(1), b);
    } else {
        add_ruler_item(sub, b);
    }
    pic->notify_sub_path_shown(sub, 2, true);
    refresh_ruler_overlay();
}

// The previous preview of a ruler that follows the pointer goes: the overlay is cleared, the
// picture's guide sub-path erased and the guide path replaced by an empty one.
void CanvasView::drop_ruler_preview()
{
    // No current sub-path means no preview, and the guide path is left as it is. Callers begin a
    // new sub-path afterwards, because the path put in place here is empty.
    if (!pic->current_guide_sub_path)
        return;
    clear_ruler_paths();
    pic->notify_sub_path_shown(pic->current_guide_sub_path, -2, true);
    pic->new_guide_path();
}

// ---- Left button ----------------------------------------------------------------------------------

bool CanvasView::ruler_left_down(int x, int y, int flags)
{
    // Cleared before the first return and set only at the end, so a press the ruler declines
    // leaves no mark, and its drag and release pass on to the tool.
    ruler_press = 0;
    if (!pic || !pic->rulers_shown)
        return false;
    const int kind = prm::ruler_kind;
    const c_dpoint p = screen_to_canvas(x, y);
    const bool shift = exactly_shift();
    switch (kind) {
    case RULER_LINE:
    case RULER_PARALLEL:
        // False hands the press to the tool, so an unshifted click still paints along the ruler
        // instead of redefining it.
        if (!shift)
            return false;
        ruler_a = p;
        ruler_drag = 1;
        clear_ruler_paths();
        pic->begin_guide_sub_path();
        // Only the first point exists after the press; ruler_left_drag adds the second through
        // set_line_ruler_end and then moves it.
        add_ruler_item(pic->current_guide_sub_path, ruler_a);
        break;
    case RULER_CONCENTRIC:
        if (!shift)
            return false;
        // The press fixes the centre alone. The circle itself is made by ruler_hover, which takes
        // the radius from the pointer, so ruler_drag stays untouched.
        ruler_a = p;
        break;
    case RULER_CIRCLE:
    case RULER_ELLIPSE:
        if (!shift)
            return false;
        ruler_a = p;
        ruler_drag = 1;
        drop_ruler_preview();
        break;
    case RULER_CONCENTRATED:
        // The engine gets the kind even when the press is then declined, so the stroke that starts
        // with this same press already uses this ruler.
        set_engine_ruler_kind(RULER_CONCENTRATED);
        if (!shift)
            return false;
        ruler_a = p;
        set_engine_ruler_points(ruler_a, ruler_b);
        break;
    case RULER_CURVE:
        set_engine_ruler_kind(RULER_CURVE);
        // Shift is needed only to start a curve; while one is being edited, plain presses go to it
        // as well.
        if (!tools->curve_ruler_editing && !shift)
            return false;
        clear_ruler_paths();
        tools->curve_ruler_down(x, y, flags);
        break;
    case RULER_GRID1:
    case RULER_GRID2:
        if (!perspective_left_down(kind, p, shift))
            return false;
        break;
    default:
        return false;
    }
    // From here on the drag and the release are claimed for the ruler, even where the kind has
    // nothing to do in them.
    ruler_press = 1;
    return true;
}

// The four corners of a perspective grid: the first needs shift, the next three are the
// ruler's whatever the tool.
bool CanvasView::perspective_left_down(int kind, const c_dpoint& p, bool shift)
{
    // perspective_edit names the corner awaited and lasts from click to click: 0 for no edit, 1
    // after A, 2 after B, 3 after C. The fourth click returns it to 0 and builds the grid, so a
    // full definition runs 0, 1, 2, 3, 0.
    switch (perspective_edit) {
    case 1:
        ruler_b = p;
        perspective_edit = 2;
        return true;
    case 2:
        ruler_c = p;
        perspective_edit = 3;
        return true;
    case 3: {
        ruler_d = p;
        // Back to 0, which is also what lets ruler_hover snap to the grid again.
        perspective_edit = 0;
        Grid* grid = kind == RULER_GRID1 ? make_perspective_grid(pos(ruler_a), pos(ruler_b), pos(ruler_c), pos(ruler_d))
                                         : make_perspective_grid2(pos(ruler_a), pos(ruler_b), pos(ruler_c), pos(ruler_d));
        pic->set_perspective_grid(grid);
        pic->notify_path_shown(grid->drawing, 2, true);
        // The guide path gets the grid's lines too, since toggle_rulers announces the guide path
        // and not the grid when it hides or shows the rulers.
        if (pic->guide_path)
            pic->guide_path->copy_sub_paths_from(*grid->drawing);
        clear_ruler_paths();
        for (int i = 0; i < grid->drawing->sub_path_count(); ++i)
            add_ruler_path(grid->drawing->sub_path_at(i)->clone());
        ui_paths_changed();
        return true;
    }
    default:
        if (!shift)
            return false;
        // The old drawing goes with the first corner, but the old grid stays set on the picture
        // until the fourth replaces it. Meanwhile the non-zero perspective_edit keeps it from
        // snapping.
        if (pic->guide_path) {
            pic->notify_path_shown(pic->guide_path, -2, true);
            pic->new_guide_path();
        }
        ruler_a = p;
        perspective_edit = 1;
        return true;
    }
}

bool CanvasView::ruler_left_drag(int x, int y, int flags)
{
    // Rulers hidden in the middle of a gesture do not release it: the rest of a claimed press
    // stays claimed, so the tool gets no drag whose press it never saw.
    if (!pic || !pic->rulers_shown)
        return ruler_press != 0;
    const int kind = prm::ruler_kind;
    const c_dpoint p = screen_to_canvas(x, y);
    if ((kind == RULER_LINE || kind == RULER_PARALLEL) && ruler_drag) {
        ruler_b = snap_ruler_point(ruler_a, p);
        SubPath* sub = pic->current_guide_sub_path;
        // The sub-path may have gone since the press; it is then begun again with the stored first
        // point, because set_line_ruler_end counts on finding one.
        if (!sub) {
            pic->begin_guide_sub_path();
            sub = pic->current_guide_sub_path;
            add_ruler_item(sub, ruler_a);
        }
        set_line_ruler_end(sub, ruler_b);
        return true;
    }
    if ((kind == RULER_CIRCLE || kind == RULER_ELLIPSE) && ruler_drag) {
        // The first move of the drag begins the sub-path, as the press dropped the old preview.
        // Each later move must announce the previous outline erased before the shape is
        // overwritten.
        if (pic->current_guide_sub_path) {
            clear_ruler_paths();
            pic->notify_sub_path_shown(pic->current_guide_sub_path, -2, true);
        } else {
            pic->begin_guide_sub_path();
        }
        if (kind == RULER_CIRCLE) {
            // The press point is the centre and the pointer lies on the circle. Centre (50, 50)
            // and pointer (53, 54) give r = 5 and a box from (45, 45) to (55, 55).
            const double r = std::hypot(p.x - ruler_a.x, p.y - ruler_a.y);
            SubPath::set_ellipse(pic->current_guide_sub_path, c_dpoint(ruler_a.x - r, ruler_a.y - r),
                                 c_dpoint(ruler_a.x + r, ruler_a.y + r));
        } else {
            // The pointer is one corner of the box and its mirror image through the centre is the
            // other: centre (50, 50) and pointer (60, 55) give the opposite corner (40, 45).
            SubPath::set_ellipse(pic->current_guide_sub_path, c_dpoint(2 * ruler_a.x - p.x, 2 * ruler_a.y - p.y), p);
        }
        pic->notify_sub_path_shown(pic->current_guide_sub_path, 2, true);
        refresh_ruler_overlay();
        return true;
    }
    if (kind == RULER_CURVE && tools->curve_ruler_editing) {
        tools->curve_ruler_drag(x, y, flags);
        return true;
    }
    return ruler_press != 0;
}

bool CanvasView::ruler_left_up(int x, int y, int flags)
{
    // Saved before the reset, since the result must still tell left_up whether this release
    // belongs to the ruler.
    const bool pressed = ruler_press != 0;
    ruler_press = 0;
    if (!pic || !pic->rulers_shown)
        return pressed;
    const int kind = prm::ruler_kind;
    const c_dpoint p = screen_to_canvas(x, y);
    if ((kind == RULER_LINE || kind == RULER_PARALLEL) && ruler_drag) {
        ruler_drag = 0;
        // A parallel ruler reaches the engine as a plain line. What makes it parallel is
        // ruler_hover, which moves the line's two points with the pointer.
        set_engine_ruler_kind(RULER_LINE);
        set_engine_ruler_points(ruler_a, snap_ruler_point(ruler_a, p));
        return true;
    }
    if (ruler_drag) {
        ruler_drag = 0;
        set_engine_ruler_kind(kind);
        return true;
    }
    if (kind == RULER_CURVE && tools->curve_ruler_editing) {
        tools->curve_ruler_up(x, y, flags);
        return true;
    }
    return pressed;
}

// ---- Hover -----------------------------------------------------------------------------------------

void CanvasView::ruler_hover(int x, int y, int flags)
{
    const int kind = prm::ruler_kind;
    const c_dpoint p = screen_to_canvas(x, y);
    switch (kind) {
    case RULER_PARALLEL: {
        // Equal points give no direction to run parallel to, so nothing is drawn or changed until
        // a line has been defined.
        if (ruler_a.x == ruler_b.x && ruler_a.y == ruler_b.y)
            return;
        drop_ruler_preview();
        pic->begin_guide_sub_path();
        SubPath* sub = pic->current_guide_sub_path;
        c_dpoint s1, s2;
        parallel_segment(ruler_a, ruler_b, s1, s2);
        // The base segment slides along its own perpendiculars until its line passes through the
        // pointer, keeping its length. With ends (0, 0) and (10, 0) and the pointer at (4, 7) the
        // result is (0, 7) to (10, 7); moving the pointer along the line changes nothing.
        const c_line2d base = c_line2d::through(pos(s1), pos(s2));
        const c_line2d through_p = c_line2d::parallel_through(base, pos(p));
        const c_dpoint q1 = dpoint(c_line2d::intersection(through_p, c_line2d::perpendicular_through(base, pos(s1))));
        const c_dpoint q2 = dpoint(c_line2d::intersection(through_p, c_line2d::perpendicular_through(base, pos(s2))));
        add_ruler_item(sub, q1);
        set_engine_ruler_points(q1, q2);
        if (sub->items.size() < 2) {
            add_ruler_item(sub, q2);
            pic->notify_sub_path_shown(sub, 2, true);
            refresh_ruler_overlay();
        }
        break;
    }
    case RULER_CONCENTRIC: {
        drop_ruler_preview();
        pic->begin_guide_sub_path();
        const double r = std::hypot(p.x - ruler_a.x, p.y - ruler_a.y);
        SubPath::set_ellipse(pic->current_guide_sub_path, c_dpoint(ruler_a.x - r, ruler_a.y - r),
                             c_dpoint(ruler_a.x + r, ruler_a.y + r));
        refresh_ruler_overlay();
        // The engine gets the plain circle kind; here the concentric ruler differs only in that
        // hovering sets the radius.
        set_engine_ruler_kind(RULER_CIRCLE);
        break;
    }
    case RULER_CONCENTRATED: {
        ruler_b = p;
        if (BrushEngine* engine = get_app_brush_engine())
            engine->ruler_point2 = p;
        drop_ruler_preview();
        pic->begin_guide_sub_path();
        SubPath* sub = pic->current_guide_sub_path;
        add_ruler_item(sub, ruler_a);
        // The line runs on from the pointer by whole steps of (pointer - centre) until it
        // leaves the picture.
        const c_dpoint step(p.x - ruler_a.x, p.y - ruler_a.y);
        c_dpoint q = p;
        // A zero step would never leave the picture and the loop would not end, so it is left out.
        // In a picture 100 wide, centre (50, 50) and pointer (60, 50) step by 10: x = 100 still
        // counts as inside, so the line ends at 110.
        if (step.x != 0 || step.y != 0)
            while (point_in_picture(pic, q))
                q = c_dpoint(q.x + step.x, q.y + step.y);
        if (sub->items.size() < 2) {
            add_ruler_item(sub, q);
            pic->notify_sub_path_shown(sub, 2, true);
            refresh_ruler_overlay();
        }
        break;
    }
    case RULER_CURVE:
        if (tools->curve_ruler_editing)
            tools->curve_ruler_hover(x, y, flags);
        break;
    case RULER_GRID1:
    case RULER_GRID2:
        // While corners are being placed the stored grid is the previous one, so it must not
        // answer.
        if (pic->perspective_grid && perspective_edit == 0) {
            c_view_grid_target target(*this);
            pic->perspective_grid->snap(target, pos(p));
        }
        break;
    default:
        break;
    }
}

// ---- Right button ----------------------------------------------------------------------------------

void CanvasView::ruler_right_down(int operation, int x, int y)
{
    right_operation = operation;
    right_press = POINT{x, y};
    // A move works from right_press alone, step by step. Only rotation and scaling need the fixed
    // pivot and the snapshot prepared below.
    if (operation == RULER_OP_MOVE)
        return;
    rotation_accumulator = 0;
    pivot = screen_to_canvas(x, y);
    delete_sub_path(ruler_snapshot);
    // The shape as it was at the press. The drags compute from it rather than from the last
    // result, so rounding does not build up over many moves.
    ruler_snapshot = pic->current_guide_sub_path ? pic->current_guide_sub_path->clone() : nullptr;
}

void CanvasView::ruler_right_drag(int x, int y)
{
    const int kind = prm::ruler_kind;
    // These kinds are rebuilt by ruler_hover from the ruler points, so a change to the drawn
    // sub-path would be lost at the next hover.
    if (kind == RULER_PARALLEL || kind == RULER_CONCENTRATED || kind == RULER_CONCENTRIC)
        return;
    SubPath* sub = pic->current_guide_sub_path;
    if (!sub)
        return;
    // Items are matched by index, so rotation and scaling are skipped when there is no snapshot or
    // the number of items has changed.
    const bool same_items = ruler_snapshot && ruler_snapshot->items.size() == sub->items.size();
    switch (right_operation) {
    case RULER_OP_MOVE: {
        const c_dpoint p = screen_to_canvas(x, y);
        const c_dpoint from = screen_to_canvas(right_press.x, right_press.y);
        SubPath::translate(sub, p.x - from.x, p.y - from.y);
        // The press point advances, since the translation was applied to the live sub-path;
        // without this each move would add the whole distance again.
        right_press = POINT{x, y};
        break;
    }
    case RULER_OP_SCALE: {
        // Measured from the press, which is not advanced here: the factor is for the whole drag
        // and is applied to the snapshot. Returning to the starting height gives 1 and the
        // original shape.
        const double f = ruler_scale_factor(y - right_press.y);
        if (same_items)
            for (int i = 0; i < sub->items.size(); ++i) {
                const c_path_item* s = ruler_snapshot->items.at(i);
                c_path_item* d = sub->items.at(i);
                d->in = scale_point_about(s->in, pivot, f);
                d->anchor = scale_point_about(s->anchor, pivot, f);
                d->out = scale_point_about(s->out, pivot, f);
            }
        break;
    }
    case RULER_OP_ROTATE: {
        // Half a degree for each pixel, so 90 pixels down add 45 degrees. The steps are summed
        // because right_press advances below, and the sum is applied to the snapshot.
        rotation_accumulator += PI * (y - right_press.y) / 360;
        if (same_items)
            for (int i = 0; i < sub->items.size(); ++i) {
                const c_path_item* s = ruler_snapshot->items.at(i);
                c_path_item* d = sub->items.at(i);
                d->in = rotate_point_about(s->in, pivot, rotation_accumulator);
                d->anchor = rotate_point_about(s->anchor, pivot, rotation_accumulator);
                d->out = rotate_point_about(s->out, pivot, rotation_accumulator);
            }
        right_press = POINT{x, y};
        break;
    }
    default:
        return;
    }
    refresh_ruler_overlay();
    // A line is the kind whose engine points are the two items of the sub-path, so strokes keep
    // snapping to where it is now drawn.
    if (kind == RULER_LINE && sub->items.size() >= 2)
        set_engine_ruler_points(sub->items.at(0)->out, sub->items.at(1)->out);
}

// ---- Ruler change axis -----------------------------------------------------------------------------

void CanvasView::switch_ruler_axis()
{
    if (!pic)
        return;
    const int kind = prm::ruler_kind;
    if (kind == RULER_LINE || kind == RULER_PARALLEL) {
        // The second point makes a quarter turn about A at an unchanged distance, so four calls
        // bring the ruler back to where it began.
        const c_dpoint r = c_dpoint_rotate(c_dpoint(ruler_a.x - ruler_b.x, ruler_a.y - ruler_b.y), -PI / 2);
        const c_dpoint b2(ruler_a.x + r.x, ruler_a.y + r.y);
        // Without a drawn line only ruler_b and the engine's points turn.
        if (SubPath* sub = pic->current_guide_sub_path) {
            clear_ruler_paths();
            set_line_ruler_end(sub, b2);
        }
        ruler_b = b2;
        set_engine_ruler_kind(RULER_LINE);
        set_engine_ruler_points(ruler_a, b2);
    } else if ((kind == RULER_GRID1 || kind == RULER_GRID2) && pic->perspective_grid) {
        // Only the choice of lines changes here; the line shown follows at the next hover, when
        // the grid snaps again.
        pic->perspective_grid->next_line_set();
    }
}

} // namespace paint
