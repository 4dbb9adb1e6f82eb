// The panel guide lines of a view (tool 29): dragged out as lines over the canvas, shown in the
// view's guide overlay, never part of the picture; their crossings are the snap points of the
// line and box tools.
#include "tools/ctools.h"

#include "foundation/geometry.h"
#include "foundation/path_records.h"
#include "seams/tools/canvas_seam.h"
#include "tools/shape_paint.h"
#include "tools/tool_family.h"

#include <memory>

namespace paint {

// Keeps guide lines in canvas coordinates together with their crossings, and pulls view points
// onto the nearest crossing. A drag shows a line band, and its release passes the two ends to
// add_guide, which gives a path to the view's overlay and the line to this data. Each added line
// rebuilds the crossings, so snap only has to search a ready list. Clearing must empty both the
// data and the overlay.
void c_koma_guide_data::add_line(const Pos2d& p1, const Pos2d& p2)
{
    lines.push_back(new ck_line{p1, p2});
    recompute_intersections();
}

// Visits each pair once by starting j after i, and replaces the old crossings as a whole.
void c_koma_guide_data::recompute_intersections()
{
    delete_all(intersections);
    for (int i = 0; i < lines.size(); ++i) {
        const ck_line& a = *lines.at(i);
        const bool a_vertical = a.p1.x == a.p2.x, a_horizontal = a.p1.y == a.p2.y;
        for (int j = i + 1; j < lines.size(); ++j) {
            const ck_line& b = *lines.at(j);
            const bool b_vertical = b.p1.x == b.p2.x, b_horizontal = b.p1.y == b.p2.y;
            // Two verticals or two horizontals have no single crossing to offer.
            if ((a_vertical && b_vertical) || (a_horizontal && b_horizontal))
                continue;
            // Axis-aligned pairs take their coordinates directly, without line arithmetic: a
            // vertical at x 100 and a horizontal at y 40 cross at exactly (100, 40).
            if (a_vertical && b_horizontal)
                intersections.push_back(new Pos2d(a.p1.x, b.p1.y));
            else if (a_horizontal && b_vertical)
                intersections.push_back(new Pos2d(b.p1.x, a.p1.y));
            else
                intersections.push_back(new Pos2d(
                    c_line2d::intersection(c_line2d::through(a.p1, a.p2), c_line2d::through(b.p1, b.p2))));
        }
    }
}

void c_koma_guide_data::snap(int& x, int& y) const
{
    // The start value equals a distance of 1e12 view pixels, so there is practically no snap
    // radius.
    double best_d2 = 1e12 * 1e12;
    c_dpoint best;
    bool found = false;
    for (int i = 0; i < intersections.size(); ++i) {
        const Pos2d& p = *intersections.at(i);
        // Converted on every call, so distances are measured in the view as it is now.
        const c_dpoint v = owner->to_view(p.x, p.y);
        const double dx = v.x - x, dy = v.y - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best_d2) {
            best_d2 = d2;
            best = v;
            found = true;
        }
    }
    // Without a crossing the caller's point stays unchanged.
    if (!found)
        return;
    x = static_cast<int>(best.x);
    y = static_cast<int>(best.y);
}

void c_koma_guide_data::clear()
{
    delete_all(lines);
    delete_all(intersections);
}

void c_ctools::snap_to_koma(int& x, int& y) const
{
    panel_guides->snap(x, y);
}

namespace {

// The width of a guide in the overlay.
constexpr double GUIDE_WIDTH = 3.0;

void add_guide(c_ctools& tools, const c_dpoint& a, const c_dpoint& b)
{
    c_canvas_seam& seam = canvas_seam();
    std::unique_ptr<SubPath> path(make_line_sub_path(a, b, GUIDE_WIDTH));
    // On true the overlay keeps the path, so ownership is let go; otherwise the unique_ptr deletes
    // it.
    if (seam.add_guide_path(tools.view, path.get()))
        path.release();
    seam.ui_paths_changed(tools.view);
    tools.panel_guides->add_line(Pos2d(a.x, a.y), Pos2d(b.x, b.y));
}

class c_panel_line_family final : public c_tool_family {
public:
    void down(c_ctools& tools, const c_tool_event& e) override;
    void drag(c_ctools& tools, const c_tool_event& e) override;
    void up(c_ctools& tools, const c_tool_event& e) override;
};

void c_panel_line_family::down(c_ctools& tools, const c_tool_event& e)
{
    start_band_gesture(tools, e.x, e.y);
}

void c_panel_line_family::drag(c_ctools& tools, const c_tool_event& e)
{
    int x = e.x, y = e.y;
    // Adjusts x and y in place relative to the press point, so the band gets the snapped end.
    snap_to_45_degrees(static_cast<int>(tools.press_view_point.x), static_cast<int>(tools.press_view_point.y), x,
                       y);
    move_line_band(tools, x, y);
}

void c_panel_line_family::up(c_ctools& tools, const c_tool_event& e)
{
    tools.erase_line_band();
    canvas_seam().set_ants_paused(tools.view, false);
    // The guide ends at the last drag point, where the band showed it.
    const c_dpoint s = tools.press_canvas_point, t = tools.current_canvas_point;
    // A line with equal ends has no direction and would count as both vertical and horizontal
    // among the crossings.
    if (s.x == t.x && s.y == t.y)
        return;
    add_guide(tools, s, t);
}

} // namespace

void c_ctools::add_panel_guide(double x1, double y1, double x2, double y2)
{
    add_guide(*this, c_dpoint(x1, y1), c_dpoint(x2, y2));
}

void c_ctools::clear_panel_guides()
{
    // Drops the crossings with the lines, so snap cannot pull towards guides that are no longer
    // shown.
    panel_guides->clear();
    c_canvas_seam& seam = canvas_seam();
    seam.clear_guide_paths(view);
    seam.ui_paths_changed(view);
}

c_tool_family& panel_line_family()
{
    static c_panel_line_family family;
    return family;
}

} // namespace paint
