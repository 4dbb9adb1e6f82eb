// The panel guide lines of a view: the lines, their intersections and the snap onto them.
#include "tools/ctools.h"

#include "foundation/geometry.h"

namespace paint {

void c_koma_guide_data::add_line(const Pos2d& p1, const Pos2d& p2)
{
    lines.push_back(new ck_line{p1, p2});
    recompute_intersections();
}

void c_koma_guide_data::recompute_intersections()
{
    delete_all(intersections);
    for (int i = 0; i < lines.size(); ++i) {
        const ck_line& a = *lines.at(i);
        const bool a_vertical = a.p1.x == a.p2.x, a_horizontal = a.p1.y == a.p2.y;
        for (int j = i + 1; j < lines.size(); ++j) {
            const ck_line& b = *lines.at(j);
            const bool b_vertical = b.p1.x == b.p2.x, b_horizontal = b.p1.y == b.p2.y;
            if ((a_vertical && b_vertical) || (a_horizontal && b_horizontal))
                continue;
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
    double best_d2 = 1e12 * 1e12;
    c_dpoint best;
    bool found = false;
    for (int i = 0; i < intersections.size(); ++i) {
        const Pos2d& p = *intersections.at(i);
        const c_dpoint v = owner->to_view(p.x, p.y);
        const double dx = v.x - x, dy = v.y - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best_d2) {
            best_d2 = d2;
            best = v;
            found = true;
        }
    }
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

void c_ctools::add_panel_guide(double x1, double y1, double x2, double y2)
{
    panel_guides->add_line(Pos2d(x1, y1), Pos2d(x2, y2));
}

void c_ctools::clear_panel_guides()
{
    panel_guides->clear();
}

} // namespace paint
